/*
 * Turns the token at the cursor into one operand node, then attaches a ternary or string range
 * that follows it. Bracket groups and signs call back into parse_by_precedence, so nesting in the
 * text becomes recursion here, counted by a stack_depth_guard. A failure gives null and frees
 * nothing on the spot, since the compile's node ledger frees what no tree took. The other methods
 * decide whether a bracket group is multiplied by the next one, and undo double negations.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/arithmetic/unary_nodes.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

parser<real>::node_ptr parser<real>::parse_operand(int level)
{
    // Counts this level until the function returns, by whichever return; past the limit the guard
    // has recorded ERR000 itself.
    stack_depth_guard depth_guard(*this);
    if (depth_guard.exceeded())
        return nullptr;

    node_ptr operand = nullptr;
    // A copy, because the bracket case reads t.kind after advance_token has moved the cursor on.
    const token t = current_token();
    switch (t.kind) {
    case token_kind::end:
        record_error(em_syntax, t, "ERR239 - Premature end of expression[1]", ORMECA_SITE);
        return nullptr;
    case token_kind::number: {
        T value(0);
        const char* begin = t.text.data();
        if (!numeric::string_to_real(begin, begin + t.text.size(), value)) {
            record_error(em_numeric, t, "ERR235 - Failed to convert '" + t.text + "' to a number", ORMECA_SITE);
            return nullptr;
        }
        operand = create_node<literal_node<T>>(value);
        advance_token();
        break;
    }
    case token_kind::symbol:
        operand = parse_symbol_operand();
        break;
    case token_kind::string:
        operand = parse_string_operand();
        break;
    case token_kind::open_paren: {
        advance_token();
        node_ptr e = parse_by_precedence(0);
        if (!e)
            return nullptr;
        if (is_current(token_kind::end)) {
            // Reachable only with the bracket check off: the end closes the group.
            advance_token();
        } else if (token_matches_kind(token_kind::close_paren, 1)) {
            if (!check_after_bracket_group(token_kind::open_paren, e))
                return nullptr;
        } else {
            record_error(em_syntax, current_token(), "ERR236 - Expected ')' instead of: '" + current_token().text + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        index_bracketed_vector(e);
        if (!e)
            return nullptr;
        operand = e;
        break;
    }
    case token_kind::open_square:
    case token_kind::open_brace: {
        const bool square = t.kind == token_kind::open_square;
        advance_token();
        node_ptr e = parse_by_precedence(0);
        if (!e)
            return nullptr;
        if (!token_matches_kind(square ? token_kind::close_square : token_kind::close_brace, 1)) {
            record_error(em_syntax, current_token(),
                         std::string(square ? "ERR237 - Expected ']'" : "ERR238 - Expected '}'") +
                             " instead of: '" + current_token().text + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        if (!check_after_bracket_group(t.kind, e))
            return nullptr;
        operand = e;
        break;
    }
    case token_kind::minus: {
        advance_token();
        node_ptr e = parse_by_precedence(11);
        if (!e)
            return nullptr;
        // For «-(-x)» the inner parse returns a negation that reads x, and swapping it for x's own
        // node saves building a second negation. When no node reads that storage, e is left whole
        // and gets negated like other operands.
        if (e->node_type() == nk_neg && simplify_negated_variable(e)) {
            operand = e;
        } else {
            node_ptr branch[1] = {e};
            operand = generator_.synthesize_unary_operation(op_neg, branch);
            if (!operand)
                return nullptr;
        }
        break;
    }
    case token_kind::plus:
        advance_token();
        operand = parse_by_precedence(13);
        break;
    default:
        record_error(em_syntax, t, "ERR240 - Premature end of expression[2]", ORMECA_SITE);
        return nullptr;
    }
    if (!operand)
        return nullptr;

    // A '?' is taken at level 0 alone; at a higher level it stays for a caller to read. After a
    // ';' that a statement consumed, the current token starts the next statement, so a '?' there
    // is no ternary of this operand.
    if (level == 0 && is_current(token_kind::question) && !statement_ended())
        operand = parse_ternary(operand);
    if (!operand)
        return nullptr;
    return apply_string_ranges(operand);
}

bool parser<real>::check_after_bracket_group(token_kind, node_ptr& node)
{
    // A bracket after a string group is left in place, as parse_operand ends with
    // apply_string_ranges, which can read it.
    if (is_string_node(node))
        return true;
    const token_kind next = current_token().kind;
    if (next != token_kind::open_paren && next != token_kind::open_square && next != token_kind::open_brace)
        return true;
    if (!settings.commutative_check_enabled) {
        record_error(em_syntax, current_token(), "ERR223 - Invalid sequence of brackets", ORMECA_SITE);
        return false;
    }
    // «(a)(b)» reads as «(a)*(b)».
    insert_token_before_current(next);
    insert_token_before_current(token_kind::star);
    advance_token();
    return true;
}

// Compares addresses, not names: the negation keeps a reference to the value it reads, and the
// search wants the variable node over that same storage.
parser<real>::node_ptr parser<real>::variable_under_negation(node_ptr node)
{
    auto* negated = dynamic_cast<uv_base_node<T>*>(node);
    if (!negated || negated->op_code() != op_neg)
        return nullptr;
    const T* storage = &negated->var_ref();
    for (const auto& table : symbol_tables) {
        if (!table.valid())
            continue;
        if (const auto* entry = table.data()->variables.entry_over(storage)) {
            // The compile takes a share of the slot before handing out its node, so clearing the
            // table later can't free a node the tree uses.
            resolved_variables_.hold(entry->second.second);
            return entry->second.second->node();
        }
    }
    return scopes.variable_node_over(storage);
}

// Has to agree with simplify_negated_variable, so a change to one belongs in the other. It leaves
// node alone, but for a table variable it still takes a share of the slot.
bool parser<real>::negation_removable(node_ptr node)
{
    if (!node || node->node_type() != nk_neg)
        return false;
    return !dynamic_cast<uv_base_node<T>*>(node) || variable_under_negation(node);
}

bool parser<real>::simplify_negated_variable(node_ptr& node)
{
    if (!node)
        return false;
    // -(b): b itself.
    if (node_ptr inner = release_negated_branch(node)) {
        release_node(node);
        node = inner;
        return true;
    }
    // -x: the variable node that reads the same storage. Without one the
    // caller keeps the negation as it is.
    node_ptr variable = variable_under_negation(node);
    if (!variable)
        return false;
    // Released after the lookup, which still reads the negation's storage reference.
    release_node(node);
    node = variable;
    return true;
}

} // namespace ormeca
