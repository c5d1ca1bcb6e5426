/*
 * Runs fast_exp for exponents 1 to 60 through a table of function pointers, since the exponent is
 * a template argument while the test data carries it as a run-time number. Results are compared
 * with oracle cases, then with closed forms, then for zero and NaN, the precision of the result
 * included.
 */
#include "ormeca/numeric/fast_exp.hpp"
#include "ormeca/numeric/real.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::fast_exp;
using numeric::real;

#include "fast_exp_cases.inc"

using power_function = real (*)(real);

template <std::size_t... I>
constexpr std::array<power_function, sizeof...(I)> powers_of(std::index_sequence<I...>)
{
    // The pack starts at 0 and the exponents at 1, so index 0 holds fast_exp<1> and index 59 holds
    // fast_exp<60>.
    return {&fast_exp<real, I + 1>::apply...};
}

// powers[n - 1] is fast_exp<n>.
constexpr auto powers = powers_of(std::make_index_sequence<60>());

TEST(FastExp, EveryExponentMatchesTheOracle)
{
    for (const fast_exp_case& c : fast_exp_cases) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.n << " of " << c.label << ", default precision "
                                          << c.default_prec);
        ASSERT_TRUE(c.n >= 1 && c.n <= powers.size());
        // Made before the scope below, so the changed default precision covers only the power and
        // the comparisons.
        const real x = to_real(c.x);
        const default_precision scope(c.default_prec);
        EXPECT_TRUE(same_real(powers[c.n - 1](x), c.expected));
        EXPECT_TRUE(same_real(x, c.x));
    }
}

TEST(FastExp, ClosedForms)
{
    EXPECT_TRUE(same_real((fast_exp<real, 3>::apply(real_at(-2, 53))), real_at(-8, 53)));
    // The result has 1024 bits although the operand has 53; exponent 3 above stays at 53.
    EXPECT_TRUE(same_real((fast_exp<real, 60>::apply(real_at(-1, 53))), real_at(1, 1024)));
    EXPECT_TRUE(same_real((fast_exp<real, 11>::apply(real_at(2, 53))), real_at(2048, 1024)));
}

TEST(FastExp, ZeroAndNaNForEveryExponent)
{
    const real nan = real_at(std::numeric_limits<double>::quiet_NaN(), 64);
    for (std::size_t n = 1; n <= powers.size(); ++n) {
        SCOPED_TRACE(::testing::Message() << "N = " << n);
        // Exponents up to 10 keep the operand's 64 bits, while 11 to 60 give 1024.
        const mpfr_prec_t prec = n <= 10 ? 64 : 1024;
        EXPECT_TRUE(same_real(powers[n - 1](real_at(0, 64)), real_at(0, prec)));
        EXPECT_TRUE(same_real(powers[n - 1](nan), real_at(std::numeric_limits<double>::quiet_NaN(), prec)));
    }
}

} // namespace
} // namespace ormeca::details
