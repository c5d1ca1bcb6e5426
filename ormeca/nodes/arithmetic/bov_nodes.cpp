/*
 * Evaluates a branch followed by a variable under a fixed operator, and creates such nodes by
 * operator code.
 */
#include <utility>

#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T bov_node<T, Op>::evaluate()
{
    // The branch runs before the variable is read: if it sets the variable from 1 to 5, the
    // operator sees 5.
    T b = this->branch_.first->evaluate();
    return apply_binary_operator<Op>(std::move(b), this->var_);
}

template <typename T, typename Op>
bool bov_node<T, Op>::evaluate_truth()
{
    T b = this->branch_.first->evaluate();
    // The variable is passed without a move, so its storage cannot be taken.
    return test_binary_operator<Op>(std::move(b), this->var_);
}

#define ORMECA_BINARY_OP(name, kind, formula) template class bov_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_bov_node(operator_code code, expression_node<real>* b, real& v)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<bov_node<real, decltype(op)>>(v, b);
    });
}

} // namespace ormeca::details
