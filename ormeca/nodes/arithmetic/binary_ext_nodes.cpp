/*
 * Evaluates nodes whose operands are both sub-expressions, under an operator fixed by the class,
 * and picks that class from a run-time operator code.
 */
#include <utility>

#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T binary_ext_node<T, Op>::evaluate()
{
    // Both branches always run, left first: the logic operators do not
    // short-circuit.
    T a = this->branch_[0].first->evaluate();
    T b = this->branch_[1].first->evaluate();
    return apply_binary_operator<Op>(std::move(a), std::move(b));
}

template <typename T, typename Op>
bool binary_ext_node<T, Op>::evaluate_truth()
{
    // Both branches run here too, left first, so side effects match evaluate.
    T a = this->branch_[0].first->evaluate();
    T b = this->branch_[1].first->evaluate();
    return test_binary_operator<Op>(std::move(a), std::move(b));
}

// The header declares these instantiations extern, so each listed operator needs its definition
// here or linking fails.
#define ORMECA_BINARY_OP(name, kind, formula) template class binary_ext_node<real, name##_op<real>>;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP

expression_node<real>* create_binary_ext_node(operator_code code, expression_node<real>* b0, expression_node<real>* b1)
{
    return create_by_binary_operator(code, [&](auto op) -> expression_node<real>* {
        // Only the type of op matters; its value is never used.
        return create_node<binary_ext_node<real, decltype(op)>>(b0, b1);
    });
}

} // namespace ormeca::details
