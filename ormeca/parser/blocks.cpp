/*
 * Parses a block, in braces or in parentheses, into one node. Each statement is parsed with the
 * side-effect flag cleared, so that two lists of equal length tell simplify_sequence what each
 * statement is and whether it has an effect. The block has a scope of its own, and a failed
 * statement ends it with a null result.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

// One statement of a block, with whether it has side effects of its own.
bool parser<real>::parse_tracked_statement(std::vector<node_ptr>& statements, std::vector<bool>& side_effects)
{
    // The flag is shared by the whole parser, so it is cleared here to make its later value speak
    // for this statement alone.
    side_effect_present = false;
    node_ptr statement = parse_by_precedence(0);
    if (!statement)
        return false;
    statements.push_back(statement);
    side_effects.push_back(side_effect_present);
    return true;
}

parser<real>::node_ptr parser<real>::parse_multi_sequence(const std::string& source, bool braces_enforced)
{
    token_kind closing;
    token_kind separator;
    if (is_current(token_kind::open_brace)) {
        advance_token();
        // An empty pair of braces is a valid block and yields a null_node, not the null pointer
        // that means failure.
        if (token_matches_kind(token_kind::close_brace, 1))
            return create_node<null_node<T>>();
        closing = token_kind::close_brace;
        separator = token_kind::end;
    } else if (is_current(token_kind::open_paren) && !braces_enforced) {
        advance_token();
        closing = token_kind::close_paren;
        separator = token_kind::comma;
    } else {
        record_error(em_syntax, current_token(),
                     "ERR109 - Expected '{' for call to multi-sequence" + (source.empty() ? "" : " section of " + source),
                     ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> statements;
    std::vector<bool> side_effects;
    // The first statement clears the flag, so an effect noted before the block is kept here and
    // merged back at the end, on failure too.
    const bool side_effect_before = side_effect_present;
    node_ptr result = nullptr;
    {
        scope_guard scope(*this);
        for (;;) {
            if (!parse_tracked_statement(statements, side_effects))
                break;
            if (token_matches_kind(closing, 1)) {
                result = simplify_sequence(statements, side_effects, source.empty());
                break;
            }
            if (token_matches_kind(separator, 1)) {
                // A separator may also stand before the closing bracket: "{a; b;}" holds two
                // statements, not a third empty one.
                if (token_matches_kind(closing, 1)) {
                    result = simplify_sequence(statements, side_effects, source.empty());
                    break;
                }
                continue;
            }
            // A statement that consumed its own ";" is separated already.
            if (statement_ended())
                continue;
            if (peek_next_token().kind == closing) {
                record_error(em_syntax, current_token(),
                             "ERR110 - Expected '" + token_kind_text(separator) +
                                 "' for call to multi-sequence section of " + source,
                             ORMECA_SITE);
                break;
            }
        }
        side_effect_present = side_effect_present || side_effect_before;
    }
    return result;
}

} // namespace ormeca
