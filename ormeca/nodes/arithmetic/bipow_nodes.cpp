/*
 * Raises a branch's value to a power fixed by the node class, and selects that class from a
 * run-time exponent through a table.
 */
#include <iterator>

#include "ormeca/nodes/arithmetic/power_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename PowOp>
T bipow_node<T, PowOp>::evaluate()
{
    // The branch's value becomes the routine's by-value parameter directly,
    // with no copy in between.
    return PowOp::apply(branch_.first->evaluate());
}

#define ORMECA_BIPOW_INSTANTIATE(N) template class bipow_node<real, numeric::fast_exp<real, N>>;
ORMECA_POWER_EXPONENTS(ORMECA_BIPOW_INSTANTIATE)
#undef ORMECA_BIPOW_INSTANTIATE

namespace {

using bipow_creator = expression_node<real>* (*)(expression_node<real>*);

template <unsigned N>
expression_node<real>* make_bipow_node(expression_node<real>* b)
{
    return create_node<bipow_node<real, numeric::fast_exp<real, N>>>(b);
}

#define ORMECA_BIPOW_ENTRY(N) &make_bipow_node<N>,
// Built from the same exponent list as the instantiations above; an entry's position must equal
// what exponent_index returns for its exponent.
constexpr bipow_creator bipow_class_table[] = {ORMECA_POWER_EXPONENTS(ORMECA_BIPOW_ENTRY)};
#undef ORMECA_BIPOW_ENTRY
// This checks the count only: a list in a different order would still compile and select the wrong
// power.
static_assert(std::size(bipow_class_table) == power_detail::exponent_count, "one class per exponent");

} // namespace

expression_node<real>* create_bipow_node(expression_node<real>* b, unsigned n)
{
    const unsigned index = power_detail::exponent_index(n);
    // Must come before the table read; on null no node is made and b stays with the caller.
    if (index >= power_detail::exponent_count)
        return nullptr;
    return bipow_class_table[index](b);
}

} // namespace ormeca::details
