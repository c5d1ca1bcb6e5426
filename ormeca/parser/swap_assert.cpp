/*
 * Parses two call-shaped statements of the real-valued parser, swap(a, b) and assert(condition,
 * message, id), into nodes of the expression tree. Both read tokens left to right and stop at the
 * first mismatch by returning a null node. Swap resolves its two operands itself, from the symbol
 * tables and the local scopes. Assert leaves its arguments to parse_by_precedence, keeps the
 * source text of the condition, and passes the results to the generator. The
 * inside_assert_statement flag stays raised while an assert is parsed, so that a nested one is
 * refused.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

parser<real>::node_ptr parser<real>::parse_swap_statement()
{
    // Any other word gives null with no error recorded and no token consumed.
    if (!iequal(current_token().text, "swap"))
        return nullptr;
    advance_token();
    // A match consumes the token; on a mismatch it stays current, so the error points at the
    // offending token.
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR198 - Expected '(' at start of swap statement", ORMECA_SITE);
        return nullptr;
    }

    node_ptr operands[2] = {nullptr, nullptr};
    // One loop serves both operands, with i choosing the error codes: a non-symbol is ERR199 in
    // first place and ERR203 in second. The comma is demanded at the start of the second round, so
    // swap(x y) stops with ERR202 when i is 1.
    for (int i = 0; i < 2; ++i) {
        const char* which = i == 0 ? "First" : "Second";
        if (i == 1 && !token_matches_kind(token_kind::comma, 1)) {
            record_error(em_syntax, current_token(), "ERR202 - Expected ',' between parameters to swap", ORMECA_SITE);
            return nullptr;
        }
        if (!is_current(token_kind::symbol)) {
            record_error(em_syntax, current_token(),
                         std::string(i == 0 ? "ERR199" : "ERR203") +
                             " - Expected a symbol for variable or vector element definition",
                         ORMECA_SITE);
            return nullptr;
        }
        // Copied, because parse_vector_reference moves the current token on and the error text
        // below still needs the name.
        const std::string name = current_token().text;
        if (peek_next_token().kind == token_kind::open_square) {
            // An element, read through its value reference: v[] has none.
            operands[i] = parse_vector_reference();
            // The continue skips note_symbol and advance_token below, since parse_vector_reference
            // has already consumed the whole element. The cast turns away a result that parsed but
            // offers no ivariable to write through.
            if (operands[i] && dynamic_cast<ivariable<T>*>(operands[i]))
                continue;
            record_error(em_syntax, current_token(),
                         std::string(i == 0 ? "ERR200" : "ERR204") + " - " + which +
                             " parameter to swap is an invalid vector element: '" + name + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        // A constant is never an operand: swapping it would change it.
        if (variable_slot<T>* slot = variable_slot_in_tables(name); slot && !is_constant_in_tables(name)) {
            // The tree will use the slot's own node, so a share is held in case embedder code
            // clears the table during the compile. In swap(x, x) the slot is passed to hold twice
            // but acquired once.
            operands[i] = slot->node();
            resolved_variables_.hold(slot);
            record_if_immutable(name, slot);
        } else {
            // A table constant arrives here too, and is refused unless a local variable has the
            // same name. Local constants, strings and vectors fail the kind test, leave the
            // operand null and end in the error below.
            const scope_element<T>& local = scopes.find_scope_element(name, scope_none);
            if (local.active && local.name == name && local.kind == sek_variable)
                operands[i] = local.var_node;
        }
        if (!operands[i]) {
            record_error(em_syntax, current_token(),
                         std::string(i == 0 ? "ERR201" : "ERR205") + " - " + which +
                             " parameter to swap is an invalid variable: '" + name + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        usage.note_symbol(name, uk_variable);
        advance_token();
    }
    if (!token_matches_kind(token_kind::close_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR206 - Expected ')' at end of swap statement", ORMECA_SITE);
        return nullptr;
    }
    // Asked once both operands are known and before a node is built or the side effect is marked,
    // so a refusal leaves neither behind.
    if (generator_.refuses_immutable_swap(operands))
        return nullptr;
    node_ptr node = nullptr;
    // The static casts are valid because both operands have passed is_variable_node. If either
    // fails it, the generic node takes both as plain nodes.
    if (is_variable_node(operands[0]) && is_variable_node(operands[1]))
        node = create_node<swap_node<T>>(static_cast<variable_node<T>*>(operands[0]),
                                         static_cast<variable_node<T>*>(operands[1]));
    else
        node = create_node<swap_generic_node<T>>(operands[0], operands[1]);
    mark_side_effect();
    return node;
}

namespace {

// Clears the inside-assert flag on every way out.
struct assert_flag {
    // Holds a reference, so parsing nested inside the assert sees the raised flag. The destructor
    // writes false instead of restoring an earlier value, so a guard must not be created while the
    // flag is already up.
    explicit assert_flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~assert_flag() { flag_ = false; }
    bool& flag_;
};

// Gives an empty string for null and for a node that is not a string literal, so callers can pass
// either.
std::string string_of_literal(const expression_node<real>* node)
{
    const auto* s = node && node->node_type() == nk_string_literal ? dynamic_cast<const string_base_node<real>*>(node)
                                                                   : nullptr;
    return s ? s->string_value() : std::string();
}

} // namespace

parser<real>::node_ptr parser<real>::parse_assert_statement()
{
    // Must stay ahead of the guard: a guard made here would lower the flag on return while the
    // outer assert is still being parsed.
    if (inside_assert_statement) {
        record_error(em_syntax, current_token(), "ERR212 - Assert statement within an assert statement is not allowed",
                     ORMECA_SITE);
        return nullptr;
    }
    assert_flag inside(inside_assert_statement);
    advance_token();
    if (!token_matches_kind(token_kind::open_paren, 1)) {
        record_error(em_syntax, current_token(), "ERR213 - Expected '(' at start of assert statement", ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> parts;
    // Taken after '(' is consumed, so it is the offset of the condition's first token.
    const std::size_t condition_start = static_cast<std::size_t>(current_token().position);
    node_ptr condition = parse_by_precedence(0);
    if (!condition) {
        record_error(em_syntax, current_token(), "ERR214 - Failed to parse condition for assert statement", ORMECA_SITE);
        return nullptr;
    }
    parts.push_back(condition);
    // The token after the condition, a ',' or ')', marks its end. In "assert(x > 0, 'm')" the
    // start is 7 and the end is 12, so the text cut out below is the 5 characters "x > 0".
    const std::size_t condition_end = static_cast<std::size_t>(current_token().position);

    // Message and ID are optional but positional: a ')' here ends the statement with the condition
    // alone, and an ID can't be given without a message.
    if (!token_matches_kind(token_kind::close_paren, 1)) {
        if (!token_matches_kind(token_kind::comma, 1)) {
            record_error(em_syntax, current_token(),
                         "ERR215 - Expected ',' between condition and message for assert statement", ORMECA_SITE);
            return nullptr;
        }
        node_ptr message = parse_by_precedence(0);
        // Any string expression will do as the message, whereas the ID below must be a literal,
        // because its text is needed during parsing for the duplicate check.
        if (!message || !is_string_node(message)) {
            const bool parsed = message != nullptr;
            record_error(em_syntax, current_token(),
                         std::string("ERR216 - ") + (parsed ? "Expected string for assert message"
                                                            : "Failed to parse message for assert statement"),
                         ORMECA_SITE);
            return nullptr;
        }
        parts.push_back(message);
        if (!token_matches_kind(token_kind::close_paren, 1)) {
            if (!token_matches_kind(token_kind::comma, 1)) {
                record_error(em_syntax, current_token(),
                             "ERR217 - Expected ',' between message and ID for assert statement", ORMECA_SITE);
                return nullptr;
            }
            node_ptr id = parse_by_precedence(0);
            if (!id || id->node_type() != nk_string_literal) {
                const bool parsed = id != nullptr;
                record_error(em_syntax, current_token(),
                             std::string("ERR218 - ") + (parsed ? "Expected literal string for assert ID"
                                                                : "Failed to parse string for assert ID"),
                             ORMECA_SITE);
                return nullptr;
            }
            parts.push_back(id);
            if (!token_matches_kind(token_kind::close_paren, 1)) {
                record_error(em_syntax, current_token(), "ERR219 - Expected ')' at start of assert statement",
                             ORMECA_SITE);
                return nullptr;
            }
        }
    }

    // Without a hook the statement is checked and then costs nothing.
    if (!assert_check_hook) {
        // This return comes before the ID is looked at, so without a hook repeated IDs are not
        // refused and assert_id_set stays unchanged.
        for (node_ptr& part : parts)
            release_node(part);
        return create_node<null_node<T>>();
    }

    const std::string& text = expression_text_;
    assert_context context;
    context.offset = condition_start;
    // The end is clamped to the text, and an empty range leaves context.condition empty instead of
    // calling substr with a start past the end.
    const std::size_t end = condition_end < text.size() ? condition_end : text.size();
    if (condition_start < end)
        context.condition = text.substr(condition_start, end - condition_start);
    // A message that is a computed string leaves context.message empty; its node still reaches the
    // generator below.
    if (parts.size() > 1)
        context.message = string_of_literal(parts[1]);
    if (parts.size() > 2) {
        context.id = string_of_literal(parts[2]);
        // insert reports false in second when the ID is already in the set, so the first assert
        // with an ID keeps it and a later one fails.
        if (!assert_id_set.insert(context.id).second) {
            record_error(em_syntax, current_token(), "ERR220 - Duplicate assert ID: " + context.id, ORMECA_SITE);
            return nullptr;
        }
        // The ID now lives on in the context as text, so its node is not part of the tree. Popping
        // it leaves at most condition and message in parts.
        release_node(parts[2]);
        parts.pop_back();
    }
    node_ptr message = parts.size() > 1 ? parts[1] : nullptr;
    node_ptr node = generator_.synthesize_assert(condition, message, context);
    if (!node)
        record_error(em_syntax, current_token(), "ERR221 - Failed to synthesize assert", ORMECA_SITE);
    return node;
}

} // namespace ormeca
