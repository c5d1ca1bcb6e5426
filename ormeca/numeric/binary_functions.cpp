#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details {

namespace numeric {

real logn(const real& x, const real& n)
{
    return at_own_precision<mpfr_log>(x) / at_own_precision<mpfr_log>(n);
}

real root(const real& x, const real& n)
{
    const real e = real(1) / n;
    return power(x, e);
}

real roundn(const real& x, const real& n)
{
    const real ten(10);
    real f(0, precision_of(n));
    mpfr_floor(f.mpfr_ptr(), n.mpfr_srcptr());
    const real p = power(ten, f);
    const real s = x * p;
    // Halves go away from zero; NaN and -0 take the non-negative branch.
    if (less(x, real(0))) {
        const real t = s - real(0.5);
        real c(0, precision_of(t));
        mpfr_ceil(c.mpfr_ptr(), t.mpfr_srcptr());
        return c / p;
    }
    const real t = s + real(0.5);
    real c(0, precision_of(t));
    mpfr_floor(c.mpfr_ptr(), t.mpfr_srcptr());
    return c / p;
}

namespace {

// |x - y| and its tolerance max(1, |x|, |y|) * epsilon, each as the steps round them.
struct tolerant_distance {
    real difference;
    real allowed;

    tolerant_distance(const real& x, const real& y)
    {
        const real& eps = tolerance();
        const real one(1);
        const real ax = at_own_precision<mpfr_abs>(x);
        const real ay = at_own_precision<mpfr_abs>(y);
        const real& m = less(ax, ay) ? ay : ax;
        const real& largest = less(one, m) ? m : one;
        allowed = largest * eps;
        difference = at_own_precision<mpfr_abs>(x - y);
    }
};

} // namespace

tolerant_order compare_within_tolerance(const real& x, const real& y)
{
    // With an infinite operand the tolerance would be infinite or the
    // difference NaN, so inf would equal every number and not itself: compare
    // exactly instead. NaN is neither equal nor unequal to anything.
    if (is_nan(x) || is_nan(y))
        return tolerant_order::unordered;
    if (!is_finite(x) || !is_finite(y))
        return equal_exactly(x, y) ? tolerant_order::equal : tolerant_order::unequal;
    const tolerant_distance d(x, y);
    return less_equal(d.difference, d.allowed) ? tolerant_order::equal : tolerant_order::unequal;
}

bool equal_within_tolerance(const real& x, const real& y)
{
    return compare_within_tolerance(x, y) == tolerant_order::equal;
}

bool unequal_beyond_tolerance(const real& x, const real& y)
{
    return compare_within_tolerance(x, y) == tolerant_order::unequal;
}

real equal(const real& x, const real& y) { return truth(equal_within_tolerance(x, y)); }

real nequal(const real& x, const real& y) { return truth(unequal_beyond_tolerance(x, y)); }

namespace {

real power_of_two(const real& y) { return power(real(2.0), y); }

} // namespace

// A multiplication by the reciprocal of 2^y, not a division by it.
real shr(const real& x, const real& y) { return x * (real(1) / power_of_two(y)); }

real shl(const real& x, const real& y) { return x * power_of_two(y); }

} // namespace numeric

using numeric::real;

real binary_code_switch(operator_code code, const real& x, const real& y)
{
    switch (code) {
#define ORMECA_BINARY_OP(name, kind, value) \
    case op_##name: return name##_op<real>::apply(x, y);
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
    case op_atan2: return numeric::at_larger_precision<mpfr_atan2>(x, y);
    // min and max choose a copy; when the comparison fails (equal or NaN) x wins.
    case op_min: return numeric::less(y, x) ? y : x;
    case op_max: return numeric::less(x, y) ? y : x;
    case op_equal: return numeric::equal(x, y);
    case op_nequal: return numeric::nequal(x, y);
    case op_shr: return numeric::shr(x, y);
    case op_shl: return numeric::shl(x, y);
    case op_logn: return numeric::logn(x, y);
    case op_roundn: return numeric::roundn(x, y);
    case op_root: return numeric::root(x, y);
    case op_hypot: return numeric::at_larger_precision<mpfr_hypot>(x, y);
    default: return numeric::quiet_nan();
    }
}

real evaluate_binary_by_code(operator_code code, const real& x, const real& y)
{
    return binary_code_switch(code, x, y);
}

} // namespace ormeca::details
