/*
 * Builds the comparison node for a plain left string and a ranged right one, passing on the right
 * range.
 */
#include "ormeca/nodes/strings/string_comparison_shapes.hpp"

namespace ormeca::details {

using namespace comparison_shapes;

node_ptr create_str_xoxr_node(operator_code operation, comparison_operand& left, comparison_operand& right)
{
    return ranged_comparison<str_xoxr_node>(operation, left, right, right.range);
}

} // namespace ormeca::details
