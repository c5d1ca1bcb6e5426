/*
 * Turns a local vector definition, from the '[' after its name to its end, into the node that
 * fills the vector's storage when evaluated. The size is folded to a constant during parsing and
 * checked against two limits. The storage is then either taken up from an inactive element of the
 * same name and size, or allocated and registered at the current scope depth. Only after that is
 * the initialiser read, so its component nodes can be bound to storage that already exists. A
 * failure at any step yields a null node.
 */
#include "ormeca/parser/parser.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/vectors/vector_init_nodes.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"
#include "ormeca/numeric/precision_scope.hpp"
#include "ormeca/numeric/truncated_integers.hpp"
#include "ormeca/parser/local_elements.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// The most a definition may ask for, values and digits together; it also
// keeps every element count far below 2^31.
constexpr std::size_t vector_storage_limit = std::size_t{1} << 30;

// The shape found after ':=', chosen while parsing and switched on once at the end; none means the
// definition stopped after its size.
enum class initialiser_form { none, null_value, bracket, brace, vector_expression };

// The size's value truncated toward zero, saturating at 64 bits, NaN 0: what
// ERR158 prints of a refused size.
int size_text_value(const real& v)
{
    // The cast keeps the low 32 bits of the 64-bit value: -3 prints as -3, while infinity
    // saturates to 2^63 - 1, whose low half is all ones, and prints as -1.
    return static_cast<int>(static_cast<std::uint32_t>(numeric::truncated_long(v)));
}

// A size is an integer, not a value of the working precision: its
// expression is read and folded at no fewer bits than every size below 2^64
// needs, so 5 stays 5 at 2 bits and 3.5 stays no integer.
constexpr mpfr_prec_t size_bits = 64;

// The initialisation node of the bracket forms: [c] and [e], and the four
// iotas [a : b] by which of a and b are constants.
expression_node<real>* bracket_initialiser(real* base, std::size_t n, const std::vector<expression_node<real>*>& list)
{
    // One entry means a single value and two mean an iota; the caller has parsed one or the other,
    // so list[0] exists.
    const bool c0 = is_constant_node(list[0]);
    if (list.size() == 1) {
        if (!c0)
            return create_node<vector_init_single_value_node<real>>(base, n, list);
        // A constant can be evaluated during parsing, so zero gets a node of its own; a variable
        // that merely holds zero has left by the branch above.
        if (numeric::is_zero(list[0]->evaluate()))
            return create_node<vector_init_zero_value_node<real>>(base, n, list);
        return create_node<vector_init_single_constvalue_node<real>>(base, n, list);
    }
    const bool c1 = is_constant_node(list[1]);
    if (c0 && c1)
        return create_node<vector_init_iota_constconst_node<real>>(base, n, list);
    if (c0)
        return create_node<vector_init_iota_constnconst_node<real>>(base, n, list);
    if (c1)
        return create_node<vector_init_iota_nconstconst_node<real>>(base, n, list);
    return create_node<vector_init_iota_nconstnconst_node<real>>(base, n, list);
}

} // namespace

parser<real>::node_ptr parser<real>::parse_define_vector_statement(const std::string& name)
{
    // Reports at the token where parsing stands and returns null, so a failing step can return its
    // result directly.
    const auto fail = [&](const std::string& diagnostic) -> node_ptr {
        record_error(em_syntax, current_token(), diagnostic, ORMECA_SITE);
        return nullptr;
    };
    if (!token_matches_kind(token_kind::open_square, 1))
        return fail("ERR155 - Expected '[' as part of vector size definition");

    // Declared outside the block because the value outlives the precision scope, which has to end
    // before the initialiser is parsed.
    T v;
    {
        // max only ever raises the precision: a default of 2 bits becomes 64, one of 200 stays
        // 200.
        numeric::precision_scope exact_size(std::max(mpfr_get_default_prec(), size_bits));
        node_ptr size_node = parse_by_precedence(0);
        if (!size_node)
            return fail("ERR156 - Failed to determine size of vector '" + name + "'");
        if (!is_constant_node(size_node)) {
            // A fixed vector a can size another one, since a[] parses to a literal; for a
            // rebaseable a it parses to a size node, which is no constant and gets its own
            // message.
            const bool resizable = size_node->node_type() == nk_vector_size;
            return fail(std::string("ERR157 - ") +
                        (resizable ? "Rebasable/Resizable vector cannot be used to define the size of vector"
                                   : "Expected a constant literal number as size of vector") +
                        " '" + name + "'");
        }
        // The value has to be read before the node is released.
        v = size_node->evaluate();
        release_node(size_node);
    }
    // A fraction differs from its truncation, as 3.5 does from 3; infinity equals its own and is
    // stopped by the limit test instead.
    const T whole = trunc(v);
    const std::size_t limit = settings.max_local_vector_size;
    // NaN fails every one of these tests.
    if (!(v > 0) || !(v == whole) || !(whole <= T(static_cast<unsigned long>(limit), size_bits)))
        return fail("ERR158 - Invalid vector size. Must be an integer in the range [0," +
                    int_to_text(static_cast<int>(static_cast<std::uint32_t>(limit))) +
                    "], size: " + int_to_text(size_text_value(v)));
    // Exact by now: whole is a positive integer no larger than limit, which is itself a
    // std::size_t.
    const std::size_t n = static_cast<std::size_t>(numeric::truncated_unsigned(whole));
    // A count within the limit can still need too much memory: 2^20 elements may take 1024 bytes
    // each on average, 2^24 elements only 64.
    if (vector_storage_bytes(n) > vector_storage_limit)
        return fail("ERR158 - Vector '" + name + "' of " + std::to_string(n) +
                    " elements exceeds the storage limit of " + std::to_string(vector_storage_limit) + " bytes");

    // An inactive vector of the same name and size is taken up again, with
    // what its storage holds.
    vector_holder<T>* holder = nullptr;
    // The lookup returns a reference even when it finds nothing, so the name comparison decides
    // whether there was a match.
    const scope_element<T>& found = scopes.find_scope_element(name, scope_none);
    if (found.name == name) {
        if (found.active)
            return fail("ERR159 - Illegal redefinition of local vector: '" + name + "'");
        // The size is compared first, so an element of another size is not reactivated and a fresh
        // one is added below; the same happens when reactivation is refused.
        if (found.size == n && reactivate_element(scopes, found, name, sek_vector))
            holder = found.vec_holder;
    }
    if (!holder) {
        scope_element<T> e = new_scope_element<T>(name, scope_depth, sek_vector);
        e.size = n;
        T* data = allocate_vector_elements<T>(n);
        // Until the holder exists, nothing but this function knows the storage, so it has to be
        // freed here when new throws.
        try {
            e.vec_holder = new vector_holder<T>(data, n);
        } catch (...) {
            delete[] data;
            throw;
        }
        e.data = data;
        // By now the element carries both the holder and the storage, so a refusal needs no
        // clean-up here.
        if (!add_or_release(scopes, e))
            return fail("ERR160 - Failed to add new local vector '" + name + "' to SEM");
        holder = e.vec_holder;
    }
    // New and reactivated vectors both pass here, so either counts as a side effect and as a use
    // of the name.
    mark_side_effect();
    usage.note_symbol(name, uk_local_vector);
    // From here on the element stays registered; a failed compile frees it.
    if (!token_matches_kind(token_kind::close_square, 1))
        return fail("ERR161 - Expected ']' as part of vector size definition");

    std::vector<node_ptr> list;
    node_ptr source = nullptr;
    initialiser_form form = initialiser_form::none;
    if (!consume_statement_end()) {
        if (!token_matches_kind(token_kind::assign, 1))
            return fail("ERR162 - Expected ':=' as part of vector definition");
        // A bracket test that fails does not move on, so the symbol branches below still start at
        // this token.
        const token t = current_token();
        if (token_matches_kind(token_kind::open_square, 1)) {
            form = initialiser_form::bracket;
            node_ptr first = parse_by_precedence(0);
            if (!first)
                return fail("ERR163 - Failed to parse first component of vector initialiser for vector: " + name);
            list.push_back(first);
            if (token_matches_kind(token_kind::colon, 1)) {
                node_ptr second = parse_by_precedence(0);
                if (!second)
                    return fail("ERR164 - Failed to parse second component of vector initialiser for vector: " +
                                name);
                list.push_back(second);
            }
            if (!token_matches_kind(token_kind::close_square, 1))
                return fail("ERR165 - Expected ']' to close single value vector initialiser");
        } else if (token_matches_kind(token_kind::open_brace, 1)) {
            form = initialiser_form::brace;
            // A "," before the closing "}" is accepted; a missing one is
            // reported only right before it.
            while (!token_matches_kind(token_kind::close_brace, 1)) {
                node_ptr e = parse_by_precedence(0);
                if (!e)
                    return fail("ERR167 - Expected '{' as part of vector initialiser list");
                list.push_back(e);
                if (token_matches_kind(token_kind::close_brace, 1))
                    break;
                // Peeked before the comma is matched, since a match moves on. In {1 2} the loop
                // stands at 2 with '}' next and reports; in {1, } the comma matches and the loop
                // ends at the brace.
                const token_kind after = peek_next_token().kind;
                const bool comma = token_matches_kind(token_kind::comma, 1);
                if (!comma && after == token_kind::close_brace)
                    return fail("ERR168 - Expected ',' between vector initialisers");
            }
        } else if (t.kind == token_kind::symbol && (local_vector_holder(t.text) || find_vector_in_tables(t.text))) {
            // Covers an expression that begins with a vector's name, such as a + 1, as well as the
            // bare name. A local vector hides a table vector of the same name, so only the latter
            // is noted here.
            form = initialiser_form::vector_expression;
            if (!local_vector_holder(t.text))
                usage.note_symbol(t.text, uk_vector);
            source = parse_by_precedence(0);
            if (!source)
                return nullptr;
        } else if (t.kind == token_kind::symbol && iequal(t.text, "null")) {
            // Tested after the vector names, so a vector called null would be read as a vector.
            form = initialiser_form::null_value;
            advance_token();
        } else {
            return fail("ERR166 - Expected '{' as part of vector initialiser list");
        }
        // A closing bracket also ends the definition and is left for the enclosing construct to
        // match, so no ';' is needed before it.
        if (!is_current(token_kind::close_paren) && !is_current(token_kind::close_square) &&
            !is_current(token_kind::close_brace)) {
            if (!consume_statement_end())
                return fail("ERR169 - Expected ';' at end of vector definition");
        }
    }
    // The bracket form is exempt because its entries are parameters, not elements: [0 : 1] has two
    // entries and is valid for a vector of size 1.
    if (form != initialiser_form::bracket && list.size() > n)
        return fail("ERR170 - Initialiser list larger than the number of elements in the vector: '" + name + "'");

    // Taken from the holder, which is set for new and reused storage alike.
    T* base = holder->data();
    node_ptr node = nullptr;
    switch (form) {
    case initialiser_form::none:
    case initialiser_form::brace:
        // Without an initialiser the list is empty; {1, 2} for five elements passes two nodes, and
        // n tells the node how many elements there are.
        node = create_node<vector_initialisation_node<T>>(base, n, list, false);
        break;
    case initialiser_form::bracket:
        node = bracket_initialiser(base, n, list);
        break;
    case initialiser_form::null_value:
        // The vector keeps what its storage holds.
        node = create_node<literal_node<T>>(T(0));
        break;
    case initialiser_form::vector_expression: {
        // Built as an ordinary assignment with the new vector on the left, so the generator
        // decides which right-hand sides it can take.
        node_ptr branch[2] = {create_node<vector_node<T>>(holder), source};
        node = generator_.synthesize_binary_operation(op_assign, branch);
        break;
    }
    }
    if (!node || !node->is_valid()) {
        record_error(em_synthesis, current_token(), "ERR171 - Failed to generate initialisation node for vector: " + name,
                     ORMECA_SITE);
        return nullptr;
    }
    return node;
}

} // namespace ormeca
