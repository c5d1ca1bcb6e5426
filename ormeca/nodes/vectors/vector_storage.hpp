#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/node_kind.hpp"

// How every part of the system reaches a vector's elements: vector_holder
// (the view a variable, local vector or temporary has of its array) and
// vec_data_store (the shared, reference-counted element block that
// vector-valued nodes hold and hand on).
namespace ormeca::details {

template <typename T>
class vector_node;

// The resizable view a rebaseable holder is seen through. No part of this
// system re-points one; the data references are kept for those who would.
template <typename T>
struct resizable_view {
    std::size_t base_size = 0;
    std::size_t current_size = 0;
    std::vector<T**> data_refs;
};

template <typename T>
class vector_holder {
public:
    class vector_holder_base {
    public:
        virtual ~vector_holder_base() = default;
        virtual bool rebaseable() const = 0;
        virtual void attach_data_ref(T**) {}
        virtual void detach_data_ref(T**) {}
        virtual resizable_view<T>* view() const = 0;
        virtual T* element_address(const std::size_t& index) const = 0;
        virtual std::size_t size() const = 0;
        virtual std::size_t base_size() const = 0;
    };

    // A fixed array; the elements are not owned.
    class array_vector_impl final : public vector_holder_base {
    public:
        array_vector_impl(T* data, std::size_t count) : data_(data), count_(count) {}
        bool rebaseable() const override { return false; }
        resizable_view<T>* view() const override { return nullptr; }
        T* element_address(const std::size_t& index) const override { return data_ + index; }
        std::size_t size() const override { return count_; }
        std::size_t base_size() const override { return count_; }

    private:
        T* data_;
        std::size_t count_;
    };

    // An array seen through a resizable view; neither is owned.
    class resizable_vector_impl final : public vector_holder_base {
    public:
        resizable_vector_impl(T* data, std::size_t count, resizable_view<T>* view)
            : data_(data), count_(count), view_(view)
        {
        }
        bool rebaseable() const override { return true; }
        resizable_view<T>* view() const override { return view_; }
        T* element_address(const std::size_t& index) const override { return data_ + index; }
        std::size_t size() const override { return view_->current_size; }
        std::size_t base_size() const override { return view_->base_size; }

    private:
        T* data_;
        std::size_t count_; // recorded; the view's sizes are the ones in use
        resizable_view<T>* view_;
    };

    vector_holder(T* data, std::size_t count) : impl_(new (&storage_) array_vector_impl(data, count)) {}
    vector_holder(T* data, std::size_t count, resizable_view<T>* view)
        : impl_(new (&storage_) resizable_vector_impl(data, count, view))
    {
    }
    ~vector_holder() { impl_->~vector_holder_base(); }
    vector_holder(const vector_holder&) = delete;
    vector_holder& operator=(const vector_holder&) = delete;

    bool rebaseable() const { return impl_->rebaseable(); }
    void attach_data_ref(T** ref) { impl_->attach_data_ref(ref); }
    void detach_data_ref(T** ref) { impl_->detach_data_ref(ref); }
    resizable_view<T>* view() const { return impl_->view(); }
    T* operator[](const std::size_t& index) const { return impl_->element_address(index); }
    T* data() const { return impl_->element_address(0); }
    std::size_t size() const { return impl_->size(); }
    std::size_t base_size() const { return impl_->base_size(); }

private:
    // The implementation lives inline; impl_ points at it.
    union inline_impl {
        inline_impl() {}
        ~inline_impl() {}
        array_vector_impl fixed;
        resizable_vector_impl resizable;
    };
    inline_impl storage_;
    vector_holder_base* impl_;
};

// n elements, each 0 at the default precision, as one array for delete[].
// Throws std::bad_alloc, having made nothing, when the memory their digits
// need is not to be had (the digits come from MPFR's allocator, which cannot
// report a failure).
template <typename T>
T* allocate_vector_elements(std::size_t n);

// The bytes n elements take at the default precision: the values and their
// digits.
std::size_t vector_storage_bytes(std::size_t n);

template <typename T>
class vec_data_store {
public:
    struct control_block {
        std::size_t ref_count = 1;
        std::size_t size = 0;
        T* data = nullptr;
        // True when the block owns data, or has none yet; false over an array
        // that belongs to somebody else (a user vector).
        bool destruct = true;

        control_block() = default;
        control_block(std::size_t n, T* d) : size(n), data(d), destruct(d == nullptr) {}
        ~control_block();
        control_block(const control_block&) = delete;
        control_block& operator=(const control_block&) = delete;

        // Fills the block with size zeros at the default precision.
        void create_data();
        static void release(vec_data_store& handle);
    };

    vec_data_store() : control_block_(new control_block()) {}
    explicit vec_data_store(std::size_t n);
    vec_data_store(std::size_t n, T* data);
    vec_data_store(const vec_data_store& other);
    vec_data_store& operator=(const vec_data_store& other);
    ~vec_data_store() { control_block::release(*this); }

    std::size_t size() const { return control_block_ ? control_block_->size : 0; }
    T* data() const { return control_block_ ? control_block_->data : nullptr; }
    control_block* block() const { return control_block_; }

    // Gives both blocks the common size: the other's when one is 0, else the smaller.
    static void match_sizes(vec_data_store& a, vec_data_store& b);
    // Joins the sizes, then shares the source's block unless the target
    // presents storage it does not own.
    static void assign(vec_data_store& target, vec_data_store& source);

private:
    void create_owned_data();

    control_block* control_block_;
};

// The secondary base of every vector-valued node.
template <typename T>
class vector_interface {
public:
    virtual ~vector_interface() = default;
    virtual std::size_t size() const = 0;
    virtual std::size_t base_size() const = 0;
    virtual const vector_node<T>* result_vector_node() const = 0;
    virtual vector_node<T>* result_vector_node() = 0;
    virtual vec_data_store<T>& result_store() = 0;
    virtual const vec_data_store<T>& result_store() const = 0;
    virtual bool modifies_in_place() const { return false; }
};

inline bool is_vector_valued(int kind)
{
    switch (kind) {
    case nk_vector:
    case nk_assignment_vec:
    case nk_assignment_vecvec:
    case nk_assignment_vec_op:
    case nk_assignment_vecvec_op:
    case nk_swap_vecvec:
    case nk_vec_binop_vecvec:
    case nk_vec_binop_vecval:
    case 146: // reported by no class
    case nk_unary_vector:
    case nk_conditional_vector:
        return true;
    default:
        return false;
    }
}

// An empty slot is not vector-valued.
template <typename T>
inline bool is_vector_valued_node(const expression_node<T>* node)
{
    return node && is_vector_valued(node->node_type());
}

} // namespace ormeca::details
