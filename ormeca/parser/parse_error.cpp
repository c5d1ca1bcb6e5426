/*
 * Builds error records and turns their parts into readable text: the class name, a decimal number,
 * and the source line an error's token lies on. The line is worked out from the token's offset
 * when asked for, not when the record is made.
 */
#include "ormeca/parser/parse_error.hpp"

namespace ormeca {

bool parse_error_entry::locate_error_line(const std::string& text)
{
    const std::size_t p = static_cast<std::size_t>(token.position);
    const std::size_t n = text.size();
    // An offset equal to the length passes: it is the place just past the last character.
    if (text.empty() || token.position == details::no_position || p > n)
        return false;
    std::size_t start = 0;
    for (std::size_t i = p; i > 0; --i) {
        if (text[i - 1] == '\n' || text[i - 1] == '\r') {
            start = i;
            break;
        }
    }
    std::size_t end = text.find('\n', p + 1);
    if (end == std::string::npos)
        end = n;
    // Line and column count from 0. In a text of three lines, a, bc and d, offset 3 is the c:
    // start is 2, column_no 1, error_line «bc» and line_no 1.
    column_no = p - start;
    error_line = text.substr(start, end - start);
    line_no = 0;
    for (std::size_t i = 0; i < end && i < n; ++i)
        line_no += text[i] == '\n';
    return true;
}

const char* error_type_text(int mode)
{
    switch (mode) {
    case em_syntax: return "Syntax Error";
    case em_token: return "Token Error";
    case em_numeric: return "Numeric Error";
    case em_symbol: return "Symbol Error";
    case em_lexer: return "Lexer Error";
    case em_helper: return "Helper Error";
    case em_parser: return "Parser Error";
    default: return "Unknown Error";
    }
}

namespace details {

std::string int_to_text(int value)
{
    // The digit loop stops at 0 and would leave an empty string.
    if (value == 0)
        return "0";
    // Widened first, so the most negative value negates safely.
    long long v = value;
    const bool negative = v < 0;
    if (negative)
        v = -v;
    std::string digits;
    for (; v > 0; v /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    return negative ? "-" + digits : digits;
}

parse_error_entry make_error_entry(int mode, const token& t, const std::string& diagnostic,
                                   const std::string& source_location)
{
    parse_error_entry e;
    e.token = t;
    e.mode = mode;
    e.diagnostic = diagnostic;
    e.source_location = source_location;
    return e;
}

} // namespace details

} // namespace ormeca
