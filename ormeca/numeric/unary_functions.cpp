#include "ormeca/numeric/unary_operators.hpp"

#include "ormeca/numeric/constants.hpp"
#include "ormeca/numeric/error_function.hpp"

namespace ormeca::details {

namespace numeric {

real sinc(const real& x)
{
    // Only zero takes the limit 1: near it sin(x)/x still carries digits that
    // a cut-off would throw away. NaN stays NaN.
    if (is_zero(x))
        return real(1);
    return at_own_precision<mpfr_sin>(x) / x;
}

real sgn(const real& x)
{
    const real zero(0);
    if (greater(x, zero))
        return real(1);
    if (less(x, zero))
        return real(-1);
    return real(0);
}

real notl(const real& x) { return truth(equal_exactly(x, real(0))); }

real d2g(const real& x) { return (x * real(10.0)) / real(9.0); }

real g2d(const real& x) { return (x * real(9.0)) / real(10.0); }

real ncdf(const real& x) { return normal_distribution(x); }

namespace {

constexpr unsigned long degrees_in_half_turn = 180;
// The degree functions work at least at this precision, whatever x has.
constexpr mpfr_prec_t degree_precision_floor = 128;

mpfr_prec_t degree_precision(const real& x)
{
    const mpfr_prec_t p = precision_of(x);
    return p < degree_precision_floor ? degree_precision_floor : p;
}

} // namespace

// Both round once: the product in front of the division is exact, and pi
// has the result's precision, so rad2deg(pi) is 180 and deg2rad(180) is pi.
real rad2deg(const real& x)
{
    const mpfr_prec_t p = degree_precision(x);
    real t = result_at(precision_of(x) + 8);
    mpfr_mul_ui(t.mpfr_ptr(), x.mpfr_srcptr(), degrees_in_half_turn, rounding());
    real r = result_at(p);
    mpfr_div(r.mpfr_ptr(), t.mpfr_srcptr(), pi_at(p).mpfr_srcptr(), rounding());
    return r;
}

real deg2rad(const real& x)
{
    const mpfr_prec_t p = degree_precision(x);
    real t = result_at(precision_of(x) + p);
    mpfr_mul(t.mpfr_ptr(), x.mpfr_srcptr(), pi_at(p).mpfr_srcptr(), rounding());
    real r = result_at(p);
    mpfr_div_ui(r.mpfr_ptr(), t.mpfr_srcptr(), degrees_in_half_turn, rounding());
    return r;
}

} // namespace numeric

using numeric::real;

real evaluate_unary_by_code(operator_code code, const real& x)
{
    switch (code) {
#define ORMECA_UNARY_OP(name, value) \
    case op_##name: return name##_op<real>::apply(x);
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
    default: return numeric::quiet_nan();
    }
}

} // namespace ormeca::details
