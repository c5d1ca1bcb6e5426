/*
 * Evaluates one binary operator over a variable and a constant held by the node itself, so no
 * child node is called, and creates the class matching an operator code.
 */
#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T voc_node<T, Op>::evaluate()
{
    return Op::apply(var_, constant_);
}

template <typename T, typename Op>
bool voc_node<T, Op>::evaluate_truth()
{
    return Op::test_forwarded(var_, constant_);
}

#define ORMECA_BINARY_OP(name, kind, formula) template class voc_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_voc_node(operator_code code, real& v, const real& c)
{
    // Only op's type matters here: it selects the class.
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<voc_node<real, decltype(op)>>(v, c);
    });
}

} // namespace ormeca::details
