/*
 * Assigns to vectors in place: from another vector, from a scalar, with a compound operator, or by
 * exchanging two vectors. Constructors bind the target and, for vector sources, the source through
 * bind_views(), then check that the counts fit the storage. evaluate() runs the operands, fetches
 * the data pointers and loops over common_count() elements, the shorter of the two sides. Elements
 * beyond that count keep their values. A plain vector assignment may skip its loop when the source
 * already writes into the target's block.
 */
#include "ormeca/nodes/vectors/vector_assignment_nodes.hpp"

#include "ormeca/nodes/vectors/element_loop.hpp"
#include "ormeca/numeric/assignment_operators.hpp"

namespace ormeca::details {

using numeric::real;

namespace {

template <typename T>
T* data_of(vector_node<T>* view)
{
    // A null view gives a null pointer, which common_count() turns into a count of 0.
    return view ? view->result_store().data() : nullptr;
}

// x op= s at x's own precision, except "%=", which takes the larger one.
template <typename Op, typename T>
void apply_in_place(T& x, const T& s)
{
    if constexpr (Op::code == op_add)
        x += s;
    else if constexpr (Op::code == op_sub)
        x -= s;
    else if constexpr (Op::code == op_mul)
        x *= s;
    else if constexpr (Op::code == op_div)
        x /= s;
    else
        Op::assign_in_place(x, s);
}

} // namespace

template <typename T>
vector_assignment_base<T>::vector_assignment_base(const operator_code& operation, expression_node<T>* target,
                                                  expression_node<T>* source)
    : binary_node<T>(operation, target, source)
{
}

template <typename T>
bool vector_assignment_base<T>::bind_target(expression_node<T>* target)
{
    // Only a plain vector node is accepted as target, which also makes the cast below valid. On
    // false nothing has been bound.
    if (!target || target->node_type() != nk_vector)
        return false;
    vector_node<T>* view = static_cast<vector_node<T>*>(target);
    // The node serves as both the view of the elements and the source of the count.
    bind_views(view, view, nullptr, nullptr);
    // The fresh block holds no data, so the handle now shares the target's.
    vec_data_store<T>::assign(store_, target_vector_->result_store());
    return true;
}

template <typename T>
void vector_assignment_base<T>::bind_views(vector_node<T>* target, vector_interface<T>* target_count,
                                          vector_node<T>* source, vector_interface<T>* source_count)
{
    // Each side is bound on its own, and a null view leaves that side as it was. A vector and its
    // count are set together, so testing the vector is enough before using the count.
    if (target) {
        target_vector_ = target;
        target_count_ = target_count;
    }
    if (source) {
        source_vector_ = source;
        source_count_ = source_count;
    }
}

template <typename T>
std::size_t vector_assignment_base<T>::size() const
{
    if (!target_vector_)
        return 0;
    const std::size_t t = target_count_->size();
    // Without a source vector, as in an assignment from a scalar, the target alone sets the count.
    // With 5 target and 3 source elements the result is 3.
    const std::size_t s = source_vector_ ? source_count_->size() : t;
    return t < s ? t : s;
}

template <typename T>
std::size_t vector_assignment_base<T>::base_size() const
{
    if (!target_vector_)
        return 0;
    const std::size_t t = target_vector_->base_size();
    const std::size_t s = source_vector_ ? source_vector_->base_size() : t;
    return t < s ? t : s;
}

template <typename T>
std::size_t vector_assignment_base<T>::common_count() const
{
    // A vector without data stops the loop before it starts. A missing source is fine, since
    // scalar assignments have none.
    if (!data_of(target_vector_) || (source_vector_ && !data_of(source_vector_)))
        return 0;
    return size();
}

template <typename T>
bool vector_assignment_base<T>::sizes_fit() const
{
    // Requires a source vector as well, so the scalar assignments make their own check in
    // is_valid().
    return target_vector_ && source_vector_ && size() <= base_size();
}

template <typename T>
T vector_assignment_base<T>::target_element_0() const
{
    const vec_data_store<T>& target = target_vector_->result_store();
    // The target must be bound before this call; a bound target without elements gives NaN.
    if (!target.data() || target.size() == 0)
        return numeric::quiet_nan();
    return target.data()[0];
}

template <typename T>
assignment_vecvec_node<T>::assignment_vecvec_node(const operator_code& operation, expression_node<T>* target,
                                                  expression_node<T>* source)
    : vector_assignment_base<T>(operation, target, source)
{
    if (!this->bind_target(this->branch_[0].first))
        return;
    source = this->branch_[1].first;
    if (source && source->node_type() == nk_vector) {
        vector_node<T>* view = static_cast<vector_node<T>*>(source);
        this->bind_views(nullptr, nullptr, view, view);
        // Two plain vectors keep separate storage, so only the sizes are matched and evaluate()
        // copies the elements.
        vec_data_store<T>::match_sizes(this->store_, this->source_vector_->result_store());
    } else if (vector_interface<T>* vi = vector_interface_of(source)) {
        this->bind_views(nullptr, nullptr, vi->result_vector_node(), vi);
        if (!this->source_vector_)
            return;
        if (vi->modifies_in_place() || presents_variable_storage(source->node_type())) {
            // Its result is another variable's storage: copied after it runs.
            vec_data_store<T>::match_sizes(this->store_, vi->result_store());
        } else {
            // Any other source computes a result of its own, so its handle is pointed at the
            // target's block and the copy can be saved.
            vec_data_store<T>::assign(vi->result_store(), this->store_);
            // The blocks are compared instead of assuming that they were joined; if they differ,
            // evaluate() still copies.
            source_shares_store_ = vi->result_store().block() == this->store_.block();
        }
    }
    // Taken after both sides are bound, since a source bound later could lower it.
    const std::size_t smallest_base = this->base_size();
    this->initialised_ = this->sizes_fit() && this->store_.size() <= smallest_base &&
                         branch_is_valid(this->branch_[0]) && branch_is_valid(this->branch_[1]);
}

template <typename T>
T assignment_vecvec_node<T>::evaluate()
{
    // Only the source is evaluated. When it shares the block, this call has already written the
    // target's elements.
    this->branch_[1].first->evaluate();
    if (!source_shares_store_) {
        T* target = data_of(this->target_vector_);
        const T* source = data_of(this->source_vector_);
        for_each_element(this->common_count(), [&](std::size_t i) {
            // Elements that are their own source, as when a vector is assigned to itself, are
            // skipped.
            if (target + i != source + i)
                target[i] = source[i];
        });
    }
    return this->target_element_0();
}

template <typename T>
assignment_vec_node<T>::assignment_vec_node(const operator_code& operation, expression_node<T>* target,
                                            expression_node<T>* source)
    : vector_assignment_base<T>(operation, target, source)
{
    this->bind_target(this->branch_[0].first);
}

template <typename T>
bool assignment_vec_node<T>::is_valid() const
{
    return this->target_vector_ && this->store_.size() <= this->target_vector_->base_size() &&
           branch_is_valid(this->branch_[0]) && branch_is_valid(this->branch_[1]);
}

template <typename T>
T assignment_vec_node<T>::evaluate()
{
    // The scalar is evaluated once and held by value, so assigning a vector's own first element to
    // all of it is not disturbed by the loop.
    const T value = this->branch_[1].first->evaluate();
    T* target = data_of(this->target_vector_);
    for_each_element(this->common_count(), [&](std::size_t i) { target[i] = value; });
    return this->target_element_0();
}

template <typename T, typename Op>
assignment_vecvec_op_node<T, Op>::assignment_vecvec_op_node(const operator_code& operation,
                                                            expression_node<T>* target, expression_node<T>* source)
    : vector_assignment_base<T>(operation, target, source)
{
    if (!this->bind_target(this->branch_[0].first))
        return;
    source = this->branch_[1].first;
    if (source && source->node_type() == nk_vector) {
        vector_node<T>* view = static_cast<vector_node<T>*>(source);
        this->bind_views(nullptr, nullptr, view, view);
        // Over a vector's own array this only joins the sizes.
        vec_data_store<T>::assign(this->source_vector_->result_store(), this->store_);
    } else if (vector_interface<T>* vi = vector_interface_of(source)) {
        // An expression without a result vector leaves the source unbound, and sizes_fit() then
        // makes the node invalid.
        this->bind_views(nullptr, nullptr, vi->result_vector_node(), vi);
        if (this->source_vector_)
            vec_data_store<T>::assign(this->source_vector_->result_store(), vi->result_store());
    }
    this->initialised_ = this->sizes_fit() && branch_is_valid(this->branch_[0]) && branch_is_valid(this->branch_[1]);
}

template <typename T, typename Op>
T assignment_vecvec_op_node<T, Op>::evaluate()
{
    // The target runs before the source, and both before any element changes.
    this->branch_[0].first->evaluate();
    this->branch_[1].first->evaluate();
    T* target = data_of(this->target_vector_);
    const T* source = data_of(this->source_vector_);
    // With 3 target and 2 source elements, the first two are updated and the third stays.
    for_each_element(this->common_count(), [&](std::size_t i) { Op::assign_in_place(target[i], source[i]); });
    return this->target_element_0();
}

template <typename T, typename Op>
assignment_vec_op_node<T, Op>::assignment_vec_op_node(const operator_code& operation, expression_node<T>* target,
                                                      expression_node<T>* source)
    : vector_assignment_base<T>(operation, target, source)
{
    this->bind_target(this->branch_[0].first);
}

template <typename T, typename Op>
bool assignment_vec_op_node<T, Op>::is_valid() const
{
    // The target's current count must lie within its base storage; there is no source count to
    // compare.
    return this->target_vector_ && this->target_vector_->size() <= this->target_vector_->base_size() &&
           branch_is_valid(this->branch_[0]) && branch_is_valid(this->branch_[1]);
}

template <typename T, typename Op>
T assignment_vec_op_node<T, Op>::evaluate()
{
    // The divisor or other scalar is fixed before the loop. Dividing {2, 4, 6} by its own first
    // element uses 2 throughout and leaves {1, 2, 3}; rereading it would divide the rest by 1.
    const T value = this->branch_[1].first->evaluate();
    T* target = data_of(this->target_vector_);
    for_each_element(this->common_count(), [&](std::size_t i) { apply_in_place<Op>(target[i], value); });
    return this->target_element_0();
}

template <typename T>
swap_vecvec_node<T>::swap_vecvec_node(expression_node<T>* first, expression_node<T>* second)
    : vector_assignment_base<T>(op_swap, first, second)
{
    // Both sides are looked up through the vector interface, so operands other than plain vector
    // nodes can be exchanged too.
    if (vector_interface<T>* vi = vector_interface_of(this->branch_[0].first)) {
        this->bind_views(vi->result_vector_node(), vi, nullptr, nullptr);
        if (this->target_vector_)
            vec_data_store<T>::assign(this->store_, vi->result_store());
    }
    if (vector_interface<T>* vi = vector_interface_of(this->branch_[1].first))
        this->bind_views(nullptr, nullptr, vi->result_vector_node(), vi);
    this->initialised_ = this->sizes_fit() && branch_is_valid(this->branch_[0]) && branch_is_valid(this->branch_[1]);
}

template <typename T>
T swap_vecvec_node<T>::evaluate()
{
    this->branch_[0].first->evaluate();
    this->branch_[1].first->evaluate();
    T* first = data_of(this->target_vector_);
    T* second = data_of(this->source_vector_);
    for_each_element(this->common_count(), [&](std::size_t i) {
        if (first + i != second + i)
            mpfr_swap(first[i].mpfr_ptr(), second[i].mpfr_ptr());
    });
    // The value is the second vector's first element after the exchange: {1, 2} with {3, 4, 5}
    // become {3, 4} and {1, 2, 5}, and the result is 1. sizes_fit() has ensured that the second
    // vector is bound.
    const vec_data_store<T>& s = this->source_vector_->result_store();
    return s.data() && s.size() ? s.data()[0] : numeric::quiet_nan();
}

template class vector_assignment_base<real>;
template class assignment_vecvec_node<real>;
template class assignment_vec_node<real>;
template class swap_vecvec_node<real>;

// Each compound operator needs both forms, one for a vector source and one for a scalar, so the
// two are instantiated together.
#define ORMECA_VECTOR_COMPOUND(unused, op)                           \
    template class assignment_vecvec_op_node<real, op##_op<real>>; \
    template class assignment_vec_op_node<real, op##_op<real>>;
ORMECA_COMPOUND_ASSIGNMENT_OPS(ORMECA_VECTOR_COMPOUND, )
#undef ORMECA_VECTOR_COMPOUND

expression_node<real>* create_assignment_vecvec_op_node(operator_code operation, expression_node<real>* target,
                                                        expression_node<real>* source)
{
    // The runtime code is turned into an operator type here, once, so the element loops need no
    // dispatch by code.
    return with_assignment_operator(operation, [&](auto op) -> expression_node<real>* {
        return create_node<assignment_vecvec_op_node<real, decltype(op)>>(operation, target, source);
    });
}

expression_node<real>* create_assignment_vec_op_node(operator_code operation, expression_node<real>* target,
                                                     expression_node<real>* source)
{
    return with_assignment_operator(operation, [&](auto op) -> expression_node<real>* {
        return create_node<assignment_vec_op_node<real, decltype(op)>>(operation, target, source);
    });
}

} // namespace ormeca::details
