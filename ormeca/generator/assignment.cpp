/*
 * Builds the nodes for plain assignment, compound assignment and swap, choosing the node family
 * from the kinds of the operands. Both assignment paths first refuse a target whose storage lies
 * in one of the parser's immutable ranges, then lodge variable and string targets, which marks a
 * side effect and may note the target's name, and only then build the node. Vector targets and
 * mixed swaps go to synthesizers of their own. The assignment paths read the kind of branch[0]
 * without a null test, so a caller must supply that operand.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/numeric/assignment_operators.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

enum assignment_target_kind : int { atk_variable = 1, atk_vector = 2, atk_vector_element = 3, atk_string = 4 };

// Tries variable, string and vector storage in turn and returns the first address found. Null
// means the target has no storage of these kinds, as with a literal.
const void* generator::assignment_target_address(node_ptr target)
{
    if (target && target->node_type() == nk_variable)
        return &static_cast<variable_node<real>*>(target)->value_ref();
    if (const void* characters = string_target_address(target))
        return characters;
    if (const void* address = vector_target_address(target))
        return address;
    return nullptr;
}

// True means the target is immutable and the error is already recorded, so the caller just returns
// null. A target without an address passes here and is left to the kind tests that follow.
bool generator::check_immutable_target(node_ptr target)
{
    const void* address = assignment_target_address(target);
    if (!address)
        return false;
    for (const auto& entry : parser_.immutable_ranges) {
        const auto& storage = entry.first;
        // Ranges are half-open: one from 0x100 to 0x140 covers 0x100 but not 0x140. The pointers
        // may belong to unrelated objects, where the built-in < gives no dependable order;
        // std::less does.
        if (std::less_equal<const void*>()(storage.first, address) && std::less<const void*>()(address, storage.second)) {
            parser_.record_error(em_parser, entry.second,
                                 "ERR265 - Symbol '" + entry.second.text + "' cannot be assigned-to as it is immutable.",
                                 ORMECA_SITE);
            return true;
        }
    }
    return false;
}

void generator::lodge_assignment(int target_kind, node_ptr target)
{
    // Marked before the early returns below, so the side effect stands even when assignments are
    // not being collected or no name is found.
    parser_.mark_side_effect();
    if (!parser_.usage.collect_assignments)
        return;
    // Vectors leave before the table lookup below; their names are noted by a separate method.
    if (target_kind == atk_vector || target_kind == atk_vector_element) {
        note_vector_assignment(target);
        return;
    }
    // The target's name is the first valid table's.
    const symbol_table<real>* first = parser_.first_valid_table();
    if (!first)
        return;
    if (target_kind == atk_string) {
        // A ranged target is a node of its own and names no entry.
        for (const auto& entry : first->data()->strings.map) {
            if (entry.second.second->node() == target) {
                parser_.usage.note_assignment_target(entry.first, atk_string);
                return;
            }
        }
        return;
    }
    if (target_kind != atk_variable)
        return;
    const auto* entry =
        first->data()->variables.entry_over(&static_cast<variable_node<real>*>(target)->value_ref());
    // The entry is found by storage, then its own node is compared with the target. A different
    // node over the same storage is not noted under this name.
    if (entry && entry->second.second->node_identity() == target)
        parser_.usage.note_assignment_target(entry->first, atk_variable);
}

generator::node_ptr generator::synthesize_assignment(operator_code operation, node_ptr (&branch)[2])
{
    // Checked before anything is lodged, so a refused assignment neither marks a side effect nor
    // notes a target here.
    if (check_immutable_target(branch[0]))
        return nullptr;
    const int kind = branch[0]->node_type();
    if (kind == nk_variable) {
        lodge_assignment(atk_variable, branch[0]);
        return synthesize_expression<assignment_node<real>, 2>(operation, branch);
    }
    if (kind == nk_stringvar || kind == nk_string_range) {
        lodge_assignment(atk_string, branch[0]);
        return synthesize_string_assignment(operation, branch);
    }
    // The range test depends on the order of the node kinds: a kind placed between its two ends is
    // taken as an assignable element.
    if (kind == nk_vector || (kind >= nk_vector_elem && kind <= nk_rebasevector_celem))
        return synthesize_vector_assignment(operation, branch);
    if (kind == nk_literal) {
        record_at_operator("ERR266 - Cannot assign value to const variable", ORMECA_SITE);
        return nullptr;
    }
    record_at_operator("ERR267 - Invalid branches for assignment operator '" + operator_symbol(operation) + "'",
                       ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca::details

namespace ormeca::details {

generator::node_ptr generator::synthesize_compound_assignment(operator_code operation, node_ptr (&branch)[2])
{
    if (check_immutable_target(branch[0]))
        return nullptr;
    const int kind = branch[0]->node_type();
    if (kind == nk_variable) {
        lodge_assignment(atk_variable, branch[0]);
        // The operator code is turned into an operator type, so each compound operator gets its
        // own assignment_op_node instantiation instead of a choice made at evaluation.
        node_ptr node = with_assignment_operator(operation, [&](auto op) -> node_ptr {
            return create_node<assignment_op_node<real, decltype(op)>>(operation, branch[0], branch[1]);
        });
        // Both slots are emptied before the validity test, so the caller finds no operand left in
        // branch on success or on failure.
        branch[0] = branch[1] = nullptr;
        if (node && node->is_valid())
            return node;
        record_error(em_synthesis, "ERR269 - Failed to synthesize node: assignment_op_node", ORMECA_SITE);
        return nullptr;
    }
    // Appending is the one compound form for strings; any other operator on a string variable
    // falls through to the error below, and so does a ranged string.
    if (kind == nk_stringvar && operation == op_addass) {
        lodge_assignment(atk_string, branch[0]);
        return synthesize_string_append(operation, branch);
    }
    // A constant element of a computed vector has no compound form.
    if (kind == nk_vector || (kind >= nk_vector_elem && kind <= nk_rebasevector_celem_rtc && kind != nk_vector_celem))
        return synthesize_vector_compound_assignment(operation, branch);
    record_at_operator("ERR268 - Invalid branches for assignment operator '" + operator_symbol(operation) + "'",
                       ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::synthesize_swap_expression(node_ptr (&branch)[2])
{
    if (refuses_immutable_swap(branch))
        return nullptr;
    // Tested first because the assignable test below accepts variables too. Swapping x with y gets
    // a swap_node, while x with an element v[2] goes on to the element swap.
    if (is_variable_node(branch[0]) && is_variable_node(branch[1])) {
        node_ptr node = create_node<swap_node<real>>(static_cast<variable_node<real>*>(branch[0]),
                                                     static_cast<variable_node<real>*>(branch[1]));
        parser_.mark_side_effect();
        return node;
    }
    // A null branch is given nk_none, so it counts as not assignable instead of being
    // dereferenced.
    const auto assignable = [](node_ptr b) {
        const int kind = b ? b->node_type() : nk_none;
        return kind == nk_variable || (kind >= nk_vector_elem && kind <= nk_rebasevector_celem_rtc);
    };
    if (assignable(branch[0]) && assignable(branch[1]))
        return synthesize_element_swap(branch);
    if (is_vector_valued(branch[0]->node_type()) && is_vector_valued(branch[1]->node_type()))
        return synthesize_vector_swap(branch);
    if (is_string_node(branch[0]) && is_string_node(branch[1]))
        return synthesize_string_swap(branch);
    // Reached by mixed pairs such as a string with a vector; the reason is left with the parser as
    // its synthesis error, not recorded here as a numbered error.
    parser_.set_synthesis_error("Only variables, strings, vectors or vector elements can be swapped");
    return nullptr;
}

} // namespace ormeca::details
