#include "ormeca/nodes/vectors/vector_elements.hpp"

#include <cstdint>

namespace ormeca::details {

using numeric::real;

namespace {

// base + i elements as an address only: an index far beyond the vector must
// not be formed by pointer arithmetic.
template <typename T>
T* offset_address(T* base, std::size_t i)
{
    return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(base) + i * sizeof(T));
}

} // namespace

template <typename T>
T vector_element_node<T>::evaluate()
{
    T* element = access();
    return element ? *element : numeric::quiet_nan();
}

template <typename T>
T& vector_element_node<T>::value_ref()
{
    if (T* element = access())
        return *element;
    // No element to denote: what is read is NaN and what is written is lost.
    scratch_ = numeric::quiet_nan();
    return scratch_;
}

template <typename T>
bool vector_element_node<T>::is_valid() const
{
    if (!holder_ || (has_index_ && !branch_is_valid(branch_[1])))
        return false;
    return branch_is_valid(branch_[0]);
}

template <typename T>
std::size_t vector_element_node<T>::index_value()
{
    const T i = branch_[1].first->evaluate();
    return static_cast<std::size_t>(numeric::truncated_unsigned(i));
}

template <typename T>
T* vector_element_node<T>::violation(vector_access_check_hook<T>* hook, T* base, std::size_t i) const
{
    const std::size_t size = holder_->size();
    if (size == 0)
        return nullptr;
    vector_access_context<T> context;
    context.begin = base;
    context.end = base + size;
    context.access = offset_address(base, i);
    if (!hook || !hook->handle_access_violation(context))
        return base;
    // The bounds are read again from the holder, not from the context: the
    // hook may have moved the context's, or resized the vector. Only an
    // element of the vector as it is now is taken; any other address falls
    // back to element 0.
    const std::size_t size_now = holder_->size();
    T* base_now = holder_->data();
    if (size_now == 0)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(context.access);
    const auto begin = reinterpret_cast<std::uintptr_t>(base_now);
    if (at >= begin && (at - begin) % sizeof(T) == 0 && (at - begin) / sizeof(T) < size_now)
        return context.access;
    return base_now;
}

template <typename T>
T* vector_elem_node<T>::access()
{
    this->evaluate_vector();
    return this->checked(vector_base_, this->index_value());
}

template <typename T>
T* vector_celem_node<T>::access()
{
    this->evaluate_vector();
    return this->checked(vector_base_, index_);
}

template <typename T>
T* vector_elem_rtc_node<T>::access()
{
    // The index runs before the vector here, unlike every other class.
    const std::size_t i = this->index_value();
    this->evaluate_vector();
    if (i <= max_index_ && this->holder_->size() != 0)
        return this->holder_->data() + i;
    return this->violation(access_check_, vector_base_, i);
}

template <typename T>
T* vector_celem_rtc_node<T>::access()
{
    this->evaluate_vector();
    if (index_ <= max_index_ && this->holder_->size() != 0)
        return this->holder_->data() + index_;
    return this->violation(access_check_, vector_base_, index_);
}

template <typename T>
T* rebasevector_elem_node<T>::access()
{
    this->evaluate_vector();
    T* base = this->holder_->data();
    return this->checked(base, this->index_value());
}

template <typename T>
T* rebasevector_elem_rtc_node<T>::access()
{
    this->evaluate_vector();
    const std::size_t i = this->index_value();
    T* base = this->holder_->data();
    if (i < this->holder_->size())
        return base + i;
    return this->violation(access_check_, base, i);
}

template <typename T>
T rebasevector_celem_node<T>::evaluate()
{
    this->evaluate_vector();
    T* element = access();
    return element ? *element : numeric::quiet_nan();
}

template <typename T>
T* rebasevector_celem_node<T>::access()
{
    return this->checked(this->holder_->data(), index_);
}

template <typename T>
T* rebasevector_celem_rtc_node<T>::access()
{
    this->evaluate_vector();
    if (index_ < this->holder_->size())
        return this->holder_->data() + index_;
    return this->violation(access_check_, vector_base_, index_);
}

template class vector_element_node<real>;
template class vector_elem_node<real>;
template class vector_celem_node<real>;
template class vector_elem_rtc_node<real>;
template class vector_celem_rtc_node<real>;
template class rebasevector_elem_node<real>;
template class rebasevector_elem_rtc_node<real>;
template class rebasevector_celem_node<real>;
template class rebasevector_celem_rtc_node<real>;

} // namespace ormeca::details
