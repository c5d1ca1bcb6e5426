#include <cassert>
#include <type_traits>

#include "ormeca/generator/chain_operands.hpp"
#include "ormeca/generator/sf3ext_lookup.hpp"
#include "ormeca/generator/template_ids.hpp"
#include "ormeca/nodes/compound/generic_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/exact_products.hpp"
#include "ormeca/parser/parser.hpp"

// The synthesisers of chains of two binary operators over three variables
// and constants: (t0 o0 t1) o1 t2 (mode 0, the inner node on the left) and
// t0 o0 (t1 o1 t2) (mode 1, on the right). Each becomes one template node,
// or a generic node when its id is no template; with strength reduction two
// divisions share one, and two constants around a variable merge.
namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

struct chain {
    chain_operand t[3];
    operator_code o0 = op_none;
    operator_code o1 = op_none;
};

template <typename Kinds, typename Mode>
bool read_chain(operator_code operation, expression_node<real>* (&branch)[2], chain& c)
{
    if constexpr (std::is_same_v<Mode, mode0>) {
        c.o1 = operation;
        return read_pair<typename Kinds::T0, typename Kinds::T1>(branch[0], c.t[0], c.t[1], c.o0) &&
               read_operand<typename Kinds::T2>(branch[1], c.t[2]);
    } else {
        c.o0 = operation;
        return read_operand<typename Kinds::T0>(branch[0], c.t[0]) &&
               read_pair<typename Kinds::T1, typename Kinds::T2>(branch[1], c.t[1], c.t[2], c.o1);
    }
}

template <typename Mode>
constexpr const char* shape_of = std::is_same_v<Mode, mode0> ? template_shape::three_mode0 : template_shape::three_mode1;

// (t0/t1)/t2 is t0/(t1*t2) and t0/(t1/t2) is (t0*t2)/t1: one division
// instead of two. Where the operands are reordered, the template node is
// that of the new kinds: (a/2)/b is looked up as a/(b*2), kinds vvc.
template <typename Kinds, typename Mode>
expression_node<real>* rewrite_divisions(const sf3_template_map_type& map, const chain& c)
{
    constexpr bool swap12 = std::is_same_v<Mode, mode1> || std::is_same_v<Kinds, vcv>;
    using reordered = std::conditional_t<swap12, kinds3<typename Kinds::T0, typename Kinds::T2, typename Kinds::T1>,
                                         Kinds>;
    const char* id = std::is_same_v<Mode, mode0> ? "t/(t*t)" : "(t*t)/t";
    const chain_operand& second = swap12 ? c.t[2] : c.t[1];
    const chain_operand& third = swap12 ? c.t[1] : c.t[2];
    expression_node<real>* result = nullptr;
    synthesize_sf3ext_by_id<reordered>(map, id, c.t[0].value(), second.value(), third.value(), result);
    return result;
}

// A chain with two constants around one variable whose constants merge at
// compile time into k: the result is k op v (a cov node), or v op k (a voc
// node) for (v o0 c0) o1 c1.
struct merge_row {
    operator_code o0;
    operator_code o1;
    real (*merge)(const real&, const real&);
    bool reversed;  // k = c1 (merge) c0
    operator_code op;
};

constexpr auto k_add = &add_op<real>::apply;
constexpr auto k_sub = &sub_op<real>::apply;
constexpr auto k_mul = &mul_op<real>::apply;
constexpr auto k_div = &div_op<real>::apply;

struct merge_table {
    const merge_row* rows = nullptr;
    std::size_t size = 0;
};

// (c0 o0 v) o1 c1
constexpr merge_row cvc_mode0_rows[] = {
    {op_add, op_add, k_add, false, op_add}, {op_add, op_sub, k_sub, false, op_add},
    {op_sub, op_add, k_add, false, op_sub}, {op_sub, op_sub, k_sub, false, op_sub},
    {op_mul, op_mul, k_mul, false, op_mul}, {op_mul, op_div, k_div, false, op_mul},
    {op_div, op_mul, k_mul, false, op_div}, {op_div, op_div, k_div, false, op_div},
};
// c0 o0 (v o1 c1)
constexpr merge_row cvc_mode1_rows[] = {
    {op_add, op_add, k_add, false, op_add}, {op_add, op_sub, k_sub, false, op_add},
    {op_sub, op_add, k_sub, false, op_sub}, {op_sub, op_sub, k_add, false, op_sub},
    {op_mul, op_mul, k_mul, false, op_mul}, {op_mul, op_div, k_div, false, op_mul},
    {op_div, op_mul, k_div, false, op_div}, {op_div, op_div, k_mul, false, op_div},
};
// c0 o0 (c1 o1 v)
constexpr merge_row ccv_mode1_rows[] = {
    {op_add, op_add, k_add, false, op_add}, {op_add, op_sub, k_add, false, op_sub},
    {op_sub, op_add, k_sub, false, op_sub}, {op_sub, op_sub, k_sub, false, op_add},
    {op_mul, op_mul, k_mul, false, op_mul}, {op_mul, op_div, k_mul, false, op_div},
    {op_div, op_mul, k_div, false, op_div}, {op_div, op_div, k_div, false, op_mul},
};
// (v o0 c0) o1 c1; the powers merge only with integer exponents whose
// product is exact, since (x^c0)^c1 loses the sign of x otherwise:
// ((-2)^62)^0.5 is 2^31.
constexpr merge_row vcc_mode0_rows[] = {
    {op_add, op_add, k_add, false, op_add}, {op_add, op_sub, k_sub, false, op_add},
    {op_sub, op_add, k_sub, true, op_add},  {op_sub, op_sub, k_add, false, op_sub},
    {op_mul, op_mul, k_mul, false, op_mul}, {op_mul, op_div, k_div, false, op_mul},
    {op_div, op_mul, k_div, true, op_mul},  {op_div, op_div, k_mul, false, op_div},
    {op_pow, op_pow, k_mul, false, op_pow},
};

template <typename Kinds, typename Mode>
constexpr merge_table merges_of{};
template <>
constexpr merge_table merges_of<cvc, mode0>{cvc_mode0_rows, std::size(cvc_mode0_rows)};
template <>
constexpr merge_table merges_of<cvc, mode1>{cvc_mode1_rows, std::size(cvc_mode1_rows)};
template <>
constexpr merge_table merges_of<ccv, mode1>{ccv_mode1_rows, std::size(ccv_mode1_rows)};
template <>
constexpr merge_table merges_of<vcc, mode0>{vcc_mode0_rows, std::size(vcc_mode0_rows)};

// Built exactly as the row says, through the node factories and never
// through the two-operand synthesisers: their shortcuts would drop a k of 0
// or 1 and lose the NaN of 0 * inf.
template <typename Kinds, typename Mode>
expression_node<real>* merge_constants(const chain& c)
{
    constexpr merge_table table = merges_of<Kinds, Mode>;
    constexpr int v = !is_constant_operand<typename Kinds::T0> ? 0 : !is_constant_operand<typename Kinds::T1> ? 1 : 2;
    const real& c0 = c.t[v == 0 ? 1 : 0].value();
    const real& c1 = c.t[v == 2 ? 1 : 2].value();
    for (std::size_t i = 0; i < table.size; ++i) {
        const merge_row& row = table.rows[i];
        if (row.o0 != c.o0 || row.o1 != c.o1)
            continue;
        real k;
        if (row.op == op_pow) {
            if (!numeric::exact_integer_product(c0, c1, k))
                return nullptr;
        } else {
            k = row.reversed ? row.merge(c1, c0) : row.merge(c0, c1);
        }
        real& variable = *c.t[v].variable;
        return v == 0 ? create_voc_node(row.op, variable, k) : create_cov_node(row.op, k, variable);
    }
    return nullptr;
}

template <typename Kinds, typename Mode>
expression_node<real>* strength_reduced(const sf3_template_map_type& map, const chain& c)
{
    if constexpr (Kinds::constants < 2) {
        if (c.o0 == op_div && c.o1 == op_div)
            return rewrite_divisions<Kinds, Mode>(map, c);
        return nullptr;
    } else {
        return merge_constants<Kinds, Mode>(c);
    }
}

} // namespace

template <typename Kinds, typename Mode>
generator::node_ptr generator::synthesize_compound(operator_code operation, node_ptr (&branch)[2])
{
    chain c;
    // The key names the kinds; a branch that is not of them is left alone.
    if (!read_chain<Kinds, Mode>(operation, branch, c))
        return nullptr;
    // The operands are out: the inner node and a literal go on every path,
    // a variable stays with its owner.
    release_node(branch[0]);
    release_node(branch[1]);

    if (parser_.settings.strength_reduction_enabled) {
        if (node_ptr reduced = strength_reduced<Kinds, Mode>(parser_.sf3_template_map, c))
            return reduced;
    }
    node_ptr result = nullptr;
    const std::string id = build_template_id<shape_of<Mode>>(c.o0, c.o1);
    if (synthesize_sf3ext_by_id<Kinds>(parser_.sf3_template_map, id, c.t[0].value(), c.t[1].value(), c.t[2].value(),
                                       result))
        return result;
    const auto f0 = parser_.binary_operator_map.find(c.o0);
    const auto f1 = parser_.binary_operator_map.find(c.o1);
    // The map holds every operator the dispatch hands over, so a chain whose
    // branches are gone always gets its node.
    assert(f0 != parser_.binary_operator_map.end() && f1 != parser_.binary_operator_map.end());
    if (f0 == parser_.binary_operator_map.end() || f1 == parser_.binary_operator_map.end())
        return nullptr;
    return create_generic3_node<Kinds, Mode>(c.t[0].value(), c.t[1].value(), c.t[2].value(), f0->second, f1->second);
}

void generator::fill_compound_synthesizers()
{
#define ORMECA_GENERIC3_SYNTHESIZER(kinds, mode) \
    synthesizer_map_[generic3_node<kinds, mode>::class_id_text()] = &generator::synthesize_compound<kinds, mode>;
    ORMECA_GENERIC3_CLASSES(ORMECA_GENERIC3_SYNTHESIZER)
#undef ORMECA_GENERIC3_SYNTHESIZER
}

} // namespace ormeca::details
