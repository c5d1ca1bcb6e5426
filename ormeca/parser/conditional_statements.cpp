#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

using node_ptr = expression_node<real>*;

enum class branch_agreement { scalar, string, vector, string_mismatch, vector_mismatch };

// The kinds of value of the two branches decide which conditional is built;
// an absent alternative is a scalar.
branch_agreement agreement_of(node_ptr consequent, node_ptr alternative)
{
    const bool s0 = is_string_node(consequent);
    const bool s1 = is_string_node(alternative);
    if (s0 || s1)
        return s0 && s1 ? branch_agreement::string : branch_agreement::string_mismatch;
    const bool v0 = is_vector_valued_node(consequent);
    const bool v1 = is_vector_valued_node(alternative);
    if (v0 != v1)
        return branch_agreement::vector_mismatch;
    return v0 ? branch_agreement::vector : branch_agreement::scalar;
}

// The tokens that may follow a brace consequent, without ";", when implied
// products are not inserted: they belong to the enclosing expression.
bool may_follow_brace_consequent(token_kind kind)
{
    switch (kind) {
    case token_kind::less_equal: case token_kind::not_equal: case token_kind::greater_equal:
    case token_kind::percent: case token_kind::close_paren: case token_kind::star: case token_kind::plus:
    case token_kind::minus: case token_kind::slash: case token_kind::less: case token_kind::equal:
    case token_kind::greater: case token_kind::question: case token_kind::close_square: case token_kind::caret:
    case token_kind::close_brace:
        return true;
    default:
        return false;
    }
}

// Hands the triple to the builder the branch kinds call for; on a mismatch
// the error is recorded.
node_ptr synthesize_by_agreement(parser<real>& p, node_ptr (&b)[3], const char* string_mismatch, const char* vector_mismatch,
                                 bool string_result_checked)
{
    switch (agreement_of(b[1], b[2])) {
    case branch_agreement::string_mismatch:
        p.record_error(em_syntax, p.current_token(), string_mismatch, ORMECA_SITE);
        return nullptr;
    case branch_agreement::vector_mismatch:
        p.record_error(em_syntax, p.current_token(), vector_mismatch, ORMECA_SITE);
        return nullptr;
    case branch_agreement::string: {
        node_ptr node = p.generator().synthesize_conditional_string(b[0], b[1], b[2]);
        if (!string_result_checked || (node && node->is_valid()))
            return node;
        p.record_error(em_synthesis, p.current_token(), "ERR038 - Failed to synthesize node: conditional_string",
                       ORMECA_SITE);
        return nullptr;
    }
    case branch_agreement::vector:
        return p.generator().synthesize_conditional_vector(b[0], b[1], b[2]);
    case branch_agreement::scalar:
        break;
    }
    return p.generator().synthesize_conditional(b[0], b[1], b[2]);
}

} // namespace

parser<real>::node_ptr parser<real>::parse_if_condition()
{
    advance_token();
    if (!is_current(token_kind::open_paren)) {
        record_error(em_syntax, current_token(),
                     "ERR051 - Expected '(' at start of if-statement, instead got: '" + current_token().text + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    node_ptr condition = parse_by_precedence(0);
    if (!condition)
        record_error(em_syntax, current_token(), "ERR052 - Failed to parse condition for if-statement", ORMECA_SITE);
    return condition;
}

parser<real>::node_ptr parser<real>::parse_if_statement()
{
    node_ptr condition = parse_if_condition();
    if (!condition)
        return nullptr;
    if (token_matches_kind(token_kind::close_paren, 1))
        return parse_if_else_form(condition);
    if (is_current(token_kind::comma))
        return parse_if_call_form(condition);
    record_error(em_syntax, current_token(), "ERR053 - Invalid if-statement", ORMECA_SITE);
    return nullptr;
}

parser<real>::node_ptr parser<real>::parse_if_call_form(node_ptr condition)
{
    node_ptr b[3] = {condition, nullptr, nullptr};
    const auto fail = [&](const char* text) -> node_ptr {
        record_error(em_syntax, current_token(), text, ORMECA_SITE);
        return nullptr;
    };

    if (!token_matches_kind(token_kind::comma, 1))
        return fail("ERR033 - Expected ',' between if-statement condition and consequent");
    if (!(b[1] = parse_by_precedence(0)))
        return fail("ERR034 - Failed to parse consequent for if-statement");
    if (!token_matches_kind(token_kind::comma, 1))
        return fail("ERR035 - Expected ',' between if-statement consequent and alternative");
    if (!(b[2] = parse_by_precedence(0)))
        return fail("ERR036 - Failed to parse alternative for if-statement");
    if (!token_matches_kind(token_kind::close_paren, 1))
        return fail("ERR037 - Expected ')' at the end of if-statement");

    return synthesize_by_agreement(*this, b, "ERR039 - Return types of if-statement differ: string/non-string",
                                   "ERR040 - Return types of if-statement differ: vector/non-vector", true);
}

// An else-if chain is read in a loop rather than by a recursion per "else
// if", which no stack guard would bound: the links are gathered first and the
// conditionals built from the last link back, so the chain nests to the right
// and its length meets the node-depth limit instead of the end of the stack.
// Errors read as nested parsing would write them: the failing link's own
// error, then one ERR046 for every link around it.
parser<real>::node_ptr parser<real>::parse_if_else_form(node_ptr condition)
{
    // Condition and consequent of each link, then the last alternative.
    std::vector<node_ptr> chain{condition};
    const auto unwind = [&](std::size_t enclosing) -> node_ptr {
        for (std::size_t k = 0; k < enclosing; ++k)
            record_error(em_syntax, current_token(), "ERR046 - Failed to parse body of if-else statement",
                         ORMECA_SITE);
        return nullptr;
    };
    // While a link is read, the chain holds the links before it and its own
    // condition (and consequent); between links, whole links only.
    const auto links_before = [&] { return (chain.size() - 1) / 2; };
    const auto whole_links = [&] { return chain.size() / 2; };
    const auto fail = [&](const char* text) -> node_ptr {
        record_error(em_syntax, current_token(), text, ORMECA_SITE);
        return unwind(links_before());
    };

    node_ptr alternative = nullptr;
    for (;;) {
        // chain ends with this link's condition.
        node_ptr consequent = nullptr;
        if (is_current(token_kind::open_brace)) {
            if (!(consequent = parse_multi_sequence("if-statement-01", false)))
                return fail("ERR041 - Failed to parse body of consequent for if-statement");
            chain.push_back(consequent);
            // With implied products inserted, whatever follows is the enclosing
            // expression's business.
            if (!settings.commutative_check_enabled) {
                const bool continues = iequal(current_token().text, "else") || token_starts_loop(0) ||
                                       may_follow_brace_consequent(current_token().kind);
                if (!continues && !consume_statement_end())
                    return fail("ERR042 - Expected ';' at the end of the consequent for if-statement (1)");
            }
        } else {
            // The "*" the inserter put after ")" is no product here.
            if (settings.commutative_check_enabled && is_current(token_kind::star))
                advance_token();
            if (!(consequent = parse_by_precedence(0)))
                return fail("ERR044 - Failed to parse body of consequent for if-statement");
            chain.push_back(consequent);
            // A consequent that is a statement ended by its own ";" needs
            // no second one.
            if (!take_statement_end())
                return fail("ERR043 - Expected ';' at the end of the consequent for if-statement (2)");
        }

        if (!iequal(current_token().text, "else"))
            break;
        advance_token();
        if (is_current(token_kind::open_brace)) {
            if (!(alternative = parse_multi_sequence("else-statement-01", false)))
                return fail("ERR045 - Failed to parse body of the 'else' for if-statement");
            break;
        }
        if (iequal(current_token().text, "if")) {
            // The next link, read as parse_if_statement reads an if-statement.
            node_ptr next = parse_if_condition();
            if (!next)
                return unwind(whole_links());
            if (token_matches_kind(token_kind::close_paren, 1)) {
                chain.push_back(next);
                continue;
            }
            if (is_current(token_kind::comma)) {
                if (!(alternative = parse_if_call_form(next)))
                    return unwind(whole_links());
                break;
            }
            record_error(em_syntax, current_token(), "ERR053 - Invalid if-statement", ORMECA_SITE);
            return unwind(whole_links());
        }
        if (!(alternative = parse_by_precedence(0)))
            return fail("ERR048 - Failed to parse body of the 'else' for if-statement");
        // A "?" after the alternative is left to the caller.
        if (!is_current(token_kind::question) && !take_statement_end())
            return fail("ERR047 - Expected ';' at the end of the 'else-if' for the if-statement");
        break;
    }

    // From the last link back, each conditional is the alternative of the one
    // before it. An absent alternative is a scalar, so a string or vector
    // consequent without "else" is a mismatch.
    while (!chain.empty()) {
        node_ptr b[3] = {chain[chain.size() - 2], chain.back(), alternative};
        chain.resize(chain.size() - 2);
        alternative = synthesize_by_agreement(*this, b, "ERR049 - Return types of if-statement differ: string/non-string",
                                              "ERR050 - Return types of if-statement differ: vector/non-vector", false);
        if (!alternative)
            return unwind(whole_links());
    }
    return alternative;
}

parser<real>::node_ptr parser<real>::parse_ternary(node_ptr condition)
{
    if (!condition) {
        record_error(em_syntax, current_token(),
                     "ERR054 - Encountered invalid condition branch for ternary if-statement", ORMECA_SITE);
        return nullptr;
    }
    node_ptr b[3] = {condition, nullptr, nullptr};
    const auto fail = [&](const char* text) -> node_ptr {
        record_error(em_syntax, current_token(), text, ORMECA_SITE);
        return nullptr;
    };

    if (!token_matches_kind(token_kind::question, 1))
        return fail("ERR055 - Expected '?' after condition of ternary if-statement");
    if (!(b[1] = parse_by_precedence(0)))
        return fail("ERR056 - Failed to parse consequent for ternary if-statement");
    if (!token_matches_kind(token_kind::colon, 1))
        return fail("ERR057 - Expected ':' between ternary if-statement consequent and alternative");
    // At the lowest level a further "?" nests in the alternative, so chains
    // group to the right.
    if (!(b[2] = parse_by_precedence(0)))
        return fail("ERR058 - Failed to parse alternative for ternary if-statement");

    return synthesize_by_agreement(*this, b, "ERR059 - Return types of ternary differ: string/non-string",
                                   "ERR060 - Return types of ternary differ: vector/non-vector", false);
}

} // namespace ormeca
