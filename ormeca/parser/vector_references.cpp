/*
 * Resolves a vector's name and parses what may follow it: nothing for the whole vector, [] for its
 * size, or [index] for one element. Local vectors are looked up before those of the symbol tables,
 * so a local one hides a table vector of the same name. The same index parsing and range check
 * also serve a vector expression in parentheses that is indexed afterwards, as in (a + b)[i]. On
 * failure the caller gets a null node.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

vector_holder<real>* parser<real>::local_vector_holder(const std::string& name)
{
    // The element found is checked again for activity, kind and name, so a local scalar of this
    // name gives null.
    const scope_element<T>& local = scopes.find_active_scope_element(name, scope_none);
    return local.active && local.kind == sek_vector && iequal(local.name, name) ? local.vec_holder : nullptr;
}

parser<real>::node_ptr parser<real>::parse_vector_reference()
{
    // A copy, since the current token changes once parsing moves on and later messages still need
    // the name.
    const std::string name = current_token().text;
    vector_holder<T>* holder = local_vector_holder(name);
    const auto not_a_vector = [&]() -> node_ptr {
        record_error(em_syntax, current_token(), "ERR123 - Symbol '" + name + " not a vector", ORMECA_SITE);
        return nullptr;
    };
    if (!holder) {
        if (!table_symbol_name(name))
            return not_a_vector();
        // The first valid table that has the name decides; later ones are not searched.
        for (const auto& table : symbol_tables) {
            if (!table.valid())
                continue;
            vector_slot<T>* slot = table.data()->vectors.get(name);
            if (!slot)
                continue;
            holder = slot;
            resolved_vectors_.hold(slot);
            // Either the table or the vector alone can make the storage immutable. The range is
            // half-open: data + size is the first address past it.
            if (table.mutability() == tm_immutable || slot->immutable())
                record_immutable_symbol(current_token(), {holder->data(), holder->data() + holder->size()});
            break;
        }
        if (!holder)
            return not_a_vector();
    }

    advance_token();
    if (!token_matches_kind(token_kind::open_square, 1))
        return create_node<vector_node<T>>(holder);
    // Has to be tested before an index is parsed, as an empty index would fail there.
    if (token_matches_kind(token_kind::close_square, 1)) {
        // The size of a fixed vector is known now.
        if (holder->rebaseable())
            return create_node<vector_size_node<T>>(holder);
        return create_node<literal_node<T>>(T(static_cast<unsigned long>(holder->size())));
    }
    node_ptr index = parse_vector_index(name);
    if (!index)
        return nullptr;
    return check_vector_index(name, *holder, create_node<vector_node<T>>(holder), index);
}

// Expects '[' to be consumed already and consumes the matching ']', so both callers go on right
// behind it.
parser<real>::node_ptr parser<real>::parse_vector_index(const std::string& name)
{
    node_ptr index = parse_by_precedence(0);
    if (!index) {
        record_error(em_syntax, current_token(), "ERR121 - Failed to parse index for vector: '" + name + "'",
                     ORMECA_SITE);
        return nullptr;
    }
    if (token_matches_kind(token_kind::close_square, 1))
        return index;
    record_error(em_syntax, current_token(), "ERR122 - Expected ']' for index of vector: '" + name + "'", ORMECA_SITE);
    return nullptr;
}

parser<real>::node_ptr parser<real>::check_vector_index(const std::string& name, vector_holder<T>& holder,
                                                        node_ptr vector, node_ptr index)
{
    // A finite constant is checked here; one that is not finite is the
    // generator's to refuse.
    if (is_constant_node(index)) {
        // For five elements, v[7] is refused during parsing, while v[i] with a variable i passes
        // on to the generator.
        const constant_index i(index->evaluate());
        if (i.finite && !i.within(holder.size())) {
            record_error(em_syntax, current_token(),
                         "ERR124 - Index of " + i.text + " out of range for vector '" + name + "' of size " +
                             std::to_string(holder.size()),
                         ORMECA_SITE);
            return nullptr;
        }
    }
    return generator_.vector_element(name, &holder, vector, index);
}

// node is both input and result: left as it is when no index follows, replaced by the element's
// node, or set to null on failure.
void parser<real>::index_bracketed_vector(node_ptr& node)
{
    if (!errors_.empty() || !is_vector_valued_node(node))
        return;
    switch (current_token().kind) {
    case token_kind::star:
        // Undoes the product put between ")" and "[" by the bracket check.
        if (!settings.commutative_check_enabled || peek_next_token().kind != token_kind::open_square)
            return;
        // Passes '*' and '['; the peek above leaves a real product such as (a) * b alone.
        advance_token();
        advance_token();
        break;
    case token_kind::close_paren:
        if (peek_next_token().kind != token_kind::open_square)
            return;
        // Passes ')' and '[' together, so here too the parser ends up at the start of the index.
        advance_token();
        advance_token();
        break;
    case token_kind::open_square:
        advance_token();
        break;
    default:
        return;
    }
    // A null node tells the caller that the indexing failed.
    vector_node<T>* result = operand_vector_of(node);
    if (!result) {
        node = nullptr;
        return;
    }
    // A result over a local vector's own storage is named by it in messages.
    const scope_element<T>* local = scopes.active_vector_over(result->result_store().data());
    // Other results, such as that of a + b, have no local name, so messages use a fixed one.
    const std::string name = local ? local->name : "neo-vector";
    node_ptr index = parse_vector_index(name);
    if (!index) {
        node = nullptr;
        return;
    }
    // The whole expression is handed on as the vector operand, while the size to check against
    // comes from its result's holder.
    node = check_vector_index(name, result->holder(), node, index);
}

} // namespace ormeca
