/*
 * Applies a binary operator to two variables read directly, for a value or a truth test, and
 * builds the node for a given operator code.
 */
#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T vov_node<T, Op>::evaluate()
{
    return Op::apply(left_, right_);
}

template <typename T, typename Op>
bool vov_node<T, Op>::evaluate_truth()
{
    return Op::test_forwarded(left_, right_);
}

// Each table row becomes one instantiation, its operator type pasted from name.
#define ORMECA_BINARY_OP(name, kind, formula) template class vov_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_vov_node(operator_code code, real& v0, real& v1)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<vov_node<real, decltype(op)>>(v0, v1);
    });
}

} // namespace ormeca::details
