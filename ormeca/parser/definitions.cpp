/*
 * Parses local variable definitions and turns each into an element of the shared `scopes` manager
 * plus a node for the expression tree. The plain `var` method is the entry for variables: it
 * checks the name, then passes it on to the brace, square-bracket or string form when the tokens
 * or the initialiser call for that. Names are compared with reserved words, symbol tables and
 * local names before an element is touched. An inactive element of the same name and kind is taken
 * up again where possible; otherwise a fresh one is added. A null return means that no definition
 * was made.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/parser/local_elements.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

using element = scope_element<real>;

// One valid table that knows the name is enough. `valid()` is tested first, so an invalid table is
// passed over without being asked, and an empty list gives false.
bool defined_in_tables(const symbol_table_list<real>& tables, const std::string& name)
{
    for (const auto& table : tables)
        if (table.valid() && table.is_symbol_defined(name, true))
            return true;
    return false;
}

} // namespace

// On success the result is an assignment to the element's variable node, not the bare variable.
// The token that ends the definition is checked but left in place for the caller. A first word
// other than `var` gives null without an error recorded here, whereas the const form reports it.
parser<real>::node_ptr parser<real>::parse_define_var_statement()
{
    if (settings.disable_variable_definitions) {
        record_error(em_syntax, current_token(), "ERR174 - Illegal variable definition", ORMECA_SITE);
        return nullptr;
    }
    if (!iequal(current_token().text, "var"))
        return nullptr;
    advance_token();

    // Copied before the token is passed, because the name is still needed for the checks, the
    // messages and the new element.
    const std::string name = current_token().text;
    if (!is_current(token_kind::symbol)) {
        record_error(em_syntax, current_token(), "ERR175 - Expected a symbol for variable definition", ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    // The name token is already behind us, so the errors from here on carry the token after it.
    // That is why the name goes into the message text.
    if (is_reserved_symbol(name)) {
        record_error(em_syntax, current_token(), "ERR176 - Illegal redefinition of reserved keyword: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    if (defined_in_tables(symbol_tables, name)) {
        record_error(em_syntax, current_token(), "ERR177 - Illegal redefinition of variable '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    if (scopes.local_name_clashes(name)) {
        record_error(em_syntax, current_token(), "ERR178 - Illegal redefinition of local variable: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }

    // Both special forms branch off only after the name checks, so they can rely on them. The
    // opening bracket is left for the called method, which expects to find it as the current
    // token.
    if (is_current(token_kind::open_brace))
        return parse_uninitialised_var_statement(name);
    if (is_current(token_kind::open_square))
        return parse_define_vector_statement(name);

    // Null stands for "no initialiser" down to the end of the method, where it is replaced by a
    // literal 0.
    node_ptr initialiser = nullptr;
    if (token_matches_kind(token_kind::assign, 1)) {
        initialiser = parse_by_precedence(0);
        if (!initialiser) {
            record_error(em_syntax, current_token(), "ERR179 - Failed to parse initialisation expression",
                         ORMECA_SITE);
            return nullptr;
        }
    }
    // An initialiser that ended itself at its own ";" ends the definition.
    if (!is_current(token_kind::end) && !is_current(token_kind::close_paren) &&
        !is_current(token_kind::close_square) && !is_current(token_kind::close_brace) && !statement_ended()) {
        record_error(em_syntax, current_token(), "ERR180 - Expected ';' after variable definition", ORMECA_SITE);
        return nullptr;
    }
    // The initialiser's node decides the type of the variable. This must come before the numeric
    // element is made, or a string would be tied to a number's storage.
    if (initialiser && is_string_node(initialiser))
        return parse_define_string_statement(name, initialiser);

    node_ptr target = nullptr;
    // Looked up only now, so that the search sees the elements as the parsing of the initialiser
    // left them. An inactive element of this name is no clash; it is the candidate for reuse
    // below.
    const element& found = scopes.find_scope_element(name, scope_none);
    if (found.name == name && found.active) {
        record_error(em_syntax, current_token(), "ERR181 - Illegal redefinition of local variable: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    // A reused element keeps its old value until the assignment below runs.
    if (reactivate_element(scopes, found, name, sek_variable)) {
        target = found.var_node;
    } else {
        element e = new_variable_element<T>(name, scope_depth);
        // A refused element is freed together with its node, so `target` is taken from it only
        // after success.
        if (!add_or_release(scopes, e)) {
            record_error(em_syntax, current_token(), "ERR182 - Failed to add new local variable '" + name + "' to SEM",
                         ORMECA_SITE);
            return nullptr;
        }
        target = e.var_node;
    }

    mark_side_effect();
    usage.note_symbol(name, uk_local_variable);
    // The assignment is made even without an initialiser. If one block set x to 5 and a later
    // block defines x with no value, the reused element still holds 5, and this 0 is what resets
    // it.
    node_ptr branch[2] = {target, initialiser ? initialiser : create_node<literal_node<T>>(T(0))};
    return generator_.synthesize_binary_operation(op_assign, branch);
}

// The value is settled while parsing: the result is a plain literal, with no assignment at run
// time. The element keeps a literal of its own for later uses of the name.
parser<real>::node_ptr parser<real>::parse_define_constvar_statement()
{
    if (settings.disable_variable_definitions) {
        record_error(em_syntax, current_token(), "ERR183 - Illegal const variable definition", ORMECA_SITE);
        return nullptr;
    }
    if (!iequal(current_token().text, "const")) {
        record_error(em_syntax, current_token(), "ERR184 - Expected 'const' keyword for const-variable definition",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    if (!iequal(current_token().text, "var")) {
        record_error(em_syntax, current_token(), "ERR185 - Expected 'var' keyword for const-variable definition",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();

    const std::string name = current_token().text;
    if (!is_current(token_kind::symbol)) {
        record_error(em_syntax, current_token(), "ERR186 - Expected a symbol for const-variable definition",
                     ORMECA_SITE);
        return nullptr;
    }
    advance_token();
    if (is_reserved_symbol(name)) {
        record_error(em_syntax, current_token(), "ERR187 - Illegal redefinition of reserved keyword: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    if (defined_in_tables(symbol_tables, name)) {
        record_error(em_syntax, current_token(), "ERR188 - Illegal redefinition of variable '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    if (scopes.local_name_clashes(name)) {
        record_error(em_syntax, current_token(), "ERR189 - Illegal redefinition of local variable: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }

    // A constant has no value without its initialiser.
    const std::string no_initialiser =
        "ERR190 - Failed to parse initialisation expression for const-variable: '" + name + "'";
    if (!token_matches_kind(token_kind::assign, 1)) {
        record_error(em_syntax, current_token(), no_initialiser, ORMECA_SITE);
        return nullptr;
    }
    node_ptr initialiser = parse_by_precedence(0);
    if (!initialiser) {
        record_error(em_syntax, current_token(), no_initialiser, ORMECA_SITE);
        return nullptr;
    }
    // The test looks at the node that parsing produced, not at the source text, so whatever
    // arrives here as a literal node is accepted.
    if (initialiser->node_type() != nk_literal) {
        record_error(em_syntax, current_token(),
                     "ERR191 - initialisation expression for const-variable: '" + name +
                         "' must be a constant/literal",
                     ORMECA_SITE);
        return nullptr;
    }
    // The value must be read out before the node is released. From here on only the number is
    // used, and each literal made below is a separate node.
    const T value = initialiser->evaluate();
    release_node(initialiser);

    const element& found = scopes.find_scope_element(name, scope_none);
    if (found.name == name && found.active) {
        record_error(em_syntax, current_token(), "ERR192 - Illegal redefinition of local variable: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    // The kind must match too: an inactive variable of the same name is not turned into a
    // constant, and the fresh element below is used instead.
    if (reactivate_element(scopes, found, name, sek_constant)) {
        // Earlier uses hold copies of the old value, never this node.
        scopes.renew_constant(found, create_node<literal_node<T>>(value));
    } else {
        element e = new_scope_element<T>(name, scope_depth, sek_constant);
        e.var_node = create_node<literal_node<T>>(value);
        if (!add_or_release(scopes, e)) {
            record_error(em_syntax, current_token(),
                         "ERR193 - Failed to add new local const-variable '" + name + "' to SEM", ORMECA_SITE);
            return nullptr;
        }
    }

    mark_side_effect();
    usage.note_symbol(name, uk_local_variable);
    return create_node<literal_node<T>>(value);
}

// Expects the opening brace as the current token and takes both braces. Unlike the plain form, it
// accepts only the end token after them, not a closing bracket, and leaves that token for the
// caller.
parser<real>::node_ptr parser<real>::parse_uninitialised_var_statement(const std::string& name)
{
    if (!token_matches_kind(token_kind::open_brace, 1) || !token_matches_kind(token_kind::close_brace, 1)) {
        record_error(em_syntax, current_token(), "ERR194 - Expected a '{}' for uninitialised var definition",
                     ORMECA_SITE);
        return nullptr;
    }
    if (!is_current(token_kind::end)) {
        record_error(em_syntax, current_token(), "ERR195 - Expected ';' after uninitialised variable definition",
                     ORMECA_SITE);
        return nullptr;
    }

    const element& found = scopes.find_scope_element(name, scope_none);
    if (found.name == name && found.active) {
        record_error(em_syntax, current_token(), "ERR196 - Illegal redefinition of local variable: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    // No assignment follows in this form. A fresh variable starts at the 0 it was created with,
    // while a reused one keeps the value it last held.
    if (!reactivate_element(scopes, found, name, sek_variable)) {
        element e = new_variable_element<T>(name, scope_depth);
        // Drawn from a counter kept by the manager, and only for a fresh element. The number is
        // used up even if the manager then refuses the element.
        e.definition_number = ++scopes.definition_counter();
        if (!add_or_release(scopes, e)) {
            record_error(em_syntax, current_token(), "ERR197 - Failed to add new local variable '" + name + "' to SEM",
                         ORMECA_SITE);
            return nullptr;
        }
    }

    usage.note_symbol(name, uk_local_variable);
    mark_side_effect();
    // The definition itself yields 0, whatever the variable holds.
    return create_node<literal_node<T>>(T(0));
}

} // namespace ormeca
