#pragma once

#include <algorithm>

#include "ormeca/numeric/real.hpp"

namespace ormeca::details::numeric {

// a * b of two integers, exact: at a precision holding the significant bits
// of both, never below the larger of their own. False, with product
// untouched, when either is no integer (NaN and the infinities are none) or
// the product leaves the exponent range. Merged exponents need it: rounded,
// an odd product may become even and lose the sign of a negative base.
inline bool exact_integer_product(const real& a, const real& b, real& product)
{
    if (!mpfr_integer_p(a.mpfr_srcptr()) || !mpfr_integer_p(b.mpfr_srcptr()))
        return false;
    const mpfr_prec_t needed = mpfr_min_prec(a.mpfr_srcptr()) + mpfr_min_prec(b.mpfr_srcptr());
    if (needed > MPFR_PREC_MAX)
        return false;
    real r = result_at(std::max({needed, larger_precision(a, b), mpfr_prec_t{MPFR_PREC_MIN}}));
    // An overflow to infinity is inexact too.
    if (mpfr_mul(r.mpfr_ptr(), a.mpfr_srcptr(), b.mpfr_srcptr(), MPFR_RNDN) != 0)
        return false;
    product = std::move(r);
    return true;
}

} // namespace ormeca::details::numeric
