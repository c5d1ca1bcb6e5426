/*
 * Turns a local string definition into an assignment of the initialiser to a string variable node.
 * The scope manager is first asked for an ended string of that name to take up again; failing
 * that, new storage and a node over it are registered as a new element.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/strings/stringvar_node.hpp"
#include "ormeca/parser/local_elements.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

parser<real>::node_ptr parser<real>::parse_define_string_statement(const std::string& name, node_ptr initialiser)
{
    node_ptr target = nullptr;
    const scope_element<T>& found = scopes.find_scope_element(name, scope_none);
    if (found.name == name) {
        if (found.active) {
            record_error(em_syntax, current_token(), "ERR172 - Illegal redefinition of local variable: '" + name + "'",
                         ORMECA_SITE);
            return nullptr;
        }
        // An earlier string of this name whose scope has ended: its storage
        // is taken up again.
        if (reactivate_element(scopes, found, name, sek_string))
            target = found.str_node;
    }
    if (!target) {
        scope_element<T> e = new_scope_element<T>(name, scope_depth, sek_string);
        auto* storage = new std::string();
        try {
            e.str_node = create_node<stringvar_node<T>>(*storage);
        } catch (...) {
            // No element holds the string until e.data is set below, so it has to be freed here.
            delete storage;
            throw;
        }
        e.data = storage;
        if (!add_or_release(scopes, e)) {
            record_error(em_syntax, current_token(),
                         "ERR173 - Failed to add new local string variable '" + name + "' to SEM", ORMECA_SITE);
            return nullptr;
        }
        target = e.str_node;
    }

    usage.note_symbol(name, uk_local_string);
    // simplify_sequence releases earlier statements of a sequence that have no side effect, so
    // without this mark a definition followed by other statements could lose its assignment.
    mark_side_effect();
    node_ptr branch[2] = {target, initialiser};
    return generator_.synthesize_binary_operation(op_assign, branch);
}

} // namespace ormeca
