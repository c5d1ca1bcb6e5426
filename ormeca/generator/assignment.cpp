#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

enum assignment_target_kind : int { atk_variable = 1, atk_vector = 2, atk_vector_element = 3, atk_string = 4 };

const void* generator::assignment_target_address(node_ptr target)
{
    if (target && target->node_type() == nk_variable)
        return &static_cast<variable_node<real>*>(target)->value_ref();
    // String and vector targets come with their nodes.
    return nullptr;
}

bool generator::check_immutable_target(node_ptr target)
{
    const void* address = assignment_target_address(target);
    if (!address)
        return false;
    for (const auto& entry : parser_.immutable_ranges) {
        const auto& storage = entry.first;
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
    parser_.mark_side_effect();
    if (!parser_.usage.collect_assignments || parser_.symbol_tables.empty())
        return;
    const symbol_table<real>& first = parser_.symbol_tables.front();
    if (!first.valid() || target_kind != atk_variable)
        return;
    for (const auto& entry : first.data()->variables.map) {
        if (entry.second.second->node() == target) {
            parser_.usage.note_assignment_target(entry.first, atk_variable);
            return;
        }
    }
}

generator::node_ptr generator::synthesize_assignment(operator_code operation, node_ptr (&branch)[2])
{
    if (check_immutable_target(branch[0]))
        return nullptr;
    const int kind = branch[0]->node_type();
    if (kind == nk_variable) {
        lodge_assignment(atk_variable, branch[0]);
        return synthesize_expression<assignment_node<real>, 2>(operation, branch);
    }
    // Element, string and vector targets come with their nodes.
    if (is_string_node(branch[0]) || kind == nk_vector || (kind >= nk_vector_elem && kind <= nk_rebasevector_celem))
        return refuse_operation(operation);
    if (kind == nk_literal) {
        record_at_operator("ERR266 - Cannot assign value to const variable", ORMECA_SITE);
        return nullptr;
    }
    record_at_operator("ERR267 - Invalid branches for assignment operator '" + operator_symbol(operation) + "'",
                       ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca::details
