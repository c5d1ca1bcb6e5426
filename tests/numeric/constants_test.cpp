#include "ormeca/numeric/constants.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "constants.inc"

constexpr std::size_t constant_count = sizeof(oracle_constant_precisions) / sizeof(oracle_constant_precisions[0]);

TEST(Constants, PiAndEAreRoundedToNearestAtTheAskedPrecision)
{
    // Highest first, so a lower precision is not just read off a wider value;
    // the default precision plays no part.
    const default_precision scope(53);
    for (std::size_t k = constant_count; k-- > 0;) {
        SCOPED_TRACE(::testing::Message() << oracle_constant_precisions[k] << " bits");
        EXPECT_TRUE(same_real(numeric::pi_at(oracle_constant_precisions[k]), oracle_pi[k]));
        EXPECT_TRUE(same_real(numeric::e_at(oracle_constant_precisions[k]), oracle_e[k]));
    }
}

TEST(Constants, EachPrecisionIsComputedOnceAndKeptInPlace)
{
    const real& pi = numeric::pi_at(300);
    const real& e = numeric::e_at(300);
    // Other precisions coming and going leave the kept values where they are.
    for (const mpfr_prec_t p : {301, 2, 5000, 299}) {
        numeric::pi_at(p);
        numeric::e_at(p);
    }
    EXPECT_EQ(&numeric::pi_at(300), &pi);
    EXPECT_EQ(&numeric::e_at(300), &e);
    EXPECT_EQ(mpfr_get_prec(pi.mpfr_srcptr()), 300);
    EXPECT_EQ(mpfr_get_prec(e.mpfr_srcptr()), 300);
}

TEST(Constants, OnlyTheLastFewPrecisionsAreKeptAndComeBackRight)
{
    // Two rounds over the oracle's precisions between a hundred others: the
    // cache stays small, and a value pushed out is made again, rounded right.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < constant_count; ++k) {
            for (mpfr_prec_t p = 100; p < 200; ++p) {
                numeric::pi_at(p);
                numeric::e_at(p);
            }
            EXPECT_LE(numeric::constants_kept(), 2 * numeric::kept_constant_precisions);
            SCOPED_TRACE(::testing::Message() << oracle_constant_precisions[k] << " bits");
            EXPECT_TRUE(same_real(numeric::pi_at(oracle_constant_precisions[k]), oracle_pi[k]));
            EXPECT_TRUE(same_real(numeric::e_at(oracle_constant_precisions[k]), oracle_e[k]));
        }
    }
}

} // namespace
} // namespace ormeca::details
