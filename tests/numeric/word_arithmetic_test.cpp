#include "ormeca/numeric/word_arithmetic.hpp"

#include "ormeca/numeric/real.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Each word route against the generic MPFR call it replaces: the same value,
// the same sign of a zero and the same precision, for every rounding mode,
// with the result fresh or in the storage of an operand.
namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

using kernel = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

struct route {
    const char* name;
    kernel fast;
    kernel generic;
};

int square_of_first(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rnd) { return numeric::sqr(r, x, rnd); }
int generic_square_of_first(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rnd) { return mpfr_sqr(r, x, rnd); }
int product_with_itself(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rnd) { return numeric::mul(r, x, x, rnd); }
int generic_product_with_itself(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t rnd)
{
    return mpfr_mul(r, x, x, rnd);
}

const route routes[] = {
    {"mul", numeric::mul, mpfr_mul},
    {"mul(x, x)", product_with_itself, generic_product_with_itself},
    {"sqr", square_of_first, generic_square_of_first},
    {"div", numeric::div, mpfr_div},
    {"fmod", numeric::fmod, mpfr_fmod},
};

constexpr mpfr_rnd_t rounding_modes[] = {MPFR_RNDN, MPFR_RNDZ, MPFR_RNDU, MPFR_RNDD, MPFR_RNDA};

// The word routes start above two limbs; 2 and 53 bits see the generic path,
// 129 the first routed precision.
constexpr mpfr_prec_t precisions[] = {2, 53, 63, 64, 65, 129, 1024, 4096};

// Integers at the edges of the word ranges (2^31, 2^32, 2^53, 2^63, 2^64)
// and of both signs, zeros, infinities, NaN, halves, and values one ulp
// above and below integers.
std::vector<real> table_operands()
{
    const char* integers[] = {"1",          "2",          "3",          "13",         "0x7fffffff", "0x80000000",
                              "0x80000001", "0xffffffff", "0x100000000", "0x100000001", "0x1fffffffffffff",
                              "0x20000000000000", "0x20000000000001", "0x7fffffffffffffff", "0x8000000000000000",
                              "0x8000000000000001", "0xffffffffffffffff", "0x10000000000000000"};
    const char* others[] = {"0", "-0", "inf", "-inf", "nan", "0.5", "-0.5", "1.5", "-2.5", "0x1p-70", "0x1p70"};
    std::vector<real> list;
    for (mpfr_prec_t p : precisions) {
        for (const char* text : integers) {
            for (const char* sign : {"", "-"}) {
                const real n = from_text(std::string(sign) + text, p);
                list.push_back(n);
                real above = n, below = n;
                mpfr_nextabove(above.mpfr_ptr());
                mpfr_nextbelow(below.mpfr_ptr());
                list.push_back(above);
                list.push_back(below);
            }
        }
        for (const char* text : others)
            list.push_back(from_text(text, p));
    }
    return list;
}

// Words of 1 to 70 bits of either sign, some made fractional, at the listed
// precisions; the seed is fixed so a failure repeats.
std::vector<real> random_operands(std::size_t count)
{
    std::mt19937_64 engine(20240519);
    std::vector<real> list;
    for (std::size_t i = 0; i < count; ++i) {
        const mpfr_prec_t p = precisions[engine() % std::size(precisions)];
        const unsigned bits = 1 + static_cast<unsigned>(engine() % 70);
        real x(0, p);
        mpfr_set_ui(x.mpfr_ptr(), engine() | 1U, MPFR_RNDN);
        mpfr_mul_2si(x.mpfr_ptr(), x.mpfr_srcptr(), static_cast<long>(bits) - 64, MPFR_RNDN);
        if (engine() % 4 != 0)
            mpfr_trunc(x.mpfr_ptr(), x.mpfr_srcptr());
        if (engine() % 2 != 0)
            mpfr_neg(x.mpfr_ptr(), x.mpfr_srcptr(), MPFR_RNDN);
        list.push_back(x);
    }
    return list;
}

mpfr_prec_t larger(const real& x, const real& y) { return std::max(numeric::precision_of(x), numeric::precision_of(y)); }

// Compares one route on one pair under every rounding mode, into a fresh
// result at the larger precision and at 2 and 129 bits, and into a copy of
// each operand (the in-place forms the nodes use).
::testing::AssertionResult same_as_generic(const route& rt, const real& x, const real& y)
{
    for (mpfr_rnd_t rnd : rounding_modes) {
        for (mpfr_prec_t p : {larger(x, y), mpfr_prec_t(2), mpfr_prec_t(129)}) {
            real fast(0, p), generic(0, p);
            rt.fast(fast.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rnd);
            rt.generic(generic.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rnd);
            if (auto same = same_real(fast, generic); !same)
                return same << " (" << rt.name << " of " << describe(x) << " and " << describe(y) << ", "
                            << mpfr_print_rnd_mode(rnd) << ", result " << p << " bits)";
        }
        real in_x = x, generic_x = x;
        rt.fast(in_x.mpfr_ptr(), in_x.mpfr_srcptr(), y.mpfr_srcptr(), rnd);
        rt.generic(generic_x.mpfr_ptr(), generic_x.mpfr_srcptr(), y.mpfr_srcptr(), rnd);
        if (auto same = same_real(in_x, generic_x); !same)
            return same << " (" << rt.name << " in place of " << describe(x) << ", " << describe(y) << ")";
        real in_y = y, generic_y = y;
        rt.fast(in_y.mpfr_ptr(), x.mpfr_srcptr(), in_y.mpfr_srcptr(), rnd);
        rt.generic(generic_y.mpfr_ptr(), x.mpfr_srcptr(), generic_y.mpfr_srcptr(), rnd);
        if (auto same = same_real(in_y, generic_y); !same)
            return same << " (" << rt.name << " of " << describe(x) << ", in place of " << describe(y) << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST(WordArithmetic, TableOperandsGiveTheGenericResult)
{
    const std::vector<real> operands = table_operands();
    // Every operand against a spread of the others, a different one for each
    // operand, keeps the run short and still meets every value at every
    // precision on both sides.
    constexpr std::size_t stride = 41;
    for (const route& rt : routes) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            for (std::size_t j = i % stride; j < operands.size(); j += stride)
                ASSERT_TRUE(same_as_generic(rt, operands[i], operands[j]));
        }
    }
}

TEST(WordArithmetic, RandomOperandsGiveTheGenericResult)
{
    const std::vector<real> operands = random_operands(600);
    for (const route& rt : routes)
        for (std::size_t i = 0; i + 1 < operands.size(); ++i)
            ASSERT_TRUE(same_as_generic(rt, operands[i], operands[i + 1]));
}

// The cases a word route is most likely to get wrong, spelled out.
TEST(WordArithmetic, SignsOfZeroAndExactRemainders)
{
    const real minus_zero = from_text("-0", 1024), five = from_text("5", 1024), minus_five = from_text("-5", 1024);
    const real four = from_text("4", 1024), minus_four = from_text("-4", 1024), two = from_text("2", 1024);
    for (mpfr_rnd_t rnd : rounding_modes) {
        real r(0, 1024);
        numeric::mul(r.mpfr_ptr(), minus_zero.mpfr_srcptr(), five.mpfr_srcptr(), rnd);
        EXPECT_TRUE(same_real(r, minus_zero));
        numeric::div(r.mpfr_ptr(), minus_zero.mpfr_srcptr(), minus_five.mpfr_srcptr(), rnd);
        EXPECT_TRUE(same_real(r, from_text("0", 1024)));
        // An exact remainder keeps the dividend's sign.
        numeric::fmod(r.mpfr_ptr(), minus_four.mpfr_srcptr(), two.mpfr_srcptr(), rnd);
        EXPECT_TRUE(same_real(r, minus_zero));
        numeric::fmod(r.mpfr_ptr(), four.mpfr_srcptr(), minus_five.mpfr_srcptr(), rnd);
        EXPECT_TRUE(same_real(r, four));
        numeric::fmod(r.mpfr_ptr(), minus_five.mpfr_srcptr(), four.mpfr_srcptr(), rnd);
        EXPECT_TRUE(same_real(r, from_text("-1", 1024)));
    }
    // A square of a word that the result's precision cannot hold rounds once.
    real r(0, 129);
    const real big = from_text("0x1fffffffffffff", 1024);
    numeric::sqr(r.mpfr_ptr(), big.mpfr_srcptr(), MPFR_RNDN);
    EXPECT_TRUE(same_real(r, from_text("0x3ffffffffffffc0000000000001", 129)));
}

} // namespace
} // namespace ormeca::details
