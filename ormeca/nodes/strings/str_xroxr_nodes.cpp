/*
 * Builds the comparison node for two ranged strings, passing the left range before the right one
 * to match the operands.
 */
#include "ormeca/nodes/strings/string_comparison_shapes.hpp"

namespace ormeca::details {

using namespace comparison_shapes;

node_ptr create_str_xroxr_node(operator_code operation, comparison_operand& left, comparison_operand& right)
{
    return ranged_comparison<str_xroxr_node>(operation, left, right, left.range, right.range);
}

} // namespace ormeca::details
