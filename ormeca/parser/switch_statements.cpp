/*
 * Parses "switch { case c : r; default : d; }" and "[*] { case c : r; }" into a flat list of nodes
 * for the generator. Both forms read their cases through parse_case, which appends condition and
 * consequent as a pair, so conditions sit at even positions and consequents at odd ones. A switch
 * then adds its default as one last node, which makes its list odd in length, while the
 * multi-switch list stays even. A failure anywhere ends the parse with a null node.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

using node_ptr = expression_node<real>*;

// A brace block, or a single expression.
node_ptr parse_case_consequent(parser<real>& p, const std::string& source)
{
    if (p.is_current(token_kind::open_brace))
        return p.parse_multi_sequence(source, false);
    return p.parse_by_precedence(0);
}

// What differs between the two forms when a case is read: the two error texts and the source name
// passed on for a brace block.
struct case_errors {
    const char* missing_colon;
    const char* missing_semicolon;
    const char* source;
};

// One "case" condition ":" consequent ";" with "case" current. A case whose
// condition is a constant 0 can never run and is dropped here. False after
// an error.
bool parse_case(parser<real>& p, std::vector<node_ptr>& cases, const case_errors& errors)
{
    node_ptr b[2] = {nullptr, nullptr};
    p.advance_token();
    // A null node ends the case with no further error recorded here; the same holds for the
    // consequent.
    if (!(b[0] = p.parse_by_precedence(0)))
        return false;
    if (!p.token_matches_kind(token_kind::colon, 1)) {
        p.record_error(em_syntax, p.current_token(), errors.missing_colon, ORMECA_SITE);
        return false;
    }
    if (!(b[1] = parse_case_consequent(p, errors.source)))
        return false;
    // A consequent that ended itself at its own ";" needs no second one.
    if (!p.take_statement_end()) {
        p.record_error(em_syntax, p.current_token(), errors.missing_semicolon, ORMECA_SITE);
        return false;
    }
    // Tested after the whole case has been read, so a dropped case must still be well formed. For
    // "case 0 : x;" both nodes are released, the list is unchanged and the result is true, so the
    // caller goes on to the next case. The constant test comes first, so a condition that depends
    // on variables is not evaluated while parsing.
    if (is_constant_node(b[0]) && evaluates_false(b[0])) {
        release_node(b[0]);
        release_node(b[1]);
        return true;
    }
    // The two pushes belong together: the generator relies on the order condition, consequent.
    cases.push_back(b[0]);
    cases.push_back(b[1]);
    return true;
}

} // namespace

parser<real>::node_ptr parser<real>::parse_switch_statement()
{
    if (!iequal(current_token().text, "switch")) {
        record_error(em_syntax, current_token(), "ERR088 - Expected keyword 'switch'", ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    if (!token_matches_kind(token_kind::open_brace, 1)) {
        record_error(em_syntax, current_token(), "ERR089 - Expected '{' for call to switch statement", ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> cases;
    node_ptr fallback = nullptr;
    // Kept apart from fallback so that it can both refuse a second default and tell the generator
    // whether the default was written or filled in.
    bool default_given = false;
    const case_errors errors{"ERR090 - Expected ':' for case of switch statement",
                             "ERR091 - Expected ';' at end of case for switch statement", "switch-consequent"};
    for (;;) {
        if (iequal(current_token().text, "case")) {
            if (!parse_case(*this, cases, errors))
                return nullptr;
        } else if (iequal(current_token().text, "default")) {
            if (default_given) {
                record_error(em_syntax, current_token(), "ERR092 - Multiple default cases for switch statement",
                             ORMECA_SITE);
                return nullptr;
            }
            advance_token();
            if (!token_matches_kind(token_kind::colon, 1)) {
                record_error(em_syntax, current_token(), "ERR093 - Expected ':' for default of switch statement",
                             ORMECA_SITE);
                return nullptr;
            }
            if (!(fallback = parse_case_consequent(*this, "switch-default")))
                return nullptr;
            default_given = true;
            if (!take_statement_end()) {
                record_error(em_syntax, current_token(), "ERR094 - Expected ';' at end of default for switch statement",
                             ORMECA_SITE);
                return nullptr;
            }
        } else {
            // Any other token ends the list and must then be '}'. An empty "switch { }" is
            // therefore accepted and yields the NaN default alone.
            break;
        }
    }
    if (!token_matches_kind(token_kind::close_brace, 1)) {
        record_error(em_syntax, current_token(), "ERR095 - Expected '}' at end of switch statement", ORMECA_SITE);
        return nullptr;
    }

    // The default goes last wherever it was written; without one, NaN.
    cases.push_back(default_given ? fallback : create_node<literal_node<T>>(numeric::quiet_nan()));
    // Two kept cases and a default give five nodes: c0, r0, c1, r1, default. If all cases were
    // dropped, the default is the single element.
    return generator_.synthesize_switch(cases, default_given);
}

parser<real>::node_ptr parser<real>::parse_multi_switch_statement()
{
    if (!iequal(current_token().text, "[*]")) {
        record_error(em_syntax, current_token(), "ERR096 - Expected token '[*]'", ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    if (!token_matches_kind(token_kind::open_brace, 1)) {
        record_error(em_syntax, current_token(), "ERR097 - Expected '{' for call to [*] statement", ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> cases;
    const case_errors errors{"ERR099 - Expected ':' for case of [*] statement",
                             "ERR100 - Expected ';' at end of case for [*] statement", "multi-switch-consequent"};
    // The body runs before '}' is looked for, so at least one case is required: "[*] { }" fails
    // with ERR098, and so does a "default".
    do {
        if (!iequal(current_token().text, "case")) {
            record_error(em_syntax, current_token(), "ERR098 - Expected a 'case' statement for multi-switch",
                         ORMECA_SITE);
            return nullptr;
        }
        if (!parse_case(*this, cases, errors))
            return nullptr;
    } while (!token_matches_kind(token_kind::close_brace, 1));

    // Can be an empty list, when each case had a constant 0 condition.
    return generator_.synthesize_multi_switch(cases);
}

} // namespace ormeca
