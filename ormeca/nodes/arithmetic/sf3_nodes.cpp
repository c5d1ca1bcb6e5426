/*
 * Builds and evaluates special-function nodes over three sub-expressions. The creator turns the
 * operator code into a table slot, and the function found there allocates the node class compiled
 * for that one formula. Evaluation then runs the branches and passes their values to the formula,
 * with no further look at the code.
 */
#include <iterator>

#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T sf3_node<T, Op>::evaluate()
{
    // Every branch runs, in order, even those a selection then drops: their
    // side effects are part of the call.
    const T x = this->branch_[0].first->evaluate();
    // Separate statements fix the order; as arguments of a single call the branches could run in
    // any order.
    const T y = this->branch_[1].first->evaluate();
    const T z = this->branch_[2].first->evaluate();
    return apply_sf3_operator<Op>(x, y, z);
}

#define ORMECA_SF3_INSTANTIATE(NN) template class sf3_node<real, sf##NN##_op<real>>;
ORMECA_SF3_NUMBERS(ORMECA_SF3_INSTANTIATE)
#undef ORMECA_SF3_INSTANTIATE

namespace {

using sf3_creator = expression_node<real>* (*)(operator_code, expression_node<real>*, expression_node<real>*,
                                               expression_node<real>*);

template <typename Op>
expression_node<real>* make_sf3_node(operator_code code, expression_node<real>* b0, expression_node<real>* b1,
                                     expression_node<real>* b2)
{
    return create_node<sf3_node<real, Op>>(code, b0, b1, b2);
}

#define ORMECA_SF3_ENTRY(NN) &make_sf3_node<sf##NN##_op<real>>,
constexpr sf3_creator sf3_class_table[] = {ORMECA_SF3_NUMBERS(ORMECA_SF3_ENTRY)};
#undef ORMECA_SF3_ENTRY

} // namespace

expression_node<real>* create_sf3_node(operator_code code, expression_node<real>* b0, expression_node<real>* b1,
                                       expression_node<real>* b2)
{
    const std::uint32_t index = table_index(code, op_sf00);
    // Code 1047 gives 47, the last slot; 1048 gives 48 and fails, as does 999, which wraps to
    // 4294967295.
    if (index >= std::size(sf3_class_table))
        return nullptr;
    return sf3_class_table[index](code, b0, b1, b2);
}

} // namespace ormeca::details
