/*
 * Evaluates the generic operator nodes: each runs its branches in index order, then hands the
 * values and its operator code to a function that picks the operation. The three-operand choice is
 * made here, the others in the numeric code.
 */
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
T binary_node<T>::evaluate()
{
    // Left before right, whatever the operator.
    const T x = this->branch_[0].first->evaluate();
    const T y = this->branch_[1].first->evaluate();
    return evaluate_binary_by_code(this->operation_, x, y);
}

template <typename T>
T trinary_node<T>::evaluate()
{
    const T x0 = this->branch_[0].first->evaluate();
    const T x1 = this->branch_[1].first->evaluate();
    const T x2 = this->branch_[2].first->evaluate();
    return trinary_code_switch(this->operation_, x0, x1, x2);
}

real trinary_code_switch(operator_code code, const real& x0, const real& x1, const real& x2)
{
    // Every comparison with NaN is false; the chosen value keeps its precision.
    switch (code) {
    // x0 is the lower bound, x1 the value and x2 the upper bound. A NaN value passes both tests
    // and is returned.
    case op_clamp:
        if (numeric::less(x1, x0))
            return x0;
        return numeric::greater(x1, x2) ? x2 : x1;
    case op_iclamp: {
        if (numeric::less_equal(x1, x0) || numeric::greater_equal(x1, x2))
            return x1;
        // The nearer bound, the lower one on a tie.
        const real twice = real(2) * x1;
        // Comparing 2*x1 with x0+x2 finds the nearer bound without a division: bounds 2 and 9 with
        // value 5 give 10 <= 11, so 2.
        const real sum = x2 + x0;
        return numeric::less_equal(twice, sum) ? x0 : x2;
    }
    case op_inrange:
        // Written as negations, so a NaN operand counts as in range.
        return numeric::truth(!numeric::less(x1, x0) && !numeric::greater(x1, x2));
    default:
        return numeric::quiet_nan();
    }
}

// The member bodies are in this source file, so another number type needs its own lines here.
template class unary_node<real>;
template class binary_node<real>;
template class trinary_node<real>;
template class quaternary_node<real>;

} // namespace ormeca::details
