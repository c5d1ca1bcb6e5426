/*
 * Pins down the value and the precision that the numeric helpers give for NaN, the tolerance,
 * arithmetic, truth values and decimal text. Several of these follow the default precision at the
 * call, which the tests change through scope objects, while the tolerance keeps the precision of
 * its first use. A global test environment therefore asks for the tolerance before the first test
 * runs, whichever tests are selected.
 */
#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/unary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "constants.inc"

// The front end fixes the tolerance at its working precision before it ever
// changes the default one; the tests that change it rely on the same order.
class statics_at_working_precision : public ::testing::Environment {
public:
    // The result is dropped because the call itself fixes the tolerance. Without it, a test that
    // first asked under a 200-bit scope would settle the precision for the rest of the run.
    void SetUp() override { numeric::epsilon(); }
};

::testing::Environment* const statics_environment =
    ::testing::AddGlobalTestEnvironment(new statics_at_working_precision);

TEST(ValueRules, QuietNaNHasTheDefaultPrecisionOfTheCall)
{
    for (const mpfr_prec_t prec : {1024, 200, 53}) {
        const default_precision scope(prec);
        const real nan = numeric::quiet_nan();
        EXPECT_TRUE(mpfr_nan_p(nan.mpfr_srcptr()));
        EXPECT_EQ(mpfr_get_prec(nan.mpfr_srcptr()), prec);
    }
}

TEST(ValueRules, ToleranceIsTenToTheMinusTwentyAtItsFirstUsePrecision)
{
    EXPECT_TRUE(same_real(numeric::epsilon(), oracle_epsilon));
    const default_precision scope(200);
    // Asked again under a 200-bit default, the tolerance must still match the same oracle value,
    // precision included.
    EXPECT_TRUE(same_real(numeric::epsilon(), oracle_epsilon));
}

// The sum gets 1024 bits, the larger of the two precisions, while the power gets the 64 of its
// base.
TEST(ValueRules, ResultPrecisionOfArithmetic)
{
    const real x64 = real_at(1.5, 64), y1024 = real_at(2.5, 1024);
    EXPECT_EQ(mpfr_get_prec(add_op<real>::apply(x64, y1024).mpfr_srcptr()), 1024);
    EXPECT_EQ(mpfr_get_prec(pow_op<real>::apply(x64, y1024).mpfr_srcptr()), 64);
}

TEST(ValueRules, TruthValuesHaveTheDefaultPrecisionOfTheCall)
{
    const real one = real_at(1, 53), two = real_at(2, 53);
    EXPECT_TRUE(same_real(lt_op<real>::apply(one, two), real_at(1, 1024)));
    {
        const default_precision scope(200);
        EXPECT_TRUE(same_real(lt_op<real>::apply(one, two), real_at(1, 200)));
        EXPECT_TRUE(same_real(binary_code_switch(op_or, one, two), real_at(1, 200)));
        EXPECT_TRUE(same_real(numeric::equal(one, two), real_at(0, 200)));
        EXPECT_TRUE(same_real(notl_op<real>::apply(one), real_at(0, 200)));
    }
    // The scope has ended, so a truth value has 1024 bits again.
    EXPECT_TRUE(same_real(gt_op<real>::apply(one, two), real_at(0, 1024)));
}

TEST(ValueRules, DecimalTextIsRoundedOnceAtTheDefaultPrecision)
{
    for (const decimal_case& c : decimal_cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " at " << c.default_prec << " bits");
        const default_precision scope(c.default_prec);
        const char* begin = c.text;
        // Starts with a value and a precision that must both be replaced: a result left at 2048
        // bits would fail same_real.
        real out(7, 2048);
        EXPECT_TRUE(numeric::string_to_real(begin, c.text + std::strlen(c.text), out));
        EXPECT_TRUE(same_real(out, c.expected));
    }
}

TEST(ValueRules, DecimalTextMustBeOneWholeNumber)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"1.5e3", true}, {"12.", true}, {".5", true}, {"1e5e5", false}, {"1e5.5", false}, {"1.2.3", false},
    };
    for (const auto& c : cases) {
        const char* begin = c.text;
        real out;
        EXPECT_EQ(numeric::string_to_real(begin, c.text + std::strlen(c.text), out), c.valid) << c.text;
    }
}

TEST(ValueRules, DecimalTextEndsWhereTheCallerSays)
{
    const char* text = "1.25e";
    const char* begin = text;
    real out;
    // text + 4 lies just behind 1.25. Reading on to the terminating null would take in an e
    // without digits.
    EXPECT_TRUE(numeric::string_to_real(begin, text + 4, out));
    EXPECT_TRUE(same_real(out, real_at(1.25, 1024)));
}

} // namespace
} // namespace ormeca::details
