/*
 * Combines two vectors element by element, up to the shorter one's count. The constructor finds
 * both vectors and decides whether the result can reuse an operand's block; evaluate() runs both
 * operands, left first, and then fills that block. The scalar value is the result's first element.
 */
#include "ormeca/nodes/vectors/vector_operation_support.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
vec_binop_vecvec_node<T, Op>::vec_binop_vecvec_node(const operator_code& operation, expression_node<T>* left,
                                                    expression_node<T>* right)
    : binary_node<T>(operation, left, right)
{
    expression_node<T>* b0 = this->branch_[0].first;
    expression_node<T>* b1 = this->branch_[1].first;
    left_vector_node_ = operand_vector_of(b0);
    right_vector_node_ = operand_vector_of(b1);
    if (!left_vector_node_ || !right_vector_node_)
        return;
    left_ = vector_interface_of(b0);
    right_ = vector_interface_of(b1);
    const vector_holder<T>& hl = left_vector_node_->holder();
    const vector_holder<T>& hr = right_vector_node_->holder();
    const std::size_t bl = hl.base_size(), br = hr.base_size();
    // An operand's block is reused only if its node lends it and its base is no longer than the
    // other's; the left one is tried first. If only the left lends, bases of 4 and 6 share its
    // block, while 6 and 4 get a fresh block of 4.
    vec_data_store<T> block = lends_result_block(b0->node_type()) && bl <= br ? left_vector_node_->result_store()
                              : lends_result_block(b1->node_type()) && br <= bl
                                  ? right_vector_node_->result_store()
                                  : vec_data_store<T>(bl < br ? bl : br);
    vec_data_store<T>::assign(this->store_, block);
    this->temp_ = create_temp_vector(hl, hr, this->store_);
    const std::size_t sl = hl.size(), sr = hr.size();
    // Sizes 3 and 5 over bases 4 and 6 pass, as 3 is within 4; sizes 5 and 6 over the same bases
    // do not.
    valid_ = (sl < sr ? sl : sr) <= (bl < br ? bl : br) && branch_is_valid(this->branch_[0]) &&
             branch_is_valid(this->branch_[1]);
}

template <typename T, typename Op>
std::size_t vec_binop_vecvec_node<T, Op>::size() const
{
    const std::size_t l = left_->size(), r = right_->size();
    return writable_count(l < r ? l : r, this->store_);
}

template <typename T, typename Op>
std::size_t vec_binop_vecvec_node<T, Op>::base_size() const
{
    const std::size_t l = left_vector_node_->holder().base_size(), r = right_vector_node_->holder().base_size();
    return l < r ? l : r;
}

template <typename T, typename Op>
T vec_binop_vecvec_node<T, Op>::evaluate()
{
    this->branch_[0].first->evaluate();
    this->branch_[1].first->evaluate();
    // The pointers are taken once both operands have run, so they refer to the arrays that hold
    // the finished elements.
    const T* x = left_vector_node_->result_store().data();
    const T* y = right_vector_node_->result_store().data();
    const mpfr_rnd_t rnd = numeric::rounding();
    T* r = this->store_.data();
    // The result may be written over x or y. That works because step i reads and writes index i
    // alone.
    for_each_element(x && y ? size() : 0, [&](std::size_t i) { assign_result<Op>(r[i], x[i], y[i], rnd); });
    return first_element(this->store_);
}

expression_node<real>* create_vec_binop_vecvec_node(operator_code code, expression_node<real>* left,
                                                    expression_node<real>* right)
{
    return create_by_vector_binary_operator(code, [&](auto op) -> expression_node<real>* {
        return create_node<vec_binop_vecvec_node<real, decltype(op)>>(code, left, right);
    });
}

} // namespace ormeca::details
