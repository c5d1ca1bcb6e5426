#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// The range of a product of x and y: within both vectors.
bool pair_range(std::size_t prototype, const parameter_list& a, index_range& r)
{
    return call_range(prototype == 1, a, 2, smaller(a[0].size, a[1].size), r);
}

// Hands each product x[i] × y[i], at the larger of the two elements'
// precisions, to add in increasing i; false for an invalid range.
template <typename Add>
bool for_each_product(std::size_t prototype, const parameter_list& a, Add add)
{
    index_range r;
    if (!pair_range(prototype, a, r))
        return false;
    const real* x = vector_argument(a, 0);
    const real* y = vector_argument(a, 1);
    real product;
    for (std::uint64_t i = r.r0; i <= r.r1; ++i) {
        set_larger<mpfr_mul>(product, x[i], y[i]);
        add(product);
    }
    return true;
}

} // namespace

template <typename T>
T sumk_call(std::size_t prototype, parameter_list& a)
{
    const std::uint64_t step = prototype == 2 ? to_count(scalar_argument(a, 3)) : 1;
    index_range r;
    // A step of 0 would never leave r0.
    if (step == 0 || !call_range(prototype != 0, a, 1, a[0].size, r))
        return result_nan();
    const real* v = vector_argument(a, 0);
    compensated_sum s;
    for_each_step(r, step, [&](std::uint64_t i) { s.add(v[i]); });
    return s.sum();
}

// The accumulator keeps the default precision whatever the elements carry.
template <typename T>
T dot_call(std::size_t prototype, parameter_list& a)
{
    real sum(0);
    const bool valid = for_each_product(prototype, a, [&](const real& p) {
        mpfr_add(sum.mpfr_ptr(), sum.mpfr_srcptr(), p.mpfr_srcptr(), details::numeric::rounding());
    });
    return valid ? sum : result_nan();
}

template <typename T>
T dotk_call(std::size_t prototype, parameter_list& a)
{
    compensated_sum s;
    const bool valid = for_each_product(prototype, a, [&](const real& p) { s.add(p); });
    return valid ? s.sum() : result_nan();
}

// y[k] = x[k] - x[k - d]; with x and y one vector, later differences read
// the earlier ones and the NaN fill.
template <typename T>
T diff_call(std::size_t prototype, parameter_list& a)
{
    const std::size_t m = smaller(a[0].size, a[1].size);
    if (m == 0)
        return T(1);
    const std::uint64_t last = m - 1;
    const std::uint64_t d = prototype == 0 ? 1 : std::min<std::uint64_t>(to_count(scalar_argument(a, 2)), last);
    const real* x = vector_argument(a, 0);
    real* y = vector_argument(a, 1);
    for (std::uint64_t k = 0; k < d; ++k)
        set_default_nan(y[k]);
    real difference;
    for (std::uint64_t k = d; k <= last && d <= last; ++k) {
        set_larger<mpfr_sub>(difference, x[k], x[k - d]);
        mpfr_swap(y[k].mpfr_ptr(), difference.mpfr_ptr());
    }
    return T(1);
}

ORMECA_VECOP_INSTANCE(sumk)
ORMECA_VECOP_INSTANCE(dot)
ORMECA_VECOP_INSTANCE(dotk)
ORMECA_VECOP_INSTANCE(diff)

} // namespace ormeca::rtl::vecops
