#pragma once

#include "ormeca/generator/expression_generator.hpp"
#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"

// The operands and operators of a chain, read out of the branches that the
// compound synthesisers replace: a variable node, a literal, or a vov, cov
// or voc node. Read before the branches are freed.
namespace ormeca::details {

// One operand of a chain: a variable's own storage, or a copy of a constant
// at its own precision.
struct chain_operand {
    numeric::real* variable = nullptr;
    numeric::real constant;
    const numeric::real& value() const { return variable ? *variable : constant; }
};

template <typename Operand>
bool read_operand(expression_node<numeric::real>* node, chain_operand& out)
{
    if constexpr (is_constant_operand<Operand>) {
        if (!is_constant_node(node))
            return false;
        out.constant = node->evaluate();
    } else {
        if (!is_variable_node(node))
            return false;
        out.variable = &static_cast<variable_node<numeric::real>*>(node)->value_ref();
    }
    return true;
}

// The two operands and the operator of a vov, cov or voc node, tested by
// its dynamic type.
template <typename A, typename B>
bool read_pair(expression_node<numeric::real>* node, chain_operand& a, chain_operand& b, operator_code& op)
{
    if constexpr (!is_constant_operand<A> && !is_constant_operand<B>) {
        auto* pair = dynamic_cast<vov_base_node<numeric::real>*>(node);
        if (!pair)
            return false;
        a.variable = &pair->left_ref();
        b.variable = &pair->right_ref();
        op = pair->op_code();
    } else if constexpr (is_constant_operand<A>) {
        auto* pair = dynamic_cast<cov_base_node<numeric::real>*>(node);
        if (!pair)
            return false;
        a.constant = pair->const_value();
        b.variable = &pair->var_ref();
        op = pair->op_code();
    } else {
        auto* pair = dynamic_cast<voc_base_node<numeric::real>*>(node);
        if (!pair)
            return false;
        a.variable = &pair->var_ref();
        b.constant = pair->const_value();
        op = pair->op_code();
    }
    return true;
}

} // namespace ormeca::details
