#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace ormeca::details {

// One-character operators carry their character code as kind; the error kinds
// come first so a range test finds them.
enum class token_kind : std::int32_t {
    none = 0,
    error = 1,
    symbol_error = 2,
    number_error = 3,
    string_error = 4,
    special_function_error = 5,
    end = 6,
    number = 7,
    symbol = 8,
    string = 9,
    assign = 10,
    add_assign = 11,
    subtract_assign = 12,
    multiply_assign = 13,
    divide_assign = 14,
    modulo_assign = 15,
    shift_right = 16,
    shift_left = 17,
    less_equal = 18,
    not_equal = 19,
    greater_equal = 20,
    swap = 21,
    bang = '!',
    percent = '%',
    open_paren = '(',
    close_paren = ')',
    star = '*',
    plus = '+',
    comma = ',',
    minus = '-',
    dot = '.',
    slash = '/',
    colon = ':',
    less = '<',
    equal = '=',
    greater = '>',
    question = '?',
    open_square = '[',
    close_square = ']',
    caret = '^',
    open_brace = '{',
    close_brace = '}',
};

// The position of a token that stands for no place in the text.
constexpr std::uint64_t no_position = std::numeric_limits<std::uint64_t>::max();

struct token {
    token_kind kind = token_kind::none;
    std::string text;
    std::uint64_t position = no_position;
};

constexpr bool is_error_kind(token_kind kind)
{
    return kind >= token_kind::error && kind <= token_kind::special_function_error;
}

// The words the lexer-error report puts before a faulty token's text.
const char* error_kind_text(token_kind kind);

// The text a token of this kind always has ("*" for star, ":=" for assign,
// ";" for end); empty for kinds whose text varies (names, numbers, strings,
// errors).
std::string token_kind_text(token_kind kind);

} // namespace ormeca::details
