#include <iterator>

#include "ormeca/nodes/arithmetic/power_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename PowOp>
T ipow_node<T, PowOp>::evaluate()
{
    // The by-value parameter is the exact copy the routine may square in
    // place; the variable itself is never written.
    return PowOp::apply(v_);
}

#define ORMECA_IPOW_INSTANTIATE(N) template class ipow_node<real, numeric::fast_exp<real, N>>;
ORMECA_POWER_EXPONENTS(ORMECA_IPOW_INSTANTIATE)
#undef ORMECA_IPOW_INSTANTIATE

namespace {

using ipow_creator = expression_node<real>* (*)(const real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <unsigned N>
expression_node<real>* make_ipow_node(const real& v)
{
    return new ipow_node<real, numeric::fast_exp<real, N>>(v);
}

#define ORMECA_IPOW_ENTRY(N) &make_ipow_node<N>,
constexpr ipow_creator ipow_class_table[] = {ORMECA_POWER_EXPONENTS(ORMECA_IPOW_ENTRY)};
#undef ORMECA_IPOW_ENTRY
static_assert(std::size(ipow_class_table) == power_detail::exponent_count, "one class per exponent");

} // namespace

expression_node<real>* create_ipow_node(real& v, unsigned n)
{
    const unsigned index = power_detail::exponent_index(n);
    if (index >= power_detail::exponent_count)
        return nullptr;
    return ipow_class_table[index](v);
}

} // namespace ormeca::details
