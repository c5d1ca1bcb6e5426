#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/loop_nodes.hpp"

#include <utility>

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

bool is_null(const expression_node<real>* node) { return node && node->node_type() == nk_null; }

// An empty or null condition holds always: the loop gets a literal 1, so the
// infinite-loop rule applies to it as to any constant-true condition.
void default_to_true(generator::node_ptr& condition)
{
    if (condition && !is_null(condition))
        return;
    release_node(condition);
    condition = create_node<literal_node<real>>(real(1));
}

// The class of a loop: with run-time checks when the hook watches this kind
// of loop, with break/continue handling when the body signals.
template <typename Loop, typename... Branches>
generator::node_ptr build_loop(loop_check_hook* hook, bool break_continue, Branches&... branch)
{
    generator::node_ptr node = nullptr;
    if (hook && (hook->loop_set & Loop::kind)) {
        if (break_continue)
            node = create_node<loop_rtc_node<Loop, true>>(hook, branch...);
        else
            node = create_node<loop_rtc_node<Loop, false>>(hook, branch...);
    } else if (break_continue) {
        node = create_node<loop_bc_node<Loop>>(branch...);
    } else {
        node = create_node<Loop>(branch...);
    }
    // The node owns its branches now.
    ((branch = nullptr), ...);
    return node;
}

} // namespace

generator::node_ptr generator::synthesize_while_loop(node_ptr& condition, node_ptr& body, bool break_continue)
{
    default_to_true(condition);
    if (!break_continue && !parser_.return_present && is_constant_node(condition)) {
        const bool holds = evaluates_true(condition);
        release_node(condition);
        release_node(body);
        if (holds) {
            parser_.record_error(em_parser, parser_.top_state_token().token,
                                 "ERR252 - Infinite loop condition without 'break' or 'return' not allowed in "
                                 "while-loops",
                                 ORMECA_SITE);
            return nullptr;
        }
        return create_node<null_node<real>>();
    }
    return build_loop<while_loop_node<real>>(parser_.loop_check_hook, break_continue, condition, body);
}

generator::node_ptr generator::synthesize_repeat_until_loop(node_ptr& condition, node_ptr& body, bool break_continue)
{
    if (!break_continue && is_constant_node(condition)) {
        if (evaluates_true(condition) && is_constant_node(body)) {
            release_node(condition);
            return std::exchange(body, nullptr);
        }
        return nullptr;
    }
    // A null condition ends the loop after one pass; without signals to
    // catch, that pass is the body itself.
    if (!condition || is_null(condition)) {
        if (!break_continue) {
            release_node(condition);
            return std::exchange(body, nullptr);
        }
        if (!condition)
            condition = create_node<null_node<real>>();
    }
    return build_loop<repeat_until_loop_node<real>>(parser_.loop_check_hook, break_continue, condition, body);
}

generator::node_ptr generator::synthesize_for_loop(node_ptr& initialiser, node_ptr& condition, node_ptr& incrementer,
                                                   node_ptr& body, bool break_continue)
{
    default_to_true(condition);
    if (!break_continue && !parser_.return_present && is_constant_node(condition)) {
        const bool holds = evaluates_true(condition);
        // A false condition still runs the initialiser: the loop is kept for it.
        if (holds || !initialiser) {
            release_node(initialiser);
            release_node(condition);
            release_node(incrementer);
            release_node(body);
            if (holds) {
                parser_.record_error(em_parser, parser_.top_state_token().token,
                                     "ERR253 - Infinite loop condition without 'break' or 'return' not allowed in "
                                     "for-loop",
                                     ORMECA_SITE);
                return nullptr;
            }
            return create_node<null_node<real>>();
        }
    }
    return build_loop<for_loop_node<real>>(parser_.loop_check_hook, break_continue, initialiser, condition,
                                           incrementer, body);
}

} // namespace ormeca::details
