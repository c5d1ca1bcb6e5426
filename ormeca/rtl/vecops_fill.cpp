/*
 * Writes computed values into a vector in place: one value, an arithmetic progression, or a
 * replacement for elements beyond a threshold. Each call picks its scalar positions by prototype,
 * keeps the scalars in locals, and has call_range check the range before the first write. The
 * result is 0 when the arguments are refused, else 1.
 */
#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// The threshold tests compare false with NaN on either side, so a NaN
// element or threshold replaces nothing.
template <int (*Beyond)(mpfr_srcptr, mpfr_srcptr)>
real replace_beyond(std::size_t prototype, const parameter_list& a)
{
    // Prototype 1 has its range bounds at arguments 1 and 2, which moves the threshold and the
    // value from 1 and 2 to 3 and 4.
    const std::size_t first = prototype == 0 ? 1 : 3;
    const real threshold = scalar_argument(a, first);
    const real value = scalar_argument(a, first + 1);
    index_range r;
    if (!call_range(prototype == 1, a, 1, a[0].size, r))
        return real(0);
    real* v = vector_argument(a, 0);
    // Both bounds are inclusive. The tests are strict, so an element equal to the threshold stays,
    // and the result is 1 even when nothing was replaced.
    for (std::uint64_t i = r.r0; i <= r.r1; ++i)
        if (Beyond(v[i].mpfr_srcptr(), threshold.mpfr_srcptr()))
            v[i] = value;
    return real(1);
}

} // namespace

template <typename T>
T assign_call(std::size_t prototype, parameter_list& a)
{
    const real value = scalar_argument(a, 1);
    // Only prototype 2 carries a step, after the range bounds at 2 and 3; the others visit every
    // position.
    const std::uint64_t step = prototype == 2 ? to_count(scalar_argument(a, 4)) : 1;
    index_range r;
    // A step of 0 would never leave r0.
    if (step == 0 || !call_range(prototype != 0, a, 2, a[0].size, r))
        return T(0);
    real* v = vector_argument(a, 0);
    for_each_step(r, step, [&](std::uint64_t i) { v[i] = value; });
    return T(1);
}

template <typename T>
T iota_call(std::size_t prototype, parameter_list& a)
{
    // Prototypes 2 and 3 put the range before the base, so the base moves from argument 1 to 3.
    // Prototypes 0 and 2 also give an increment after it; the others count by 1.
    const bool ranged = prototype >= 2;
    const std::size_t first = ranged ? 3 : 1;
    const real base = scalar_argument(a, first);
    const bool stepped = prototype == 0 || prototype == 2;
    const real increment = stepped ? scalar_argument(a, first + 1) : real(1);
    index_range r;
    if (!call_range(ranged, a, 1, a[0].size, r))
        return T(0);
    real* v = vector_argument(a, 0);
    const mpfr_prec_t precision = details::numeric::larger_precision(base, increment);
    // Each element from its own offset: no error carries from one to the next.
    real product = details::numeric::result_at(mpfr_get_prec(increment.mpfr_srcptr()));
    for (std::uint64_t i = r.r0; i <= r.r1; ++i) {
        // The offset counts from r0, not from the vector's start: base 5, increment 2 and r0 = 3
        // give v[3] = 5, v[4] = 7, v[5] = 9.
        mpfr_mul_ui(product.mpfr_ptr(), increment.mpfr_srcptr(), static_cast<unsigned long>(i - r.r0),
                    details::numeric::rounding());
        prepare(v[i], precision);
        mpfr_add(v[i].mpfr_ptr(), base.mpfr_srcptr(), product.mpfr_srcptr(), details::numeric::rounding());
    }
    return T(1);
}

template <typename T>
T threshold_above_call(std::size_t prototype, parameter_list& a)
{
    return replace_beyond<mpfr_greater_p>(prototype, a);
}

template <typename T>
T threshold_below_call(std::size_t prototype, parameter_list& a)
{
    return replace_beyond<mpfr_less_p>(prototype, a);
}

ORMECA_VECOP_INSTANCE(assign)
ORMECA_VECOP_INSTANCE(iota)
ORMECA_VECOP_INSTANCE(threshold_above)
ORMECA_VECOP_INSTANCE(threshold_below)

} // namespace ormeca::rtl::vecops
