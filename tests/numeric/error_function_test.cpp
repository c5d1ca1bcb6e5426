#include "ormeca/numeric/error_function.hpp"
#include "ormeca/numeric/unary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

struct erf_case {
    int code;
    oracle_value x, expected;
    bool own_series; // an argument MPFR's series cannot take
    const char* label;
};

#include "erf_cases.inc"

real by_class(int code, const real& x)
{
    switch (code) {
    case op_erf: return erf_op<real>::apply(x);
    case op_erfc: return erfc_op<real>::apply(x);
    default: return ncdf_op<real>::apply(x);
    }
}

// Restores round-to-nearest also when an assertion ends the test early.
class rounding_mode {
public:
    explicit rounding_mode(mpfr_rnd_t mode) { mpfr_set_default_rounding_mode(mode); }
    ~rounding_mode() { mpfr_set_default_rounding_mode(MPFR_RNDN); }
    rounding_mode(const rounding_mode&) = delete;
    rounding_mode& operator=(const rounding_mode&) = delete;
};

TEST(ErrorFunction, RandomAndCancellingArgumentsAreCorrectlyRounded)
{
    for (const erf_case& c : erf_cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << ")");
        const real x = to_real(c.x);
        if (c.own_series) {
            EXPECT_TRUE(numeric::erf_needs_own_series(x, c.code == op_erfc));
        }
        EXPECT_TRUE(same_real(by_class(c.code, x), c.expected));
        EXPECT_TRUE(same_real(evaluate_unary_by_code(operator_code(c.code), x), c.expected));
    }
}

// Rounded down and up, the value of c comes out as two neighbours, and the
// value to nearest is one of them.
void expect_rounded_down_and_up_to_neighbours(const erf_case& c)
{
    const real x = to_real(c.x);
    real down, up;
    {
        const rounding_mode scope(MPFR_RNDD);
        down = by_class(c.code, x);
    }
    {
        const rounding_mode scope(MPFR_RNDU);
        up = by_class(c.code, x);
    }
    real next = down;
    mpfr_nextabove(next.mpfr_ptr());
    EXPECT_TRUE(same_real(up, next));
    const real nearest = to_real(c.expected);
    EXPECT_TRUE(numeric::equal_exactly(nearest, down) || numeric::equal_exactly(nearest, up));
}

TEST(ErrorFunction, DirectedRoundingBracketsTheValueByOneStep)
{
    // The own series rounds in every mode.
    for (const erf_case& c : erf_cases) {
        if (!c.own_series)
            continue;
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << ")");
        expect_rounded_down_and_up_to_neighbours(c);
    }
}

TEST(ErrorFunction, NcdfRoundsDownAndUpToNeighbours)
{
    // At a finite nonzero argument the value is never representable, so the
    // two directed results are neighbours: in the far tails too, where one
    // of them is 1, or the least positive value.
    for (const erf_case& c : erf_cases) {
        if (c.code != op_ncdf || !mpfr_regular_p(to_real(c.x).mpfr_srcptr()))
            continue;
        SCOPED_TRACE(::testing::Message() << c.label);
        expect_rounded_down_and_up_to_neighbours(c);
    }
}

TEST(ErrorFunction, OrdinaryArgumentsStayWithMpfr)
{
    for (const mpfr_prec_t p : {53, 1024, 4096}) {
        for (const char* text : {"0", "1e-30", "0.5", "1.7", "-2", "3", "27", "-100", "1e10"}) {
            SCOPED_TRACE(::testing::Message() << text << " at " << p << " bits");
            EXPECT_FALSE(numeric::erf_needs_own_series(from_text(text, p), false));
            EXPECT_FALSE(numeric::erf_needs_own_series(from_text(text, p), true));
        }
    }
    for (const char* text : {"nan", "inf", "-inf"})
        EXPECT_FALSE(numeric::erf_needs_own_series(from_text(text, 1024), true));
}

} // namespace
} // namespace ormeca::details
