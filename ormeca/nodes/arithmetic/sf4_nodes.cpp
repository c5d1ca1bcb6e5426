/*
 * Builds and evaluates special-function nodes over four sub-expressions. The operator code selects
 * a creator function once, from a table laid out in code order, and the node made there keeps its
 * formula as a template argument. Each evaluation computes the four branch values first, then
 * applies the formula to them.
 */
#include <iterator>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T sf4_node<T, Op>::evaluate()
{
    // Every branch runs, in order, even those a selection then drops: their
    // side effects are part of the call.
    const T x = this->branch_[0].first->evaluate();
    const T y = this->branch_[1].first->evaluate();
    const T z = this->branch_[2].first->evaluate();
    const T w = this->branch_[3].first->evaluate();
    return apply_sf4_operator<Op>(x, y, z, w);
}

#define ORMECA_SF4_INSTANTIATE(NN) template class sf4_node<real, sf##NN##_op<real>>;
ORMECA_SF4_NUMBERS(ORMECA_SF4_INSTANTIATE)
#undef ORMECA_SF4_INSTANTIATE

namespace {

using sf4_creator = expression_node<real>* (*)(operator_code, expression_node<real>*, expression_node<real>*,
                                               expression_node<real>*, expression_node<real>*);

template <typename Op>
expression_node<real>* make_sf4_node(operator_code code, expression_node<real>* b0, expression_node<real>* b1,
                                     expression_node<real>* b2, expression_node<real>* b3)
{
    // The code only goes to the quaternary_node base; Op has already fixed the formula.
    return create_node<sf4_node<real, Op>>(code, b0, b1, b2, b3);
}

#define ORMECA_SF4_ENTRY(NN) &make_sf4_node<sf##NN##_op<real>>,
// Slot i has to hold the class of code op_sf48 + i, which the header's static_assert checks on the
// same number list.
constexpr sf4_creator sf4_class_table[] = {ORMECA_SF4_NUMBERS(ORMECA_SF4_ENTRY)};
#undef ORMECA_SF4_ENTRY

} // namespace

expression_node<real>* create_sf4_node(operator_code code, expression_node<real>* b0, expression_node<real>* b1,
                                       expression_node<real>* b2, expression_node<real>* b3)
{
    // Counting starts at op_sf48, not op_sf00: 1048 gives 0 and 1099 gives 51.
    const std::uint32_t index = table_index(code, op_sf48);
    if (index >= std::size(sf4_class_table))
        return nullptr;
    return sf4_class_table[index](code, b0, b1, b2, b3);
}

} // namespace ormeca::details
