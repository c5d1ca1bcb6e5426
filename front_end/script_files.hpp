#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// The most a script file may hold; a larger or endless input is refused
// before anything of it runs.
constexpr std::size_t max_script_size = std::size_t(64) << 20;

// Runs a script file: its definitions, then the expression after them.
// False when the file cannot be opened or is larger than max_script_size.
// Running out of memory is thrown on to the unit of work that runs it.
bool run_file(repl_context& context, const std::string& file_name);

// Registers the definitions at the front of a script text, echoing each.
// Returns where the expression after them starts; npos when none follows or
// a definition failed (after its message).
std::size_t register_definitions(repl_context& context, const std::string& text);

// from_directive: the text is a "$function" line; more lines come from stdin.
void load_function_definitions(repl_context& context, std::string text, bool from_directive);

// The lines up to "$end" (or the end of input), joined by '\n'; false when
// the block was dropped (read_lines_to_end).
bool read_definition_lines(std::string& lines);

// Takes the definitions off the front of a script text one at a time. The
// whole text is tokenized once, up front, and each definition goes on from
// the token after the last one's closing brace, so loading is linear in the
// length of the text however many definitions it holds.
class definition_scanner {
public:
    // The text must outlive the scanner.
    explicit definition_scanner(std::string_view text);

    // One of the result codes; on definition_taken the record is filled and
    // rest() now starts right after the definition's closing brace.
    int extract_function_definition(function_definition& record);

    // Where the text not yet taken by a definition starts.
    std::size_t rest_offset() const { return rest_; }
    std::string_view rest() const { return text_.substr(rest_); }

private:
    std::string_view text_;
    details::token_cursor cursor_;
    bool lexed_;
    std::size_t rest_ = 0;
};

} // namespace ormeca::calc
