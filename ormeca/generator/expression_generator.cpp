/*
 * Takes an operator with its already built operands and picks the synthesiser that makes the node.
 * The binary and ternary entries first reject operand combinations that cannot work, recording an
 * error at the parser's current token, and then dispatch. Dispatch runs from special cases to the
 * general one, and since several tests can hold for the same operands, their order decides the
 * result.
 */
#include "ormeca/generator/expression_generator.hpp"
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/arithmetic/unary_nodes.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/parser/parser.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

bool is_constant_node(const expression_node<real>* node)
{
    return node && (node->node_type() == nk_literal || node->node_type() == nk_string_literal);
}

namespace {

// The case labels are generated from unary_functions.def, so a function added to that list is
// accepted here without further change.
bool is_unary_function_code(operator_code operation)
{
    switch (operation) {
#define ORMECA_UNARY_OP(name, value) case op_##name:
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
        return true;
    default:
        return false;
    }
}

bool is_break_or_continue(const expression_node<real>* node) { return node && node->node_type() == nk_break; }

bool is_null(const expression_node<real>* node) { return node && node->node_type() == nk_null; }

// The operators allowed between two strings. The ternary op_inrange is absent because
// synthesize_ternary_operation tests for it itself.
bool is_string_operator(operator_code operation)
{
    switch (operation) {
    case op_add: case op_lt: case op_lte: case op_eq: case op_ne: case op_gte: case op_gt:
    case op_in: case op_like: case op_ilike: case op_assign: case op_addass: case op_swap:
        return true;
    default:
        return false;
    }
}

// Relies on the enumerators from op_addass to op_modass being contiguous: a code inserted between
// them becomes a compound assignment.
bool is_compound_assignment(operator_code operation) { return operation >= op_addass && operation <= op_modass; }

} // namespace

// For errors tied to no token: an empty one without a position is passed. record_at_operator uses
// the parser's current token instead.
void generator::record_error(int mode, const std::string& diagnostic, const std::string& site)
{
    parser_.record_error(mode, token{token_kind::none, std::string(), no_position}, diagnostic, site);
}

void generator::record_at_operator(const std::string& diagnostic, const std::string& site)
{
    parser_.record_error(em_syntax, parser_.top_state_token().token, diagnostic, site);
}

generator::node_ptr generator::synthesize_unary_operation(operator_code operation, node_ptr (&branch)[1])
{
    node_ptr b = branch[0];
    if (!b)
        return nullptr;
    // The empty expression absorbs the operator and is returned unchanged.
    if (is_null(b))
        return b;
    if (is_break_or_continue(b))
        return nullptr;
    // Comes before the function code test, so a constant operand goes to synthesize_expression
    // whatever the operator is.
    if (is_constant_node(b))
        return synthesize_expression<unary_node<real>, 1>(operation, branch);
    if (!is_unary_function_code(operation))
        return nullptr;
    if (is_vector_valued(b->node_type()))
        return synthesize_unary_vector_operation(operation, branch);
    // The new node is given a reference to the variable's value rather than the operand node.
    if (is_variable_node(b))
        return create_unary_variable_node(operation, static_cast<variable_node<real>*>(b)->value_ref());
    return create_unary_branch_node(operation, b);
}

bool generator::is_invalid_string_operation(operator_code operation, node_ptr (&branch)[2])
{
    const bool s0 = is_string_node(branch[0]);
    const bool s1 = is_string_node(branch[1]);
    // Valid are two non-strings with any operator, or two strings with a string operator. 'a' +
    // 'b' passes; 'a' * 'b' fails on the operator and 'a' + 1 on the mixed operands.
    if (s0 == s1 && !(s0 && !is_string_operator(operation)))
        return false;
    parser_.set_synthesis_error("Invalid string operation");
    return true;
}

bool generator::is_invalid_assignment_pair(operator_code operation, node_ptr (&branch)[2])
{
    // A compound assignment that the settings disallow is not judged here, and
    // synthesize_binary_operation does not send it to synthesize_compound_assignment either.
    if (!is_compound_assignment(operation) || !parser_.settings.assignment_operator_allowed(operation))
        return false;
    const bool value_is_string = is_string_node(branch[1]);
    if (!branch[0])
        return true;
    // The target decides which value fits: a string variable needs a string, while variables,
    // vector elements and whole vectors refuse one. Anything else, such as the literal in 3 += x,
    // cannot be assigned to.
    switch (branch[0]->node_type()) {
    case nk_stringvar:
        return !value_is_string;
    case nk_literal:
        return true;
    case nk_variable:
    case nk_vector_elem:
    case nk_vector_celem:
    case nk_vector_elem_rtc:
    case nk_vector_celem_rtc:
    case nk_rebasevector_elem:
    case nk_rebasevector_elem_rtc:
    case nk_rebasevector_celem:
    case nk_rebasevector_celem_rtc:
    case nk_vector:
        return value_is_string;
    default:
        return true;
    }
}

generator::node_ptr generator::synthesize_binary_operation(operator_code operation, node_ptr (&branch)[2])
{
    // Carries the closing quote, so the messages below only open it.
    const std::string symbol = operator_symbol(operation) + "'";
    if (!branch[0] || !branch[1]) {
        record_at_operator("ERR241 - Invalid branches received for operator '" + symbol, ORMECA_SITE);
        return nullptr;
    }
    if (is_invalid_string_operation(operation, branch)) {
        record_at_operator("ERR242 - Invalid branch pair for string operator '" + symbol, ORMECA_SITE);
        return nullptr;
    }
    if (is_invalid_assignment_pair(operation, branch)) {
        record_at_operator("ERR243 - Invalid branch pair for assignment operator '" + symbol, ORMECA_SITE);
        return nullptr;
    }
    if (is_break_or_continue(branch[0]) || is_break_or_continue(branch[1])) {
        record_at_operator("ERR244 - Invalid branch pair for break/continue operator '" + symbol, ORMECA_SITE);
        return nullptr;
    }

    // Assignments are routed before the vector and string cases. For two strings op_addass also
    // satisfies is_string_operator, so a later test would send an allowed += to
    // synthesize_string_operation.
    if (operation == op_swap)
        return synthesize_swap_expression(branch);
    if (operation == op_assign)
        return synthesize_assignment(operation, branch);
    if (is_compound_assignment(operation) && parser_.settings.assignment_operator_allowed(operation))
        return synthesize_compound_assignment(operation, branch);
    if (is_vector_comparison(operation, branch))
        return synthesize_vector_comparison(operation, branch);
    if (is_vector_arithmetic(operation, branch))
        return synthesize_vector_arithmetic(operation, branch);
    if (operation == op_scand || operation == op_scor)
        return synthesize_short_circuit(operation, branch);
    if (is_string_node(branch[0]) && is_string_node(branch[1]) && is_string_operator(operation))
        return synthesize_string_operation(operation, branch);
    // Reached only after the assignment, vector, short-circuit and string cases have declined, so
    // a null operand of && or || goes to synthesize_short_circuit instead.
    if (is_null(branch[0]) || is_null(branch[1]))
        return synthesize_null_comparison(operation, branch);
    return synthesize_operand_shapes(operation, branch);
}

generator::node_ptr generator::synthesize_ternary_operation(operator_code operation, node_ptr (&branch)[3])
{
    if (!branch[0] || !branch[1] || !branch[2]) {
        record_at_operator("ERR245 - Invalid branches operator '" + operator_symbol(operation) + "'", ORMECA_SITE);
        return nullptr;
    }
    // Counts the string operands: none is fine for any operator, three only for op_inrange, and
    // one or two are always an error because strings and numbers cannot mix.
    const int strings = is_string_node(branch[0]) + is_string_node(branch[1]) + is_string_node(branch[2]);
    if ((strings != 0 && strings != 3) || (strings == 3 && operation != op_inrange)) {
        parser_.set_synthesis_error("Invalid string operation");
        record_at_operator("ERR246 - Invalid branches for string operator '" + operator_symbol(operation) + "'",
                           ORMECA_SITE);
        return nullptr;
    }
    if (strings == 3)
        return synthesize_string_inrange(operation, branch);
    return synthesize_expression<trinary_node<real>, 3>(operation, branch);
}

} // namespace ormeca::details
