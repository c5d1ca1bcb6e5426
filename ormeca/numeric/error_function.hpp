#pragma once

#include "ormeca/numeric/real.hpp"

// erf and erfc rounded once at x's precision, in the current rounding mode.
// Every caller goes through these: the installed MPFR aborts in its own erf
// series (an internal assertion) when one of the series' alternating partial
// sums all but cancels, as at x = sqrt(3) from about 1000 bits on, so such
// arguments are summed here by a series of positive terms instead.
namespace ormeca::details::numeric {

real error_function(const real& x);
real complementary_error_function(const real& x);

// The standard normal distribution 0.5 * erfc(-x / sqrt(2)), rounded once
// at x's precision in the current rounding mode.
real normal_distribution(const real& x);

// Whether erf(x), or erfc(x) when complement holds, is summed here rather
// than by MPFR.
bool erf_needs_own_series(const real& x, bool complement);

} // namespace ormeca::details::numeric
