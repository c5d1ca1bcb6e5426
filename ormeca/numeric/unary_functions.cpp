#include "ormeca/numeric/unary_operators.hpp"

namespace ormeca::details {

namespace numeric {

real sinc(const real& x)
{
    // Below the tolerance (and for NaN) sin(x)/x is taken as its limit 1.
    if (greater_equal(at_own_precision<mpfr_abs>(x), tolerance()))
        return at_own_precision<mpfr_sin>(x) / x;
    return real(1);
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

real ncdf(const real& x)
{
    // The divisor is the double nearest sqrt(2), not a multi-precision root.
    static const real half(0.5);
    real q(x);
    mpfr_div_d(q.mpfr_ptr(), q.mpfr_srcptr(), 1.4142135623730951, rounding());
    mpfr_neg(q.mpfr_ptr(), q.mpfr_srcptr(), rounding());
    return half * at_own_precision<mpfr_erfc>(q);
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
