#include <string>

#include "ormeca/generator/compound4_synthesis.hpp"
#include "ormeca/generator/sf3ext_lookup.hpp"
#include "ormeca/generator/template_ids.hpp"
#include "ormeca/numeric/binary_operators.hpp"

// (t0 o0 t1) o1 (t2 o2 t3) from two pairs (vov, cov, voc). With strength
// reduction, chains of divisions keep one division and two constants merge
// at compile time; either way a node over every variable is built, never a
// literal, so that inf * 0 stays NaN.
namespace ormeca::details::compound4 {

namespace {

template <typename Kinds, std::size_t I>
using operand_type =
    std::tuple_element_t<I, std::tuple<typename Kinds::T0, typename Kinds::T1, typename Kinds::T2, typename Kinds::T3>>;

// The kinds of the operands taken in the order P0..P3.
template <typename Kinds, std::size_t P0, std::size_t P1, std::size_t P2, std::size_t P3>
using reordered = kinds4<operand_type<Kinds, P0>, operand_type<Kinds, P1>, operand_type<Kinds, P2>,
                         operand_type<Kinds, P3>>;

using sf4_lookup = bool (*)(const sf4_template_map_type&, const std::string&, const chain4&,
                            generator::node_ptr&);

template <typename Kinds, std::size_t P0, std::size_t P1, std::size_t P2, std::size_t P3>
bool lookup_reordered(const sf4_template_map_type& map, const std::string& id, const chain4& c,
                      generator::node_ptr& result)
{
    return synthesize_sf4ext_by_id<reordered<Kinds, P0, P1, P2, P3>>(map, id, c.t[P0].value(), c.t[P1].value(),
                                                                     c.t[P2].value(), c.t[P3].value(), result);
}

// One division where the chain has two or three: (a/b)*(c/d) is
// (a*c)/(b*d). The node is that of the reordered operands' kinds.
struct division_rewrite {
    operator_code o0, o1, o2;
    const char* id;
    bool without_constants_only;
    sf4_lookup lookup;
};

template <typename Kinds>
constexpr division_rewrite division_rewrites[] = {
    {op_div, op_mul, op_div, "(t*t)/(t*t)", false, &lookup_reordered<Kinds, 0, 2, 1, 3>},
    {op_div, op_div, op_div, "(t*t)/(t*t)", false, &lookup_reordered<Kinds, 0, 3, 1, 2>},
    {op_add, op_div, op_div, "(t+t)*(t/t)", true, &lookup_reordered<Kinds, 0, 1, 3, 2>},
    {op_sub, op_div, op_div, "(t-t)*(t/t)", true, &lookup_reordered<Kinds, 0, 1, 3, 2>},
    {op_mul, op_div, op_div, "((t*t)*t)/t", true, &lookup_reordered<Kinds, 0, 1, 3, 2>},
};

template <typename Kinds>
generator::node_ptr rewrite_divisions(const parser<real>& p, const chain4& c)
{
    for (const division_rewrite& row : division_rewrites<Kinds>) {
        if (row.o0 != c.o[0] || row.o1 != c.o[1] || row.o2 != c.o[2])
            continue;
        if (row.without_constants_only && Kinds::constants != 0)
            return nullptr;
        generator::node_ptr result = nullptr;
        row.lookup(p.sf4_template_map, row.id, c, result);
        return result;
    }
    return nullptr;
}

// The merged constant k of two constants c0 and c1 (in operand order), at
// the larger of their precisions; a 1 is made at the default precision, so
// 1/(c0*c1) has at least that.
enum class merged { c0_plus_c1, c0_minus_c1, c1_minus_c0, c0_times_c1, c0_over_c1, c1_over_c0, one_over_c0c1,
                    one_over_c0, c0_if_equal };

// Where k goes, with the variables x and y (in operand order): a
// three-operand template of kinds cvv or vvc, or one of four operands.
enum class merged_form { k_x_y, k_y_x, x_y_k, x_k_y_c1 };

struct merge_row {
    operator_code o0, o1, o2;
    merged k;
    const char* id;
    merged_form form;
};

constexpr operator_code A = op_add, S = op_sub, M = op_mul, D = op_div;

// The rows every two-constant kinds shares.
#define ORMECA_COMMON_MERGES                                                        \
    {A, A, A, merged::c0_plus_c1, "(t+t)+t", merged_form::k_x_y},                   \
        {A, S, A, merged::c0_minus_c1, "(t+t)-t", merged_form::k_x_y},              \
        {M, M, M, merged::c0_times_c1, "(t*t)*t", merged_form::k_x_y},              \
        {M, D, M, merged::c0_over_c1, "(t*t)/t", merged_form::k_x_y},               \
        {M, A, M, merged::c0_if_equal, "t*(t+t)", merged_form::k_x_y},              \
        {M, S, M, merged::c0_if_equal, "t*(t-t)", merged_form::k_x_y}

// (c0 o0 x) o1 (c1 o2 y)
constexpr merge_row cvcv_merges[] = {
    ORMECA_COMMON_MERGES,
    {S, S, S, merged::c0_minus_c1, "(t-t)+t", merged_form::k_x_y},
    {D, M, D, merged::c0_times_c1, "t/(t*t)", merged_form::k_x_y},
    {D, D, D, merged::c0_over_c1, "(t*t)/t", merged_form::k_y_x},
    {M, D, D, merged::c0_over_c1, "t*(t*t)", merged_form::k_x_y},
    {D, D, M, merged::c0_over_c1, "t/(t*t)", merged_form::k_x_y},
};
// (x o0 c0) o1 (y o2 c1)
constexpr merge_row vcvc_merges[] = {
    ORMECA_COMMON_MERGES,
    {S, S, S, merged::c1_minus_c0, "(t+t)-t", merged_form::k_x_y},
    {D, M, D, merged::one_over_c0c1, "(t*t)*t", merged_form::k_x_y},
    {D, D, D, merged::c1_over_c0, "(t*t)/t", merged_form::k_x_y},
    {M, D, D, merged::c0_times_c1, "t*(t/t)", merged_form::k_x_y},
    {D, D, M, merged::one_over_c0c1, "t*(t/t)", merged_form::k_x_y},
    {D, M, A, merged::one_over_c0, "(t*t)*(t+t)", merged_form::x_k_y_c1},
    {D, M, S, merged::one_over_c0, "(t*t)*(t-t)", merged_form::x_k_y_c1},
    {D, A, D, merged::c0_if_equal, "(t+t)/t", merged_form::x_y_k},
    {D, S, D, merged::c0_if_equal, "(t-t)/t", merged_form::x_y_k},
};
// (c0 o0 x) o1 (y o2 c1)
constexpr merge_row cvvc_merges[] = {
    ORMECA_COMMON_MERGES,
    {S, S, S, merged::c0_plus_c1, "t-(t+t)", merged_form::k_x_y},
    {D, M, D, merged::c0_over_c1, "t*(t/t)", merged_form::k_y_x},
    {D, D, D, merged::c0_times_c1, "t/(t*t)", merged_form::k_x_y},
    {M, D, D, merged::c0_times_c1, "(t*t)/t", merged_form::k_x_y},
    {D, D, M, merged::c0_over_c1, "t/(t*t)", merged_form::k_x_y},
};
// (x o0 c0) o1 (c1 o2 y)
constexpr merge_row vccv_merges[] = {
    ORMECA_COMMON_MERGES,
    {S, S, S, merged::c0_plus_c1, "(t+t)-t", merged_form::x_y_k},
    {D, M, D, merged::c1_over_c0, "(t*t)/t", merged_form::k_x_y},
    {D, D, D, merged::one_over_c0c1, "(t*t)*t", merged_form::x_y_k},
    {M, D, D, merged::c0_over_c1, "(t*t)*t", merged_form::k_x_y},
    {D, D, M, merged::one_over_c0c1, "(t*t)/t", merged_form::k_x_y},
};
#undef ORMECA_COMMON_MERGES

template <typename Kinds>
struct merges_of;
template <>
struct merges_of<cvcv> {
    static constexpr const merge_row (&rows)[std::size(cvcv_merges)] = cvcv_merges;
};
template <>
struct merges_of<vcvc> {
    static constexpr const merge_row (&rows)[std::size(vcvc_merges)] = vcvc_merges;
};
template <>
struct merges_of<cvvc> {
    static constexpr const merge_row (&rows)[std::size(cvvc_merges)] = cvvc_merges;
};
template <>
struct merges_of<vccv> {
    static constexpr const merge_row (&rows)[std::size(vccv_merges)] = vccv_merges;
};

// Only a finite, non-zero c0 equal to c1 factors out: with 0 or an
// infinity the two forms part, as (x/0)+(y/0) is NaN for x = 1, y = 0 while
// (x+y)/0 is inf.
bool factors_out(const real& c0, const real& c1)
{
    return mpfr_number_p(c0.mpfr_srcptr()) && !mpfr_zero_p(c0.mpfr_srcptr()) &&
           mpfr_equal_p(c0.mpfr_srcptr(), c1.mpfr_srcptr());
}

// The merged constant of a row, or false when the row does not apply.
bool merge(merged k, const real& c0, const real& c1, real& out)
{
    const auto add = &add_op<real>::apply;
    const auto sub = &sub_op<real>::apply;
    const auto mul = &mul_op<real>::apply;
    const auto div = &div_op<real>::apply;
    switch (k) {
    case merged::c0_plus_c1: out = add(c0, c1); return true;
    case merged::c0_minus_c1: out = sub(c0, c1); return true;
    case merged::c1_minus_c0: out = sub(c1, c0); return true;
    case merged::c0_times_c1: out = mul(c0, c1); return true;
    case merged::c0_over_c1: out = div(c0, c1); return true;
    case merged::c1_over_c0: out = div(c1, c0); return true;
    case merged::one_over_c0c1: out = div(real(1), mul(c0, c1)); return true;
    case merged::one_over_c0: out = div(real(1), c0); return true;
    case merged::c0_if_equal:
        if (!factors_out(c0, c1))
            return false;
        out = c0;
        return true;
    }
    return false;
}

template <typename Kinds>
generator::node_ptr merge_constants(const parser<real>& p, const chain4& c)
{
    constexpr bool constant[4] = {is_constant_operand<typename Kinds::T0>, is_constant_operand<typename Kinds::T1>,
                                  is_constant_operand<typename Kinds::T2>, is_constant_operand<typename Kinds::T3>};
    const real* constants[2] = {};
    const real* variables[2] = {};
    for (std::size_t i = 0, nc = 0, nv = 0; i < 4; ++i) {
        if (constant[i])
            constants[nc++] = &c.t[i].value();
        else
            variables[nv++] = &c.t[i].value();
    }
    const real& c0 = *constants[0];
    const real& c1 = *constants[1];
    const real& x = *variables[0];
    const real& y = *variables[1];
    for (const merge_row& row : merges_of<Kinds>::rows) {
        if (row.o0 != c.o[0] || row.o1 != c.o[1] || row.o2 != c.o[2])
            continue;
        real k;
        if (!merge(row.k, c0, c1, k))
            return nullptr;
        generator::node_ptr result = nullptr;
        switch (row.form) {
        case merged_form::k_x_y: synthesize_sf3ext_by_id<cvv>(p.sf3_template_map, row.id, k, x, y, result); break;
        case merged_form::k_y_x: synthesize_sf3ext_by_id<cvv>(p.sf3_template_map, row.id, k, y, x, result); break;
        case merged_form::x_y_k: synthesize_sf3ext_by_id<vvc>(p.sf3_template_map, row.id, x, y, k, result); break;
        case merged_form::x_k_y_c1:
            synthesize_sf4ext_by_id<vcvc>(p.sf4_template_map, row.id, x, k, y, c1, result);
            break;
        }
        return result;
    }
    return nullptr;
}

template <typename Kinds>
generator::node_ptr strength_reduced(const parser<real>& p, const chain4& c)
{
    if constexpr (Kinds::constants < 2)
        return rewrite_divisions<Kinds>(p, c);
    else
        return merge_constants<Kinds>(p, c);
}

} // namespace

template <typename Kinds>
generator::node_ptr synthesize_pairs(parser<real>& p, operator_code operation, generator::node_ptr (&branch)[2])
{
    chain4 c;
    c.o[1] = operation;
    // The key names the kinds; a branch that is not of them is left alone.
    if (!read_pair<typename Kinds::T0, typename Kinds::T1>(branch[0], c.t[0], c.t[1], c.o[0]) ||
        !read_pair<typename Kinds::T2, typename Kinds::T3>(branch[1], c.t[2], c.t[3], c.o[2]))
        return nullptr;
    // The operands are out: both pairs go on every path.
    release_node(branch[0]);
    release_node(branch[1]);

    // A rewrite whose template were missing would fall back to the chain as
    // written; with the filled maps every one is there.
    if (p.settings.strength_reduction_enabled) {
        if (generator::node_ptr reduced = strength_reduced<Kinds>(p, c))
            return reduced;
    }
    const std::string id = build_template_id<template_shape::four_mode0>(c.o[0], c.o[1], c.o[2]);
    return template_or_generic<Kinds, four_mode0>(p, id, c, function_of(p, c.o[0]), function_of(p, c.o[1]),
                                                  function_of(p, c.o[2]));
}

} // namespace ormeca::details::compound4

namespace ormeca::details {

#define ORMECA_COMPOUND4_INSTANTIATE(kinds, mode) ORMECA_COMPOUND4_SYNTHESIZER(kinds, mode, )
ORMECA_GENERIC4_MODE0(ORMECA_COMPOUND4_INSTANTIATE)
#undef ORMECA_COMPOUND4_INSTANTIATE

} // namespace ormeca::details
