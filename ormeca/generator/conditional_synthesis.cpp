/*
 * Turns a condition, its consequent and an optional alternative into one node, for plain, string
 * and vector results. The three methods keep the same order: a missing condition or consequent is
 * rejected, a constant condition is folded to the branch it selects, and only then is a node built
 * that decides at run time. Folding consumes its operands: whatever is not returned is released.
 */
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/conditional_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

using node_ptr = expression_node<real>*;

// A condition or consequent that did not arrive: the error names what was
// missing.
bool reject_missing_branch(parser<real>& p, const char* code, const char* suffix, node_ptr condition,
                           node_ptr consequent)
{
    // True means that an error was recorded and the caller must stop. The alternative is not
    // passed in, because it may legally be absent at this point.
    if (condition && consequent)
        return false;
    const std::string words = std::string(condition ? "" : "condition ") + (consequent ? "" : "consequent");
    p.record_error(em_parser, p.top_state_token().token, std::string(code) + " - Invalid " + words + suffix,
                   ORMECA_SITE);
    return true;
}

// The branch a constant condition selects; the other two are released. A
// false condition without an alternative stands for the empty expression.
node_ptr select_by_constant(node_ptr& condition, node_ptr& consequent, node_ptr& alternative)
{
    if (evaluates_true(condition)) {
        node_ptr chosen = consequent;
        release_node(condition);
        release_node(alternative);
        return chosen;
    }
    node_ptr chosen = alternative;
    release_node(condition);
    release_node(consequent);
    // Callers have already checked the consequent, so only this path can meet a null. The string
    // method fills in its alternative beforehand and so never gets the null_node.
    return chosen ? chosen : create_node<null_node<real>>();
}

} // namespace

generator::node_ptr generator::synthesize_conditional(node_ptr condition, node_ptr consequent, node_ptr alternative)
{
    if (reject_missing_branch(parser_, "ERR247", " for conditional statement", condition, consequent))
        return nullptr;
    if (is_constant_node(condition))
        return select_by_constant(condition, consequent, alternative);

    node_ptr node = nullptr;
    if (alternative)
        node = create_node<conditional_node<real>>(condition, consequent, alternative);
    else
        node = create_node<cons_conditional_node<real>>(condition, consequent);
    if (node->is_valid())
        return node;
    record_error(em_parser,
                 std::string("ERR248 - Failed to synthesize node: ") +
                     (alternative ? "conditional_node_t" : "cons_conditional_node_t"),
                 ORMECA_SITE);
    return nullptr;
}

generator::node_ptr generator::synthesize_conditional_string(node_ptr condition, node_ptr consequent,
                                                             node_ptr alternative)
{
    if (reject_missing_branch(parser_, "ERR249", " for string conditional statement", condition, consequent))
        return nullptr;
    // The empty literal is made before the condition's value is known: a false condition returns
    // it, so the result stays a string node, and a true one releases it as the branch not taken.
    if (is_constant_node(condition)) {
        // A false condition without an alternative stands for the empty string.
        if (!alternative)
            alternative = create_node<string_literal_node<real>>(std::string());
        return select_by_constant(condition, consequent, alternative);
    }
    return synthesize_conditional_string_node(condition, consequent, alternative);
}

generator::node_ptr generator::synthesize_conditional_vector(node_ptr condition, node_ptr consequent,
                                                             node_ptr alternative)
{
    if (reject_missing_branch(parser_, "ERR251", " for vector conditional statement", condition, consequent))
        return nullptr;
    if (is_constant_node(condition))
        return select_by_constant(condition, consequent, alternative);
    // Tested after the constant case, so a missing alternative is refused only when the condition
    // is decided at run time; no error is recorded here.
    if (!alternative)
        return nullptr;
    return build_conditional_vector(condition, consequent, alternative);
}

} // namespace ormeca::details
