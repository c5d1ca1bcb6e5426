#include "ormeca/nodes/strings/string_comparison_shapes.hpp"

namespace ormeca::details {

using namespace comparison_shapes;

// The cc shape keeps its right copy as a plain std::string.
node_ptr create_str_xrox_node(operator_code operation, comparison_operand& left, comparison_operand& right)
{
    return ranged_comparison<str_xrox_node, std::string>(operation, left, right, left.range);
}

} // namespace ormeca::details
