#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"
#include "ormeca/nodes/compound/sf4ext_nodes.hpp"
#include "ormeca/numeric/special_functions.hpp"

// The four-operand template nodes behind sf4ext_switch: one class per
// operand-kind combination and template, the formula and the id taken from
// the template's row of special_functions.def. Included by the family
// translation units, each of which instantiates one combination.
namespace ormeca::details {

template <typename T, typename T0_, typename T1_, typename T2_, typename T3_, typename SF4Operation>
class T0oT1oT2oT3_sf4ext final : public T0oT1oT2oT3_base_node<T> {
public:
    using T0 = T0_;
    using T1 = T1_;
    using T2 = T2_;
    using T3 = T3_;

    T0oT1oT2oT3_sf4ext(const T& p0, const T& p1, const T& p2, const T& p3) : t0(p0), t1(p1), t2(p2), t3(p3) {}

    T evaluate() override { return SF4Operation::apply(t0, t1, t2, t3); }
    void evaluate_into(T& result) override
    {
        numeric::formula::workspace ws(result, spare_);
        SF4Operation::apply_into(ws, t0, t1, t2, t3);
    }
    node_kind node_type() const override { return kinds4<T0, T1, T2, T3>::kind; }
    std::string id_text() const override { return SF4Operation::id(); }

    // Const: a v operand is the variable's own storage, a c operand the
    // node's copy; neither changes after construction.
    T0 t0;
    T1 t1;
    T2 t2;
    T3 t3;

private:
    // Storage for a second intermediate, made when first needed. No
    // re-entry state: the node evaluates no child between its steps.
    std::optional<T> spare_;
};

template <typename Kinds, typename Op>
using sf4ext_node = T0oT1oT2oT3_sf4ext<numeric::real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2,
                                       typename Kinds::T3, Op>;

template <typename Kinds, typename Op>
expression_node<numeric::real>* make_sf4ext_node(const numeric::real& t0, const numeric::real& t1,
                                                 const numeric::real& t2, const numeric::real& t3)
{
    using node = sf4ext_node<Kinds, Op>;
    // Without constants there is nothing to copy and the depth is the
    // default 1, so the node is made directly.
    if constexpr (Kinds::constants == 0)
        return new node(t0, t1, t2, t3);
    else
        return create_node<node>(t0, t1, t2, t3);
}

// The codes of the template rows, which the creator tables follow: the sf
// rows from 1048, then the sfext rows from 2000.
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...)
#define ORMECA_SF3_FIXED(NN, ...)
#define ORMECA_SF4_FIXED(NN, ...)
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...) op_sf##NN,
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...)
constexpr operator_code sf4ext_sf_codes[] = {
#include "ormeca/numeric/special_functions.def"
};
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...)
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...) op_sfext##NN,
constexpr operator_code sf4ext_sfext_codes[] = {
#include "ormeca/numeric/special_functions.def"
};
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
static_assert(codes_run_from(sf4ext_sf_codes, op_sf48), "four-operand templates out of code order");
static_assert(codes_run_from(sf4ext_sfext_codes, op_sfext00), "extended templates out of code order");

// The row of a code in the creator tables; past the end for a code of no
// template.
constexpr std::uint32_t sf4ext_row(operator_code code)
{
    constexpr auto sf_rows = static_cast<std::uint32_t>(std::size(sf4ext_sf_codes));
    constexpr auto sfext_rows = static_cast<std::uint32_t>(std::size(sf4ext_sfext_codes));
    const std::uint32_t sf = table_index(code, op_sf48);
    if (sf < sf_rows)
        return sf;
    const std::uint32_t sfext = table_index(code, op_sfext00);
    return sfext < sfext_rows ? sf_rows + sfext : sf_rows + sfext_rows;
}

template <typename Kinds>
expression_node<numeric::real>* sf4ext_switch(operator_code code, const numeric::real& t0, const numeric::real& t1,
                                              const numeric::real& t2, const numeric::real& t3)
{
    using creator = expression_node<numeric::real>* (*)(const numeric::real&, const numeric::real&,
                                                         const numeric::real&, const numeric::real&);
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...) &make_sf4ext_node<Kinds, sf##NN##_op<numeric::real>>,
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...) &make_sf4ext_node<Kinds, sfext##NN##_op<numeric::real>>,
    static constexpr creator table[] = {
#include "ormeca/numeric/special_functions.def"
    };
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SFEXT_TEMPLATE
    static_assert(std::size(table) == std::size(sf4ext_sf_codes) + std::size(sf4ext_sfext_codes),
                  "one creator per template");
    const std::uint32_t row = sf4ext_row(code);
    if (row >= std::size(table))
        return nullptr;
    return table[row](t0, t1, t2, t3);
}

#undef ORMECA_SF3_TEMPLATE
#undef ORMECA_SF3_FIXED
#undef ORMECA_SF4_FIXED

} // namespace ormeca::details
