#pragma once

#include <string>

#include "front_end/repl_context.hpp"
#include "ormeca/lexer/tokenizer.hpp"

namespace ormeca::calc {

// Result codes of taking one definition off the front of a text.
enum definition_result : int {
    definition_taken = 1,
    definition_syntax_error = 2,
    definition_lexer_error = 4,
    not_a_definition = 8,
};

// Runs a script file: its definitions, then the expression after them.
void run_file(repl_context& context, const std::string& file_name);

// from_directive: the text is a "$function" line; more lines come from stdin.
void load_function_definitions(repl_context& context, const std::string& text, bool from_directive);

// The lines up to "$end" (or the end of input), joined by '\n'.
std::string read_definition_lines();

int extract_function_definition(repl_context& context, std::string& text, function_definition& record);
int parse_function_definition(details::token_cursor& cursor, std::string& text, function_definition& record);


} // namespace ormeca::calc
