#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// Where an update of the family finds its arguments: target[i] =
// a × x[i] + (b × y[i + s] | y[i] | b), a and x always first. -1 marks an
// argument the member does not take; the target is z when there is one,
// else y.
struct axpy_layout {
    int b;
    int s;
    int y;
    int z;
    std::size_t range_at; // the argument count of prototype 0
};

real axpy_update(std::size_t prototype, const parameter_list& a, const axpy_layout& l)
{
    const real alpha = scalar_argument(a, 0);
    const real beta = l.b >= 0 ? scalar_argument(a, static_cast<std::size_t>(l.b)) : real(0);
    const std::uint64_t shift = l.s >= 0 ? to_count(scalar_argument(a, static_cast<std::size_t>(l.s))) : 0;
    const std::size_t y_size = l.y >= 0 ? a[static_cast<std::size_t>(l.y)].size : 0;
    const std::size_t governing = l.y >= 0 ? smaller(a[1].size, y_size) : a[1].size;
    index_range r;
    if (!call_range(prototype == 1, a, l.range_at, governing, r))
        return result_nan();
    if (l.z >= 0 && !r.within(a[static_cast<std::size_t>(l.z)].size))
        return result_nan();
    // y[r1 + s] must exist; compared as a distance so nothing overflows.
    if (l.s >= 0 && shift > y_size - 1 - r.r1)
        return result_nan();

    const real* x = vector_argument(a, 1);
    const real* y = l.y >= 0 ? vector_argument(a, static_cast<std::size_t>(l.y)) : nullptr;
    real* target = vector_argument(a, static_cast<std::size_t>(l.z >= 0 ? l.z : l.y >= 0 ? l.y : 1));
    real first, second, sum;
    for (std::uint64_t i = r.r0; i <= r.r1; ++i) {
        set_larger<mpfr_mul>(first, alpha, x[i]);
        const real* addend = &beta;
        if (y) {
            addend = &y[i + shift];
            if (l.b >= 0) {
                set_larger<mpfr_mul>(second, beta, *addend);
                addend = &second;
            }
        }
        set_larger<mpfr_add>(sum, first, *addend);
        // Upward, so y[i + s] is read before position i + s is written.
        mpfr_swap(target[i].mpfr_ptr(), sum.mpfr_ptr());
    }
    return real(1);
}

} // namespace

template <typename T>
T axpy_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {-1, -1, 2, -1, 3});
}

template <typename T>
T axpby_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {2, -1, 3, -1, 4});
}

template <typename T>
T axpyz_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {-1, -1, 2, 3, 4});
}

template <typename T>
T axpbyz_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {2, -1, 3, 4, 5});
}

template <typename T>
T axpbsy_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {2, 3, 4, -1, 5});
}

template <typename T>
T axpbsyz_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {2, 3, 4, 5, 6});
}

template <typename T>
T axpbz_call(std::size_t prototype, parameter_list& a)
{
    return axpy_update(prototype, a, {2, -1, -1, 3, 4});
}

ORMECA_VECOP_INSTANCE(axpy)
ORMECA_VECOP_INSTANCE(axpby)
ORMECA_VECOP_INSTANCE(axpyz)
ORMECA_VECOP_INSTANCE(axpbyz)
ORMECA_VECOP_INSTANCE(axpbsy)
ORMECA_VECOP_INSTANCE(axpbsyz)
ORMECA_VECOP_INSTANCE(axpbz)

} // namespace ormeca::rtl::vecops
