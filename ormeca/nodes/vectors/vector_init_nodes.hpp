#pragma once

#include <cstddef>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"

// The nodes that fill a local vector each time its definition runs, chosen by
// the form of the initialiser: none or a brace list, [c], [e], and the iota
// forms [a : b] by which of a and b are constants. All report nk_vector_init;
// each yields element 0 after the fill. The vector's storage is not owned;
// the initialiser entries are, unless they are variables.
namespace ormeca::details {

template <typename T>
class vector_init_base : public expression_node<T> {
public:
    node_kind node_type() const override { return nk_vector_init; }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pairs(initialiser_list_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branch_list(initialiser_list_); }

protected:
    vector_init_base(T* vector_base, std::size_t vector_size, const std::vector<expression_node<T>*>& list);

    bool shape_is(std::size_t count) const { return vector_base_ && initialiser_list_.size() == count; }
    bool entry_is_constant(std::size_t i) const;
    T entry_value(std::size_t i) { return initialiser_list_[i].first->evaluate(); }
    T element_0() const { return vector_size_ ? vector_base_[0] : numeric::quiet_nan(); }
    // count zeros at the default precision in force now, from first on.
    static void zero_fill(T* first, std::size_t count);

    T* vector_base_;
    std::size_t vector_size_;
    std::vector<branch_pair<T>> initialiser_list_;
};

// [0]: every element +0 at the default precision.
template <typename T>
class vector_init_zero_value_node final : public vector_init_base<T> {
public:
    vector_init_zero_value_node(T* base, std::size_t size, const std::vector<expression_node<T>*>& list)
        : vector_init_base<T>(base, size, list)
    {
    }
    T evaluate() override;
    bool is_valid() const override { return this->vector_base_ != nullptr; }
};

// [c] with a non-zero constant, taken once at construction.
template <typename T>
class vector_init_single_constvalue_node final : public vector_init_base<T> {
public:
    vector_init_single_constvalue_node(T* base, std::size_t size, const std::vector<expression_node<T>*>& list);
    T evaluate() override;
    bool is_valid() const override;

private:
    T constant_value_;
};

// [e]: e runs once per element, so each element may get its own value.
template <typename T>
class vector_init_single_value_node final : public vector_init_base<T> {
public:
    vector_init_single_value_node(T* base, std::size_t size, const std::vector<expression_node<T>*>& list)
        : vector_init_base<T>(base, size, list)
    {
    }
    T evaluate() override;
    bool is_valid() const override { return this->shape_is(1) && !this->entry_is_constant(0); }
};

// [a : b]: a, a + b, a + 2b ... by repeated addition into a running value
// at a's precision. A constant first value or increment is taken once, at
// construction; one that is not runs once per evaluation (the first value)
// or once per element (the increment).
template <typename T, bool ConstBase, bool ConstIncrement>
class vector_init_iota_node final : public vector_init_base<T> {
public:
    vector_init_iota_node(T* base, std::size_t size, const std::vector<expression_node<T>*>& list);
    T evaluate() override;
    bool is_valid() const override
    {
        return this->shape_is(2) && this->entry_is_constant(0) == ConstBase &&
               this->entry_is_constant(1) == ConstIncrement;
    }

private:
    T base_value_;
    T increment_value_;
};

template <typename T>
using vector_init_iota_constconst_node = vector_init_iota_node<T, true, true>;
template <typename T>
using vector_init_iota_constnconst_node = vector_init_iota_node<T, true, false>;
template <typename T>
using vector_init_iota_nconstconst_node = vector_init_iota_node<T, false, true>;
template <typename T>
using vector_init_iota_nconstnconst_node = vector_init_iota_node<T, false, false>;

// A brace list {e0, ...}, the rest zero; or, in single-value mode, one value
// for every element, with a constant one taken at construction.
template <typename T>
class vector_initialisation_node final : public vector_init_base<T> {
public:
    vector_initialisation_node(T* base, std::size_t size, const std::vector<expression_node<T>*>& list,
                               bool single_value_initialise);
    T evaluate() override;
    bool is_valid() const override { return this->vector_base_ != nullptr; }

private:
    bool single_value_initialise_;
    bool zero_value_initialise_ = false;
    bool const_value_initialise_ = false;
    T single_initialiser_value_;
};

extern template class vector_init_base<numeric::real>;
extern template class vector_init_zero_value_node<numeric::real>;
extern template class vector_init_single_constvalue_node<numeric::real>;
extern template class vector_init_single_value_node<numeric::real>;
extern template class vector_init_iota_node<numeric::real, true, true>;
extern template class vector_init_iota_node<numeric::real, true, false>;
extern template class vector_init_iota_node<numeric::real, false, true>;
extern template class vector_init_iota_node<numeric::real, false, false>;
extern template class vector_initialisation_node<numeric::real>;

} // namespace ormeca::details
