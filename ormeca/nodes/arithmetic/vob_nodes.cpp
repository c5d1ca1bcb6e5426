#include <utility>

#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T vob_node<T, Op>::evaluate()
{
    // The variable is read only after the branch has run, so an assignment
    // to it inside the branch is seen.
    T b = this->branch_.first->evaluate();
    return apply_binary_operator<Op>(this->var_, std::move(b));
}

template <typename T, typename Op>
bool vob_node<T, Op>::evaluate_truth()
{
    T b = this->branch_.first->evaluate();
    return test_binary_operator<Op>(this->var_, std::move(b));
}

#define ORMECA_BINARY_OP(name, kind, formula) template class vob_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_vob_node(operator_code code, real& v, expression_node<real>* b)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<vob_node<real, decltype(op)>>(v, b);
    });
}

} // namespace ormeca::details
