#pragma once

#include <string>

#include "ormeca/nodes/strings/string_comparison_nodes.hpp"

// What the translation units of the comparison families share: the choice
// of the operand types from the operands' kinds.
namespace ormeca::details::comparison_shapes {

using node_ptr = expression_node<numeric::real>*;

template <typename S>
struct held {
    using type = S;
};

using variable = held<std::string&>;
using literal = held<const std::string>;

// Calls make(left type, right type, left string, right string) for the
// shape of the two operands; CopiedRight is the right type of the cc shape.
template <typename CopiedRight = const std::string, typename Make>
node_ptr by_shape(comparison_operand& left, comparison_operand& right, Make&& make)
{
    if (left.variable && right.variable)
        return make(variable{}, variable{}, *left.variable, *right.variable);
    if (left.variable)
        return make(variable{}, literal{}, *left.variable, right.text);
    if (right.variable)
        return make(literal{}, variable{}, left.text, *right.variable);
    return make(literal{}, held<CopiedRight>{}, left.text, right.text);
}

// A ranged family's node for the operator and the operands' shape, over the
// packs given; a node that is made has taken them over, so they are cleared.
template <template <typename, typename, typename, typename, typename> class Node,
          typename CopiedRight = const std::string, typename... Packs>
node_ptr ranged_comparison(operator_code operation, comparison_operand& left, comparison_operand& right,
                           Packs&... packs)
{
    using numeric::real;
    node_ptr node = by_shape<CopiedRight>(left, right, [&](auto s0, auto s1, std::string& a, std::string& b) -> node_ptr {
        using S0 = typename decltype(s0)::type;
        using S1 = typename decltype(s1)::type;
        switch (operation) {
#define ORMECA_STRING_OP(name, kind, holds) \
    case op_##name: return create_node<Node<real, S0, S1, range_pack<real>, name##_op<real>>>(a, b, packs...);
#include "ormeca/nodes/strings/string_operators.def"
#undef ORMECA_STRING_OP
        default: return nullptr;
        }
    });
    if (node)
        (packs.clear(), ...);
    return node;
}

} // namespace ormeca::details::comparison_shapes
