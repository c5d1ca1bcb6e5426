/*
 * Builds the nodes for calls of generic functions and for the return statement. Both go the same
 * way: refuse a list with a missing entry, create the node over the arguments, let it bind them,
 * then mark a side effect on the parser for a valid node or record an error for an invalid one.
 * Binding empties the caller's argument list, so whatever depends on the arguments is settled
 * before it. A call over constants alone may leave as a literal instead.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/functions/generic_function_nodes.hpp"
#include "ormeca/nodes/functions/return_nodes.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/parser/parser.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

// A list with a missing entry builds nothing.
bool incomplete(const std::vector<expression_node<real>*>& arguments)
{
    for (const expression_node<real>* a : arguments)
        if (!a)
            return true;
    return false;
}

template <typename Node>
bool bind(Node* node, std::vector<expression_node<real>*>& arguments)
{
    if (!node->bind_arguments())
        return false;
    // The node owns every argument from here on.
    arguments.clear();
    return true;
}

// An empty list counts as constant here, so synthesize_generic_call tests for arguments separately
// before it folds.
bool all_constant(const std::vector<expression_node<real>*>& arguments)
{
    for (const expression_node<real>* a : arguments)
        if (!is_constant_node(a))
            return false;
    return true;
}

const char* call_node_text(bool string_result, std::size_t prototype)
{
    if (string_result)
        return prototype == npos ? "ERR259 - Failed to synthesize node: string_function_node<igeneric_function_t>"
                                 : "ERR259 - Failed to synthesize node: multimode_strfunction_node<igeneric_function_t>";
    return prototype == npos ? "ERR258 - Failed to synthesize node: generic_function_node<igeneric_function_t>"
                             : "ERR258 - Failed to synthesize node: multimode_genfunction_node<igeneric_function_t>";
}

} // namespace

// A vector or string the function says it writes is a target like v in
// «v := x».
bool generator::refuses_immutable_argument_write(const igeneric_function<T>* function,
                                               const std::vector<node_ptr>& arguments)
{
    if (!function || function->written_arguments == 0)
        return false;
    // place numbers the vector and string arguments alone, and bit place of written_arguments
    // tells whether that one is written. For f(x, v, s) with a scalar x and a mask of 2, v is
    // place 0 and passes, s is place 1 and is checked.
    std::size_t place = 0;
    for (node_ptr a : arguments) {
        if (!is_vector_valued_node(a) && !is_string_node(a))
            continue;
        // Places from 64 on count as not written, which keeps the shift count below 64.
        const bool written = place < 64 && ((function->written_arguments >> place) & 1) != 0;
        ++place;
        if (written && check_immutable_target(a))
            return true;
    }
    return false;
}

generator::node_ptr generator::synthesize_generic_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                                       std::size_t prototype, bool string_result)
{
    if (incomplete(arguments) || refuses_immutable_argument_write(function, arguments))
        return nullptr;
    generic_call_node* node = create_generic_call_node(function, arguments, prototype, string_result);
    // A string call keeps its string, which a literal cannot; a call without
    // arguments or with side effects runs at every evaluation.
    const bool folds = !string_result && function && !function->side_effects && !arguments.empty() &&
                       all_constant(arguments);
    // folds is worked out above this call because bind clears the list, after which all_constant
    // would have nothing left to look at.
    if (!bind(node, arguments))
        return nullptr;
    node_ptr result = node;
    if (folds)
        return fold_to_literal(result);
    // A kept call marks the side effect even when its function declares none; a folded one has
    // already returned without the mark.
    if (result->is_valid()) {
        parser_.mark_side_effect();
        return result;
    }
    record_error(em_synthesis, call_node_text(string_result, prototype), ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::generic_function_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                                     std::size_t prototype)
{
    return synthesize_generic_call(function, arguments, prototype, false);
}

generator::node_ptr generator::string_function_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                                    std::size_t prototype)
{
    return synthesize_generic_call(function, arguments, prototype, true);
}

generator::node_ptr generator::synthesize_return(std::vector<node_ptr>& arguments)
{
    if (incomplete(arguments))
        return nullptr;
    // Every return of one compile hands its values to the same results.
    if (!parser_.pending_return_results)
        parser_.pending_return_results = new return_results<T>();
    // The parser keeps the results object, so it stays there for later returns even when this node
    // fails to bind.
    auto* node = create_node<return_node<T>>(arguments, parser_.pending_return_results);
    if (!bind(node, arguments))
        return nullptr;
    if (node->is_valid()) {
        parser_.mark_side_effect();
        return node;
    }
    record_error(em_synthesis, "ERR260 - Failed to synthesize node: return_node", ORMECA_SITE);
    return nullptr;
}

// flag points into the envelope, so the caller may use it no longer than the envelope lives.
generator::node_ptr generator::create_return_envelope(node_ptr body, return_results<T>* results, bool*& flag)
{
    auto* envelope = create_node<return_envelope_node<T>>(body, results);
    flag = envelope->return_invoked_flag();
    return envelope;
}

} // namespace ormeca::details
