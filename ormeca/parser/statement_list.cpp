#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/strings/string_interfaces.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

parser<real>::node_ptr parser<real>::parse_statement_list()
{
    std::vector<node_ptr> statements;
    std::vector<bool> side_effects;
    for (;;) {
        side_effect_present = false;
        node_ptr node = parse_by_precedence(0);
        if (!node) {
            if (errors_.empty())
                record_error(em_syntax, current_token(), "ERR009 - Invalid expression encountered", ORMECA_SITE);
            return nullptr;
        }
        statements.push_back(node);
        side_effects.push_back(side_effect_present);
        // Statements the grammar can tell apart need no separator.
        if (!is_current(token_kind::end))
            continue;
        if (at_last_token())
            return simplify_sequence(statements, side_effects, false);
        advance_token();
    }
}

bool parser<real>::consume_statement_end()
{
    if (!is_current(token_kind::end))
        return false;
    advance_token();
    // The statements that take the ";" after them as their own: a vector
    // definition, with or without an initialiser, and an if-statement at
    // the ";" after a consequent or alternative that is an expression (or
    // a brace consequent, when implied products are off). The other places
    // that expect a ";" after a statement (take_statement_end: a case or
    // default, a for header's initialiser and condition) record it too.
    statement_end_ = tokens_taken();
    return true;
}

namespace {

bool ends_sequence(int kind) { return kind == nk_return || kind == nk_break; }

bool is_discardable_constant(int kind) { return kind == nk_literal || kind == nk_string_literal || kind == nk_null; }

} // namespace

parser<real>::node_ptr parser<real>::simplify_sequence(std::vector<node_ptr>& statements,
                                                       std::vector<bool>& side_effects, bool string_result_allowed)
{
    if (statements.empty())
        return nullptr;
    if (statements.size() == 1)
        return statements.front();

    std::vector<node_ptr> kept;
    const std::size_t last = statements.size() - 1;
    std::size_t stop = last + 1;
    for (std::size_t i = 0; i < last; ++i) {
        node_ptr& s = statements[i];
        const int kind = s->node_type();
        if (kind == nk_variable)
            continue;
        if (ends_sequence(kind)) {
            stop = i;
            break;
        }
        if (is_discardable_constant(kind) || (!side_effects[i] && kind != nk_stringvar))
            release_node(s);
        else if (side_effects[i])
            kept.push_back(s);
    }
    if (stop > last) {
        kept.push_back(statements[last]);
        if (side_effects[last] || kept.size() > 1)
            side_effect_present = true;
    } else {
        // Nothing after a return, break or continue can run.
        kept.push_back(statements[stop]);
        for (std::size_t i = stop + 1; i <= last; ++i)
            release_node(statements[i]);
        side_effect_present = true;
    }
    statements = kept;
    if (statements.size() == 1)
        return statements.front();
    const bool string_sequence = string_result_allowed && is_string_node(statements.back());
    return generator_.synthesize_vararg_operation(string_sequence ? op_string_multi : op_multi, statements);
}

} // namespace ormeca
