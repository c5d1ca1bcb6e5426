// The statics built on first use, in a process of their own: main fixes them
// at 1024 bits and then lowers the default precision, as a front end that
// changes its precision after start-up does.

#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/unary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "constants.inc"

constexpr mpfr_prec_t first_use_precision = 1024;
constexpr mpfr_prec_t later_precision = 64;

TEST(FirstUseStatics, ToleranceKeepsThePrecisionOfItsFirstUse)
{
    ASSERT_EQ(mpfr::mpreal::get_default_prec(), later_precision);
    EXPECT_TRUE(same_real(numeric::epsilon(), oracle_epsilon));
}

TEST(FirstUseStatics, TolerantEqualityStillUsesTheFirstUseTolerance)
{
    // With max(1, |x|, |y|) = 1 the tolerance is epsilon itself: a difference
    // of exactly epsilon is equal, one unit of 1024 bits more is not. A
    // tolerance rounded at 64 bits would move one of the two.
    const real zero(0, first_use_precision);
    EXPECT_TRUE(same_real(numeric::equal(zero, to_real(oracle_epsilon)), real_at(1, later_precision)));
    EXPECT_TRUE(same_real(numeric::equal(zero, to_real(oracle_above_epsilon)), real_at(0, later_precision)));
}

} // namespace
} // namespace ormeca::details

int main(int argc, char** argv)
{
    using namespace ormeca::details;
    mpfr::mpreal::set_default_prec(first_use_precision);
    numeric::epsilon();
    mpfr::mpreal::set_default_prec(later_precision);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
