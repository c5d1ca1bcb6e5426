#include <iterator>

#include "ormeca/nodes/arithmetic/power_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename PowOp>
T ipowinv_node<T, PowOp>::evaluate()
{
    // The 1 takes the default precision current now, so the reciprocal is
    // never less precise than the default.
    const T one(1);
    return power_detail::reciprocal(one, PowOp::apply(v_));
}

#define ORMECA_IPOWINV_INSTANTIATE(N) template class ipowinv_node<real, numeric::fast_exp<real, N>>;
ORMECA_POWER_EXPONENTS(ORMECA_IPOWINV_INSTANTIATE)
#undef ORMECA_IPOWINV_INSTANTIATE

namespace {

using ipowinv_creator = expression_node<real>* (*)(const real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <unsigned N>
expression_node<real>* make_ipowinv_node(const real& v)
{
    return new ipowinv_node<real, numeric::fast_exp<real, N>>(v);
}

#define ORMECA_IPOWINV_ENTRY(N) &make_ipowinv_node<N>,
constexpr ipowinv_creator ipowinv_class_table[] = {ORMECA_POWER_EXPONENTS(ORMECA_IPOWINV_ENTRY)};
#undef ORMECA_IPOWINV_ENTRY
static_assert(std::size(ipowinv_class_table) == power_detail::exponent_count, "one class per exponent");

} // namespace

expression_node<real>* create_ipowinv_node(real& v, unsigned n)
{
    const unsigned index = power_detail::exponent_index(n);
    if (index >= power_detail::exponent_count)
        return nullptr;
    return ipowinv_class_table[index](v);
}

} // namespace ormeca::details
