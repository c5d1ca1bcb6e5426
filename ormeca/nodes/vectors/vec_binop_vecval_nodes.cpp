#include "ormeca/nodes/vectors/vector_operation_support.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T vec_binop_vecval_node<T, Op>::evaluate()
{
    this->branch_[0].first->evaluate();
    const T s = this->branch_[1].first->evaluate();
    const T* x = this->operand_vector_node_->result_store().data();
    const mpfr_rnd_t rnd = numeric::rounding();
    T* r = this->store_.data();
    for_each_element(x ? this->size() : 0, [&](std::size_t i) { assign_result<Op>(r[i], x[i], s, rnd); });
    return first_element(this->store_);
}

template class vec_binop_scalar_base<real, 0>;

expression_node<real>* create_vec_binop_vecval_node(operator_code code, expression_node<real>* left,
                                                    expression_node<real>* right)
{
    return create_by_vector_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<vec_binop_vecval_node<real, decltype(op)>>(code, left, right);
    });
}

} // namespace ormeca::details
