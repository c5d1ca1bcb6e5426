#pragma once

#include <cstddef>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"

namespace ormeca::details {

// condition ? v : w over two vector-valued branches. Each evaluation runs
// the chosen branch and copies its elements into a block of the node's own,
// sized at construction to the longer branch; the value is that of the
// chosen branch. A NaN condition is true.
template <typename T>
class conditional_vector_node final : public expression_node<T>, public vector_result<T> {
public:
    conditional_vector_node(expression_node<T>* condition, expression_node<T>* consequent,
                            expression_node<T>* alternative);

    T evaluate() override;
    node_kind node_type() const override { return nk_conditional_vector; }
    bool is_valid() const override;
    void collect_node_state(node_state_list<T>& list) override
    {
        this->collect_result_block(list);
        list.add_size(&vec_size_);
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    // The elements the last evaluation copied.
    std::size_t size() const override { return vec_size_; }
    std::size_t base_size() const override;

private:
    // condition, consequent, alternative
    branch_pair<T> branch_[3];
    vector_node<T>* consequent_vector_ = nullptr;
    vector_node<T>* alternative_vector_ = nullptr;
    std::size_t vec_size_ = 0;
    bool initialised_ = false;
};

extern template class conditional_vector_node<numeric::real>;

} // namespace ormeca::details
