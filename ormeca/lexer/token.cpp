/*
 * Maps token kinds to fixed texts, one mapping for the words of error reports and one for the
 * spelling of operators.
 */
#include "ormeca/lexer/token.hpp"

namespace ormeca::details {

// Returns string literals, so the caller never frees the result. A kind that is not an error kind
// gets the general text of the default branch.
const char* error_kind_text(token_kind kind)
{
    switch (kind) {
    case token_kind::error: return "General token error";
    case token_kind::symbol_error: return "Symbol error";
    case token_kind::number_error: return "Invalid numeric token";
    case token_kind::string_error: return "Invalid string token";
    case token_kind::special_function_error: return "Invalid special function token";
    default: return "Unknown compiler error";
    }
}

// Gives one spelling per kind, which may differ from the source: the tokenizer scans both "=" and
// "==" as equal, but the answer here is "=", and not_equal gives "!=" even for a token written
// "<>".
std::string token_kind_text(token_kind kind)
{
    switch (kind) {
    case token_kind::end: return ";";
    case token_kind::assign: return ":=";
    case token_kind::add_assign: return "+=";
    case token_kind::subtract_assign: return "-=";
    case token_kind::multiply_assign: return "*=";
    case token_kind::divide_assign: return "/=";
    case token_kind::modulo_assign: return "%=";
    case token_kind::shift_right: return ">>";
    case token_kind::shift_left: return "<<";
    case token_kind::less_equal: return "<=";
    case token_kind::not_equal: return "!=";
    case token_kind::greater_equal: return ">=";
    case token_kind::swap: return "<=>";
    case token_kind::bang:
    case token_kind::percent:
    case token_kind::open_paren:
    case token_kind::close_paren:
    case token_kind::star:
    case token_kind::plus:
    case token_kind::comma:
    case token_kind::minus:
    case token_kind::dot:
    case token_kind::slash:
    case token_kind::colon:
    case token_kind::less:
    case token_kind::equal:
    case token_kind::greater:
    case token_kind::question:
    case token_kind::open_square:
    case token_kind::close_square:
    case token_kind::caret:
    case token_kind::open_brace:
    case token_kind::close_brace:
        // Works because these kinds carry their character code as value: star is '*', so the cast
        // gives "*". A kind without that property must not join this case list.
        return std::string(1, static_cast<char>(kind));
    default: return std::string();
    }
}

} // namespace ormeca::details
