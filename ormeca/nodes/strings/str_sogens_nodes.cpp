/*
 * Builds the comparison node for two general string expressions, turning the run-time operator
 * code into a node class with one case per entry of the .def list, and null for other codes.
 */
#include "ormeca/nodes/strings/string_comparison_nodes.hpp"

namespace ormeca::details {

using numeric::real;

expression_node<real>* create_str_sogens_node(operator_code operation, expression_node<real>* left,
                                              expression_node<real>* right)
{
    switch (operation) {
#define ORMECA_STRING_OP(name, kind, holds) \
    case op_##name: return create_node<str_sogens_node<real, name##_op<real>>>(operation, left, right);
#include "ormeca/nodes/strings/string_operators.def"
#undef ORMECA_STRING_OP
    default: return nullptr;
    }
}

} // namespace ormeca::details
