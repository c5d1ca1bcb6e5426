#pragma once

#include <mpfr.h>

// MPFR's own macro forms of its accessors, as mpfr.h defines them. mpreal.h
// includes mpfr.h with MPFR_USE_NO_MACRO, which leaves only the library
// functions, one call through the PLT for each read of a precision or a
// class; the evaluation paths read through these instead. The results are
// the functions' by MPFR's definition of its macros.
namespace ormeca::details::numeric::mpfr_access {

inline mpfr_prec_t get_prec(mpfr_srcptr x) { return x->_mpfr_prec; }
// The exponent of a regular value.
inline mpfr_exp_t get_exp(mpfr_srcptr x) { return x->_mpfr_exp; }
inline bool zero_p(mpfr_srcptr x) { return x->_mpfr_exp == __MPFR_EXP_ZERO; }
inline bool nan_p(mpfr_srcptr x) { return x->_mpfr_exp == __MPFR_EXP_NAN; }
inline bool regular_p(mpfr_srcptr x) { return x->_mpfr_exp > __MPFR_EXP_INF; }

} // namespace ormeca::details::numeric::mpfr_access
