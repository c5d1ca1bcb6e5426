/*
 * Pins both outcomes of exact_integer_product: true with the whole product in a k widened as
 * needed, or false with k left as it was. One k is reused across calls, so each product is checked
 * before the next call overwrites it.
 */
#include <gtest/gtest.h>

#include "ormeca/numeric/exact_products.hpp"

namespace ormeca::details::numeric {
namespace {

TEST(ExactProducts, IntegersMultiplyWithoutRounding)
{
    const real a(1073741825, 53);
    real k;
    ASSERT_TRUE(exact_integer_product(a, a, k));
    // 2^60 + 2^31 + 1: odd, 61 bits; rounded to 53 it would be 2^60 + 2^31.
    EXPECT_GE(precision_of(k), 61);
    // The 128-bit operands keep these subtractions exact, so a lost last bit would show as 0
    // instead of 1.
    EXPECT_EQ(k - mpfr::pow(real(2, 128), 60) - mpfr::pow(real(2, 128), 31), 1);
    // (2^512 + 1)^2 = 2^1024 + 2^513 + 1 needs 1025 bits, more than either factor has.
    const real wide = mpfr::pow(real(2, 1024), 512) + 1;
    ASSERT_TRUE(exact_integer_product(wide, wide, k));
    const real two = real(2, 2048);
    EXPECT_EQ(k - mpfr::pow(two, 1024) - mpfr::pow(two, 513), 1);
    ASSERT_TRUE(exact_integer_product(real(-3, 2), real(0, 2), k));
    EXPECT_TRUE(is_zero(k));
    // Never below the larger precision of the two.
    ASSERT_TRUE(exact_integer_product(real(3, 2), real(5, 80), k));
    EXPECT_EQ(precision_of(k), 80);
    EXPECT_EQ(k, 15);
}

TEST(ExactProducts, NoIntegerOrNoRoomGivesNoProduct)
{
    const real before(7, 53);
    real k = before;
    const real nan = real(0, 53) / real(0, 53);
    const real inf = real(1, 53) / real(0, 53);
    for (const real& other : {real(2.5, 53), nan, inf}) {
        EXPECT_FALSE(exact_integer_product(other, real(3, 53), k));
        EXPECT_FALSE(exact_integer_product(real(3, 53), other, k));
    }
    real big(1, 53);
    // Squaring 2^(emax-2) gives 2^(2*emax-4), past the largest exponent, so even this integer is
    // refused.
    mpfr_set_ui_2exp(big.mpfr_ptr(), 1, mpfr_get_emax() - 2, MPFR_RNDN);
    EXPECT_FALSE(exact_integer_product(big, big, k));
    EXPECT_EQ(k, before);
}

} // namespace
} // namespace ormeca::details::numeric
