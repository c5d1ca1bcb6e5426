#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/fast_exp.hpp"
#include "ormeca/numeric/special_functions.hpp"
#include "ormeca/numeric/unary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The operator classes on operands whose storage they may take over give
// what the generic MPFR calls give, whichever side is handed over and
// whichever precision is larger; the power chains round every product.
namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

// Words of both signs with their exact cancellations, zeros, NaN, an
// infinity, fractions and values beyond a word, at precisions below, at and
// above the word routes' threshold.
std::vector<real> operands()
{
    const char* texts[] = {"0",   "-0",  "1",   "-1",         "3",         "-3",          "13",
                           "0.5", "1.5", "nan", "-inf",       "0x1p-60",   "0x7fffffff",  "-0x100000000",
                           "0x1fffffffffffff", "0x8000000000000001", "-0x10000000000000001", "3.25"};
    std::vector<real> list;
    for (mpfr_prec_t p : {2, 53, 129, 1024})
        for (const char* text : texts)
            list.push_back(from_text(text, p));
    return list;
}

using generic_function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

real generic(generic_function f, const real& x, const real& y)
{
    real r(0, std::max(numeric::precision_of(x), numeric::precision_of(y)));
    f(r.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), MPFR_RNDN);
    return r;
}

template <typename Op>
::testing::AssertionResult every_form_gives(const real& expected, const real& x, const real& y)
{
    real copy_x = x, copy_y = y, both_x = x, both_y = y;
    const real results[] = {Op::apply(x, y), Op::apply_forwarded(std::move(copy_x), y),
                            Op::apply_forwarded(x, std::move(copy_y)),
                            Op::apply_forwarded(std::move(both_x), std::move(both_y))};
    for (const real& r : results)
        if (auto same = same_real(r, expected); !same)
            return same << " (operands " << describe(x) << ", " << describe(y) << ")";
    return ::testing::AssertionSuccess();
}

TEST(FormulaTerms, ArithmeticMatchesTheGenericCallsInEveryForm)
{
    const std::vector<real> list = operands();
    for (const real& x : list) {
        for (const real& y : list) {
            ASSERT_TRUE(every_form_gives<add_op<real>>(generic(mpfr_add, x, y), x, y));
            ASSERT_TRUE(every_form_gives<sub_op<real>>(generic(mpfr_sub, x, y), x, y));
            ASSERT_TRUE(every_form_gives<mul_op<real>>(generic(mpfr_mul, x, y), x, y));
            ASSERT_TRUE(every_form_gives<div_op<real>>(generic(mpfr_div, x, y), x, y));
            ASSERT_TRUE(every_form_gives<mod_op<real>>(generic(mpfr_fmod, x, y), x, y));
        }
    }
}

TEST(FormulaTerms, ExactCancellationsGivePlusZero)
{
    // u - u, u + (-u) and (-u) - (-u) are +0 under round to nearest, also
    // for negative words, whichever operand is handed over.
    for (const char* u : {"1", "-1", "13", "-0x7fffffff", "0x1fffffffffffff"}) {
        for (mpfr_prec_t p : {2, 53, 1024}) {
            const real a = from_text(u, p);
            real minus_a = a;
            mpfr_neg(minus_a.mpfr_ptr(), minus_a.mpfr_srcptr(), MPFR_RNDN);
            const real plus_zero = from_text("0", p);
            EXPECT_TRUE(every_form_gives<sub_op<real>>(plus_zero, a, a));
            EXPECT_TRUE(every_form_gives<add_op<real>>(plus_zero, a, minus_a));
            EXPECT_TRUE(every_form_gives<add_op<real>>(plus_zero, minus_a, a));
            EXPECT_TRUE(every_form_gives<sub_op<real>>(plus_zero, minus_a, minus_a));
        }
    }
}

TEST(FormulaTerms, EveryOperatorGivesTheSameValueOnAHandedOverOperand)
{
    const std::vector<real> list = operands();
    for (const real& x : list) {
        for (const real& y : list) {
#define ORMECA_BINARY_OP(name, kind, value) \
    ASSERT_TRUE(every_form_gives<name##_op<real>>(name##_op<real>::apply(x, y), x, y)) << #name;
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
        }
#define ORMECA_UNARY_OP(name, value) \
    ASSERT_TRUE(same_real(name##_op<real>::apply_forwarded(real(x)), name##_op<real>::apply(x))) << #name;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
    }
}

TEST(FormulaTerms, AQuotientByASquareDividesByTheWordTheSquareMade)
{
    // x / (y * y) and (x * x) / (y * y): the square of a word is made on the
    // machine and the division takes it as a word without detecting it.
    std::vector<real> list = operands();
    for (mpfr_prec_t p : {129, 1024})
        for (const char* text : {"0xb504f333", "0xb504f334", "-0x4000001", "3037000499", "3037000500"})
            list.push_back(from_text(text, p));
    for (const real& x : list) {
        for (const real& y : list) {
            const real y_squared = generic(mpfr_mul, y, y);
            EXPECT_TRUE(same_real(sf17_op<real>::apply(x, y, y), generic(mpfr_div, x, y_squared)))
                << describe(x) << " / " << describe(y) << "^2";
            EXPECT_TRUE(same_real(sfext40_op<real>::apply(x, x, y, y),
                                  generic(mpfr_div, generic(mpfr_mul, x, x), y_squared)))
                << describe(x) << "^2 / " << describe(y) << "^2";
        }
    }
}

// x^n grouped as fast_exp documents it, on plain MPFR calls: every product
// rounds to its operands' precision, and from n = 11 on the accumulator
// starts as a 1 at the default precision.
real generic_power(const real& x, unsigned n)
{
    const auto product = [](const real& a, const real& b) { return generic(mpfr_mul, a, b); };
    if (n == 1)
        return x;
    if (n == 3)
        return product(product(x, x), x);
    if (n == 2 || n == 4 || n == 6 || n == 8 || n == 10) {
        const real half = generic_power(x, n / 2);
        return product(half, half);
    }
    if (n <= 9)
        return product(generic_power(x, n - 1), x);
    real r(1), base = x;
    for (unsigned k = n; k != 0; k /= 2) {
        if (k & 1U)
            mpfr_mul(r.mpfr_ptr(), r.mpfr_srcptr(), base.mpfr_srcptr(), MPFR_RNDN);
        mpfr_mul(base.mpfr_ptr(), base.mpfr_srcptr(), base.mpfr_srcptr(), MPFR_RNDN);
    }
    return r;
}

template <unsigned N>
void expect_chain_like_generic(const real& x)
{
    EXPECT_TRUE(same_real(numeric::fast_exp<real, N>::apply(x), generic_power(x, N))) << "n = " << N;
}

template <unsigned... N>
void expect_chains_like_generic(const real& x, std::integer_sequence<unsigned, N...>)
{
    (expect_chain_like_generic<N + 1>(x), ...);
}

TEST(FormulaTerms, PowerChainsRoundEveryProduct)
{
    for (mpfr_prec_t default_prec : {2, 53, 1024}) {
        const default_precision scope(default_prec);
        for (mpfr_prec_t p : {2, 53, 1024})
            for (const char* text : {"13", "-13", "3", "1.5", "0x4000001", "-0x7fffffff", "-0", "nan", "inf"})
                expect_chains_like_generic(from_text(text, p), std::make_integer_sequence<unsigned, 60>());
    }
    // 13^17 at 53 bits: the square 13^16 rounds before the last product, so
    // the result is not 13^17 rounded once (8650415919381337933 gives
    // 8.650415919381338e18).
    const default_precision scope(53);
    EXPECT_TRUE(same_real(numeric::fast_exp<real, 17>::apply(from_text("13", 53)),
                          from_text("8650415919381339136", 53)));
}

} // namespace
} // namespace ormeca::details
