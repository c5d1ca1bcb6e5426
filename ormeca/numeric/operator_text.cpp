/*
 * Maps operator codes to text in one switch that the string-returning functions reuse, so
 * respelling a logic operator there also changes the name that disables it.
 */
#include "ormeca/numeric/operator_code.hpp"

namespace ormeca::details {

// Returns string literals, never null, which the caller must not free.
const char* operator_symbol_chars(operator_code code)
{
    switch (code) {
    case op_add: return "+";
    case op_sub: return "-";
    case op_mul: return "*";
    case op_div: return "/";
    case op_mod: return "%";
    case op_pow: return "^";
    case op_lt: return "<";
    case op_lte: return "<=";
    case op_eq: return "==";
    // The tolerant forms print as the alternative spellings of exact (in)equality.
    case op_equal: return "=";
    case op_ne: return "!=";
    case op_nequal: return "<>";
    case op_gte: return ">=";
    case op_gt: return ">";
    case op_and: return "and";
    case op_nand: return "nand";
    case op_or: return "or";
    case op_nor: return "nor";
    case op_xor: return "xor";
    case op_xnor: return "xnor";
    case op_assign: return ":=";
    case op_addass: return "+=";
    case op_subass: return "-=";
    case op_mulass: return "*=";
    case op_divass: return "/=";
    case op_modass: return "%=";
    default: return "N/A";
    }
}

std::string operator_symbol(operator_code code) { return operator_symbol_chars(code); }

std::string logic_operator_name(operator_code code)
{
    // op_notl is 75, outside the range below, and the switch has no text for it.
    if (code == op_notl)
        return "not";
    // Needs op_and to op_xnor to stay consecutive, 22 to 27: op_xor (26) gives "xor", op_mand (28)
    // an empty string.
    return code >= op_and && code <= op_xnor ? operator_symbol(code) : std::string();
}

} // namespace ormeca::details
