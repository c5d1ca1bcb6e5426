/*
 * Builds and evaluates the nodes that combine a scalar on the left with a vector on the right. The
 * element loop comes from the shared scalar base; this code supplies the operator.
 */
#include <type_traits>

#include "ormeca/nodes/vectors/vector_operation_support.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T vec_binop_valvec_node<T, Op>::evaluate()
{
    return this->template evaluate_elements<Op>();
}

template class vec_binop_scalar_base<real, 1>;

expression_node<real>* create_vec_binop_valvec_node(operator_code code, expression_node<real>* left,
                                                    expression_node<real>* right)
{
    return create_by_vector_binary_operator(code, [&](auto op) -> expression_node<real>* {
        // A scalar raised to a vector has no node.
        if constexpr (std::is_same_v<decltype(op), pow_op<real>>)
            return nullptr;
        else
            return create_node<vec_binop_valvec_node<real, decltype(op)>>(code, left, right);
    });
}

} // namespace ormeca::details
