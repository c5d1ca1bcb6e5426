#pragma once

#include <cstddef>

#include "ormeca/numeric/real.hpp"

// pi and e at any precision. Each is computed the first time a precision
// asks for it and kept while it is among the last few precisions asked for:
// at 2^24 bits pi alone takes seconds, and a session moves between a few
// precisions, but one that visits many must not keep them all. Each thread
// keeps its own values, so parsers on two threads share nothing here.
namespace ormeca::details::numeric {

// The precisions kept for each constant, the one asked for last included.
constexpr std::size_t kept_constant_precisions = 5;

// pi rounded to nearest at the given precision. The reference stays valid
// until this thread has asked for kept_constant_precisions other precisions.
const real& pi_at(mpfr_prec_t precision);

// e = exp(1) rounded to nearest at the given precision; kept as pi is.
const real& e_at(mpfr_prec_t precision);

// For tests: how many values of pi and e this thread has computed, and how
// many it keeps now.
std::size_t constants_computed();
std::size_t constants_kept();

} // namespace ormeca::details::numeric
