/*
 * Builds the node for a function that takes a list of arguments. The entry point tries the special
 * cases in order: empty list, null argument, string sequence, constants, a single vector, a single
 * scalar, plain variables, and last the general node. The order matters, since later cases rely on
 * earlier ones having taken their lists away.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/functions/vararg_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

using node_list = std::vector<expression_node<real>*>;

// The node of the variadic operator class of a code, built over the list.
template <template <typename, typename> class Node>
expression_node<real>* make_vararg(operator_code operation, const node_list& arguments)
{
    switch (operation) {
    case op_min: return create_node<Node<real, vararg_min_op<real>>>(arguments);
    case op_max: return create_node<Node<real, vararg_max_op<real>>>(arguments);
    case op_avg: return create_node<Node<real, vararg_avg_op<real>>>(arguments);
    case op_sum: return create_node<Node<real, vararg_add_op<real>>>(arguments);
    case op_prod: return create_node<Node<real, vararg_mul_op<real>>>(arguments);
    case op_mand: return create_node<Node<real, vararg_mand_op<real>>>(arguments);
    case op_mor: return create_node<Node<real, vararg_mor_op<real>>>(arguments);
    case op_multi: return create_node<Node<real, vararg_multi_op<real>>>(arguments);
    default: return nullptr;
    }
}

// True for an empty list, so a caller that needs at least one argument must test for that first.
bool all_of_kind(const node_list& list, bool (*test)(const expression_node<real>*))
{
    for (const auto* n : list)
        if (!test(n))
            return false;
    return true;
}

} // namespace

generator::node_ptr generator::fold_constant_vararg(operator_code operation, std::vector<node_ptr>& arguments)
{
    // With a code that has no class, null comes back before the list is touched, and the arguments
    // still belong to the caller.
    node_ptr node = make_vararg<vararg_node>(operation, arguments);
    if (!node)
        return nullptr;
    // The node owns the arguments now.
    arguments.clear();
    return fold_to_literal(node);
}

generator::node_ptr generator::synthesize_vararg_varnode(operator_code operation, std::vector<node_ptr>& arguments)
{
    return make_vararg<vararg_varnode>(operation, arguments);
}

generator::node_ptr generator::synthesize_vararg_node(operator_code operation, std::vector<node_ptr>& arguments)
{
    node_ptr node = make_vararg<vararg_node>(operation, arguments);
    if (!node)
        return nullptr;
    if (!node->is_valid()) {
        record_error(em_synthesis, "ERR255 - Failed to synthesize node: vararg_node", ORMECA_SITE);
        return nullptr;
    }
    return node;
}

generator::node_ptr generator::synthesize_vararg_operation(operator_code operation, std::vector<node_ptr>& arguments)
{
    // An empty call is folded to the value its operator gives for no arguments; this also lets the
    // code below use front().
    if (arguments.empty())
        return fold_constant_vararg(operation, arguments);
    for (node_ptr n : arguments)
        if (!n)
            return nullptr;
    if (operation == op_string_multi)
        return synthesize_string_sequence(arguments);
    if (all_of_kind(arguments, is_constant_node))
        return fold_constant_vararg(operation, arguments);
    const bool single = arguments.size() == 1;
    // Must precede the shortcut below, which would otherwise hand back the vector itself instead
    // of reducing its elements.
    if (single && is_vector_valued(arguments.front()->node_type()))
        return synthesize_vectorize(operation, arguments);
    // One scalar is its own minimum, maximum, average, sum and product, so avg(x) becomes just x.
    // The range test depends on these codes standing together in the enumeration, from op_min to
    // op_prod.
    if (single && operation >= op_min && operation <= op_prod)
        return arguments.front();
    if (all_of_kind(arguments, is_variable_node<real>))
        return synthesize_vararg_varnode(operation, arguments);
    return synthesize_vararg_node(operation, arguments);
}

} // namespace ormeca::details
