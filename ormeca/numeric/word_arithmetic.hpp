#pragma once

#include <mpfr.h>

#include "ormeca/numeric/mpfr_access.hpp"

// MPFR's mul, sqr, div and fmod under the same signatures and with the same
// results, bit for bit: the value, the sign of a zero and the precision of
// r. When an operand is an integer that fits a machine word they take
// MPFR's word routine, or an exact machine operation followed by one
// correctly rounded mpfr_set_si; either rounds the exact result once, as the
// generic call does. Each replaces exactly one MPFR operation.
//
// The routes were chosen by timing each against the generic call from 2 to
// 4096 bits. They pay off only where MPFR itself is slow: the square of a
// word (mpfr_mul(x, x) does not strip the zero limbs that a product of two
// different values gets stripped), a word divisor, and the remainder of two
// words. mpfr_mul_si against a product of different values, mpfr_ui_div,
// mpfr_add_ui, mpfr_fmod_ui and machine sums gain nothing or lose, so add
// and sub stay generic. Up to two limbs MPFR's own short code beats the
// detection, so the square and the division take word routes only above it.
namespace ormeca::details::numeric {

namespace word_detail {

// The detection is through MPFR's API only (its accessors in the macro
// forms of mpfr_access.hpp). mpfr_get_d is exact for an integer below 2^53
// and several times cheaper than mpfr_get_si, which rounds through a
// temporary in MPFR 4.2.
constexpr mpfr_exp_t word_exponent_limit = 53;
constexpr mpfr_prec_t short_precision = 128;

// A non-zero finite value of magnitude in [1, 2^53): only then is the
// integer test worth its call.
inline bool may_be_word(mpfr_srcptr x)
{
    if (!mpfr_access::regular_p(x))
        return false;
    const mpfr_exp_t e = mpfr_access::get_exp(x);
    return e >= 1 && e <= word_exponent_limit;
}

inline bool integer_word(mpfr_srcptr x, long& w)
{
    if (!mpfr_integer_p(x))
        return false;
    w = static_cast<long>(mpfr_get_d(x, MPFR_RNDZ));
    return true;
}

// x as a long when it is a non-zero integer of magnitude below 2^53.
inline bool as_word(mpfr_srcptr x, long& w) { return may_be_word(x) && integer_word(x, w); }

inline bool long_precision(mpfr_srcptr r) { return mpfr_access::get_prec(r) > short_precision; }

// x * x for a word x: a machine product when it fits, else MPFR's word
// product. word becomes the product when r holds it exactly, else 0.
inline int square_word(mpfr_ptr r, mpfr_srcptr x, long a, mpfr_rnd_t rnd, long& word)
{
    long p;
    word = 0;
    if (__builtin_mul_overflow(a, a, &p))
        return mpfr_mul_si(r, x, a, rnd);
    const int ternary = mpfr_set_si(r, p, rnd);
    if (ternary == 0)
        word = p;
    return ternary;
}

} // namespace word_detail

// The square, also telling the machine word it equals when a word route
// computed it exactly (0 otherwise), so that a formula's next step need not
// detect it again.
inline int sqr_to_word(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd, long& word)
{
    long a;
    if (word_detail::long_precision(r) && word_detail::as_word(x, a))
        return word_detail::square_word(r, x, a, rnd, word);
    word = 0;
    return mpfr_sqr(r, x, rnd);
}

inline int sqr(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd)
{
    long word;
    return sqr_to_word(r, x, rnd, word);
}

// A product of one value with itself is a square; any other product stays
// generic.
inline int mul_to_word(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd, long& word)
{
    if (x == y)
        return sqr_to_word(r, x, rnd, word);
    word = 0;
    return mpfr_mul(r, x, y, rnd);
}

inline int mul(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd)
{
    long word;
    return mul_to_word(r, x, y, rnd, word);
}

// x / y for a y known to equal the non-zero word b.
inline int div_by_word(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, long b, mpfr_rnd_t rnd)
{
    if (word_detail::long_precision(r))
        return mpfr_div_si(r, x, b, rnd);
    return mpfr_div(r, x, y, rnd);
}

inline int div(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd)
{
    long b;
    if (word_detail::long_precision(r) && word_detail::as_word(y, b))
        return mpfr_div_si(r, x, b, rnd);
    return mpfr_div(r, x, y, rnd);
}

// The remainder of two words is exact on the machine and takes x's sign, as
// fmod's does; a zero remainder takes the generic call for its sign.
inline int fmod(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd)
{
    long a, b;
    if (word_detail::as_word(x, a) && word_detail::as_word(y, b) && a % b != 0)
        return mpfr_set_si(r, a % b, rnd);
    return mpfr_fmod(r, x, y, rnd);
}

} // namespace ormeca::details::numeric
