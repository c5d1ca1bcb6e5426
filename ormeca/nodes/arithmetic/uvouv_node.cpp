/*
 * Evaluates a binary function of two unary results, each taken from a variable, through function
 * pointers fixed at construction.
 */
#include "ormeca/nodes/arithmetic/unary_nodes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T>
T uvouv_node<T>::evaluate()
{
    // Left function before right, as the operands are written.
    const T a = left_op_(left_var_);
    const T b = right_op_(right_var_);
    return binary_op_(a, b);
}

template class uvouv_node<real>;

expression_node<real>* create_uvouv_node(real& v0, real& v1, real (*u0)(const real&), real (*u1)(const real&),
                                         real (*f)(const real&, const real&))
{
    // The three pointers must be non-null, because evaluate calls them without a test.
    return new uvouv_node<real>(v0, v1, u0, u1, f);
}

} // namespace ormeca::details
