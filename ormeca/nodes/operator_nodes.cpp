#include "ormeca/nodes/operator_nodes.hpp"

#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/unary_operators.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T>
unary_node<T>::unary_node(const operator_code& operation, expression_node<T>* branch)
    : operation_(operation), branch_(make_branch(branch))
{
}

template <typename T>
T unary_node<T>::evaluate()
{
    return evaluate_unary_by_code(operation_, branch_.first->evaluate());
}

template <typename T>
binary_node<T>::binary_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right)
    : operation_(operation), branch_{make_branch(left), make_branch(right)}
{
}

template <typename T>
T binary_node<T>::evaluate()
{
    // Left before right, whatever the operator.
    const T x = branch_[0].first->evaluate();
    const T y = branch_[1].first->evaluate();
    return evaluate_binary_by_code(operation_, x, y);
}

template <typename T>
trinary_node<T>::trinary_node(const operator_code& operation, expression_node<T>* b0, expression_node<T>* b1,
                              expression_node<T>* b2)
    : operation_(operation), branch_{make_branch(b0), make_branch(b1), make_branch(b2)}
{
}

template <typename T>
T trinary_node<T>::evaluate()
{
    const T x0 = branch_[0].first->evaluate();
    const T x1 = branch_[1].first->evaluate();
    const T x2 = branch_[2].first->evaluate();
    return trinary_code_switch(operation_, x0, x1, x2);
}

template <typename T>
bool trinary_node<T>::is_valid() const
{
    return branch_is_valid(branch_[0]) && branch_is_valid(branch_[1]) && branch_is_valid(branch_[2]);
}

template <typename T>
quaternary_node<T>::quaternary_node(const operator_code& operation, expression_node<T>* b0,
                                    expression_node<T>* b1, expression_node<T>* b2, expression_node<T>* b3)
    : operation_(operation), branch_{make_branch(b0), make_branch(b1), make_branch(b2), make_branch(b3)}
{
}

template <typename T>
bool quaternary_node<T>::is_valid() const
{
    return branch_is_valid(branch_[0]) && branch_is_valid(branch_[1]) && branch_is_valid(branch_[2]) &&
           branch_is_valid(branch_[3]);
}

real trinary_code_switch(operator_code code, const real& x0, const real& x1, const real& x2)
{
    // Every comparison with NaN is false; the chosen value keeps its precision.
    switch (code) {
    case op_clamp:
        if (numeric::less(x1, x0))
            return x0;
        return numeric::greater(x1, x2) ? x2 : x1;
    case op_iclamp: {
        if (numeric::less_equal(x1, x0) || numeric::greater_equal(x1, x2))
            return x1;
        // The nearer bound, the lower one on a tie.
        const real twice = real(2) * x1;
        const real sum = x2 + x0;
        return numeric::less_equal(twice, sum) ? x0 : x2;
    }
    case op_inrange:
        return numeric::truth(!numeric::less(x1, x0) && !numeric::greater(x1, x2));
    default:
        return numeric::quiet_nan();
    }
}

template class unary_node<real>;
template class binary_node<real>;
template class trinary_node<real>;
template class quaternary_node<real>;

} // namespace ormeca::details
