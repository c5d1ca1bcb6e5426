/*
 * Turns string operations met during parsing into expression nodes, or into a finished literal
 * when the operands are constant. Comparisons classify both operands by node kind, move what they
 * need into comparison_operand values, release the operand nodes and then pick a node class by
 * which sides carry a range. Operands of other kinds stay alive as branches of a general node. A
 * null return means that nothing was built, and several paths record an error as well.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/strings/string_assignment_nodes.hpp"
#include "ormeca/nodes/strings/string_comparison_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

using node_ptr = expression_node<real>*;

// Variables, literals and ranges over them; every other string node is a
// general operand, kept as a branch.
bool is_specific_string_kind(int kind)
{
    return kind == nk_stringvar || kind == nk_string_literal || kind == nk_string_range ||
           kind == nk_const_string_range;
}

// What a comparison node takes from an operand: the variable's storage or a
// copy of the text, and the range moved out, so that releasing the operand
// frees none of the bounds.
comparison_operand take_operand(node_ptr node)
{
    // The kind must be checked before calling: a node of another kind falls through to the default
    // and yields an operand with neither variable nor text set. For variables and literals the
    // node is left unchanged, so a caller may still give up and keep its branches.
    comparison_operand o;
    switch (node->node_type()) {
    case nk_stringvar:
        o.variable = &static_cast<stringvar_node<real>*>(node)->string_storage();
        break;
    case nk_string_literal:
        o.text = static_cast<string_literal_node<real>*>(node)->text();
        break;
    case nk_string_range: {
        auto* r = static_cast<string_range_node<real>*>(node);
        o.variable = &r->string_storage();
        o.range = r->node_range();
        r->node_range().clear();
        // This flag, not the range itself, is what later selects the node class.
        o.ranged = true;
        break;
    }
    case nk_const_string_range: {
        auto* r = static_cast<const_string_range_node<real>*>(node);
        o.text = r->text();
        o.range = r->node_range();
        r->node_range().clear();
        o.ranged = true;
        break;
    }
    default:
        break;
    }
    return o;
}

// The test for two ranges has to come first, since each later test looks at one side and takes the
// other as plain. With s[1:2] == 'b' only the left is ranged, so the second test picks the node.
node_ptr create_string_comparison(operator_code operation, comparison_operand& left, comparison_operand& right)
{
    if (left.ranged && right.ranged)
        return create_str_xroxr_node(operation, left, right);
    if (left.ranged)
        return create_str_xrox_node(operation, left, right);
    if (right.ranged)
        return create_str_xoxr_node(operation, left, right);
    return create_sos_node(operation, left, right);
}

} // namespace

// The order of the tests matters. Two literals fold before the op_add test, so 'ab' + 'cd' becomes
// one literal and not a concatenation node. Addition is then handled ahead of the kind test,
// because a concatenation takes operands of whatever string kind.
generator::node_ptr generator::synthesize_string_operation(operator_code operation, node_ptr (&branch)[2])
{
    if (!branch[0] || !branch[1])
        return nullptr;
    const int k0 = branch[0]->node_type();
    const int k1 = branch[1]->node_type();
    if (k0 == nk_string_literal && k1 == nk_string_literal)
        return fold_string_literals(operation, branch);
    if (operation == op_add)
        return synthesize_expression<string_concat_node<real>, 2>(operation, branch);

    // One general operand is enough to send both down this path, for example a concatenation
    // compared with a variable.
    if (!is_specific_string_kind(k0) || !is_specific_string_kind(k1)) {
        node_ptr node = create_str_sogens_node(operation, branch[0], branch[1]);
        if (!node)
            return nullptr;
        // The new node now holds both operands, so the caller's slots are cleared to keep them
        // from being released a second time.
        branch[0] = branch[1] = nullptr;
        return node->is_valid() ? node : nullptr;
    }

    // Both operands are taken before either node is released, because the literal text and the
    // range bounds live in the nodes until then.
    comparison_operand left = take_operand(branch[0]);
    comparison_operand right = take_operand(branch[1]);
    release_node(branch[0]);
    release_node(branch[1]);
    return create_string_comparison(operation, left, right);
}

// A range reports the start of the whole string it cuts from, not of the selected part, so s and
// s[2:3] give the same address. Null stands for a target that is neither a variable nor a range
// over one.
const void* generator::string_target_address(node_ptr target)
{
    if (is_stringvar_node(target))
        return static_cast<stringvar_node<real>*>(target)->string_storage().data();
    if (target && target->node_type() == nk_string_range)
        return static_cast<string_range_node<real>*>(target)->string_storage().data();
    return nullptr;
}

generator::node_ptr generator::fold_string_literals(operator_code operation, node_ptr (&branch)[2])
{
    if (operation == op_add) {
        // The left literal takes the right's text and becomes the join.
        node_ptr result = branch[0];
        // For 'ab' + 'cd' the left node ends up holding 'abcd', and the right one is no longer
        // needed.
        static_cast<string_literal_node<real>*>(result)->append(
            static_cast<string_literal_node<real>*>(branch[1])->text());
        release_node(branch[1]);
        branch[0] = branch[1] = nullptr;
        return result;
    }
    comparison_operand left = take_operand(branch[0]);
    comparison_operand right = take_operand(branch[1]);
    node_ptr result = nullptr;
    if (node_ptr comparison = create_sos_node(operation, left, right))
        result = fold_to_literal(comparison);
    // The literals are released only once a result exists. If the operation has no comparison
    // node, the branches are still intact and stay with the caller.
    if (result) {
        release_node(branch[0]);
        release_node(branch[1]);
    }
    return result;
}

generator::node_ptr generator::synthesize_string_inrange(operator_code operation, node_ptr (&branch)[3])
{
    if (operation != op_inrange)
        return nullptr;
    if (!branch[0] || !branch[1] || !branch[2])
        return nullptr;
    int literals = 0, variables = 0;
    for (node_ptr b : branch) {
        literals += b->node_type() == nk_string_literal;
        variables += b->node_type() == nk_stringvar;
    }
    comparison_operand operand[3];
    // A sum of 3 means that no operand is a range or a general string. With two variables and one
    // range the sum is 2, the operands stay empty and the function returns null with the branches
    // kept.
    if (literals + variables == 3)
        for (int i = 0; i < 3; ++i)
            operand[i] = take_operand(branch[i]);
    node_ptr node = nullptr;
    // Three literals are decided here and now, leaving a numeric literal in place of a node that
    // would compare them on each evaluation.
    if (literals == 3)
        node = create_node<literal_node<real>>(inrange_op<real>::apply(operand[0].text, operand[1].text,
                                                                        operand[2].text));
    else if (literals + variables == 3)
        node = create_sosos_node(operand[0], operand[1], operand[2]);
    // Combinations without a node class build nothing.
    if (node)
        free_branches(branch);
    return node;
}

// The target in branch[0] must not be null, as its kind is read straight away. Whatever is not a
// plain variable is assigned through the range node.
generator::node_ptr generator::synthesize_string_assignment(operator_code operation, node_ptr (&branch)[2])
{
    if (branch[0]->node_type() == nk_stringvar)
        return synthesize_expression<assignment_string_node<real, asn_assignment>, 2>(operation, branch);
    return synthesize_expression<assignment_string_range_node<real, asn_assignment>, 2>(operation, branch);
}

generator::node_ptr generator::synthesize_string_append(operator_code operation, node_ptr (&branch)[2])
{
    node_ptr node = synthesize_expression<assignment_string_node<real, asn_addassignment>, 2>(operation, branch);
    if (!node)
        record_error(em_synthesis, "ERR269 - Failed to synthesize node: assignment_string_node<T,details::asn_addassignment>",
                     ORMECA_SITE);
    return node;
}

generator::node_ptr generator::synthesize_string_swap(node_ptr (&branch)[2])
{
    const bool variables = is_stringvar_node(branch[0]) && is_stringvar_node(branch[1]);
    // The cast gives both arms of the conditional one common pointer type, as they create
    // different node classes.
    node_ptr node = variables ? static_cast<node_ptr>(create_node<swap_string_node<real>>(branch[0], branch[1]))
                              : create_node<swap_genstrings_node<real>>(branch[0], branch[1]);
    return checked_swap(node, variables ? "swap_string_node" : "swap_genstrings_node", branch);
}

// The alternative is required: without it null is returned before a node is created and no error
// is recorded.
generator::node_ptr generator::synthesize_conditional_string_node(node_ptr condition, node_ptr consequent,
                                                                  node_ptr alternative)
{
    if (!alternative)
        return nullptr;
    node_ptr node = create_node<conditional_string_node<real>>(condition, consequent, alternative);
    if (node->is_valid())
        return node;
    record_error(em_parser, "ERR250 - Failed to synthesize node: conditional_string_node_t", ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::synthesize_string_sequence(std::vector<node_ptr>& arguments)
{
    if (arguments.empty())
        return nullptr;
    // Only the last constant can matter.
    bool constant = true;
    for (node_ptr a : arguments)
        constant = constant && is_constant_node(a);
    if (constant) {
        // The last entry is taken off the list first, so the loop releases just the others. Of
        // three constants, the first two are freed and the third is returned.
        node_ptr last = arguments.back();
        arguments.pop_back();
        for (node_ptr& a : arguments)
            release_node(a);
        arguments.clear();
        return last;
    }
    node_ptr node = create_node<str_vararg_node<real, vararg_multi_op<real>>>(arguments);
    if (node->is_valid())
        return node;
    record_error(em_synthesis, "ERR254 - Failed to synthesize node: str_vararg_node<vararg_multi_op>", ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca::details
