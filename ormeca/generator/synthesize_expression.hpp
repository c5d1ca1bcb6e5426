#pragma once

// The folding allocator shared by the generator's translation units.
#include "ormeca/generator/expression_generator.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/parser/parser.hpp"

namespace ormeca::details {

// Evaluates a node over constant operands once and puts a literal in its
// place.
inline expression_node<numeric::real>* fold_to_literal(expression_node<numeric::real>* node)
{
    numeric::real value;
    {
        // A function called here is the embedder's: what it makes is its own.
        node_ledger::pause paused;
        value = node->evaluate();
    }
    collect_and_delete_nodes(node);
    return create_node<literal_node<numeric::real>>(value);
}

template <typename Node, std::size_t N>
expression_generator<numeric::real>::node_ptr expression_generator<numeric::real>::synthesize_expression(operator_code operation, node_ptr (&branch)[N])
{
    if (operation == op_in || operation == op_like || operation == op_ilike)
        return nullptr;
    for (node_ptr b : branch)
        if (!b)
            return nullptr;
    if (operation == op_none)
        return nullptr;

    node_ptr node = nullptr;
    if constexpr (N == 1)
        node = create_node<Node>(operation, branch[0]);
    else if constexpr (N == 2)
        node = create_node<Node>(operation, branch[0], branch[1]);
    else if constexpr (N == 3)
        node = create_node<Node>(operation, branch[0], branch[1], branch[2]);
    else
        node = create_node<Node>(operation, branch[0], branch[1], branch[2], branch[3]);

    bool all_constant = true;
    for (node_ptr b : branch)
        all_constant = all_constant && is_constant_node(b);
    // The node now owns its branches; freeing it frees them.
    for (node_ptr& b : branch)
        b = nullptr;
    if (all_constant)
        return fold_to_literal(node);
    if (!node->is_valid()) {
        this->record_error(em_parser, "ERR273 - Failed to synthesize node: NodeType", ORMECA_SITE);
        return nullptr;
    }
    return node;
}

} // namespace ormeca::details
