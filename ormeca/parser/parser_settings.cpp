#include "ormeca/parser/parser_settings.hpp"

namespace ormeca {

using namespace details;

namespace {

// The operator's text when the code belongs to the family [first, last], else
// empty. "=" and "<>" are the texts of the tolerant codes 17 and 19: the
// parser asks for op_eq and op_ne, whose texts are "==" and "!=".
std::string family_text(operator_code operation, operator_code first, operator_code last)
{
    return operation >= first && operation <= last ? operator_symbol(operation) : std::string();
}

bool holds(const parser_settings::name_set& set, const std::string& text)
{
    return !set.empty() && set.count(text) != 0;
}

} // namespace

bool parser_settings::arithmetic_operator_disabled(operator_code operation) const
{
    return !disabled_arithmetic_operators.empty() && holds(disabled_arithmetic_operators,
                                                            family_text(operation, op_add, op_pow));
}

bool parser_settings::inequality_operator_disabled(operator_code operation) const
{
    return !disabled_inequality_operators.empty() && holds(disabled_inequality_operators,
                                                            family_text(operation, op_lt, op_gt));
}

bool parser_settings::assignment_operator_disabled(operator_code operation) const
{
    return !disabled_assignment_operators.empty() && holds(disabled_assignment_operators,
                                                            family_text(operation, op_assign, op_modass));
}

} // namespace ormeca
