#pragma once

#include <cstddef>
#include <string>

#include "ormeca/lexer/token.hpp"

namespace ormeca {

enum error_mode : int {
    em_syntax = 1,
    em_token = 2,
    em_numeric = 4,
    em_symbol = 5,
    em_lexer = 6,
    em_synthesis = 7,
    em_helper = 8,
    em_parser = 9,
};

// The position of an error that stands for no place in the text, such as
// one about the whole expression.
using details::no_position;

// One error of a compile: the token it is about, its class, the diagnostic
// ("ERRnnn - ...") and the reporting site; the line fields are filled only
// on request.
struct parse_error_entry {
    details::token token;
    int mode = em_syntax;
    std::string diagnostic;
    std::string source_location;
    std::string error_line;
    std::size_t line_no = 0;
    std::size_t column_no = 0;

    // Fills error_line, line_no and column_no from the token's position in
    // text; false, changing nothing, when the text is empty or the position
    // is none or lies beyond it.
    bool locate_error_line(const std::string& text);
};

// The class of an error_mode as the calculator's error table names it:
// "Syntax Error", "Token Error", ... and "Unknown Error" for any other mode.
const char* error_type_text(int mode);

namespace details {

// "0", the digits without leading zeros, "-" before a negative value.
std::string int_to_text(int value);

parse_error_entry make_error_entry(int mode, const token& t, const std::string& diagnostic,
                                   const std::string& source_location);

// The reporting site of an error record, as "ormeca:<line>".
#define ORMECA_SITE ("ormeca:" + ::ormeca::details::int_to_text(__LINE__))

} // namespace details

} // namespace ormeca
