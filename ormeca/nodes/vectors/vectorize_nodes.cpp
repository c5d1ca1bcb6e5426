#include "ormeca/nodes/vectors/vectorize_nodes.hpp"

#include "ormeca/nodes/vectors/vector_node.hpp"

namespace ormeca::details {

using numeric::real;

namespace {

// The argument's elements and count: its own size(), never more than its
// result vector's block holds.
template <typename T>
struct reduction_input {
    const T* x = nullptr;
    std::size_t n = 0;

    explicit reduction_input(vector_interface<T>* argument)
    {
        vector_node<T>* result = argument->result_vector_node();
        if (!result)
            return;
        x = result->result_store().data();
        n = writable_count(argument->size(), result->result_store());
    }
};

// Up to 16 elements: one running value from Start at the default precision,
// each step in place. Above: sixteen accumulators take the elements by
// index mod 16 in full batches, the rest goes into the first, and the
// accumulators are combined as ((g0 + g1) + g2) + g3, gk = the four of
// group k added left to right.
template <typename T, int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), long Start>
T grouped(const reduction_input<T>& in)
{
    if (in.n <= 16) {
        T r(Start);
        for (std::size_t i = 0; i < in.n; ++i)
            F(r.mpfr_ptr(), r.mpfr_srcptr(), in.x[i].mpfr_srcptr(), numeric::rounding());
        return r;
    }
    T a[16];
    for (T& ak : a)
        ak = T(Start);
    const std::size_t batched = in.n - in.n % 16;
    std::size_t i = 0;
    for (; i < batched; i += 16)
        for (std::size_t k = 0; k < 16; ++k)
            F(a[k].mpfr_ptr(), a[k].mpfr_srcptr(), in.x[i + k].mpfr_srcptr(), numeric::rounding());
    for (; i < in.n; ++i)
        F(a[0].mpfr_ptr(), a[0].mpfr_srcptr(), in.x[i].mpfr_srcptr(), numeric::rounding());
    T g[4];
    for (std::size_t k = 0; k < 4; ++k) {
        g[k] = numeric::at_larger_precision<F>(a[4 * k], a[4 * k + 1]);
        g[k] = numeric::at_larger_precision<F>(g[k], a[4 * k + 2]);
        g[k] = numeric::at_larger_precision<F>(g[k], a[4 * k + 3]);
    }
    T r = numeric::at_larger_precision<F>(g[0], g[1]);
    r = numeric::at_larger_precision<F>(r, g[2]);
    return numeric::at_larger_precision<F>(r, g[3]);
}

// The first element, replaced only by a strictly better one: ties keep the
// earliest, and a NaN never wins a comparison.
template <typename T, bool (*Better)(const T&, const T&)>
T extreme(const reduction_input<T>& in)
{
    if (in.n == 0)
        return numeric::quiet_nan();
    T r = in.x[0];
    for (std::size_t i = 1; i < in.n; ++i)
        if (Better(in.x[i], r))
            r = in.x[i];
    return r;
}

} // namespace

template <typename T>
T vec_add_op<T>::process(vector_interface<T>* argument)
{
    return grouped<T, mpfr_add, 0>(reduction_input<T>(argument));
}

template <typename T>
T vec_mul_op<T>::process(vector_interface<T>* argument)
{
    return grouped<T, mpfr_mul, 1>(reduction_input<T>(argument));
}

template <typename T>
T vec_avg_op<T>::process(vector_interface<T>* argument)
{
    const reduction_input<T> in(argument);
    const T sum = grouped<T, mpfr_add, 0>(in);
    // The element count, even when the sum has rounded; 0 / 0 is NaN.
    const T count(static_cast<unsigned long>(in.n));
    return numeric::at_larger_precision<mpfr_div>(sum, count);
}

template <typename T>
T vec_min_op<T>::process(vector_interface<T>* argument)
{
    return extreme<T, numeric::less>(reduction_input<T>(argument));
}

template <typename T>
T vec_max_op<T>::process(vector_interface<T>* argument)
{
    return extreme<T, numeric::greater>(reduction_input<T>(argument));
}

template <typename T, typename VecOp>
vectorize_node<T, VecOp>::vectorize_node(expression_node<T>* argument)
    : operand_vector_(vector_interface_of(argument)), branch_{make_branch(argument)}
{
}

#define ORMECA_INSTANTIATE_REDUCTION(name, selector) \
    template struct vec_##name##_op<real>;        \
    template class vectorize_node<real, vec_##name##_op<real>>;
ORMECA_VECTOR_REDUCTIONS(ORMECA_INSTANTIATE_REDUCTION)
#undef ORMECA_INSTANTIATE_REDUCTION

expression_node<real>* create_vectorize_node(operator_code code, expression_node<real>* argument)
{
    switch (code) {
#define ORMECA_REDUCTION_CASE(name, selector) \
    case selector:                            \
        return create_node<vectorize_node<real, vec_##name##_op<real>>>(argument);
        ORMECA_VECTOR_REDUCTIONS(ORMECA_REDUCTION_CASE)
#undef ORMECA_REDUCTION_CASE
    default:
        return nullptr;
    }
}

} // namespace ormeca::details
