#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"
#include "ormeca/nodes/compound/sf3ext_nodes.hpp"
#include "ormeca/numeric/special_functions.hpp"

// The three-operand template nodes behind sf3ext_switch: one class per
// operand-kind combination and template sfNN_op, the formula and the id taken
// from the template's row of special_functions.def. Included by the family
// translation units only, each of which instantiates one combination.
namespace ormeca::details {

template <typename T, typename T0, typename T1, typename T2, typename SF3Operation>
class T0oT1oT2_sf3ext final : public sf3ext_type_node<T, T0, T1, T2> {
public:
    T0oT1oT2_sf3ext(const T& p0, const T& p1, const T& p2) : t0(p0), t1(p1), t2(p2) {}

    T evaluate() override { return SF3Operation::apply(t0, t1, t2); }
    void evaluate_into(T& result) override
    {
        numeric::formula::workspace ws(result, spare_);
        SF3Operation::apply_into(ws, t0, t1, t2);
    }
    node_kind node_type() const override { return kinds3<T0, T1, T2>::kind; }
    std::string id_text() const override { return SF3Operation::id(); }
    operand_value<T0> operand0() const override { return t0; }
    operand_value<T1> operand1() const override { return t1; }
    operand_value<T2> operand2() const override { return t2; }

private:
    T0 t0;
    T1 t1;
    T2 t2;
    // Storage for a second intermediate, made when first needed. No
    // re-entry state: the node evaluates no child between its steps.
    std::optional<T> spare_;
};

template <typename Kinds, typename Op>
expression_node<numeric::real>* make_sf3ext_node(const numeric::real& t0, const numeric::real& t1,
                                                 const numeric::real& t2)
{
    using node = T0oT1oT2_sf3ext<numeric::real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2, Op>;
    // Without constants there is nothing to copy and the depth is the
    // default 1, so the node is made directly.
    if constexpr (Kinds::constants == 0)
        return new node(t0, t1, t2);
    else
        return create_node<node>(t0, t1, t2);
}

// The codes of the template rows, which the creator tables follow.
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...) op_sf##NN,
#define ORMECA_SF3_FIXED(NN, ...)
#define ORMECA_SF4_TEMPLATE(NN, id_text, ...)
#define ORMECA_SF4_FIXED(NN, ...)
#define ORMECA_SFEXT_TEMPLATE(NN, id_text, ...)
constexpr operator_code sf3ext_class_codes[] = {
#include "ormeca/numeric/special_functions.def"
};
#undef ORMECA_SF3_TEMPLATE
static_assert(codes_run_from(sf3ext_class_codes, op_sf00), "three-operand templates out of code order");

template <typename Kinds>
expression_node<numeric::real>* sf3ext_switch(operator_code code, const numeric::real& t0, const numeric::real& t1,
                                              const numeric::real& t2)
{
    using creator = expression_node<numeric::real>* (*)(const numeric::real&, const numeric::real&,
                                                         const numeric::real&);
#define ORMECA_SF3_TEMPLATE(NN, id_text, ...) &make_sf3ext_node<Kinds, sf##NN##_op<numeric::real>>,
    static constexpr creator table[] = {
#include "ormeca/numeric/special_functions.def"
    };
#undef ORMECA_SF3_TEMPLATE
    static_assert(std::size(table) == std::size(sf3ext_class_codes), "one creator per template");
    const std::uint32_t index = table_index(code, op_sf00);
    if (index >= std::size(table))
        return nullptr;
    return table[index](t0, t1, t2);
}

#undef ORMECA_SF3_FIXED
#undef ORMECA_SF4_TEMPLATE
#undef ORMECA_SF4_FIXED
#undef ORMECA_SFEXT_TEMPLATE

} // namespace ormeca::details
