#pragma once

#include <cstddef>
#include <string>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/numeric/truncated_integers.hpp"

// One element of a vector, v[i], as an assignable node. The eight classes
// differ in three ways: a constant index or an index expression; a fixed
// holder (addressed from the data address taken at construction) or a
// rebaseable one (asked at every access); unchecked, or checked at run time
// with the parser's access hook consulted out of range.
namespace ormeca::details {

// What a run-time-checked access hands the hook when its index is out of range.
template <typename T>
struct vector_access_context {
    T* begin = nullptr;
    T* end = nullptr;
    T* access = nullptr;
    std::size_t element_size = sizeof(T);
};

// Owned by the user of the parser. True sends the access to the context's
// access address, false to element 0.
template <typename T>
class vector_access_check_hook {
public:
    virtual ~vector_access_check_hook() = default;
    virtual bool handle_access_violation(vector_access_context<T>& context) = 0;
};

// What the eight classes share: the holder (not owned), the vector branch
// (the vector being indexed) and, for the expression forms, the index branch.
// The unchecked classes give no element for an index beyond the vector: a
// read is NaN and nothing is written. NaN and negative indexes are 0.
template <typename T>
class vector_element_node : public expression_node<T>, public ivariable<T> {
public:
    T evaluate() override;
    bool is_valid() const override;
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branches(branch_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(branch_); }

    T& value_ref() override;
    const T& const_value_ref() const override { return const_cast<vector_element_node*>(this)->value_ref(); }
    T* value_address() override { return access(); }

    // Runs what the class's access rule runs (the vector branch, the index)
    // and gives the element's address, or null when there is none.
    virtual T* access() = 0;

    vector_holder<T>* holder() const { return holder_; }
    expression_node<T>* vector_branch() const { return branch_[0].first; }
    expression_node<T>* index_branch() const { return branch_[1].first; }

protected:
    vector_element_node(vector_holder<T>* holder, expression_node<T>* vector, expression_node<T>* index, bool has_index)
        : holder_(holder), branch_{make_branch(vector), make_branch(index)}, has_index_(has_index)
    {
    }

    void evaluate_vector()
    {
        if (branch_[0].first)
            branch_[0].first->evaluate();
    }
    // The index value truncated toward zero; NaN and negative values are 0,
    // values at or above 2^64 the largest index.
    std::size_t index_value();
    // Element i from base, when i is below the holder's current size.
    T* checked(T* base, std::size_t i) const { return i < holder_->size() ? base + i : nullptr; }
    // The hook's decision for an index out of range: its address when it
    // answers true with an element of the vector, else element 0.
    T* violation(vector_access_check_hook<T>* hook, T* base, std::size_t i) const;

    vector_holder<T>* holder_;
    branch_pair<T> branch_[2];
    bool has_index_;
    T scratch_;
};

#define ORMECA_ELEMENT_KIND(k)                                            \
    static constexpr node_kind kind = k;                                  \
    node_kind node_type() const override { return kind; }

template <typename T>
class vector_elem_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_vector_elem)
    vector_elem_node(vector_holder<T>* holder, T* vector_base, expression_node<T>* vector, expression_node<T>* index)
        : vector_element_node<T>(holder, vector, index, true), vector_base_(vector_base)
    {
    }
    T* access() override;

private:
    T* vector_base_;
};

template <typename T>
class vector_celem_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_vector_celem)
    vector_celem_node(expression_node<T>* vector, std::size_t index, vector_holder<T>* holder)
        : vector_element_node<T>(holder, vector, nullptr, false), index_(index), vector_base_(holder->data())
    {
    }
    T* access() override;

private:
    std::size_t index_;
    T* vector_base_;
};

template <typename T>
class vector_elem_rtc_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_vector_elem_rtc)
    vector_elem_rtc_node(expression_node<T>* vector, expression_node<T>* index, vector_holder<T>* holder,
                         vector_access_check_hook<T>* hook)
        : vector_element_node<T>(holder, vector, index, true), vector_base_(holder->data()), access_check_(hook),
          max_index_(holder->size() - 1)
    {
    }
    T* access() override;

private:
    T* vector_base_;
    vector_access_check_hook<T>* access_check_;
    std::size_t max_index_;
};

template <typename T>
class vector_celem_rtc_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_vector_celem_rtc)
    vector_celem_rtc_node(expression_node<T>* vector, std::size_t index, vector_holder<T>* holder,
                          vector_access_check_hook<T>* hook)
        : vector_element_node<T>(holder, vector, nullptr, false), index_(index), max_index_(holder->size() - 1),
          vector_base_(holder->data()), access_check_(hook)
    {
    }
    T* access() override;

private:
    std::size_t index_;
    std::size_t max_index_;
    T* vector_base_;
    vector_access_check_hook<T>* access_check_;
};

template <typename T>
class rebasevector_elem_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_rebasevector_elem)
    rebasevector_elem_node(vector_holder<T>* holder, expression_node<T>* vector, expression_node<T>* index)
        : vector_element_node<T>(holder, vector, index, true)
    {
    }
    T* access() override;
};

template <typename T>
class rebasevector_elem_rtc_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_rebasevector_elem_rtc)
    rebasevector_elem_rtc_node(vector_holder<T>* holder, expression_node<T>* vector, expression_node<T>* index,
                               vector_access_check_hook<T>* hook)
        : vector_element_node<T>(holder, vector, index, true), access_check_(hook)
    {
    }
    T* access() override;

private:
    vector_access_check_hook<T>* access_check_;
};

// Reached through value_ref, the element's address only: the vector branch
// runs when the node is evaluated.
template <typename T>
class rebasevector_celem_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_rebasevector_celem)
    rebasevector_celem_node(std::size_t index, vector_holder<T>* holder, expression_node<T>* vector)
        : vector_element_node<T>(holder, vector, nullptr, false), index_(index)
    {
    }
    T evaluate() override;
    T* access() override;

private:
    std::size_t index_;
};

template <typename T>
class rebasevector_celem_rtc_node final : public vector_element_node<T> {
public:
    ORMECA_ELEMENT_KIND(nk_rebasevector_celem_rtc)
    rebasevector_celem_rtc_node(std::size_t index, vector_holder<T>* holder, T* vector_base,
                                expression_node<T>* vector, vector_access_check_hook<T>* hook)
        : vector_element_node<T>(holder, vector, nullptr, false), index_(index), vector_base_(vector_base),
          access_check_(hook)
    {
    }
    T* access() override;

private:
    std::size_t index_;
    T* vector_base_;
    vector_access_check_hook<T>* access_check_;
};

#undef ORMECA_ELEMENT_KIND

// A constant index: its value truncated toward zero, saturating at the
// limits of a signed 64-bit integer, and its text for diagnostics ("nan",
// "inf" and "-inf" for the values that are not finite).
struct constant_index {
    bool finite = false;
    long value = 0;
    std::string text;

    explicit constant_index(const numeric::real& v)
    {
        finite = mpfr_number_p(v.mpfr_srcptr()) != 0;
        if (!finite) {
            text = numeric::is_nan(v) ? "nan" : (mpfr_signbit(v.mpfr_srcptr()) ? "-inf" : "inf");
            return;
        }
        value = numeric::truncated_long(v);
        text = std::to_string(value);
    }
    bool within(std::size_t size) const { return finite && value >= 0 && static_cast<unsigned long>(value) < size; }
};

inline bool is_vector_element_kind(int kind) { return kind >= nk_vector_elem && kind <= nk_rebasevector_celem_rtc; }

// The element node of kind 126 to 133 seen through its common base; null for any other node.
template <typename T>
inline vector_element_node<T>* as_vector_element(expression_node<T>* node)
{
    return node && is_vector_element_kind(node->node_type()) ? static_cast<vector_element_node<T>*>(node) : nullptr;
}

extern template class vector_element_node<numeric::real>;
extern template class vector_elem_node<numeric::real>;
extern template class vector_celem_node<numeric::real>;
extern template class vector_elem_rtc_node<numeric::real>;
extern template class vector_celem_rtc_node<numeric::real>;
extern template class rebasevector_elem_node<numeric::real>;
extern template class rebasevector_elem_rtc_node<numeric::real>;
extern template class rebasevector_celem_node<numeric::real>;
extern template class rebasevector_celem_rtc_node<numeric::real>;

} // namespace ormeca::details
