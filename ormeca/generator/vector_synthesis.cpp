/*
 * Builds the tree nodes for vectors: element access, element-wise operators, reductions,
 * conditional vectors, assignments and swaps. The kinds of the operands choose a node class, and
 * the finished node is then asked whether it is valid; an invalid one yields null, in the usual
 * case with an error recorded. Where operands arrive in a branch array, a node built over them
 * owns them, so the slots are cleared to keep the caller from freeing them again. The parser
 * supplies the shared state: the access hook, the scopes that hold element variables, the record
 * of assignments and the side-effect mark.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/vectors/conditional_vector_node.hpp"
#include "ormeca/nodes/vectors/vector_assignment_nodes.hpp"
#include "ormeca/nodes/vectors/vector_element_assignment.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"
#include "ormeca/nodes/vectors/vector_operation_nodes.hpp"
#include "ormeca/nodes/vectors/vectorize_nodes.hpp"
#include "ormeca/parser/local_elements.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

using node_ptr = expression_node<real>*;

bool is_vector_comparison_code(operator_code operation)
{
    // The logical operators count as comparisons here, so v and w takes the same path as v < w and
    // its failures are reported as ERR270.
    switch (operation) {
    case op_lt: case op_lte: case op_eq: case op_equal: case op_ne: case op_gte: case op_gt:
    case op_and: case op_nand: case op_or: case op_nor: case op_xor: case op_xnor:
        return true;
    default:
        return false;
    }
}

// The node with its depth cached, as create_node makes it, for the classes
// the generator constructs itself.
template <typename Node>
node_ptr with_depth(Node* node)
{
    // For nodes made with plain new: the depth has to be computed after construction, when the
    // operands are in place.
    node->compute_depth();
    return node;
}

} // namespace

// --- element access --------------------------------------------------------

generator::node_ptr generator::vector_element(const std::string& name, vector_holder<T>* holder, node_ptr vector,
                                              node_ptr index)
{
    vector_access_check_hook<T>* hook = parser_.vector_access_check_hook;
    std::string text = "Unknown";
    node_ptr result = nullptr;
    // Captures by reference, so it judges what result and text hold at the moment of the call.
    // Both must be set first, and result must already point to a node.
    const auto kept_if_valid = [&](const char* code) -> node_ptr {
        if (result->is_valid())
            return result;
        record_error(em_synthesis, std::string(code) + " - Failed to synthesize node: " + text + " for vector: " + name,
                     ORMECA_SITE);
        return nullptr;
    };
    if (is_constant_node(index)) {
        // The value is copied into i before the index node is released. From here on the node is
        // gone, and both the message and the position are taken from i.
        const constant_index i(index->evaluate());
        release_node(index);
        if (!i.within(holder->size())) {
            record_error(em_parser,
                         "ERR261 - Index of " + i.text + " out of range for vector '" + name + "' of size " +
                             std::to_string(holder->size()),
                         ORMECA_SITE);
            return nullptr;
        }
        // Relies on the range test above, which has already turned away an index that does not fit
        // the vector.
        const std::size_t k = static_cast<std::size_t>(i.value);
        if (holder->rebaseable()) {
            // The index was tested against the size as it is now. A rebaseable vector therefore
            // keeps a node that refers to its holder, and with a hook set the chosen class is
            // given the hook as well.
            text = hook ? "rebasevector_elem_rtc_node_t" : "rebasevector_elem_node_t";
            result = hook ? with_depth(new rebasevector_celem_rtc_node<T>(k, holder, holder->data(), vector, hook))
                          : with_depth(new rebasevector_celem_node<T>(k, holder, vector));
            return kept_if_valid("ERR262");
        }
        // The operand is a vector expression, not a plain named vector. Its node is handed to the
        // element node instead of being released, because the element depends on it.
        if (is_vector_valued_node(vector) && vector->node_type() != nk_vector) {
            text = hook ? "vector_elem_rtc_node_t" : "vector_elem_node_t";
            result = hook ? node_ptr(create_node<vector_celem_rtc_node<T>>(vector, k, holder, hook))
                          : node_ptr(create_node<vector_celem_node<T>>(vector, k, holder));
            return kept_if_valid("ERR263");
        }
        // A named fixed vector: the element is a variable over its storage,
        // shared by every later use while the vector is in scope.
        T* storage = holder->data() + k;
        // The storage address identifies the element, so v[2] written twice finds the variable
        // made the first time and builds no second one.
        const scope_element<T>& reused = parser_.scopes.take_up_vector_element(storage);
        if (reused.var_node) {
            result = reused.var_node;
        } else {
            // The variable is bound to one fixed address, which is why rebaseable vectors had to
            // leave by the branch above. The entry carries the vector's name and the index k,
            // marked as a vector element.
            scope_element<T> e = new_scope_element<T>(name, parser_.scope_depth, sek_vector_element);
            e.index = k;
            e.var_node = create_node<variable_node<T>>(*storage);
            bool added = false;
            try {
                added = parser_.scopes.add_scope_element(e);
            } catch (...) {
                // Until the scopes accept the entry nobody else owns its variable node, so it is
                // released here before the exception goes on.
                parser_.scopes.release_scope_element(e);
                throw;
            }
            if (added) {
                result = e.var_node;
            } else {
                // The scopes refused the entry, so it is released and result stays null. The check
                // at the end of the function then adds ERR264 to this error.
                parser_.set_synthesis_error("Failed to add new local vector element to SEM [1]");
                parser_.scopes.release_scope_element(e);
            }
            parser_.mark_side_effect();
            text = "variable_node_t";
        }
        // The variable reads the storage directly and has no use for the vector node, whether or
        // not the entry was accepted. The other branches pass the vector to the new node and so
        // must not release it.
        release_node(vector);
    } else if (holder->rebaseable()) {
        // A computed index has no value yet to compare with the size. Any check has to happen at
        // evaluation, through the rtc classes, which are chosen when a hook is set.
        text = hook ? "rebasevector_elem_rtc_node_t" : "rebasevector_elem_node_t";
        result = hook ? with_depth(new rebasevector_elem_rtc_node<T>(holder, vector, index, hook))
                      : with_depth(new rebasevector_elem_node<T>(holder, vector, index));
    } else {
        text = hook ? "vector_elem_rtc_node_t" : "vector_elem_node_t";
        result = hook ? node_ptr(create_node<vector_elem_rtc_node<T>>(vector, index, holder, hook))
                      : with_depth(new vector_elem_node<T>(holder, holder->data(), vector, index));
    }
    if (result && result->is_valid())
        return result;
    record_error(em_synthesis, "ERR264 - Failed to synthesize node: " + text, ORMECA_SITE);
    return nullptr;
}

// --- element-wise operations -------------------------------------------------

bool generator::is_vector_comparison(operator_code operation, node_ptr (&branch)[2]) const
{
    return (is_vector_valued_node(branch[0]) || is_vector_valued_node(branch[1])) &&
           is_vector_comparison_code(operation);
}

bool generator::is_vector_arithmetic(operator_code operation, node_ptr (&branch)[2]) const
{
    // The range test depends on the arithmetic codes lying together between op_add and op_pow. An
    // operator added between them would be taken as element-wise arithmetic too.
    return (is_vector_valued_node(branch[0]) || is_vector_valued_node(branch[1])) && operation >= op_add &&
           operation <= op_pow;
}

generator::node_ptr generator::synthesize_vector_comparison(operator_code operation, node_ptr (&branch)[2])
{
    return synthesize_vector_operation(operation, branch, true);
}

generator::node_ptr generator::synthesize_vector_arithmetic(operator_code operation, node_ptr (&branch)[2])
{
    return synthesize_vector_operation(operation, branch, false);
}

// Comparisons report ERR270 and arithmetic ERR271, each naming the shape.
generator::node_ptr generator::synthesize_vector_operation(operator_code operation, node_ptr (&branch)[2],
                                                           bool comparison)
{
    // The operand order picks the class: v - 2 goes to the vecval form and 2 - v to the valvec
    // form, since swapping the operands would change the result of such operators.
    const bool v0 = is_vector_valued_node(branch[0]), v1 = is_vector_valued_node(branch[1]);
    if (!v0 && !v1)
        return nullptr;
    const char* name = "Unknown";
    node_ptr node = nullptr;
    if (v0 && v1) {
        name = "vec_binop_vecvec_node";
        node = create_vec_binop_vecvec_node(operation, branch[0], branch[1]);
    } else if (v0) {
        name = comparison ? "vec_binop_vecval_node" : "vec_binop_vecval_node(b0ivec,!b1ivec)";
        node = create_vec_binop_vecval_node(operation, branch[0], branch[1]);
    } else {
        name = comparison ? "vec_binop_valvec_node" : "vec_binop_vecval_node(!b0ivec,b1ivec)";
        node = create_vec_binop_valvec_node(operation, branch[0], branch[1]);
    }
    // No class for the operator in this shape (a scalar raised to a vector).
    if (!node)
        return nullptr;
    // Cleared before the validity test, because the node owns both operands even when it turns out
    // invalid. When no node was built, the function has already returned and the operands remain
    // the caller's.
    branch[0] = branch[1] = nullptr;
    if (node->is_valid())
        return node;
    record_error(em_synthesis,
                 std::string(comparison ? "ERR270" : "ERR271") + " - Failed to synthesize node: " + name, ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::synthesize_unary_vector_operation(operator_code operation, node_ptr (&branch)[1])
{
    // The test below groups as (no node, or a valid node) ? node : null, so a missing class passes
    // through as null without a call on a null pointer.
    node_ptr node = create_unary_vector_node(operation, branch[0]);
    // Only a vector-valued operand reaches here, and it always has a vector.
    return !node || node->is_valid() ? node : nullptr;
}

generator::node_ptr generator::synthesize_vectorize(operator_code operation, std::vector<node_ptr>& arguments)
{
    // Reductions work on exactly one vector; a longer list gets null and is left untouched.
    if (arguments.size() != 1)
        return nullptr;
    return create_vectorize_node(operation, arguments.front());
}

generator::node_ptr generator::build_conditional_vector(node_ptr condition, node_ptr consequent, node_ptr alternative)
{
    // The three parts go into the node unconditionally; whether they form a proper vector choice
    // is left to is_valid().
    node_ptr node = create_node<conditional_vector_node<T>>(condition, consequent, alternative);
    if (node->is_valid())
        return node;
    record_error(em_synthesis, "ERR251 - Failed to synthesize node: conditional_vector_node_t", ORMECA_SITE);
    return nullptr;
}

// --- assignment and swap -----------------------------------------------------

namespace {

// Tells the record of assignments what was written to: the whole vector or a single element.
enum vector_target_kind : int { vtk_vector = 2, vtk_vector_element = 3 };

} // namespace

const void* generator::vector_target_address(node_ptr target) const
{
    if (!target)
        return nullptr;
    if (target->node_type() == nk_vector)
        return static_cast<vector_node<T>*>(target)->holder().data();
    // Whatever the index: an immutable vector refuses every element.
    if (vector_element_node<T>* element = as_vector_element(target))
        return element->holder() ? element->holder()->data() : nullptr;
    return nullptr;
}

void generator::note_vector_assignment(node_ptr target)
{
    // Nothing is noted unless collecting is switched on and there is a valid symbol table. The
    // target must not be null, as its type is read straight away.
    const symbol_table<T>* first = parser_.first_valid_table();
    if (!parser_.usage.collect_assignments || !first)
        return;
    const vector_holder<T>* holder = nullptr;
    if (target->node_type() == nk_vector)
        holder = &static_cast<vector_node<T>*>(target)->holder();
    else if (vector_element_node<T>* element = as_vector_element(target))
        holder = element->holder();
    // The node does not supply a name here, so the table is searched for the entry with the same
    // holder. The comparison is by address, and a vector that is not in this first table is not
    // noted. An assignment to an element is noted as one to the whole vector.
    for (const auto& entry : first->data()->vectors.map) {
        if (entry.second.second == holder) {
            parser_.usage.note_assignment_target(entry.first, vtk_vector);
            return;
        }
    }
}

generator::node_ptr generator::synthesize_vector_assignment(operator_code operation, node_ptr (&branch)[2])
{
    // The kind is read and the assignment lodged while branch[0] still points to the target;
    // synthesize_expression clears the slots once it has built its node. Lodging comes first, so
    // it happens even when the synthesis then fails.
    const int kind = branch[0]->node_type();
    const bool vector_target = kind == nk_vector;
    lodge_assignment(vector_target ? vtk_vector : vtk_vector_element, branch[0]);
    switch (kind) {
    case nk_vector:
        // A vector on the right is assigned element by element, whereas a scalar goes to the class
        // that fills the target: v := w against v := 0.
        if (is_vector_valued_node(branch[1]))
            return synthesize_expression<assignment_vecvec_node<T>, 2>(operation, branch);
        return synthesize_expression<assignment_vec_node<T>, 2>(operation, branch);
    // The constant-index forms have no class of their own: bound to the
    // expression form's class they are invalid (ERR273).
    case nk_vector_elem:
    case nk_vector_celem:
        return synthesize_expression<assignment_vec_elem_node<T>, 2>(operation, branch);
    case nk_vector_elem_rtc:
    case nk_vector_celem_rtc:
        return synthesize_expression<assignment_vec_elem_rtc_node<T>, 2>(operation, branch);
    case nk_rebasevector_elem:
        return synthesize_expression<assignment_rebasevec_elem_node<T>, 2>(operation, branch);
    case nk_rebasevector_elem_rtc:
        return synthesize_expression<assignment_rebasevec_elem_rtc_node<T>, 2>(operation, branch);
    case nk_rebasevector_celem:
        return synthesize_expression<assignment_rebasevec_celem_node<T>, 2>(operation, branch);
    default:
        return nullptr;
    }
}

generator::node_ptr generator::synthesize_vector_compound_assignment(operator_code operation, node_ptr (&branch)[2])
{
    const int kind = branch[0]->node_type();
    const bool vector_target = kind == nk_vector;
    lodge_assignment(vector_target ? vtk_vector : vtk_vector_element, branch[0]);
    const char* name = "Unknown";
    node_ptr node = nullptr;
    // An element target is tested first, whatever stands on the right. Only a whole vector goes on
    // to be split by a vector or scalar right side, as in v += w and v += 2.
    if (!vector_target) {
        node = create_vector_element_op_assignment(operation, branch[0], branch[1], name);
    } else if (is_vector_valued_node(branch[1])) {
        name = "assignment_vecvec_op_node";
        node = create_assignment_vecvec_op_node(operation, branch[0], branch[1]);
    } else {
        name = "assignment_vec_op_node";
        node = create_assignment_vec_op_node(operation, branch[0], branch[1]);
    }
    // Without a node the operands still belong to the caller, so the slots are cleared only when
    // one was built. Unlike the element-wise operators, a missing class is reported here, with the
    // same ERR269 as an invalid node.
    if (node)
        branch[0] = branch[1] = nullptr;
    if (node && node->is_valid())
        return node;
    record_error(em_synthesis, std::string("ERR269 - Failed to synthesize node: ") + name, ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::checked_swap(node_ptr node, const char* name, node_ptr (&branch)[2])
{
    // The caller has already built the node from both operands, so the slots can be cleared at
    // once, for a valid and an invalid node alike.
    branch[0] = branch[1] = nullptr;
    if (node->is_valid()) {
        // A swap changes its operands, so the parser is told of a side effect, but only when the
        // node is kept.
        parser_.mark_side_effect();
        return node;
    }
    record_error(em_synthesis, std::string("ERR272 - Failed to synthesize node: ") + name, ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::synthesize_element_swap(node_ptr (&branch)[2])
{
    return checked_swap(create_node<swap_generic_node<T>>(branch[0], branch[1]), "swap_generic_node", branch);
}

generator::node_ptr generator::synthesize_vector_swap(node_ptr (&branch)[2])
{
    return checked_swap(create_node<swap_vecvec_node<T>>(branch[0], branch[1]), "swap_vecvec_node", branch);
}

} // namespace ormeca::details
