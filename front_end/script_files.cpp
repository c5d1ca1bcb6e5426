#include "front_end/script_files.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "front_end/expression_runner.hpp"
#include "ormeca/symbols/name_rules.hpp"

namespace ormeca::calc {

using details::token;
using details::token_kind;

namespace {

// A script written on another system ends its lines in CR LF: that CR
// belongs to the line end, and nothing after the read should see it.
void drop_line_end_carriage_returns(std::string& text)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] != '\n'))
            text[kept++] = text[i];
    text.resize(kept);
}

// Reads the whole file into text; false when it cannot be opened or read or
// holds more than max_script_size bytes. Devices and pipes are read in
// chunks against the cap, so an endless input stops at the cap.
bool read_script(const std::string& file_name, std::string& text)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file_name, error);
    // A directory opens as a stream but holds no text to run.
    if (std::filesystem::is_directory(status))
        return false;
    std::ifstream file(file_name, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    if (std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(file_name, error);
        if (!error) {
            if (size > max_script_size)
                return false;
            text.reserve(static_cast<std::size_t>(size));
        }
    }
    std::string chunk(std::size_t(1) << 16, '\0');
    for (;;) {
        file.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        if (got > max_script_size - text.size())
            return false;
        text.append(chunk, 0, got);
        if (!file) {
            drop_line_end_carriage_returns(text);
            return !file.bad();
        }
    }
}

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

// Hands one definition to the compositor and echoes it; false (after the
// message) when the compositor refuses it.
bool register_definition(repl_context& context, function_definition&& record)
{
    // Everything the echo needs is made before the compositor takes the
    // function, so a function it took always gets its record.
    const std::string vars = join_parameters(record.parameters);
    const std::string rule(54, '-');
    const compositor_type::function description{record.name, record.body, record.parameters};
    table_type& table = context.function_symbol_table;
    if (table.valid() && table.is_valid_symbol_name(record.name, true) &&
        table.data()->functions.contains(record.name)) {
        table.remove_function(record.name);
        erase_definition_record(context, record.name);
    }
    // Room made ahead, doubling, so that registering stays linear.
    auto& records = context.function_definitions;
    if (records.size() == records.capacity())
        records.reserve(std::max<std::size_t>(16, 2 * records.capacity()));
    if (!context.compositor.add(description, true)) {
        table.remove_function(record.name);
        std::printf("Error - Failed to add function: %s\n", record.name.c_str());
        return false;
    }
    std::printf("Function[%02d]\n", static_cast<int>(records.size()));
    std::printf("Name: %s      \n", record.name.c_str());
    std::printf("Vars: (%s)    \n", vars.c_str());
    std::printf("%s\n", rule.c_str());
    records.push_back(std::move(record));
    return true;
}

} // namespace

bool run_file(repl_context& context, const std::string& file_name)
{
    if (file_name.empty())
        return false;
    std::string text;
    if (!read_script(file_name, text)) {
        std::printf("ERROR: Failed to open file: %s\n\n", file_name.c_str());
        return false;
    }
    load_function_definitions(context, std::move(text), false);
    return true;
}

bool read_definition_lines(std::string& lines)
{
    if (!read_lines_to_end(false, lines))
        return false;
    if (!lines.empty())
        lines.pop_back();
    return true;
}

definition_scanner::definition_scanner(std::string_view text) : text_(text), lexed_(cursor_.load_text(text)) {}

int definition_scanner::extract_function_definition(function_definition& record)
{
    if (!lexed_)
        return definition_lexer_error;
    const auto current = [this]() -> const token& { return cursor_.current_token(); };

    if (current().kind != token_kind::symbol || !details::iequal(current().text, "function"))
        return not_a_definition;

    cursor_.advance_token();
    if (current().kind != token_kind::symbol)
        return definition_syntax_error;
    std::string name = current().text;

    cursor_.advance_token();
    if (current().kind != token_kind::open_paren)
        return definition_syntax_error;
    cursor_.advance_token();

    std::vector<std::string> parameters;
    if (current().kind == token_kind::close_paren) {
        cursor_.advance_token();
    } else {
        if (current().kind != token_kind::symbol)
            return definition_syntax_error;
        for (;;) {
            parameters.push_back(current().text);
            cursor_.advance_token();
            if (current().kind == token_kind::comma) {
                cursor_.advance_token();
                if (current().kind != token_kind::symbol)
                    return definition_syntax_error;
                continue;
            }
            if (current().kind == token_kind::close_paren) {
                cursor_.advance_token();
                break;
            }
            return definition_syntax_error;
        }
    }

    if (current().kind != token_kind::open_brace)
        return definition_syntax_error;
    const std::size_t open = static_cast<std::size_t>(current().position);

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
                record.name = std::move(name);
                record.parameters = std::move(parameters);
                record.body = std::string(text_.substr(open, close - open + 1));
                rest_ = close + 1;
                // Tokens never span a '}', so the next one is where the
                // rest of the text would start its own token list.
                cursor_.advance_token();
                return definition_taken;
            }
            --depth;
        }
        cursor_.advance_token();
    }
}

std::size_t register_definitions(repl_context& context, const std::string& text)
{
    // The scanner's tokens are dropped before the expression compiles.
    definition_scanner scanner(text);
    while (scanner.rest_offset() < text.size()) {
        function_definition record;
        const int code = scanner.extract_function_definition(record);
        if (code == not_a_definition)
            return scanner.rest_offset();
        if (code != definition_taken) {
            std::printf("Error - Critical parsing error - partial parse occured\n");
            return std::string::npos;
        }
        if (!register_definition(context, std::move(record)))
            return std::string::npos;
    }
    return std::string::npos;
}

void load_function_definitions(repl_context& context, std::string text, bool from_directive)
{
    if (from_directive) {
        std::string lines;
        if (!read_definition_lines(lines))
            return;
        // No separator: the directive's own word becomes the first keyword.
        text += lines;
        if (!text.empty() && text[0] == '$')
            text.erase(0, 1);
    }
    const std::size_t expression_from = register_definitions(context, text);
    if (expression_from != std::string::npos) {
        text.erase(0, expression_from);
        run_expression(context, text);
    }
}

} // namespace ormeca::calc
