#include "front_end/script_files.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "front_end/expression_runner.hpp"
#include "ormeca/symbols/name_rules.hpp"

namespace ormeca::calc {

using details::token;
using details::token_kind;

void run_file(repl_context& context, const std::string& file_name)
{
    if (file_name.empty())
        return;
    std::error_code error;
    // A directory opens as a stream but holds no text to run.
    const bool directory = std::filesystem::is_directory(file_name, error);
    std::ifstream file;
    if (!directory)
        file.open(file_name, std::ios::in | std::ios::binary);
    if (directory || !file.is_open()) {
        std::printf("ERROR: Failed to open file: %s\n\n", file_name.c_str());
        return;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    load_function_definitions(context, contents.str(), false);
}

std::string read_definition_lines()
{
    std::string result;
    std::string line;
    // The end of standard input counts as "$end".
    while (prompt_and_read_line(line)) {
        if (line.empty())
            continue;
        if (line == "$end")
            break;
        result += line;
        result += '\n';
    }
    if (!result.empty())
        result.pop_back();
    return result;
}

namespace {

bool is_end_of_tokens(const token& t)
{
    // ";" shares the end kind but keeps its text.
    return t.kind == token_kind::end && t.text.empty();
}

std::string join_parameters(const std::vector<std::string>& parameters)
{
    std::string text;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i)
            text += ',';
        text += parameters[i];
    }
    return text;
}

void erase_definition_record(repl_context& context, const std::string& name)
{
    auto& records = context.function_definitions;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (details::iequal(it->name, name)) {
            records.erase(it);
            return;
        }
    }
}

} // namespace

int parse_function_definition(details::token_cursor& cursor, std::string& text, function_definition& record)
{
    if (!cursor.load_text(text))
        return definition_lexer_error;
    const auto current = [&cursor]() -> const token& { return cursor.current_token(); };

    if (current().kind != token_kind::symbol || !details::iequal(current().text, "function"))
        return not_a_definition;

    cursor.advance_token();
    if (current().kind != token_kind::symbol)
        return definition_syntax_error;
    std::string name = current().text;

    cursor.advance_token();
    if (current().kind != token_kind::open_paren)
        return definition_syntax_error;
    cursor.advance_token();

    std::vector<std::string> parameters;
    if (current().kind == token_kind::close_paren) {
        cursor.advance_token();
    } else {
        if (current().kind != token_kind::symbol)
            return definition_syntax_error;
        for (;;) {
            parameters.push_back(current().text);
            cursor.advance_token();
            if (current().kind == token_kind::comma) {
                cursor.advance_token();
                if (current().kind != token_kind::symbol)
                    return definition_syntax_error;
                continue;
            }
            if (current().kind == token_kind::close_paren) {
                cursor.advance_token();
                break;
            }
            return definition_syntax_error;
        }
    }

    if (current().kind != token_kind::open_brace)
        return definition_syntax_error;
    const std::uint64_t open_position = current().position;

    std::size_t depth = 0;
    for (;;) {
        const token& t = current();
        if (is_end_of_tokens(t))
            return definition_syntax_error;
        if (t.kind == token_kind::open_brace) {
            ++depth;
        } else if (t.kind == token_kind::close_brace) {
            if (depth == 1) {
                const std::size_t close = static_cast<std::size_t>(t.position);
                const std::size_t open = static_cast<std::size_t>(open_position);
                record.name = name;
                record.parameters = parameters;
                record.body = text.substr(open, close - open + 1);
                text = close + 1 < text.size() ? text.substr(close + 1) : std::string();
                return definition_taken;
            }
            --depth;
        }
        cursor.advance_token();
    }
}

int extract_function_definition(repl_context&, std::string& text, function_definition& record)
{
    details::token_cursor cursor;
    return parse_function_definition(cursor, text, record);
}

void load_function_definitions(repl_context& context, const std::string& text, bool from_directive)
{
    std::string work = text;
    if (from_directive) {
        // No separator: the directive's own word becomes the first keyword.
        work += read_definition_lines();
        if (!work.empty() && work[0] == '$')
            work.erase(0, 1);
    }

    while (!work.empty()) {
        function_definition record;
        const int code = extract_function_definition(context, work, record);
        if (code == not_a_definition) {
            std::string expression_text = work;
            run_expression(context, expression_text);
            return;
        }
        if (code != definition_taken) {
            std::printf("Error - Critical parsing error - partial parse occured\n");
            return;
        }

        const std::string vars = join_parameters(record.parameters);
        const compositor_type::function description{record.name, record.body, record.parameters};
        table_type& table = context.function_symbol_table;
        if (table.valid() && table.is_valid_symbol_name(record.name, true) &&
            table.data()->functions.contains(record.name)) {
            table.remove_function(record.name);
            erase_definition_record(context, record.name);
        }
        if (!context.compositor.add(description, true)) {
            table.remove_function(record.name);
            std::printf("Error - Failed to add function: %s\n", record.name.c_str());
            return;
        }
        std::printf("Function[%02d]\n", static_cast<int>(context.function_definitions.size()));
        std::printf("Name: %s      \n", record.name.c_str());
        std::printf("Vars: (%s)    \n", vars.c_str());
        std::printf("%s\n", std::string(54, '-').c_str());
        context.function_definitions.push_back(std::move(record));
    }
}

} // namespace ormeca::calc
