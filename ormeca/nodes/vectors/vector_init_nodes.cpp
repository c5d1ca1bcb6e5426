/*
 * Fills a vector's storage in place at every evaluation and returns element 0, or NaN when the
 * size is zero. The constructors pass the initialiser entries to a common base; where the form
 * allows, a literal entry is evaluated there once and its value kept, while the remaining entries
 * run again inside evaluate(). A constructor does not report a wrong shape, so is_valid() has to
 * hold before evaluate(), whose fixed-form versions index the entries unchecked.
 */
#include "ormeca/nodes/vectors/vector_init_nodes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T>
vector_init_base<T>::vector_init_base(T* vector_base, std::size_t vector_size,
                                      const std::vector<expression_node<T>*>& list)
    : vector_base_(vector_base), vector_size_(vector_size)
{
    initialiser_list_.reserve(list.size());
    for (expression_node<T>* entry : list)
        initialiser_list_.push_back(make_branch(entry));
}

template <typename T>
bool vector_init_base<T>::entry_is_constant(std::size_t i) const
{
    // Entry i must exist: callers test the shape or emptiness first. A null entry counts as not
    // constant.
    const expression_node<T>* entry = initialiser_list_[i].first;
    return entry && (entry->node_type() == nk_literal || entry->node_type() == nk_string_literal);
}

template <typename T>
void vector_init_base<T>::zero_fill(T* first, std::size_t count)
{
    // Built anew on each call, so a change of default precision between evaluations reaches the
    // elements.
    const T zero(0);
    for (std::size_t i = 0; i < count; ++i)
        first[i] = zero;
}

template <typename T>
T vector_init_zero_value_node<T>::evaluate()
{
    this->zero_fill(this->vector_base_, this->vector_size_);
    return this->element_0();
}

template <typename T>
vector_init_single_constvalue_node<T>::vector_init_single_constvalue_node(T* base, std::size_t size,
                                                                          const std::vector<expression_node<T>*>& list)
    : vector_init_base<T>(base, size, list)
{
    // With any other shape the member keeps its default value; is_valid() repeats both tests
    // before reading it.
    if (this->shape_is(1) && this->entry_is_constant(0))
        constant_value_ = this->entry_value(0);
}

template <typename T>
bool vector_init_single_constvalue_node<T>::is_valid() const
{
    // A NaN constant is not equal to 0, so it fills the vector too.
    return this->shape_is(1) && this->entry_is_constant(0) && !numeric::is_zero(constant_value_);
}

template <typename T>
T vector_init_single_constvalue_node<T>::evaluate()
{
    for (std::size_t i = 0; i < this->vector_size_; ++i)
        this->vector_base_[i] = constant_value_;
    return this->element_0();
}

template <typename T>
T vector_init_single_value_node<T>::evaluate()
{
    // The entry runs inside the loop, so a size of 0 never runs it and a size of 3 runs it three
    // times.
    for (std::size_t i = 0; i < this->vector_size_; ++i)
        this->vector_base_[i] = this->entry_value(0);
    return this->element_0();
}

template <typename T, bool ConstBase, bool ConstIncrement>
vector_init_iota_node<T, ConstBase, ConstIncrement>::vector_init_iota_node(
    T* base, std::size_t size, const std::vector<expression_node<T>*>& list)
    : vector_init_base<T>(base, size, list)
{
    // Ensures that both entries exist and that their constness matches the template flags before
    // either is evaluated.
    if (!is_valid())
        return;
    if constexpr (ConstBase)
        base_value_ = this->entry_value(0);
    if constexpr (ConstIncrement)
        increment_value_ = this->entry_value(1);
}

// The running value keeps the first value's precision; every addition
// rounds to it, so the rounding errors accumulate along the vector. The
// addition after the last element is made too.
template <typename T, bool ConstBase, bool ConstIncrement>
T vector_init_iota_node<T, ConstBase, ConstIncrement>::evaluate()
{
    T t = ConstBase ? base_value_ : this->entry_value(0);
    for (std::size_t i = 0; i < this->vector_size_; ++i) {
        // Stored before the increment is added: [1 : 2] over three elements writes 1, 3, 5 and
        // leaves t at 7. An increment that is not constant therefore runs after element i is in
        // place and can read it.
        this->vector_base_[i] = t;
        if constexpr (ConstIncrement)
            t += increment_value_;
        else
            t += this->entry_value(1);
    }
    return this->element_0();
}

template <typename T>
vector_initialisation_node<T>::vector_initialisation_node(T* base, std::size_t size,
                                                          const std::vector<expression_node<T>*>& list,
                                                          bool single_value_initialise)
    : vector_init_base<T>(base, size, list), single_value_initialise_(single_value_initialise)
{
    if (!single_value_initialise_)
        return;
    // The empty test must come first, since the later ones index entry 0. Zero is tested before
    // the general constant because a literal 0 passes both; {0} thus gets fresh zeros at each
    // evaluation, {7} a stored 7, and a non-literal runs per element.
    if (this->initialiser_list_.empty() ||
        (this->shape_is(1) && this->entry_is_constant(0) && numeric::is_zero(this->entry_value(0)))) {
        zero_value_initialise_ = true;
    } else if (this->entry_is_constant(0)) {
        const_value_initialise_ = true;
        single_initialiser_value_ = this->entry_value(0);
    }
}

template <typename T>
T vector_initialisation_node<T>::evaluate()
{
    T* elements = this->vector_base_;
    const std::size_t n = this->vector_size_;
    if (!single_value_initialise_) {
        // Bounds both loops: three entries over five elements give k = 3 and two zeros, while four
        // entries over two give k = 2, so the last two entries never run and nothing is zeroed.
        const std::size_t k = this->initialiser_list_.size() < n ? this->initialiser_list_.size() : n;
        for (std::size_t i = 0; i < k; ++i)
            elements[i] = this->entry_value(i);
        this->zero_fill(elements + k, n - k);
    } else if (zero_value_initialise_) {
        this->zero_fill(elements, n);
    } else if (const_value_initialise_) {
        for (std::size_t i = 0; i < n; ++i)
            elements[i] = single_initialiser_value_;
    } else {
        for (std::size_t i = 0; i < n; ++i)
            elements[i] = this->entry_value(0);
    }
    return this->element_0();
}

// The header declares these instantiations extern and the member bodies are here, so another
// element type needs its own line in both places or fails to link.
template class vector_init_base<real>;
template class vector_init_zero_value_node<real>;
template class vector_init_single_constvalue_node<real>;
template class vector_init_single_value_node<real>;
template class vector_init_iota_node<real, true, true>;
template class vector_init_iota_node<real, true, false>;
template class vector_init_iota_node<real, false, true>;
template class vector_init_iota_node<real, false, false>;
template class vector_initialisation_node<real>;

} // namespace ormeca::details
