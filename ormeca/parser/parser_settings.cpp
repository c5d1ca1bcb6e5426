#include "ormeca/parser/parser_settings.hpp"

namespace ormeca {

using namespace details;

namespace {

std::string arithmetic_text(operator_code operation)
{
    switch (operation) {
    case op_add: return "+";
    case op_sub: return "-";
    case op_mul: return "*";
    case op_div: return "/";
    case op_mod: return "%";
    case op_pow: return "^";
    default: return "";
    }
}

// Only the exact forms are asked for: "=" and "<>" stand for op_eq and op_ne
// in source text, yet the set is searched for "==" and "!=".
std::string inequality_text(operator_code operation)
{
    switch (operation) {
    case op_lt: return "<";
    case op_lte: return "<=";
    case op_eq: return "==";
    case op_equal: return "=";
    case op_ne: return "!=";
    case op_nequal: return "<>";
    case op_gte: return ">=";
    case op_gt: return ">";
    default: return "";
    }
}

std::string assignment_text(operator_code operation)
{
    switch (operation) {
    case op_assign: return ":=";
    case op_addass: return "+=";
    case op_subass: return "-=";
    case op_mulass: return "*=";
    case op_divass: return "/=";
    case op_modass: return "%=";
    default: return "";
    }
}

bool holds(const parser_settings::name_set& set, const std::string& text)
{
    return !set.empty() && set.count(text) != 0;
}

} // namespace

bool parser_settings::arithmetic_operator_disabled(operator_code operation) const
{
    return !disabled_arithmetic_operators.empty() && holds(disabled_arithmetic_operators, arithmetic_text(operation));
}

bool parser_settings::inequality_operator_disabled(operator_code operation) const
{
    return !disabled_inequality_operators.empty() && holds(disabled_inequality_operators, inequality_text(operation));
}

bool parser_settings::assignment_operator_disabled(operator_code operation) const
{
    return !disabled_assignment_operators.empty() && holds(disabled_assignment_operators, assignment_text(operation));
}

} // namespace ormeca
