#pragma once

#include <cstddef>
#include <cstdint>

#include "ormeca/nodes/arithmetic/special_function_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/numeric/special_functions.hpp"

// The node classes behind the special-function creators: one class per
// operator class sfNN_op, so the formula is fixed at compile time. The
// members are instantiated for numeric::real in the sf3_* and sf4_* sources;
// the extern declarations below keep other translation units from compiling
// them again.
namespace ormeca::details {

// Three branches, evaluated in order on every evaluation; ownership, validity
// and depth are those of trinary_node.
template <typename T, typename Op>
class sf3_node final : public trinary_node<T> {
public:
    sf3_node(const operator_code& code, expression_node<T>* b0, expression_node<T>* b1, expression_node<T>* b2)
        : trinary_node<T>(code, b0, b1, b2)
    {
    }

    T evaluate() override;
};

// Three variables read in place: no branches, no copies, depth 1.
template <typename T, typename Op>
class sf3_var_node final : public expression_node<T> {
public:
    sf3_var_node(const T& v0, const T& v1, const T& v2) : ref0_(&v0), ref1_(&v1), ref2_(&v2) {}

    T evaluate() override;
    node_kind node_type() const override { return nk_trinary; }

private:
    const T* ref0_;
    const T* ref1_;
    const T* ref2_;
};

// Four branches, evaluated in order on every evaluation; ownership, validity
// and depth are those of quaternary_node.
template <typename T, typename Op>
class sf4_node final : public quaternary_node<T> {
public:
    sf4_node(const operator_code& code, expression_node<T>* b0, expression_node<T>* b1, expression_node<T>* b2,
             expression_node<T>* b3)
        : quaternary_node<T>(code, b0, b1, b2, b3)
    {
    }

    T evaluate() override;
};

// Four variables read in place. It reports the three-operand kind, not
// nk_quaternary: the generator and the compound synthesis rely on that.
template <typename T, typename Op>
class sf4_var_node final : public expression_node<T> {
public:
    sf4_var_node(const T& v0, const T& v1, const T& v2, const T& v3)
        : ref0_(&v0), ref1_(&v1), ref2_(&v2), ref3_(&v3)
    {
    }

    T evaluate() override;
    node_kind node_type() const override { return nk_trinary; }

private:
    const T* ref0_;
    const T* ref1_;
    const T* ref2_;
    const T* ref3_;
};

// Out of line, so the formula's temporaries stay out of the frame of the
// branch node's evaluate, which lies on every deep evaluation path.
template <typename Op, typename T>
[[gnu::noinline]] T apply_sf3_operator(const T& x, const T& y, const T& z)
{
    return Op::apply(x, y, z);
}

template <typename Op, typename T>
[[gnu::noinline]] T apply_sf4_operator(const T& x, const T& y, const T& z, const T& w)
{
    return Op::apply(x, y, z, w);
}

// True when codes[i] is first + i for every i.
template <std::size_t N>
constexpr bool codes_run_from(const operator_code (&codes)[N], int first)
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<int>(codes[i]) != first + static_cast<int>(i))
            return false;
    return true;
}

// The table index of a code: unsigned, so a code below first wraps to a
// large index and fails the same range test as one above the range.
constexpr std::uint32_t table_index(operator_code code, operator_code first)
{
    return static_cast<std::uint32_t>(code) - static_cast<std::uint32_t>(first);
}

// The class tables of the creators are indexed by code - first.
#define ORMECA_SF_CODE(NN) sf##NN##_op<numeric::real>::code,
constexpr operator_code sf3_class_codes[] = {ORMECA_SF3_NUMBERS(ORMECA_SF_CODE)};
constexpr operator_code sf4_class_codes[] = {ORMECA_SF4_NUMBERS(ORMECA_SF_CODE)};
#undef ORMECA_SF_CODE
static_assert(codes_run_from(sf3_class_codes, op_sf00), "three-operand list out of code order");
static_assert(codes_run_from(sf4_class_codes, op_sf48), "four-operand list out of code order");

#define ORMECA_SF3_EXTERN(NN)                                             \
    extern template class sf3_node<numeric::real, sf##NN##_op<numeric::real>>; \
    extern template class sf3_var_node<numeric::real, sf##NN##_op<numeric::real>>;
#define ORMECA_SF4_EXTERN(NN)                                             \
    extern template class sf4_node<numeric::real, sf##NN##_op<numeric::real>>; \
    extern template class sf4_var_node<numeric::real, sf##NN##_op<numeric::real>>;
ORMECA_SF3_NUMBERS(ORMECA_SF3_EXTERN)
ORMECA_SF4_NUMBERS(ORMECA_SF4_EXTERN)
#undef ORMECA_SF3_EXTERN
#undef ORMECA_SF4_EXTERN

} // namespace ormeca::details
