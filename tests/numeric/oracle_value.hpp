#pragma once

// Exact values written by the oracle (tests/numeric/oracle), and the
// bit-for-bit comparison the numeric tests make against them.

#include <mpreal.h>

#include <gtest/gtest.h>

#include "support/default_precision.hpp"

#include <cstring>
#include <string>

namespace ormeca::oracle {

// "nan", "inf", "-inf", "0", "-0" or "[-]0x<hex integer>p<binary exponent>".
struct oracle_value {
    long prec;
    const char* text;
};

struct binary_case {
    int code;
    long default_prec;
    oracle_value x, y, expected;
    const char* label;
};

struct unary_case {
    int code;
    long default_prec;
    oracle_value x, expected;
    const char* label;
};

struct fast_exp_case {
    unsigned n;
    long default_prec;
    oracle_value x, expected;
    const char* label;
};

struct special_case {
    int code;
    int operands;    // row of special_operands
    const char* id;  // template id, null for the fixed formulas
    oracle_value expected;
};

struct decimal_case {
    const char* text;
    long default_prec;
    oracle_value expected;
};

inline mpfr::mpreal to_real(const oracle_value& v)
{
    mpfr::mpreal r(0, v.prec);
    mpfr_ptr p = r.mpfr_ptr();
    if (std::strcmp(v.text, "nan") == 0) {
        mpfr_set_nan(p);
    } else if (std::strcmp(v.text, "inf") == 0 || std::strcmp(v.text, "-inf") == 0) {
        mpfr_set_inf(p, v.text[0] == '-' ? -1 : 1);
    } else if (std::strcmp(v.text, "0") == 0 || std::strcmp(v.text, "-0") == 0) {
        mpfr_set_zero(p, v.text[0] == '-' ? -1 : 1);
    } else {
        char* end = nullptr;
        const int inexact = mpfr_strtofr(p, v.text, &end, 0, MPFR_RNDN);
        // The oracle writes only values that its precision holds exactly.
        EXPECT_TRUE(inexact == 0 && end != nullptr && *end == '\0') << "bad oracle value " << v.text;
    }
    return r;
}

// A number in MPFR's text syntax (base prefixes, "inf"), or "nan", rounded
// to nearest at prec.
inline mpfr::mpreal from_text(const std::string& text, mpfr_prec_t prec)
{
    mpfr::mpreal r(0, prec);
    if (text == "nan")
        mpfr_set_nan(r.mpfr_ptr());
    else
        mpfr_set_str(r.mpfr_ptr(), text.c_str(), 0, MPFR_RNDN);
    return r;
}

inline mpfr::mpreal real_at(double value, mpfr_prec_t prec)
{
    return mpfr::mpreal(value, prec);
}

inline std::string describe(const mpfr::mpreal& x)
{
    char* text = nullptr;
    mpfr_asprintf(&text, "%Ra", x.mpfr_srcptr());
    std::string s = std::string(text) + " (" + std::to_string(mpfr_get_prec(x.mpfr_srcptr())) + " bits)";
    mpfr_free_str(text);
    return s;
}

// Same precision and the same value, with the sign of a zero; any NaN equals any NaN.
inline ::testing::AssertionResult same_real(const mpfr::mpreal& actual, const mpfr::mpreal& expected)
{
    mpfr_srcptr a = actual.mpfr_srcptr(), e = expected.mpfr_srcptr();
    const bool same_prec = mpfr_get_prec(a) == mpfr_get_prec(e);
    const bool same_value = (mpfr_nan_p(a) && mpfr_nan_p(e))
        || (mpfr_equal_p(a, e) && (!mpfr_zero_p(a) || mpfr_signbit(a) == mpfr_signbit(e)));
    if (same_prec && same_value)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << ", expected " << describe(expected);
}

inline ::testing::AssertionResult same_real(const mpfr::mpreal& actual, const oracle_value& expected)
{
    return same_real(actual, to_real(expected));
}

using ormeca::testing::default_precision;

} // namespace ormeca::oracle
