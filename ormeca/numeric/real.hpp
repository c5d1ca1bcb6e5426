#pragma once

#include <mpreal.h>

#include "ormeca/numeric/mpfr_access.hpp"

// The scalar value type and the rules every scalar operation follows: a
// result of two operands takes the larger precision, a function of one value
// keeps its argument's precision, truth values are 1 or 0 at the default
// precision, and every step rounds once in MPFR's default rounding mode.
namespace ormeca::details::numeric {

using real = mpfr::mpreal;

inline mpfr_rnd_t rounding() { return mpfr_get_default_rounding_mode(); }
inline mpfr_prec_t precision_of(const real& x) { return mpfr_access::get_prec(x.mpfr_srcptr()); }
inline mpfr_prec_t larger_precision(const real& x, const real& y)
{
    const mpfr_prec_t px = precision_of(x), py = precision_of(y);
    return px < py ? py : px;
}

inline bool is_zero(const real& x) { return mpfr_access::zero_p(x.mpfr_srcptr()); }
inline bool is_nan(const real& x) { return mpfr_access::nan_p(x.mpfr_srcptr()); }
inline bool is_finite(const real& x) { return mpfr_number_p(x.mpfr_srcptr()) != 0; }
// NaN and the infinities are not zero, so they count as true.
inline bool is_true(const real& x) { return !is_zero(x); }

inline bool less(const real& x, const real& y) { return mpfr_less_p(x.mpfr_srcptr(), y.mpfr_srcptr()) != 0; }
inline bool less_equal(const real& x, const real& y) { return mpfr_lessequal_p(x.mpfr_srcptr(), y.mpfr_srcptr()) != 0; }
inline bool greater(const real& x, const real& y) { return mpfr_greater_p(x.mpfr_srcptr(), y.mpfr_srcptr()) != 0; }
inline bool greater_equal(const real& x, const real& y) { return mpfr_greaterequal_p(x.mpfr_srcptr(), y.mpfr_srcptr()) != 0; }
inline bool equal_exactly(const real& x, const real& y) { return mpfr_equal_p(x.mpfr_srcptr(), y.mpfr_srcptr()) != 0; }

// A value of the given precision whose contents the caller sets next; it
// skips the zeroing a constructed value gets.
inline real result_at(mpfr_prec_t precision)
{
    mpfr_t r;
    mpfr_init2(r, precision);
    return real(r, true);
}

// 1 at one bit: copying it into a value of any precision is exact, and
// cheaper than converting an integer, which saves and restores MPFR's
// exponent range.
inline mpfr_srcptr one_bit_one()
{
    static const real one(1, 1);
    return one.mpfr_srcptr();
}

// A truth value: 1 or 0 at the default precision in force when it becomes a
// real; a test that asks only whether it holds makes no value at all.
struct truth_value {
    bool holds;

    operator real() const
    {
        real r = result_at(mpfr_get_default_prec());
        if (holds)
            mpfr_set(r.mpfr_ptr(), one_bit_one(), MPFR_RNDN);
        else
            mpfr_set_zero(r.mpfr_ptr(), 1);
        return r;
    }
};

inline truth_value truth(bool b) { return truth_value{b}; }
inline bool is_true(const truth_value& t) { return t.holds; }

// A new quiet NaN at the default precision: the value of every missing result.
inline real quiet_nan()
{
    real r;
    mpfr_set_nan(r.mpfr_ptr());
    return r;
}

// An exact copy at x's precision; the rounding mode cannot matter, so it is
// not read.
inline real exact_copy(const real& x)
{
    real r = result_at(precision_of(x));
    mpfr_set(r.mpfr_ptr(), x.mpfr_srcptr(), MPFR_RNDN);
    return r;
}

// The same into r's storage, which takes x's precision; r is not x.
inline void copy_exactly(real& r, const real& x)
{
    if (precision_of(r) != precision_of(x))
        mpfr_set_prec(r.mpfr_ptr(), precision_of(x));
    mpfr_set(r.mpfr_ptr(), x.mpfr_srcptr(), MPFR_RNDN);
}

// One MPFR function of one value, at that value's precision.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
inline real at_own_precision(const real& x)
{
    real r = result_at(precision_of(x));
    F(r.mpfr_ptr(), x.mpfr_srcptr(), rounding());
    return r;
}

// One MPFR function of two values, at the larger of their precisions.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
inline real at_larger_precision(const real& x, const real& y)
{
    real r = result_at(larger_precision(x, y));
    F(r.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rounding());
    return r;
}

// x raised to y on a copy of x, so the result keeps x's precision.
inline real power(const real& x, const real& y)
{
    real r(x);
    mpfr_pow(r.mpfr_ptr(), r.mpfr_srcptr(), y.mpfr_srcptr(), rounding());
    return r;
}

// The tolerance of the approximate comparisons, 1e-20, fixed at the default
// precision of its first use.
const real& tolerance();
inline real epsilon() { return tolerance(); }

// Converts [begin, end) as one decimal number at the default precision.
// False when the text is not exactly one valid number.
bool string_to_real(const char*& begin, const char* end, real& out);

} // namespace ormeca::details::numeric
