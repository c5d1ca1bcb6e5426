/*
 * Allocates vector element arrays and counts the handles that share them. A handle points to a
 * control block, which carries the size, the array and a reference count; copying a handle shares
 * the block, and the release that brings the count to 0 deletes it. An array supplied by a caller
 * is only borrowed: it outlives its block and is not deleted here.
 */
#include "ormeca/nodes/vectors/vector_storage.hpp"

#include <new>

#include "ormeca/numeric/memory_reserve_state.hpp"
#include "ormeca/numeric/real.hpp"

namespace ormeca::details {

std::size_t vector_storage_bytes(std::size_t n)
{
    // Rounds up to whole 64-bit limbs of 8 bytes: 100 bits give (100 + 63) / 64 = 2 limbs, so 16
    // bytes of digits per element.
    const std::size_t limbs = (static_cast<std::size_t>(mpfr_get_default_prec()) + 63) / 64;
    return n * (sizeof(numeric::real) + 8 * limbs);
}

template <typename T>
T* allocate_vector_elements(std::size_t n)
{
    // A trial allocation of what the digits will take, with room for the
    // allocator's bookkeeping, tells beforehand whether they can be had;
    // through operator new, so that the memory reserve is given up first.
    if (void* trial = ::operator new(vector_storage_bytes(n) + 32 * n, std::nothrow))
        ::operator delete(trial);
    else if (n != 0)
        throw std::bad_alloc();
    T* elements = new T[n];
    numeric::check_memory();
    return elements;
}

template <typename T>
vec_data_store<T>::control_block::~control_block()
{
    if (data && destruct && ref_count == 0) {
        delete[] data;
        data = nullptr;
    }
}

template <typename T>
void vec_data_store<T>::control_block::create_data()
{
    destruct = true;
    data = allocate_vector_elements<T>(size);
}

template <typename T>
void vec_data_store<T>::control_block::release(vec_data_store& handle)
{
    control_block* block = handle.control_block_;
    if (!block)
        return;
    if (block->ref_count != 0 && --block->ref_count == 0)
        delete block;
    handle.control_block_ = nullptr;
}

template <typename T>
vec_data_store<T>::vec_data_store(std::size_t n) : control_block_(new control_block(n, nullptr))
{
    if (n >= 1)
        create_owned_data();
}

// With n == 0 the pointer is ignored and the block starts empty and owning, so assign may later
// redirect the handle.
template <typename T>
vec_data_store<T>::vec_data_store(std::size_t n, T* data)
    : control_block_(n == 0 ? new control_block() : new control_block(n, data))
{
    if (n != 0 && !data)
        create_owned_data();
}

template <typename T>
void vec_data_store<T>::create_owned_data()
{
    try {
        control_block_->create_data();
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the new block has to be
        // released here.
        control_block::release(*this);
        throw;
    }
}

template <typename T>
vec_data_store<T>::vec_data_store(const vec_data_store& other) : control_block_(other.control_block_)
{
    if (control_block_)
        ++control_block_->ref_count;
}

template <typename T>
vec_data_store<T>& vec_data_store<T>::operator=(const vec_data_store& other)
{
    if (this != &other) {
        if (other.control_block_)
            ++other.control_block_->ref_count;
        control_block::release(*this);
        control_block_ = other.control_block_;
    }
    return *this;
}

// Sizes 0 and 5 both become 5; 3 and 5 both become 3. Only the counts change, no array is
// reallocated, and other handles on either block see the new size too.
template <typename T>
void vec_data_store<T>::match_sizes(vec_data_store& a, vec_data_store& b)
{
    const std::size_t x = a.control_block_->size, y = b.control_block_->size;
    const std::size_t common = x == 0 ? y : (y == 0 ? x : (x < y ? x : y));
    a.control_block_->size = common;
    b.control_block_->size = common;
}

template <typename T>
void vec_data_store<T>::assign(vec_data_store& target, vec_data_store& source)
{
    if (&target == &source)
        return;
    match_sizes(target, source);
    // A handle over a user's array is never redirected: that array stays the
    // target's storage.
    if (target.control_block_->destruct || !target.control_block_->data) {
        // The source handle holds a reference of its own, so this release cannot free the block
        // taken next, even when both handles already share it.
        control_block::release(target);
        target.control_block_ = source.control_block_;
        ++target.control_block_->ref_count;
    }
}

template numeric::real* allocate_vector_elements(std::size_t);
template class vector_holder<numeric::real>;
template class vec_data_store<numeric::real>;

} // namespace ormeca::details
