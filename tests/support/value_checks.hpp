#pragma once

#include <string>

#include <mpfr.h>
#include <mpreal.h>

// How the tests compare the values they get with the values they expect.
namespace ormeca::testing {

// Bit for bit, sign of zero and precision included; NaN matches NaN.
inline bool identical(const mpfr::mpreal& a, const mpfr::mpreal& b)
{
    if (a.getPrecision() != b.getPrecision())
        return false;
    if (mpfr_nan_p(a.mpfr_srcptr()) || mpfr_nan_p(b.mpfr_srcptr()))
        return mpfr_nan_p(a.mpfr_srcptr()) && mpfr_nan_p(b.mpfr_srcptr());
    return mpfr_equal_p(a.mpfr_srcptr(), b.mpfr_srcptr()) &&
           mpfr_signbit(a.mpfr_srcptr()) == mpfr_signbit(b.mpfr_srcptr());
}

// Equal values whatever the precisions, NaN matching NaN: results compared
// as the values a user reads.
inline bool same_value(const mpfr::mpreal& a, const mpfr::mpreal& b)
{
    if (mpfr_nan_p(a.mpfr_srcptr()) || mpfr_nan_p(b.mpfr_srcptr()))
        return mpfr_nan_p(a.mpfr_srcptr()) && mpfr_nan_p(b.mpfr_srcptr());
    return mpfr_equal_p(a.mpfr_srcptr(), b.mpfr_srcptr()) != 0;
}

inline std::string show(const mpfr::mpreal& v) { return v.toString() + " @" + std::to_string(v.getPrecision()); }

} // namespace ormeca::testing
