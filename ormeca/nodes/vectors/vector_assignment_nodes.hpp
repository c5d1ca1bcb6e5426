#pragma once

#include <cstddef>

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"
#include "ormeca/numeric/binary_operators.hpp"

// Statements on a whole vector: v := w, v := x, v op= w, v op= x and v <=> w.
// Branch 0 is the target (the first vector of a swap), branch 1 the source.
// Each presents its target (for a swap, the first vector) as its result, so
// it can feed a further vector operation or a reduction. The views are the
// target's and the source's vector nodes, never owned.
namespace ormeca::details {

// What the five share: the views, and the node's own handle, which ends up
// on the target's block.
template <typename T>
class vector_assignment_base : public binary_node<T>, public vector_interface<T> {
public:
    bool is_valid() const override { return initialised_; }

    const vector_node<T>* result_vector_node() const override { return target_vector_; }
    vector_node<T>* result_vector_node() override { return target_vector_; }
    std::size_t size() const override;
    std::size_t base_size() const override;
    vec_data_store<T>& result_store() override { return store_; }
    const vec_data_store<T>& result_store() const override { return store_; }

protected:
    vector_assignment_base(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    // The target's vector node, sharing its block; false when there is none.
    bool bind_target(expression_node<T>* target);
    T target_element_0() const;
    // The number of elements both views hold now.
    std::size_t common_count() const;
    bool sizes_fit() const;
    // The operands' vectors and the nodes that tell their current counts: a
    // computed operand's count is its own, which may be less than its view's.
    void bind_views(vector_node<T>* target, vector_interface<T>* target_count, vector_node<T>* source,
                    vector_interface<T>* source_count);

    vector_node<T>* target_vector_ = nullptr;
    vector_node<T>* source_vector_ = nullptr;
    vector_interface<T>* target_count_ = nullptr;
    vector_interface<T>* source_count_ = nullptr;
    bool initialised_ = false;
    vec_data_store<T> store_;
};

// v := w. A computed source writes straight into the target when its result
// store could be made to share the target's block; otherwise, and always for
// a source that is itself an assignment or swap, the elements are copied
// after the source has run.
template <typename T>
class assignment_vecvec_node final : public vector_assignment_base<T> {
public:
    assignment_vecvec_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    T evaluate() override;
    node_kind node_type() const override { return nk_assignment_vecvec; }

    bool source_shares_store() const { return source_shares_store_; }

private:
    bool source_shares_store_ = false;
};

// v := x: every element takes the value with its precision.
template <typename T>
class assignment_vec_node final : public vector_assignment_base<T> {
public:
    assignment_vec_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    T evaluate() override;
    node_kind node_type() const override { return nk_assignment_vec; }
    bool is_valid() const override;
};

// v op= w, element by element, each result at the larger of the two
// elements' precisions.
template <typename T, typename Op>
class assignment_vecvec_op_node final : public vector_assignment_base<T> {
public:
    assignment_vecvec_op_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    T evaluate() override;
    node_kind node_type() const override { return nk_assignment_vecvec_op; }
    bool modifies_in_place() const override { return true; }
};

// v op= x in place: "+=", "-=", "*=" and "/=" keep each element's precision;
// "%=" gives it the larger of the two.
template <typename T, typename Op>
class assignment_vec_op_node final : public vector_assignment_base<T> {
public:
    assignment_vec_op_node(const operator_code& operation, expression_node<T>* target, expression_node<T>* source);

    T evaluate() override;
    node_kind node_type() const override { return nk_assignment_vec_op; }
    bool is_valid() const override;
    bool modifies_in_place() const override { return true; }
};

// v <=> w: the first n elements change places, values and precisions
// together; the value is the second vector's new element 0.
template <typename T>
class swap_vecvec_node final : public vector_assignment_base<T> {
public:
    swap_vecvec_node(expression_node<T>* first, expression_node<T>* second);

    T evaluate() override;
    node_kind node_type() const override { return nk_swap_vecvec; }
};

// The compound classes of the operator (82 to 86) over a vector source or a
// scalar one; null for any other operator.
expression_node<numeric::real>* create_assignment_vecvec_op_node(operator_code operation,
                                                                 expression_node<numeric::real>* target,
                                                                 expression_node<numeric::real>* source);
expression_node<numeric::real>* create_assignment_vec_op_node(operator_code operation,
                                                              expression_node<numeric::real>* target,
                                                              expression_node<numeric::real>* source);

extern template class vector_assignment_base<numeric::real>;
extern template class assignment_vecvec_node<numeric::real>;
extern template class assignment_vec_node<numeric::real>;
extern template class swap_vecvec_node<numeric::real>;

} // namespace ormeca::details
