#pragma once

#include <cstddef>
#include <utility>

#include "ormeca/nodes/arithmetic/power_nodes.hpp"
#include "ormeca/numeric/formula_terms.hpp"
#include "ormeca/numeric/real.hpp"

// The node classes behind the power creators, one class per exponent, named
// by their power class numeric::fast_exp<T, N>. Members are instantiated for
// numeric::real in the ipow, ipowinv, bipow and bipowinv sources; the extern
// declarations below keep other translation units from compiling them again.
namespace ormeca::details {

namespace power_detail {

// The reciprocal of an already rounded power, rounded once more, in the
// power's storage when that has the result's precision.
template <typename T>
T reciprocal(const T& one, T&& power)
{
    return numeric::formula::operand{one} / std::move(power);
}

#define ORMECA_POWER_EXPONENT_ENTRY(N) N,
constexpr unsigned exponents[] = {ORMECA_POWER_EXPONENTS(ORMECA_POWER_EXPONENT_ENTRY)};
#undef ORMECA_POWER_EXPONENT_ENTRY

constexpr bool exponents_run_from_one()
{
    for (std::size_t i = 0; i < sizeof(exponents) / sizeof(exponents[0]); ++i)
        if (exponents[i] != i + 1)
            return false;
    return true;
}
static_assert(exponents_run_from_one() && sizeof(exponents) / sizeof(exponents[0]) == 60,
              "the creator tables are indexed by exponent - 1");

// The index into a creator table: unsigned, so 0 wraps and fails like 61.
constexpr unsigned exponent_index(unsigned n) { return n - 1U; }
constexpr unsigned exponent_count = 60;

} // namespace power_detail

// v^N of a variable read in place; a leaf.
template <typename T, typename PowOp>
class ipow_node final : public expression_node<T> {
public:
    explicit ipow_node(const T& v) : v_(v) {}

    T evaluate() override;
    node_kind node_type() const override { return nk_ipow; }

private:
    const T& v_;
};

// 1 / v^N of a variable read in place; a leaf.
template <typename T, typename PowOp>
class ipowinv_node final : public expression_node<T> {
public:
    explicit ipowinv_node(const T& v) : v_(v) {}

    T evaluate() override;
    node_kind node_type() const override { return nk_ipowinv; }

private:
    const T& v_;
};

// b^N of a sub-expression, owned unless it is a variable or string variable
// node. It exposes neither its branch nor its exponent.
template <typename T, typename PowOp>
class bipow_node final : public expression_node<T> {
public:
    explicit bipow_node(expression_node<T>* branch) : branch_(make_branch(branch)) {}

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    T evaluate() override;
    node_kind node_type() const override { return nk_ipow; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    branch_pair<T> branch_;
};

// 1 / b^N of a sub-expression, as bipow_node.
template <typename T, typename PowOp>
class bipowinv_node final : public expression_node<T> {
public:
    explicit bipowinv_node(expression_node<T>* branch) : branch_(make_branch(branch)) {}

    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(branch_, list);
    }
    T evaluate() override;
    node_kind node_type() const override { return nk_ipowinv; }
    bool is_valid() const override { return branch_is_valid(branch_); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

private:
    branch_pair<T> branch_;
};

#define ORMECA_POWER_EXTERN(N)                                                                  \
    extern template class ipow_node<numeric::real, numeric::fast_exp<numeric::real, N>>;       \
    extern template class ipowinv_node<numeric::real, numeric::fast_exp<numeric::real, N>>;    \
    extern template class bipow_node<numeric::real, numeric::fast_exp<numeric::real, N>>;      \
    extern template class bipowinv_node<numeric::real, numeric::fast_exp<numeric::real, N>>;
ORMECA_POWER_EXPONENTS(ORMECA_POWER_EXTERN)
#undef ORMECA_POWER_EXTERN

} // namespace ormeca::details
