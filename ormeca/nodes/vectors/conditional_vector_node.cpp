/*
 * Chooses between two vector branches at each evaluation and presents the chosen elements from a
 * block the node keeps for itself. The constructor finds the vector behind each outcome and sizes
 * the block; evaluate() runs one outcome, takes its element count and copies. Consumers read the
 * count through size() and the elements through store_, so both hold the last evaluation's
 * outcome.
 */
#include "ormeca/nodes/vectors/conditional_vector_node.hpp"

#include "ormeca/nodes/vectors/element_loop.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T>
conditional_vector_node<T>::conditional_vector_node(expression_node<T>* condition, expression_node<T>* consequent,
                                                    expression_node<T>* alternative)
    : branch_{make_branch(condition), make_branch(consequent), make_branch(alternative)},
      consequent_vector_(operand_vector_of(consequent)), alternative_vector_(operand_vector_of(alternative))
{
    if (!consequent_vector_ || !alternative_vector_)
        return;
    const std::size_t c = consequent_vector_->holder().base_size();
    const std::size_t a = alternative_vector_->holder().base_size();
    // The block has room for either outcome: bases of 3 and 5 elements give a block of 5, while
    // base_size() reports 3.
    vec_data_store<T> block(c > a ? c : a);
    vec_data_store<T>::assign(this->store_, block);
    this->temp_ = create_temp_vector(consequent_vector_->holder(), alternative_vector_->holder(), this->store_);
    // Stays false when both outcomes have a base of zero elements.
    initialised_ = this->store_.size() != 0;
}

template <typename T>
std::size_t conditional_vector_node<T>::base_size() const
{
    if (!consequent_vector_ || !alternative_vector_)
        return 0;
    const std::size_t c = consequent_vector_->holder().base_size();
    const std::size_t a = alternative_vector_->holder().base_size();
    return c < a ? c : a;
}

template <typename T>
bool conditional_vector_node<T>::is_valid() const
{
    return initialised_ && branch_is_valid(branch_[0]) && branch_is_valid(branch_[1]) && branch_is_valid(branch_[2]) &&
           vec_size_ <= base_size();
}

template <typename T>
T conditional_vector_node<T>::evaluate()
{
    // Only the chosen branch runs.
    const bool first = branch_evaluates_true(branch_[0]);
    expression_node<T>* chosen = branch_[first ? 1 : 2].first;
    const T result = chosen->evaluate();
    vector_node<T>* source = first ? consequent_vector_ : alternative_vector_;
    // The count is asked for after the branch has run, so it reflects any size that the evaluation
    // changed.
    const vector_interface<T>* counted = vector_interface_of(chosen);
    vec_size_ = writable_count(counted ? counted->size() : 0, this->store_);
    T* target = this->store_.data();
    const T* elements = source->result_store().data();
    // No copy is made when the source has no data or already writes into this block.
    if (elements && elements != target) {
        vec_size_ = writable_count(vec_size_, source->result_store());
        for_each_element(vec_size_, [&](std::size_t i) { target[i] = elements[i]; });
    }
    return result;
}

template class conditional_vector_node<real>;

} // namespace ormeca::details
