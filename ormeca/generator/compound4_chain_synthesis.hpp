#pragma once

#include <string>
#include <type_traits>

#include "ormeca/generator/compound4_synthesis.hpp"
#include "ormeca/generator/template_ids.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"

// One operand X joined to a generic three-operand node N (a chain of two
// operators that is no template) by op:
//   mode 1: X op N, N = i0 g0 (i1 g1 i2)   mode 3: N op X, N = (i0 g0 i1) g1 i2
//   mode 2: X op N, N = (i0 g0 i1) g1 i2   mode 4: N op X, N = i0 g0 (i1 g1 i2)
// N's functions are taken over as they are; its operators are found back
// through inverse_operator_map for the template id. These chains hold an
// operator outside + - * / (else N would be a template), so in practice
// the id finds nothing and the generic node is built.
namespace ormeca::details::compound4 {

template <typename Mode>
struct chain_shape;

template <>
struct chain_shape<four_mode1> {
    static constexpr bool operand_left = true;
    using inner_mode = mode1;
    static constexpr const char* shape = template_shape::four_mode1;
};
template <>
struct chain_shape<four_mode2> {
    static constexpr bool operand_left = true;
    using inner_mode = mode0;
    static constexpr const char* shape = template_shape::four_mode2;
};
template <>
struct chain_shape<four_mode3> {
    static constexpr bool operand_left = false;
    using inner_mode = mode0;
    static constexpr const char* shape = template_shape::four_mode3;
};
template <>
struct chain_shape<four_mode4> {
    static constexpr bool operand_left = false;
    using inner_mode = mode1;
    static constexpr const char* shape = template_shape::four_mode4;
};

// A field of the inner node: its reference for a v operand, a copy at its
// own precision for a c operand.
template <typename Operand>
void take_field(const real& field, chain_operand& out)
{
    if constexpr (is_constant_operand<Operand>)
        out.constant = field;
    else
        out.variable = const_cast<real*>(&field);
}

template <typename Kinds, typename Mode>
generator::node_ptr synthesize_chain(parser<real>& p, operator_code operation, generator::node_ptr (&branch)[2])
{
    using shape = chain_shape<Mode>;
    constexpr bool left = shape::operand_left;
    // The inner node's kinds are those of the three operands beside X.
    using inner_kinds = std::conditional_t<left, kinds3<typename Kinds::T1, typename Kinds::T2, typename Kinds::T3>,
                                           kinds3<typename Kinds::T0, typename Kinds::T1, typename Kinds::T2>>;
    using operand_kind = std::conditional_t<left, typename Kinds::T0, typename Kinds::T3>;
    using inner_node = generic3_node<inner_kinds, typename shape::inner_mode>;

    chain4 c;
    chain_operand* const operand = &c.t[left ? 0 : 3];
    chain_operand* const inner_operands = &c.t[left ? 1 : 0];
    auto* inner = dynamic_cast<inner_node*>(branch[left ? 1 : 0]);
    // The key names the kinds; a branch that is not of them is left alone.
    if (!inner || !read_operand<operand_kind>(branch[left ? 0 : 1], *operand))
        return nullptr;
    take_field<typename inner_kinds::T0>(inner->t0, inner_operands[0]);
    take_field<typename inner_kinds::T1>(inner->t1, inner_operands[1]);
    take_field<typename inner_kinds::T2>(inner->t2, inner_operands[2]);
    const binary_function g0 = inner->f0;
    const binary_function g1 = inner->f1;
    const auto code0 = p.inverse_operator_map.find(g0);
    const auto code1 = p.inverse_operator_map.find(g1);
    // The operands are out: the inner node and a literal go on every path,
    // a variable stays with its owner.
    release_node(branch[0]);
    release_node(branch[1]);

    const binary_function f = function_of(p, operation);
    // Every function of N came from binary_operator_map, so both are found;
    // were one not, N's functions still give the chain's value.
    std::string id;
    if (code0 != p.inverse_operator_map.end() && code1 != p.inverse_operator_map.end()) {
        const auto o0 = static_cast<operator_code>(code0->second);
        const auto o1 = static_cast<operator_code>(code1->second);
        id = left ? build_template_id<shape::shape>(operation, o0, o1)
                  : build_template_id<shape::shape>(o0, o1, operation);
    }
    return left ? template_or_generic<Kinds, Mode>(p, id, c, f, g0, g1)
                : template_or_generic<Kinds, Mode>(p, id, c, g0, g1, f);
}

} // namespace ormeca::details::compound4
