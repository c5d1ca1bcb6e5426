#pragma once

#include <cstddef>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/node_state.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"

// A whole vector as a node, its size as a node, and the temporary result
// vectors through which vector-valued operation nodes present their results.
namespace ormeca::details {

// A vector variable, a local vector or a computed result, as a node: its
// value is element 0. The holder is not owned; the node holds one handle on
// the element block.
template <typename T>
class vector_node final : public expression_node<T>, public vector_interface<T> {
public:
    // Over the holder's own elements, which the block presents without owning.
    explicit vector_node(vector_holder<T>* holder);
    // Over a block the node shares, as a temporary result vector is.
    vector_node(const vec_data_store<T>& store, vector_holder<T>* holder);
    ~vector_node() override;
    vector_node(const vector_node&) = delete;
    vector_node& operator=(const vector_node&) = delete;

    T evaluate() override;
    node_kind node_type() const override { return nk_vector; }
    bool is_valid() const override { return holder_ != nullptr; }

    const vector_node* result_vector_node() const override { return this; }
    vector_node* result_vector_node() override { return this; }
    std::size_t size() const override { return holder_->size(); }
    std::size_t base_size() const override { return holder_->base_size(); }
    vec_data_store<T>& result_store() override { return store_; }
    const vec_data_store<T>& result_store() const override { return store_; }

    vector_holder<T>& holder() const { return *holder_; }

private:
    vector_holder<T>* holder_;
    vec_data_store<T> store_;
};

// v[] of a rebaseable vector: its current size, read at each evaluation.
template <typename T>
class vector_size_node final : public expression_node<T> {
public:
    explicit vector_size_node(vector_holder<T>* holder) : holder_(holder) {}

    T evaluate() override { return T(static_cast<unsigned long>(holder_->size())); }
    node_kind node_type() const override { return nk_vector_size; }
    bool is_valid() const override { return holder_ && holder_->size() != 0; }

private:
    vector_holder<T>* holder_;
};

// The result vector of an operation node: a holder over the node's result
// block and a vector_node that shares the block. Both are owned.
template <typename T>
struct temp_vector_pair {
    vector_holder<T>* holder = nullptr;
    vector_node<T>* node = nullptr;
};

// Over the store's data and current size; the holder is resizable through
// the view of a rebaseable operand holder (of the longer one when both are).
template <typename T>
temp_vector_pair<T> create_temp_vector(const vector_holder<T>& a, const vector_holder<T>& b, vec_data_store<T>& store);
template <typename T>
temp_vector_pair<T> create_temp_vector(const vector_holder<T>& source, vec_data_store<T>& store);
template <typename T>
void release_temp_vector(temp_vector_pair<T>& pair);

// What an operation node with a result vector of its own holds: the result
// block, and the holder and vector_node that present it, made by the node's
// constructor and freed here before the block's handle.
template <typename T>
class vector_result : public vector_interface<T> {
public:
    ~vector_result() override { release_temp_vector(temp_); }
    vector_result(const vector_result&) = delete;
    vector_result& operator=(const vector_result&) = delete;

    const vector_node<T>* result_vector_node() const override { return temp_.node; }
    vector_node<T>* result_vector_node() override { return temp_.node; }
    vec_data_store<T>& result_store() override { return store_; }
    const vec_data_store<T>& result_store() const override { return store_; }

protected:
    vector_result() = default;

    // The computed elements wait for the consumer. A block that an
    // assignment pointed at a variable's own elements is the variable's, not
    // the node's, and is not listed.
    void collect_result_block(node_state_list<T>& list)
    {
        if (store_.block() && store_.block()->destruct)
            list.add_values(store_.data(), store_.size());
    }

    vec_data_store<T> store_;
    temp_vector_pair<T> temp_;
};

// The vector a vector-valued node presents: the node itself when it is a
// vector_node, else its result vector; null for any other node.
template <typename T>
vector_node<T>* operand_vector_of(expression_node<T>* node);

// The operand's own interface, through which its current count is asked.
template <typename T>
vector_interface<T>* vector_interface_of(expression_node<T>* node);

// Assignments and swaps present their target variable's own elements: an
// operation over one of them must not write its results there.
inline bool presents_variable_storage(int kind)
{
    return kind == nk_assignment_vec || kind == nk_assignment_vecvec || kind == nk_assignment_vec_op ||
           kind == nk_assignment_vecvec_op || kind == nk_swap_vecvec;
}

// An operand whose result block a vector operation may compute into: a
// computed vector, neither a vector_node nor an assignment or swap.
inline bool lends_result_block(int kind) { return is_vector_valued(kind) && kind != nk_vector && !presents_variable_storage(kind); }

// The number of elements a loop may write into a block: n, but never more
// than the block holds.
template <typename T>
inline std::size_t writable_count(std::size_t n, const vec_data_store<T>& block)
{
    const std::size_t held = block.data() ? block.size() : 0;
    return n < held ? n : held;
}

extern template class vector_node<numeric::real>;
extern template class vector_size_node<numeric::real>;

} // namespace ormeca::details
