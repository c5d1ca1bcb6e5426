/*
 * Evaluates a constant followed by a branch under a fixed operator, and creates such nodes by
 * operator code.
 */
#include <utility>

#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T cob_node<T, Op>::evaluate()
{
    T b = this->branch_.first->evaluate();
    // The constant stays an lvalue because later evaluations need it again; only b may be
    // consumed. It goes first: 10 and 4 under subtraction give 6.
    return apply_binary_operator<Op>(this->constant_, std::move(b));
}

template <typename T, typename Op>
bool cob_node<T, Op>::evaluate_truth()
{
    T b = this->branch_.first->evaluate();
    return test_binary_operator<Op>(this->constant_, std::move(b));
}

#define ORMECA_BINARY_OP(name, kind, formula) template class cob_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_cob_node(operator_code code, const real& c, expression_node<real>* b)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<cob_node<real, decltype(op)>>(c, b);
    });
}

} // namespace ormeca::details
