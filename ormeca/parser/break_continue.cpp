/*
 * Parses the break and continue statements of loops. Both are refused outside a loop, both set the
 * front entry of break_continue_stack to true, and both count as side effects. Only break can
 * carry a value, and no other break may appear within that value.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/loop_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

parser<real>::node_ptr parser<real>::parse_break_statement()
{
    if (inside_break_statement) {
        record_error(em_syntax, current_token(), "ERR149 - Invoking 'break' within a break call is not allowed",
                     ORMECA_SITE);
        return nullptr;
    }
    if (loop_depth == 0) {
        record_error(em_syntax, current_token(), "ERR150 - Invalid use of 'break', allowed only in the scope of a loop",
                     ORMECA_SITE);
        return nullptr;
    }
    // Set for the whole statement, value included, and cleared on every way out.
    struct inside_break {
        // A reference, so that the destructor clears the parser's own flag. Clearing is enough,
        // with no earlier value to restore, because a set flag was refused above.
        bool& flag;
        explicit inside_break(bool& f) : flag(f) { flag = true; }
        ~inside_break() { flag = false; }
    } inside(inside_break_statement);

    if (break_continue_stack.empty()) {
        record_error(em_syntax, current_token(), "ERR153 - Invalid use of 'break', allowed only in the scope of a loop",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    // Set before the value is parsed, so the entry stays true even if the value then fails.
    break_continue_stack.front() = true;

    node_ptr value = nullptr;
    // The value is optional: "break[x]" stores the parsed x in the node, while a plain "break"
    // passes a null value.
    if (token_matches_kind(token_kind::open_square, 1)) {
        value = parse_by_precedence(0);
        if (!value) {
            record_error(em_syntax, current_token(), "ERR151 - Failed to parse return expression for 'break' statement",
                         ORMECA_SITE);
            return nullptr;
        }
        if (!token_matches_kind(token_kind::close_square, 1)) {
            record_error(em_syntax, current_token(),
                         "ERR152 - Expected ']' at the completion of break's return expression", ORMECA_SITE);
            return nullptr;
        }
    }
    // Without this mark a block would list the statement as having no effect of its own.
    mark_side_effect();
    return create_node<break_node<T>>(value);
}

parser<real>::node_ptr parser<real>::parse_continue_statement()
{
    if (loop_depth == 0 || break_continue_stack.empty()) {
        record_error(em_syntax, current_token(),
                     "ERR154 - Invalid use of 'continue', allowed only in the scope of a loop", ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    break_continue_stack.front() = true;
    mark_side_effect();
    return create_node<continue_node<T>>();
}

} // namespace ormeca
