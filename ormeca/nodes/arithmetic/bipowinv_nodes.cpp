#include <iterator>
#include <utility>

#include "ormeca/nodes/arithmetic/power_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

namespace {

// Out of line, so the power stays out of the frame of the node's evaluate,
// which lies on every deep evaluation path.
template <typename PowOp, typename T>
[[gnu::noinline]] T reciprocal_of_power(const T& one, T v)
{
    return power_detail::reciprocal(one, PowOp::apply(std::move(v)));
}

} // namespace

template <typename T, typename PowOp>
T bipowinv_node<T, PowOp>::evaluate()
{
    // The 1 is made before the branch runs, at the default precision current
    // then; the branch's value goes to the routine without a copy.
    const T one(1);
    return reciprocal_of_power<PowOp>(one, branch_.first->evaluate());
}

#define ORMECA_BIPOWINV_INSTANTIATE(N) template class bipowinv_node<real, numeric::fast_exp<real, N>>;
ORMECA_POWER_EXPONENTS(ORMECA_BIPOWINV_INSTANTIATE)
#undef ORMECA_BIPOWINV_INSTANTIATE

namespace {

using bipowinv_creator = expression_node<real>* (*)(expression_node<real>*);

template <unsigned N>
expression_node<real>* make_bipowinv_node(expression_node<real>* b)
{
    return create_node<bipowinv_node<real, numeric::fast_exp<real, N>>>(b);
}

#define ORMECA_BIPOWINV_ENTRY(N) &make_bipowinv_node<N>,
constexpr bipowinv_creator bipowinv_class_table[] = {ORMECA_POWER_EXPONENTS(ORMECA_BIPOWINV_ENTRY)};
#undef ORMECA_BIPOWINV_ENTRY
static_assert(std::size(bipowinv_class_table) == power_detail::exponent_count, "one class per exponent");

} // namespace

expression_node<real>* create_bipowinv_node(expression_node<real>* b, unsigned n)
{
    const unsigned index = power_detail::exponent_index(n);
    if (index >= power_detail::exponent_count)
        return nullptr;
    return bipowinv_class_table[index](b);
}

} // namespace ormeca::details
