#pragma once

#include "ormeca/numeric/real.hpp"

// The integers that indexes, bounds, sizes and counts read out of values:
// toward zero, saturating at the limits of the type, NaN giving 0, as MPFR's
// own conversions give them.
namespace ormeca::details::numeric {

inline long truncated_long(const real& x) { return mpfr_get_si(x.mpfr_srcptr(), MPFR_RNDZ); }

// Every negative value gives 0.
inline unsigned long truncated_unsigned(const real& x) { return mpfr_get_ui(x.mpfr_srcptr(), MPFR_RNDZ); }

} // namespace ormeca::details::numeric
