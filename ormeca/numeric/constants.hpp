#pragma once

#include "ormeca/numeric/real.hpp"

// pi and e at any precision. Each is computed the first time a precision
// asks for it and kept for the life of the process: at 2^24 bits pi alone
// takes seconds, and the front end re-adds both constants on every line.
namespace ormeca::details::numeric {

// pi rounded to nearest at the given precision.
const real& pi_at(mpfr_prec_t precision);

// e = exp(1) rounded to nearest at the given precision.
const real& e_at(mpfr_prec_t precision);

} // namespace ormeca::details::numeric
