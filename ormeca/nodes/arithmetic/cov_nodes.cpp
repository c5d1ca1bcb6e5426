/*
 * Evaluates a constant and a variable under a fixed operator, and creates such nodes by operator
 * code.
 */
#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T cov_node<T, Op>::evaluate()
{
    // Called directly, not through the out-of-line helper: a leaf has no branch evaluating beneath
    // its frame. Both operands are lvalues and keep their storage.
    return Op::apply(constant_, var_);
}

template <typename T, typename Op>
bool cov_node<T, Op>::evaluate_truth()
{
    return Op::test_forwarded(constant_, var_);
}

#define ORMECA_BINARY_OP(name, kind, formula) template class cov_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_cov_node(operator_code code, const real& c, real& v)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<cov_node<real, decltype(op)>>(c, v);
    });
}

} // namespace ormeca::details
