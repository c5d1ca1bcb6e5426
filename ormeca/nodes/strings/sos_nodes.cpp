/*
 * Builds the node that compares two unranged strings, with the operator and the shape of each
 * operand fixed as template arguments.
 */
#include "ormeca/nodes/strings/string_comparison_shapes.hpp"

namespace ormeca::details {

using numeric::real;
using namespace comparison_shapes;

node_ptr create_sos_node(operator_code operation, comparison_operand& left, comparison_operand& right)
{
    return by_shape(left, right, [&](auto s0, auto s1, std::string& a, std::string& b) -> node_ptr {
        using S0 = typename decltype(s0)::type;
        using S1 = typename decltype(s1)::type;
        // s0 and s1 carry types only. Each operator in the .def list becomes one case, and a code
        // outside the list gives null.
        switch (operation) {
#define ORMECA_STRING_OP(name, kind, holds) \
    case op_##name: return create_node<sos_node<real, S0, S1, name##_op<real>>>(a, b);
#include "ormeca/nodes/strings/string_operators.def"
#undef ORMECA_STRING_OP
        default: return nullptr;
        }
    });
}

} // namespace ormeca::details
