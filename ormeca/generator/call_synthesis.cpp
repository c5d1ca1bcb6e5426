/*
 * Builds the nodes for calls of special functions with three or four arguments, of registered
 * functions with a fixed argument count, and of functions taking a variable number of arguments.
 * Arguments are checked for presence first; the new node then takes them over and the caller's
 * slots are cleared, and a call over constants folds to a literal when the function allows it.
 * Constness has to be read before the slots are cleared. Where an argument is missing, null is
 * returned and the arguments stay with the caller.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/arithmetic/special_function_nodes.hpp"
#include "ormeca/nodes/functions/function_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"

#include <algorithm>

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

// Tests over a fixed set of call arguments.
template <std::size_t N, typename Test>
bool all_of(expression_node<real>* const (&branch)[N], Test test)
{
    return std::all_of(branch, branch + N, test);
}

template <std::size_t N>
bool all_constant(expression_node<real>* const (&branch)[N])
{
    return all_of(branch, [](auto* b) { return is_constant_node(b); });
}

template <std::size_t N>
bool all_variables(expression_node<real>* const (&branch)[N])
{
    return all_of(branch, [](auto* b) { return is_variable_node(b); });
}

template <std::size_t N>
bool any_missing(expression_node<real>* const (&branch)[N])
{
    return !all_of(branch, [](auto* b) { return b != nullptr; });
}

// The cast is unchecked, so is_variable_node must already hold for the argument.
real& value_of(expression_node<real>* variable) { return static_cast<variable_node<real>*>(variable)->value_ref(); }

// A special function over all-variable arguments reads them in place; over
// constants only it folds to a literal.
template <std::size_t N, typename VariableForm, typename BranchForm>
expression_node<real>* special_call(expression_node<real>* (&branch)[N], VariableForm variable_form,
                                    BranchForm branch_form)
{
    if (any_missing(branch))
        return nullptr;
    // The variable form is built from references to the variables' values and leaves the branch
    // slots as they are. Its lambda runs only after this test, which makes the casts in value_of
    // valid.
    if (all_variables(branch))
        return variable_form();
    expression_node<real>* node = branch_form();
    // With no node built, the slots are left filled and the arguments remain the caller's.
    if (!node)
        return nullptr;
    // Taken before the loop below, which nulls the pointers this test inspects.
    const bool constant = all_constant(branch);
    for (auto*& b : branch)
        b = nullptr;
    return constant ? fold_to_literal(node) : node;
}

} // namespace

generator::node_ptr generator::synthesize_quaternary_operation(operator_code operation, node_ptr (&branch)[4])
{
    return synthesize_expression<quaternary_node<real>, 4>(operation, branch);
}

generator::node_ptr generator::synthesize_sf3_call(operator_code operation, node_ptr (&branch)[3])
{
    return special_call(
        branch,
        [&] { return create_sf3_var_node(operation, value_of(branch[0]), value_of(branch[1]), value_of(branch[2])); },
        [&] { return create_sf3_node(operation, branch[0], branch[1], branch[2]); });
}

generator::node_ptr generator::synthesize_sf4_call(operator_code operation, node_ptr (&branch)[4])
{
    return special_call(
        branch,
        [&] {
            return create_sf4_var_node(operation, value_of(branch[0]), value_of(branch[1]), value_of(branch[2]),
                                       value_of(branch[3]));
        },
        [&] { return create_sf4_node(operation, branch[0], branch[1], branch[2], branch[3]); });
}

// With no arguments there is nothing to test for constness, so the call is never folded here and
// the function runs at evaluation.
generator::node_ptr generator::create_function_call_0(ifunction<T>* function)
{
    return create_node<function_N_node<real, 0>>(function);
}

template <std::size_t N>
generator::node_ptr generator::synthesize_function_call(ifunction<T>* function, node_ptr (&branch)[N])
{
    // A missing or invalid argument, or a function of another count, builds
    // nothing.
    bool usable = function && function->parameter_count == N;
    // The && chain stops at the first failure, so a null argument is never asked whether it is
    // valid.
    for (node_ptr b : branch)
        usable = usable && b && b->is_valid();
    if (!usable)
        return nullptr;
    auto* node = create_node<function_N_node<real, N>>(function);
    node->init_function_branches(branch);
    const bool constant = all_constant(branch);
    for (node_ptr& b : branch)
        b = nullptr;
    // Folding evaluates the call now and keeps just the result, so a function with side effects
    // must stay a node. Without side effects, f(2, 3) becomes a literal, while f(x, 3) remains a
    // call.
    if (constant && !function->side_effects)
        return fold_to_literal(node);
    // Reached by every call that was not folded, so f(x, 3) marks a side effect even when the
    // function declares none.
    parser_.mark_side_effect();
    if (!node->is_valid()) {
        record_error(em_synthesis, "ERR256 - Failed to synthesize node: function_N_node_t", ORMECA_SITE);
        return nullptr;
    }
    return node;
}

#define ORMECA_INSTANTIATE_CALL(N) \
    template generator::node_ptr generator::synthesize_function_call<N>(ifunction<T>*, node_ptr (&)[N]);
// The template is defined in this source file, so other source files can link only against the
// argument counts instantiated here; a new count must be added to the arity list.
ORMECA_FUNCTION_NODE_ARITIES(ORMECA_INSTANTIATE_CALL)
#undef ORMECA_INSTANTIATE_CALL

generator::node_ptr generator::vararg_function_call(ivararg_function<T>* function, std::vector<node_ptr>& arguments)
{
    // Nothing has been built yet, so on a null argument the vector is returned untouched.
    for (node_ptr a : arguments)
        if (!a)
            return nullptr;
    node_ptr node = create_node<vararg_function_node<real>>(function, arguments);
    // The node owns the arguments from here on, valid or not.
    bool constant = !arguments.empty();
    // Starting from !arguments.empty() keeps an empty call from counting as constant: f() stays a
    // node, while f(1, 2) may fold.
    for (node_ptr a : arguments)
        constant = constant && is_constant_node(a);
    arguments.clear();
    if (constant && !function->side_effects)
        node = fold_to_literal(node);
    // Runs after folding as well, so a call reduced to a literal still marks a side effect, unlike
    // the fixed-count calls above.
    parser_.mark_side_effect();
    if (node->is_valid())
        return node;
    record_error(em_synthesis, "ERR257 - Failed to synthesize node: vararg_function_node<ivararg_function_t>",
                 ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca::details
