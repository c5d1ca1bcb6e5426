/*
 * Builds expression trees by precedence climbing: parse_by_precedence reads an operand, then folds
 * in operators for as long as their left level is at least the level it was called with, calling
 * itself for the right operands. classify supplies the two levels, and the generator turns an
 * operator and its two operands into a node. The settings can refuse an operator before its right
 * operand is read. A null result means the parse has failed, and it is passed up through the
 * calls.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/strings/string_interfaces.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// left is weighed against the level the caller asked for, and right is the level for the operand
// that follows. With right one above left, equal operators group to the left; with both the same,
// they group to the right.
struct infix_operator {
    int left;
    int right;
    operator_code operation;
};

// Word operators in the order they are tried; "not" ends a chain above level 0.
const struct {
    const char* word;
    infix_operator op;
} word_operators[] = {
    {"and", {3, 4, op_and}},   {"&", {3, 4, op_scand}},   {"nand", {3, 4, op_nand}}, {"or", {1, 2, op_or}},
    {"|", {1, 2, op_scor}},    {"nor", {1, 2, op_nor}},   {"xor", {1, 2, op_xor}},   {"xnor", {1, 2, op_xnor}},
    {"in", {4, 4, op_in}},     {"like", {4, 4, op_like}}, {"ilike", {4, 4, op_ilike}}, {"not", {0, 0, op_none}},
};

// False for a token that ends the chain.
bool classify(const token& t, infix_operator& op)
{
    switch (t.kind) {
    case token_kind::assign: op = {0, 0, op_assign}; return true;
    case token_kind::add_assign: op = {0, 0, op_addass}; return true;
    case token_kind::subtract_assign: op = {0, 0, op_subass}; return true;
    case token_kind::multiply_assign: op = {0, 0, op_mulass}; return true;
    case token_kind::divide_assign: op = {0, 0, op_divass}; return true;
    case token_kind::modulo_assign: op = {0, 0, op_modass}; return true;
    case token_kind::swap: op = {0, 0, op_swap}; return true;
    case token_kind::less: op = {5, 6, op_lt}; return true;
    case token_kind::less_equal: op = {5, 6, op_lte}; return true;
    case token_kind::equal: op = {5, 6, op_eq}; return true;
    case token_kind::not_equal: op = {5, 6, op_ne}; return true;
    case token_kind::greater_equal: op = {5, 6, op_gte}; return true;
    case token_kind::greater: op = {5, 6, op_gt}; return true;
    // In a - b - c, b is read at level 8, where the second minus, at 7, ends it, giving (a - b) -
    // c.
    case token_kind::plus: op = {7, 8, op_add}; return true;
    case token_kind::minus: op = {7, 8, op_sub}; return true;
    case token_kind::star: op = {10, 11, op_mul}; return true;
    case token_kind::slash: op = {10, 11, op_div}; return true;
    case token_kind::percent: op = {10, 11, op_mod}; return true;
    // Equal levels let the second caret of a ^ b ^ c join the right operand, giving a ^ (b ^ c).
    case token_kind::caret: op = {12, 12, op_pow}; return true;
    case token_kind::symbol:
        for (const auto& w : word_operators) {
            if (iequal(t.text, w.word)) {
                op = w.op;
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

} // namespace

parser<real>::node_ptr parser<real>::apply_string_ranges(node_ptr node)
{
    // At most 100 ranges in a row; none once an error is on record, nor
    // after a statement that has ended.
    for (int i = 0; i < 100 && node && errors_.empty() && !statement_ended() && is_string_node(node) &&
                    is_current(token_kind::open_square);
         ++i)
        node = parse_string_expression_range(node);
    return node;
}

parser<real>::node_ptr parser<real>::parse_by_precedence(int level)
{
    if (check_compile_halt())
        return nullptr;
    stack_depth_guard depth_guard(*this);
    if (depth_guard.exceeded())
        return nullptr;

    node_ptr lhs = parse_operand(level);
    if (!lhs)
        return nullptr;

    for (;;) {
        if (statement_ended())
            break;
        precedence_state state;
        infix_operator op{0, 0, op_none};
        if (!classify(current_token(), op)) {
            lhs = apply_string_ranges(lhs);
            if (!lhs)
                return nullptr;
            break;
        }
        state.left = op.left;
        state.right = op.right;
        state.operation = op.operation;
        // Taken before advance_token, so that the errors below point at the operator and not at
        // what follows it.
        state.token = current_token();
        // The operator stays the current token, so the calling level can weigh it against its own.
        if (state.left < level)
            break;
        advance_token();

        const auto refuse = [&](const char* prefix) {
            record_error(em_syntax, state.token, prefix + operator_symbol(state.operation) + "'", ORMECA_SITE);
            return nullptr;
        };
        if (!settings.disabled_logic_operators.empty() &&
            settings.disabled_logic_operators.count(logic_operator_name(state.operation)))
            return refuse("ERR011 - Invalid or disabled logic operation '");
        if (settings.arithmetic_operator_disabled(state.operation))
            return refuse("ERR012 - Invalid or disabled arithmetic operation '");
        if (settings.inequality_operator_disabled(state.operation))
            return refuse("ERR013 - Invalid inequality operation '");
        if (settings.assignment_operator_disabled(state.operation))
            return refuse("ERR014 - Invalid or disabled assignment operation '");

        // For a - b * c, minus asks for level 8; star, at 10, is taken in that call and yields b *
        // c as the right operand.
        node_ptr rhs = parse_by_precedence(state.right);
        node_ptr node = nullptr;
        if (rhs) {
            if (lhs->node_type() == nk_return || rhs->node_type() == nk_return) {
                record_error(em_syntax, state.token, "ERR015 - Return statements cannot be part of sub-expressions",
                             ORMECA_SITE);
                return nullptr;
            }
            node_ptr branches[2] = {lhs, rhs};
            // Pushed after the right operand is parsed, so the operators nested in it have already
            // pushed and popped their own states.
            state_stack.push_back(state);
            node = generator_.synthesize_binary_operation(state.operation, branches);
            state_stack.pop_back();
        }
        // An error already on record, such as one from the right operand, is kept; a new one is
        // added just when there is none.
        if (!node) {
            if (errors_.empty())
                record_error(em_syntax, state.token,
                             synthesis_error.empty()
                                 ? "ERR016 - General parsing error at token: '" + state.token.text + "'"
                                 : synthesis_error,
                             ORMECA_SITE);
            return nullptr;
        }
        // Since this waits for level 0, a + b * c ? x : y tests the whole sum, not just b * c.
        if (level == 0 && is_current(token_kind::question) && !statement_ended())
            node = parse_ternary(node);
        lhs = apply_string_ranges(node);
        if (!lhs)
            return nullptr;
    }

    // A depth equal to the limit passes: with the default of 10000, 10001 is the first refused.
    const std::size_t depth = lhs->compute_depth();
    if (depth > settings.max_node_depth) {
        record_error(em_syntax, current_token(),
                     "ERR017 - Expression depth of " + int_to_text(static_cast<int>(depth)) +
                         " exceeds maximum allowed expression depth of " +
                         int_to_text(static_cast<int>(settings.max_node_depth)),
                     ORMECA_SITE);
        return nullptr;
    }
    return lhs;
}

} // namespace ormeca
