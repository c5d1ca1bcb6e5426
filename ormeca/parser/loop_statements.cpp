/*
 * Parses while, repeat-until and for loops and has the generator build their nodes. Each loop puts
 * a false entry at the front of `break_continue_stack` for its body, and the generator later gets
 * that entry to learn whether the body used break or continue. The entry must be removed on
 * failure as well as success, or an enclosing loop would read the wrong one. `loop_depth` is
 * raised and lowered around the body in the same way. Conditions and for-loop headers are parsed
 * while the loop's own entry is not in the queue.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/parser/local_elements.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

bool is_until(const token& t) { return iequal(t.text, "until"); }

} // namespace

// Returns null on any failure, after recording an error. The condition is parsed before this
// loop's entry is pushed, so a break or continue inside it counts for the enclosing loop.
parser<real>::node_ptr parser<real>::parse_while_loop()
{
    advance_token();
    if (!is_current(token_kind::open_paren)) {
        record_error(em_syntax, current_token(), "ERR062 - Expected '(' at start of while-loop condition statement",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    node_ptr condition = parse_by_precedence(0);
    if (!condition) {
        record_error(em_syntax, current_token(), "ERR063 - Failed to parse condition for while-loop", ORMECA_SITE);
        return nullptr;
    }
    if (!token_matches_kind(token_kind::close_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR064 - Expected ')' at end of while-loop condition statement",
                     ORMECA_SITE);
        return nullptr;
    }

    // Entry and depth are set up only once the header is complete, so the early returns above have
    // nothing to undo.
    break_continue_stack.push_front(false);
    ++loop_depth;
    node_ptr body = parse_multi_sequence("while-loop", true);
    // Failures from here on leave `result` null instead of returning at once, so the depth and the
    // queue are restored on one common path.
    node_ptr result = nullptr;
    if (!body) {
        record_error(em_syntax, current_token(), "ERR065 - Failed to parse body of while-loop", ORMECA_SITE);
    } else {
        // The front entry has to be read here, after the body has been parsed and before the pop
        // below.
        result = generator_.synthesize_while_loop(condition, body, break_continue_stack.front());
        if (!result)
            record_error(em_syntax, current_token(), "ERR066 - Failed to synthesize while-loop", ORMECA_SITE);
    }
    --loop_depth;
    break_continue_stack.pop_front();
    if (!result)
        return nullptr;
    // The generator can also return a node that is not valid. This is reported as a synthesis
    // error, not a syntax error.
    if (!result->is_valid()) {
        record_error(em_synthesis, current_token(), "ERR067 - Failed to synthesize 'valid' while-loop", ORMECA_SITE);
        return nullptr;
    }
    return result;
}

// The body's statements are read one at a time here, because the word `until` closes them and not
// a bracket. Both ways through the body leave the parser just past `until`, ready for the bracket
// of the condition.
parser<real>::node_ptr parser<real>::parse_repeat_until_loop()
{
    advance_token();
    break_continue_stack.push_front(false);
    node_ptr body = nullptr;
    // An empty body gets a null node, not a null pointer, because a null `body` means failure
    // further down.
    if (is_until(current_token())) {
        advance_token();
        body = create_node<null_node<T>>();
    } else {
        std::vector<node_ptr> statements;
        std::vector<bool> side_effects;
        // Saved so that it can be merged with the flag as the body leaves it: a side effect seen
        // before the loop must not be lost.
        const bool side_effect_before = side_effect_present;
        {
            // The guard lives only to the end of this inner block, so the condition is parsed
            // after the body's scope has ended.
            scope_guard scope(*this);
            ++loop_depth;
            // Becomes true only when `until` is reached. Leaving the loop any other way keeps
            // `body` null, which ends the method below once the queue is restored.
            bool complete = false;
            for (;;) {
                if (!parse_tracked_statement(statements, side_effects))
                    break;
                // The last statement may come directly before `until`, with no end token between
                // them.
                if (is_until(current_token())) {
                    advance_token();
                    complete = true;
                    break;
                }
                // An end token may be followed by `until` or by another statement, so both `a;
                // until` and `a; b until` close the body.
                if (token_matches_kind(token_kind::end, 1)) {
                    if (is_until(current_token())) {
                        advance_token();
                        complete = true;
                        break;
                    }
                    continue;
                }
                // A statement that already ended itself needs no further end token, so the next
                // one can start straight away.
                if (statement_ended())
                    continue;
                // Only a peek: the current token stays where it is, so the error points at the
                // token found where the end token was due.
                const token& next = peek_next_token();
                if (next.kind == token_kind::symbol && is_until(next)) {
                    record_error(em_syntax, current_token(), "ERR068 - Expected 'EOF' in body of repeat until loop",
                                 ORMECA_SITE);
                    break;
                }
            }
            if (complete) {
                body = simplify_sequence(statements, side_effects, false);
                if (!body)
                    record_error(em_syntax, current_token(), "ERR069 - Failed to parse body of repeat until loop",
                                 ORMECA_SITE);
            }
            --loop_depth;
            // The flag ends up true if there was a side effect either before the loop or in its
            // body.
            side_effect_present = side_effect_present || side_effect_before;
        }
    }
    // The condition lies outside the body: a break or continue there belongs
    // to an enclosing loop, so this loop's entry leaves the queue first.
    const bool break_continue = break_continue_stack.front();
    break_continue_stack.pop_front();
    // The error belongs to the body's parsing, so none is added here. This test comes after the
    // pop, so a failed body also leaves the queue as it was.
    if (!body)
        return nullptr;

    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(),
                     "ERR070 - Expected '(' before condition statement of repeat until loop", ORMECA_SITE);
        return nullptr;
    }
    node_ptr condition = parse_by_precedence(0);
    if (!condition) {
        record_error(em_syntax, current_token(), "ERR071 - Failed to parse condition for repeat until loop",
                     ORMECA_SITE);
        return nullptr;
    }
    if (!token_matches_kind(token_kind::close_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR072 - Expected ')' after condition of repeat until loop",
                     ORMECA_SITE);
        return nullptr;
    }

    node_ptr result = generator_.synthesize_repeat_until_loop(condition, body, break_continue);
    if (!result) {
        record_error(em_syntax, current_token(), "ERR073 - Failed to synthesize repeat until loop", ORMECA_SITE);
        return nullptr;
    }
    if (!result->is_valid()) {
        record_error(em_synthesis, current_token(), "ERR074 - Failed to synthesize 'valid' repeat until loop",
                     ORMECA_SITE);
        return nullptr;
    }
    return result;
}

// Each of the three header sections may be empty, and its node then reaches the generator as null.
// A section that fails clears `good`, but the later sections are still parsed, so one pass can
// report several errors; the body is then skipped.
parser<real>::node_ptr parser<real>::parse_for_loop()
{
    advance_token();
    // Opened before the header is read, so a variable defined in the initialiser belongs to the
    // loop's own scope and lasts through the condition, the incrementor and the body.
    scope_guard scope(*this);
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR075 - Expected '(' at start of for-loop", ORMECA_SITE);
        return nullptr;
    }

    node_ptr initialiser = nullptr;
    node_ptr condition = nullptr;
    node_ptr incrementer = nullptr;
    node_ptr body = nullptr;
    bool good = true;
    // Identifies a reactivated loop-variable element across later re-sorts.
    node_ptr reactivated = nullptr;

    if (is_current(token_kind::end)) {
        advance_token();
    } else {
        if (is_current(token_kind::symbol) && iequal(current_token().text, "var")) {
            // Only the word `var` is taken. The name stays current so that the initialiser is then
            // parsed as an ordinary assignment, which is why the element must exist before that
            // parsing starts.
            advance_token();
            if (!is_current(token_kind::symbol)) {
                record_error(em_syntax, current_token(),
                             "ERR076 - Expected a variable at the start of initialiser section of for-loop",
                             ORMECA_SITE);
                return nullptr;
            }
            // Peeked at, not taken, for the same reason. A loop variable must be given a value
            // here; `var i` alone is refused.
            if (peek_next_token().kind != token_kind::assign) {
                record_error(em_syntax, current_token(),
                             "ERR077 - Expected variable assignment of initialiser section of for-loop", ORMECA_SITE);
                return nullptr;
            }
            const std::string name = current_token().text;
            const scope_element<T>& found = scopes.find_scope_element(name, scope_none);
            // Only an active element blocks the name. One left inactive by an earlier loop, such
            // as an `i` used twice in a row, is a candidate for reuse.
            if (found.active && found.name == name) {
                record_error(em_syntax, current_token(),
                             "ERR078 - For-loop variable '" + name + "' is being shadowed by a previous declaration",
                             ORMECA_SITE);
                return nullptr;
            }
            // A table variable of that name is assigned, not shadowed.
            if (!find_variable_in_tables(name)) {
                if (reactivate_element(scopes, found, name, sek_variable)) {
                    // The node pointer is kept, not the reference `found`, because elements can
                    // change places while the rest of the loop is parsed.
                    reactivated = found.var_node;
                } else {
                    scope_element<T> e = new_variable_element<T>(name, scope_depth);
                    if (add_or_release(scopes, e)) {
                        mark_side_effect();
                    } else {
                        record_error(em_syntax, current_token(),
                                     "ERR079 - Failed to add new local variable '" + name + "' to SEM", ORMECA_SITE);
                        good = false;
                    }
                }
            }
        }
        initialiser = parse_by_precedence(0);
        if (!initialiser) {
            record_error(em_syntax, current_token(), "ERR080 - Failed to parse initialiser of for-loop", ORMECA_SITE);
            good = false;
        } else if (!take_statement_end()) {
            // An initialiser that ended at its own ";" has taken the header's.
            record_error(em_syntax, current_token(), "ERR081 - Expected ';' after initialiser of for-loop",
                         ORMECA_SITE);
            good = false;
        }
    }

    // An end token at this point means an empty condition, so `condition` stays null.
    if (is_current(token_kind::end)) {
        advance_token();
    } else {
        condition = parse_by_precedence(0);
        if (!condition) {
            record_error(em_syntax, current_token(), "ERR082 - Failed to parse condition of for-loop", ORMECA_SITE);
            good = false;
        } else if (!take_statement_end()) {
            record_error(em_syntax, current_token(), "ERR083 - Expected ';' after condition section of for-loop",
                         ORMECA_SITE);
            good = false;
        }
    }

    // A closing bracket at this point means that there is no incrementor; it also ends the header.
    if (is_current(token_kind::close_paren)) {
        advance_token();
    } else {
        incrementer = parse_by_precedence(0);
        if (!incrementer) {
            record_error(em_syntax, current_token(), "ERR084 - Failed to parse incrementor of for-loop", ORMECA_SITE);
            good = false;
        } else if (!token_matches_kind(token_kind::close_paren, 1)) {
            record_error(em_syntax, current_token(), "ERR085 - Expected ')' after incrementor section of for-loop",
                         ORMECA_SITE);
            good = false;
        }
    }

    if (good) {
        // Pushed only after the header, so a break or continue in one of its sections is not
        // counted as this loop's.
        break_continue_stack.push_front(false);
        ++loop_depth;
        body = parse_multi_sequence("for-loop", true);
        --loop_depth;
        if (body) {
            // The queue's front is passed while this loop's entry is still there; both branches
            // pop it afterwards.
            node_ptr result = generator_.synthesize_for_loop(initialiser, condition, incrementer, body,
                                                             break_continue_stack.front());
            break_continue_stack.pop_front();
            if (result && result->is_valid())
                return result;
            record_error(em_synthesis, current_token(), "ERR087 - Failed to synthesize 'valid' for-loop",
                         ORMECA_SITE);
            return nullptr;
        }
        break_continue_stack.pop_front();
        record_error(em_syntax, current_token(), "ERR086 - Failed to parse body of for-loop", ORMECA_SITE);
    }

    // Reached when the header or the body failed. The reused variable is found by its node and its
    // count lowered by one, with the test above zero keeping the count from wrapping round. A
    // freshly added variable leaves `reactivated` null and is not touched here.
    if (reactivated)
        for (scope_element<T>& e : scopes.elements())
            if (e.var_node == reactivated && e.ref_count > 0)
                --e.ref_count;
    return nullptr;
}

} // namespace ormeca
