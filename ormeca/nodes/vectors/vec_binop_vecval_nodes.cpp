/*
 * Builds and evaluates the nodes that combine a vector on the left with a scalar on the right,
 * leaving the element loop to the shared scalar base.
 */
#include "ormeca/nodes/vectors/vector_operation_support.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T vec_binop_vecval_node<T, Op>::evaluate()
{
    return this->template evaluate_elements<Op>();
}

template class vec_binop_scalar_base<real, 0>;

expression_node<real>* create_vec_binop_vecval_node(operator_code code, expression_node<real>* left,
                                                    expression_node<real>* right)
{
    // Only the type of op matters: it selects the node class.
    return create_by_vector_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<vec_binop_vecval_node<real, decltype(op)>>(code, left, right);
    });
}

} // namespace ormeca::details
