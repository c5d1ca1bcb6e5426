/*
 * Decides what a symbol token means and returns the node for it. parse_symbol_operand tries the
 * built-in words first and passes the rest to parse_table_symbol, which searches table variables,
 * local definitions, strings, functions and vectors in that order. A name found nowhere may go to
 * the embedder's resolver through resolve_unknown_symbol, which defines it in the first valid
 * table and repeats the table lookup once. Throughout, the name remains the current token until
 * the branch that accepts it consumes it.
 */
#include "ormeca/parser/parser.hpp"

#include <cctype>

#include "ormeca/nodes/leaf_nodes.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// "$", "f" in either case, two decimal digits.
bool is_special_function_name(const std::string& name)
{
    // "$f07" and "$F07" pass, "$f7" fails on its length. The casts matter because isdigit is
    // undefined for negative char values.
    return name.size() == 4 && name[0] == '$' && (name[1] == 'f' || name[1] == 'F') &&
           std::isdigit(static_cast<unsigned char>(name[2])) && std::isdigit(static_cast<unsigned char>(name[3]));
}

} // namespace

parser<real>::node_ptr parser<real>::literal_copy(const T& value) { return create_node<literal_node<T>>(value); }

parser<real>::node_ptr parser<real>::parse_symbol_operand()
{
    const std::string name = current_token().text;
    // The token is compared without regard to case, but the disabled set is asked for the
    // lower-case word, so an entry "while" also disables WHILE. A disabled word is not refused
    // here; it falls through to the table lookup like an ordinary name.
    const auto control_allowed = [&](const char* word) {
        return iequal(name, word) &&
               (settings.disabled_control_structures.empty() || !settings.disabled_control_structures.count(word));
    };

    if (is_vararg_name(name))
        return parse_vararg_call();
    if (iequal(name, "not"))
        return parse_not_call();
    // The length range is a cheap filter ahead of the two lookups. A disabled function skips this
    // branch, which lets a table supply its own under the same name.
    if (name.size() >= 3 && name.size() <= 9 && !settings.disabled_functions.count(name) &&
        base_operation_map.count(name))
        return parse_builtin_call();
    if (control_allowed("if"))
        return parse_if_statement();
    if (control_allowed("switch"))
        return parse_switch_statement();
    if (control_allowed("while"))
        return parse_while_loop();
    if (control_allowed("repeat"))
        return parse_repeat_until_loop();
    if (control_allowed("for"))
        return parse_for_loop();
    if (is_special_function_name(name))
        return parse_special_call();
    if (iequal(name, "null")) {
        advance_token();
        return create_node<null_node<T>>();
    }
    if (iequal(name, "break"))
        return parse_break_statement();
    if (iequal(name, "continue"))
        return parse_continue_statement();
    if (iequal(name, "var"))
        return parse_define_var_statement();
    if (iequal(name, "const"))
        return parse_define_constvar_statement();
    if (iequal(name, "swap"))
        return parse_swap_statement();
    if (control_allowed("return"))
        return parse_return_statement();
    if (iequal(name, "assert"))
        return parse_assert_statement();

    // Local scopes are enough to go on: a text can use its own definitions with no valid table at
    // all.
    if (any_symbol_table_valid() || !scopes.empty())
        return parse_table_symbol();
    return refuse_without_table(name);
}

parser<real>::node_ptr parser<real>::refuse_without_table(const std::string& name)
{
    record_error(em_symbol, current_token(),
                 "ERR233 - Unknown variable or function encountered. Symbol table(s) is either invalid or does not "
                 "contain symbol: '" + name + "'",
                 ORMECA_SITE);
    return nullptr;
}

// Call it while the variable is still the current token, since it looks at the token that follows.
// The caller gives up on false, and the error has then been recorded.
bool parser<real>::check_variable_bracket(const std::string& name)
{
    const token_kind next = peek_next_token().kind;
    if (next != token_kind::open_paren && next != token_kind::open_square && next != token_kind::open_brace)
        return true;
    if (settings.commutative_check_enabled) {
        // «x(y)» reads as «x*(y)».
        insert_token_before_current(token_kind::star);
        return true;
    }
    record_error(em_syntax, current_token(), "ERR222 - Invalid sequence of variable '" + name + "' and bracket",
                 ORMECA_SITE);
    return false;
}

void parser<real>::record_if_immutable(const std::string& name, variable_slot<T>* slot)
{
    // Tables are matched by slot address, not by name alone, because several tables may hold the
    // same name. The search ends at the table that owns the slot, whether or not anything is
    // recorded.
    for (const auto& table : symbol_tables) {
        if (table.valid() && table.variable_slot(name) == slot) {
            if (table.mutability() == tm_immutable || slot->immutable()) {
                // The range is half open and covers exactly one value, the variable's own storage.
                const T& v = slot->value();
                record_immutable_symbol(current_token(), {&v, &v + 1});
            }
            return;
        }
    }
}

// Pass false for resolver_allowed when repeating the lookup after a resolution; it stops the
// method from asking the resolver again.
parser<real>::node_ptr parser<real>::parse_table_symbol(bool resolver_allowed)
{
    const std::string name = current_token().text;

    // Table variables; a name some table marks constant is a copy of its value.
    if (variable_slot<T>* slot = variable_slot_in_tables(name)) {
        node_ptr result = nullptr;
        if (is_constant_in_tables(name)) {
            // A literal holds its own copy of the value, so the tree does not refer to the slot
            // and no share is needed. Later changes to the table value don't reach it.
            result = literal_copy(slot->value());
        } else {
            result = slot->node();
            resolved_variables_.hold(slot);
            record_if_immutable(name, slot);
        }
        if (!check_variable_bracket(name))
            return nullptr;
        usage.note_symbol(name, uk_variable);
        advance_token();
        return result;
    }

    // Local definitions of the text.
    const scope_element<T>& local = scopes.find_active_scope_element(name, scope_none);
    // The lookup returns a reference even when nothing matches, so the active flag and the name
    // decide whether it found something.
    if (local.active && iequal(local.name, name)) {
        if (local.kind == sek_constant || local.kind == sek_variable) {
            usage.note_symbol(name, uk_local_variable);
            if (!check_variable_bracket(name))
                return nullptr;
            advance_token();
            // A local variable gives its shared node, so assignments to it are seen. A local
            // constant is evaluated now and becomes a literal.
            return local.kind == sek_variable ? local.var_node : literal_copy(local.var_node->evaluate());
        }
        // Strings and vectors are handed over with the name still current, because their parsers
        // read it themselves.
        if (local.kind == sek_string)
            return parse_string_symbol();
        if (local.kind == sek_vector)
            return parse_vector_reference();
    }

    for (const auto& table : symbol_tables)
        if (!name.empty() && table.valid() && table.data()->strings.contains(name))
            return parse_string_symbol();
    // Registered functions and vectors come with their own parsers.
    if (!symbol_tables.empty() && is_well_formed_name(name)) {
        // Each store in turn; within a store the first table that holds the name decides.
        const auto first_in = [&](auto store) -> decltype((symbol_tables.front().data()->*store).get(name)) {
            for (const auto& table : symbol_tables)
                if (table.valid())
                    if (auto* f = (table.data()->*store).get(name))
                        return f;
            return nullptr;
        };
        // Adds an error that names the function when its call parser returns null, and passes the
        // node through unchanged.
        const auto called = [&](node_ptr node, const char* error_prefix) -> node_ptr {
            if (!node)
                record_error(em_syntax, current_token(), error_prefix + name + "'", ORMECA_SITE);
            return node;
        };
        using data = symbol_table_data<T>;
        if (ifunction<T>* f = first_in(&data::functions)) {
            usage.note_symbol(name, uk_function);
            return called(parse_fixed_arity_call(f, name), "ERR224 - Failed to generate node for function: '");
        }
        if (ivararg_function<T>* f = first_in(&data::vararg_functions)) {
            usage.note_symbol(name, uk_function);
            return called(parse_vararg_function_call(f, name), "ERR225 - Failed to generate node for vararg function: '");
        }
        if (igeneric_function<T>* f = first_in(&data::generic_functions)) {
            usage.note_symbol(name, uk_function);
            return called(parse_generic_function_call(f, name), "ERR226 - Failed to generate node for generic function: '");
        }
        if (igeneric_function<T>* f = first_in(&data::string_functions)) {
            usage.note_symbol(name, uk_function);
            return called(parse_string_function_call(f, name), "ERR227 - Failed to generate node for string function: '");
        }
        if (igeneric_function<T>* f = first_in(&data::overload_functions)) {
            usage.note_symbol(name, uk_function);
            return called(parse_overload_function_call(f, name),
                          "ERR228 - Failed to generate node for overload function: '");
        }
    }
    // Reached after the function stores, so a function hides a vector of the same name.
    if (find_vector_in_tables(name)) {
        usage.note_symbol(name, uk_vector);
        return parse_vector_reference();
    }

    // A reserved word that no table or scope defines is an error, except for a disabled base
    // function. With "sin" disabled, the name goes on to the resolver or to ERR232 as an undefined
    // symbol.
    if (is_reserved_symbol(name) && !(settings.disabled_functions.count(name) && is_base_function_name(name))) {
        record_error(em_syntax, current_token(), "ERR229 - Invalid use of reserved symbol '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }

    // The lookup that follows a resolution asks no more: a resolver that
    // answers yes without defining the name is then refused once.
    if (!resolver_allowed)
        return nullptr;
    if (unknown_symbol_resolution && symbol_resolver &&
        !(settings.reserved_symbols_unresolvable && is_reserved_symbol(name)))
        return resolve_unknown_symbol(name);

    record_error(em_syntax, current_token(), "ERR232 - Undefined symbol: '" + name + "'", ORMECA_SITE);
    return nullptr;
}

parser<real>::node_ptr parser<real>::resolve_unknown_symbol(const std::string& name)
{
    std::string error_text;
    // Captures error_text by reference, so it sees what the resolver wrote before the error is
    // recorded. With "no column" written there, the message ends in "'y' - no column".
    const auto with_reason = [&](const std::string& text) {
        return error_text.empty() ? text : text + " - " + error_text;
    };
    // With locals but no valid table there is nothing to resolve into.
    symbol_table<T>* const first = first_valid_table();
    if (!first)
        return refuse_without_table(name);

    if (symbol_resolver->mode == unknown_symbol_resolver::extended_mode) {
        // In this mode the resolver fills the table itself and may define any kind of symbol. The
        // name is still the current token, so the ordinary lookup can be repeated; if that gives
        // no node, the resolution counts as failed.
        if (ask_hook([&] { return symbol_resolver->resolve_into_table(name, *first, error_text); }))
            if (node_ptr node = parse_table_symbol(false))
                return node;
        record_error(em_symbol, current_token(), with_reason("ERR231 - Failed to resolve symbol: '" + name + "'"),
                     ORMECA_SITE);
        return nullptr;
    }
    if (symbol_resolver->mode != unknown_symbol_resolver::default_mode)
        return nullptr;

    T value(0);
    // The kind starts as unknown, so a resolver that answers yes without setting it defines
    // nothing and ends in ERR230.
    int kind = unknown_symbol_resolver::unknown_kind;
    bool defined = false;
    if (ask_hook([&] { return symbol_resolver->resolve_symbol(name, kind, value, error_text); })) {
        if (kind == unknown_symbol_resolver::variable_kind)
            defined = first->define_variable(name, value);
        else if (kind == unknown_symbol_resolver::constant_kind)
            defined = first->define_constant(name, value);
    }
    // The new table entry is then read like any other.
    if (defined && variable_slot_in_tables(name))
        return parse_table_symbol(false);
    record_error(em_symbol, current_token(), with_reason("ERR230 - Failed to create variable: '" + name + "'"),
                 ORMECA_SITE);
    return nullptr;
}

} // namespace ormeca
