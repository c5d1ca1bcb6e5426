#pragma once

#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/word_arithmetic.hpp"

namespace ormeca::details::numeric {

// x to the power N by a fixed sequence of multiplications, N = 1 to 60.
// N = 1 to 10 are fixed chains at x's precision; N = 11 to 60 square and
// multiply into an accumulator created at the default precision, so their
// result has the default precision. Every product rounds, in place in the
// by-value parameter where its old value is no longer needed. Instantiated
// in fast_exp.cpp for N >= 3.
template <typename T, unsigned N>
struct fast_exp {
    static T apply(T x);
};

template <typename T>
struct fast_exp<T, 1> {
    static T apply(T x) { return x; }
};

template <typename T>
struct fast_exp<T, 2> {
    static T apply(T x)
    {
        sqr(x.mpfr_ptr(), x.mpfr_srcptr(), rounding());
        return x;
    }
};

// The exponents whose functions are compiled out of line.
#define ORMECA_FAST_EXP_EXPONENTS(X)                                                                   \
    X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19)     \
    X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35)   \
    X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51)   \
    X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60)

} // namespace ormeca::details::numeric
