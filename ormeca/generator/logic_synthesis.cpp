/*
 * Builds logic nodes whose result may be known while compiling: short-circuit and/or, operators
 * with a null operand, and the assert statement. An operand that a rule makes needless is released
 * at once, but only when leaving it unevaluated changes nothing; otherwise it is kept so that it
 * still runs. Slots handed to a new node are cleared, as the node owns them from then on.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/logic_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

// Dropping such an operand unevaluated loses nothing.
bool free_of_side_effects(const expression_node<real>* node)
{
    return is_constant_node(node) || is_variable_node(node) || (node && node->node_type() == nk_null);
}

expression_node<real>* literal(int value) { return create_node<literal_node<real>>(real(value)); }

} // namespace

generator::node_ptr generator::synthesize_short_circuit(operator_code operation, node_ptr (&branch)[2])
{
    if (operation != op_scand && operation != op_scor)
        return nullptr;
    const bool is_and = operation == op_scand;
    // "&" is decided by a zero, "|" by anything else (NaN included).
    const auto decides = [&](node_ptr b) { return is_constant_node(b) && numeric::is_zero(b->evaluate()) == is_and; };
    // A deciding constant on the left means the right side never runs; on the
    // right, the left side still runs unless it cannot change anything.
    if (decides(branch[0]) || (decides(branch[1]) && free_of_side_effects(branch[0]))) {
        // 0 & f(x) gives 0 and 5 | f(x) gives 1 without running f, while f(x) & 0 is built so that
        // f runs; x & 0 with a plain variable x folds to 0.
        release_node(branch[0]);
        release_node(branch[1]);
        return literal(is_and ? 0 : 1);
    }
    if (is_and)
        return synthesize_expression<scand_node<real>, 2>(operation, branch);
    return synthesize_expression<scor_node<real>, 2>(operation, branch);
}

// At least one operand must be a null node: with none, the right one would be taken for it and
// released.
generator::node_ptr generator::synthesize_null_comparison(operator_code operation, node_ptr (&branch)[2])
{
    const bool null0 = branch[0]->node_type() == nk_null;
    const bool null1 = branch[1]->node_type() == nk_null;
    const bool equality = operation == op_eq || operation == op_ne;
    if (null0 && null1) {
        if (equality) {
            release_node(branch[0]);
            release_node(branch[1]);
            return literal(operation == op_eq ? 1 : 0);
        }
        release_node(branch[1]);
        node_ptr left = branch[0];
        branch[0] = nullptr;
        return left;
    }
    node_ptr& null_slot = null0 ? branch[0] : branch[1];
    node_ptr& other = null0 ? branch[1] : branch[0];
    release_node(null_slot);
    if (equality) {
        node_ptr node = create_node<null_eq_node<real>>(other, operation == op_eq);
        other = nullptr;
        return node;
    }
    // The other operand comes back unchanged whichever side it stood on, so null - x gives x.
    if (operation >= op_add && operation <= op_pow) {
        node_ptr survivor = other;
        other = nullptr;
        return survivor;
    }
    // op_equal and op_nequal lie inside this range of codes but give a null node, like the
    // operators outside it. The test depends on the order of the codes.
    const bool zero = (operation >= op_lt && operation <= op_xnor && operation != op_equal && operation != op_nequal) ||
                      operation == op_in || operation == op_like || operation == op_ilike;
    node_ptr result = zero ? literal(0) : create_node<null_node<real>>();
    if (free_of_side_effects(other)) {
        release_node(other);
        return result;
    }
    // The operand still runs for its effects; the sequence yields the result.
    std::vector<node_ptr> sequence{other, result};
    other = nullptr;
    return synthesize_vararg_operation(op_multi, sequence);
}

generator::node_ptr generator::synthesize_assert(node_ptr& condition, node_ptr& message, const assert_context& context)
{
    // The node takes both operands, so their slots are cleared before the validity test; an
    // invalid node gives null without an error recorded here.
    node_ptr node = create_node<assert_node<real>>(condition, message, parser_.assert_check_hook, context);
    condition = message = nullptr;
    if (node->is_valid()) {
        parser_.mark_side_effect();
        return node;
    }
    return nullptr;
}

} // namespace ormeca::details
