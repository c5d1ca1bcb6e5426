/*
 * Compiles strings used as operands: a quoted literal, a named string, or a string expression that
 * is already parsed. Each takes the same suffixes: empty brackets give the length, and brackets
 * with a colon give a range whose bounds parse_range collects in a range_pack for the node to be
 * built from it. What is constant is settled while compiling, and the rest is left to the nodes.
 * Failures detected here record an error and return null, or false from parse_range.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

using node_ptr = expression_node<real>*;

// Tells parse_range what became of a bound's node. With expression the range holds the node; with
// the other three the node is already freed and must not be touched. Only negative stops the
// parse, while unset lets it go on with no bound stored.
enum class bound_kind { expression, stored, unset, negative };

// A constant bound is evaluated and freed at once: a value >= 0 is stored
// like an expression bound's (toward zero, saturating at 64 bits), a
// negative one is an error, and a NaN (a string literal's value too) stores
// nothing, so the range fails when it is resolved.
bound_kind read_bound(node_ptr node, std::pair<bool, node_ptr>& expr, std::pair<bool, std::size_t>& constant)
{
    const int kind = node->node_type();
    if (kind != nk_literal && kind != nk_string_literal) {
        expr = {true, node};
        return bound_kind::expression;
    }
    const real value = node->evaluate();
    release_node(node);
    if (numeric::is_nan(value))
        return bound_kind::unset;
    // Tested on the real value, before bound_index cuts it toward zero: -0.5 is refused here
    // although it would be cut to 0, while 2.7 is stored as 2.
    if (numeric::less(value, real(0)))
        return bound_kind::negative;
    constant = {true, bound_index(value)};
    return bound_kind::stored;
}

// A constant bound of a literal's range as ERR120 shows it.
std::string bound_text(const std::pair<bool, std::size_t>& constant)
{
    // The narrowing makes npos print as -1, so the range [0:] on an empty literal is reported as
    // [0:-1]. A bound that is an expression or was NaN shows as "?".
    return constant.first ? int_to_text(static_cast<int>(static_cast<unsigned>(constant.second))) : "?";
}

} // namespace

// Pass skip_open as true only when the '[' has already been consumed; otherwise it must be the
// current token. The range is cleared first, so nothing from an earlier use survives.
bool parser<real>::parse_range(range_pack<T>& range, bool skip_open)
{
    range.clear();
    if (!skip_open) {
        if (!is_current(token_kind::open_square)) {
            record_error(em_syntax, current_token(), "ERR111 - Expected '[' for start of range", ORMECA_SITE);
            return false;
        }
        advance_token();
    }
    const auto fail = [&](const char* diagnostic) {
        record_error(em_syntax, current_token(), diagnostic, ORMECA_SITE);
        return false;
    };

    if (token_matches_kind(token_kind::colon, 1)) {
        range.start_const = {true, 0};
    } else {
        node_ptr start = parse_by_precedence(0);
        if (!start) {
            record_error(em_syntax, current_token(), "ERR112 - Failed parse begin section of range", ORMECA_SITE);
            return false;
        }
        if (read_bound(start, range.start_expr, range.start_const) == bound_kind::negative) {
            record_error(em_syntax, current_token(), "ERR113 - Range lower bound less than zero! Constraint: r0 >= 0",
                         ORMECA_SITE);
            return false;
        }
        range.cache.first = range.start_const.second;
        if (!token_matches_kind(token_kind::colon, 1))
            return fail("ERR114 - Expected ':' for break  in range");
    }

    if (token_matches_kind(token_kind::close_square, 1)) {
        // npos stands for an open end. parse_string_operand replaces it with the literal's last
        // index; the other callers pass it on to their range node.
        range.end_const = {true, npos};
    } else {
        node_ptr end = parse_by_precedence(0);
        if (!end)
            return fail("ERR115 - Failed parse end section of range");
        if (read_bound(end, range.end_expr, range.end_const) == bound_kind::negative)
            return fail("ERR116 - Range upper bound less than zero! Constraint: r1 >= 0");
        range.cache.second = range.end_const.second;
        if (!token_matches_kind(token_kind::close_square, 1))
            return fail("ERR117 - Expected ']' for start of range");
    }

    // The order of the bounds can be checked now only if both are stored constants. When either is
    // an expression or unset, this check is skipped.
    if (range.start_const.first && range.end_const.first) {
        std::size_t r0 = 0, r1 = 0;
        if (!range.resolve(r0, r1, npos)) {
            record_error(em_syntax, current_token(), "ERR118 - Invalid range, Constraint: r0 <= r1", ORMECA_SITE);
            return false;
        }
    }
    return true;
}

parser<real>::node_ptr parser<real>::parse_string_operand()
{
    const std::string text = current_token().text;
    if (peek_next_token().kind != token_kind::open_square) {
        advance_token();
        return create_node<string_literal_node<T>>(text);
    }
    advance_token();
    // An empty pair of brackets asks for the length, known already for a literal: 'abc'[] becomes
    // the number 3. The two advances step onto the ']' and then past it.
    if (peek_next_token().kind == token_kind::close_square) {
        advance_token();
        advance_token();
        return create_node<literal_node<T>>(T(static_cast<unsigned long>(text.size())));
    }
    range_pack<T> range;
    if (!parse_range(range, false))
        return nullptr;
    // The open end of a literal is its last character; on the empty literal
    // it wraps round and overflows.
    if (range.end_const.first && range.end_const.second == npos)
        range.end_const.second = range.cache.second = text.size() - 1;
    // The end is inclusive, so it too must be below the size: 'abc'[1:2] passes, 'abc'[1:3] fails
    // because 3 >= 3, and 'abc'[1:] has become [1:2] by now. Bounds not stored as constants are
    // not checked here.
    if ((range.start_const.first && range.start_const.second >= text.size()) ||
        (range.end_const.first && range.end_const.second >= text.size())) {
        record_error(em_syntax, current_token(),
                     "ERR120 - Overflow in range for string: '" + text + "'[" + bound_text(range.start_const) + ":" +
                         bound_text(range.end_const) + "]",
                     ORMECA_SITE);
        return nullptr;
    }
    return create_node<const_string_range_node<T>>(text, range);
}

parser<real>::node_ptr parser<real>::parse_string_symbol()
{
    const std::string name = current_token().text;
    node_ptr variable = nullptr;
    // A string that a table marks constant compiles to a copy of its text.
    bool constant = false;

    // An active local string hides a table's string of the same name. A local of another kind does
    // not: the search then goes on to the tables, where the first one holding the name supplies
    // the variable.
    const scope_element<T>& local = scopes.find_active_scope_element(name, scope_none);
    if (local.active && local.kind == sek_string && local.str_node) {
        variable = local.str_node;
        usage.note_symbol(name, uk_local_string);
    } else {
        const symbol_table<T>* holder = nullptr;
        if (table_symbol_name(name)) {
            for (const auto& table : symbol_tables) {
                if (string_slot<T>* slot = table.valid() ? table.data()->strings.get(name) : nullptr) {
                    resolved_strings_.hold(slot);
                    variable = slot->node();
                    holder = &table;
                    break;
                }
            }
        }
        if (!variable) {
            record_error(em_syntax, current_token(), "ERR119 - Unknown string symbol", ORMECA_SITE);
            return nullptr;
        }
        // One table marking the name constant is enough, even if the variable itself came from
        // another table.
        for (const auto& table : symbol_tables) {
            const auto* entry = table.valid() ? table.data()->strings.find(name) : nullptr;
            constant = constant || (entry && entry->first);
        }
        const std::string& text = static_cast<stringvar_node<T>*>(variable)->string_storage();
        // Only text that the program could still reach through the variable is recorded, as the
        // span of its bytes; constants are compiled to copies and empty strings have no bytes to
        // record.
        if (!constant && holder->mutability() == tm_immutable && !text.empty())
            record_immutable_symbol(current_token(), {text.data(), text.data() + text.size()});
        usage.note_symbol(name, uk_string);
    }
    std::string& storage = static_cast<stringvar_node<T>*>(variable)->string_storage();

    if (peek_next_token().kind != token_kind::open_square) {
        advance_token();
        return constant ? create_node<string_literal_node<T>>(storage) : variable;
    }
    advance_token();
    if (peek_next_token().kind == token_kind::close_square) {
        advance_token();
        advance_token();
        // A constant's length is fixed as a number now, whereas a variable's can change between
        // evaluations and so needs a node over its storage.
        if (constant)
            return create_node<literal_node<T>>(T(static_cast<unsigned long>(storage.size())));
        return create_node<stringvar_size_node<T>>(storage);
    }
    range_pack<T> range;
    if (!parse_range(range, false))
        return nullptr;
    // A constant is ranged over a copy, so that no assignment or swap can
    // write through the range into it.
    if (constant)
        return create_node<const_string_range_node<T>>(storage, range);
    return create_node<string_range_node<T>>(storage, range);
}

// The new node takes the expression over, and the caller's pointer is then set to null so that it
// isn't released twice. On the errors found before a node is made, the pointer is left as it was
// and the expression remains the caller's.
parser<real>::node_ptr parser<real>::parse_string_expression_range(node_ptr& expression)
{
    if (!is_current(token_kind::open_square)) {
        record_error(em_syntax, current_token(), "ERR106 - Expected '[' as start of string range definition",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    node_ptr node = nullptr;
    if (token_matches_kind(token_kind::close_square, 1)) {
        node = create_node<string_size_node<T>>(expression);
        expression = nullptr;
        return node;
    }
    range_pack<T> range;
    // The '[' was consumed above to look for an empty pair, hence skip_open is true.
    if (!parse_range(range, true))
        return nullptr;
    if (!is_string_node(expression)) {
        record_error(em_syntax, current_token(), "ERR107 - Failed to generate string range node", ORMECA_SITE);
        return nullptr;
    }
    node = create_node<generic_string_range_node<T>>(expression, range);
    expression = nullptr;
    if (node->is_valid())
        return node;
    record_error(em_synthesis, current_token(), "ERR108 - Failed to synthesize node: string_range_node",
                 ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca
