/*
 * Checks the two-operand operators against expected values from a generated-style table of cases
 * and from closed forms written as decimal text. The included cases run through both by-code entry
 * points, then through the operator classes and, for five arithmetic codes, through the in-place
 * forms. A few results are instead compared within a tolerance or with values computed in the
 * test.
 */
#include "ormeca/numeric/binary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "binary_cases.inc"

using binary_function = real (*)(const real&, const real&);

// The operator classes under the codes they evaluate.
const std::map<int, binary_function> operator_classes = {
    {op_add, &add_op<real>::apply},   {op_sub, &sub_op<real>::apply},   {op_mul, &mul_op<real>::apply},
    {op_div, &div_op<real>::apply},   {op_mod, &mod_op<real>::apply},   {op_pow, &pow_op<real>::apply},
    {op_lt, &lt_op<real>::apply},     {op_lte, &lte_op<real>::apply},   {op_gt, &gt_op<real>::apply},
    {op_gte, &gte_op<real>::apply},   {op_eq, &eq_op<real>::apply},     {op_ne, &ne_op<real>::apply},
    {op_and, &and_op<real>::apply},   {op_nand, &nand_op<real>::apply}, {op_or, &or_op<real>::apply},
    {op_nor, &nor_op<real>::apply},   {op_xor, &xor_op<real>::apply},   {op_xnor, &xnor_op<real>::apply},
    {op_equal, &equal_op<real>::apply},
};

TEST(BinaryOperators, SwitchByCodeMatchesTheOracle)
{
    for (const binary_case& c : binary_cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << "), default precision "
                                          << c.default_prec);
        // The operands are built before the case's default precision takes effect, so that setting
        // cannot alter how they are made.
        const real x = to_real(c.x), y = to_real(c.y);
        const default_precision scope(c.default_prec);
        EXPECT_TRUE(same_real(binary_code_switch(operator_code(c.code), x, y), c.expected));
        EXPECT_TRUE(same_real(evaluate_binary_by_code(operator_code(c.code), x, y), c.expected));
        // Comparing the operands with their sources once more shows that neither call changed
        // them.
        EXPECT_TRUE(same_real(x, c.x));
        EXPECT_TRUE(same_real(y, c.y));
    }
}

TEST(BinaryOperators, OperatorClassesMatchTheOracle)
{
    for (const binary_case& c : binary_cases) {
        // A code without an entry in the map is passed over here; the test by code above still
        // runs it.
        const auto op = operator_classes.find(c.code);
        if (op == operator_classes.end())
            continue;
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << "), default precision "
                                          << c.default_prec);
        const real x = to_real(c.x), y = to_real(c.y);
        const default_precision scope(c.default_prec);
        EXPECT_TRUE(same_real(op->second(x, y), c.expected));
    }
}

using in_place_function = void (*)(real&, const real&);

// x op= y stores what the operator class computes, at the larger precision.
const std::map<int, in_place_function> in_place_classes = {
    {op_add, &add_op<real>::assign_in_place}, {op_sub, &sub_op<real>::assign_in_place},
    {op_mul, &mul_op<real>::assign_in_place}, {op_div, &div_op<real>::assign_in_place},
    {op_mod, &mod_op<real>::assign_in_place},
};

TEST(BinaryOperators, InPlaceArithmeticStoresTheOperatorResult)
{
    for (const binary_case& c : binary_cases) {
        const auto op = in_place_classes.find(c.code);
        if (op == in_place_classes.end())
            continue;
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << ")");
        // x is both left operand and result, so it is made anew for each case. The case's default
        // precision is not set, since the stored result has to follow from the operands' own
        // precisions.
        real x = to_real(c.x);
        op->second(x, to_real(c.y));
        EXPECT_TRUE(same_real(x, c.expected));
    }
}

// Closed forms: the operands are decimal texts (or nan, inf, -0) read at the
// operand precision; the expected value is read at its own precision.
struct closed_case {
    operator_code code;
    const char* x;
    const char* y;
    // Shared by x and y. It can differ from expected_prec: the op_eq row has 53-bit operands and a
    // 1024-bit expected value.
    mpfr_prec_t operand_prec;
    const char* expected;
    mpfr_prec_t expected_prec;
};

real decimal(const char* text, mpfr_prec_t prec)
{
    // The precision is fixed first because mpfr_set_str rounds to whatever precision its target
    // already has.
    real r(0, prec);
    // Zero means the whole text was a valid number, even if it had to be rounded, so this catches
    // a mistyped entry but not lost digits. EXPECT is used because ASSERT returns without a value,
    // which a function returning real cannot do.
    EXPECT_EQ(mpfr_set_str(r.mpfr_ptr(), text, 10, MPFR_RNDN), 0) << text;
    return r;
}

TEST(BinaryOperators, ClosedForms)
{
    // With a NaN, op_min depends on operand order: NaN first gives NaN, NaN second gives the other
    // operand. op_equal allows a tolerance, so 0 equals 1e-21 but not 1e-19, and it grows with the
    // operands, as the 1e30 row shows. NaN is neither op_equal nor op_nequal to itself, whereas
    // op_ne gives 1. op_roundn takes halves away from zero and drops the fraction of its digit
    // count, so 2.9 acts as 2.
    const closed_case cases[] = {
        // fmod takes the sign of x; a zero divisor gives NaN.
        {op_mod, "7", "3", 53, "1", 53},
        {op_mod, "-7", "3", 53, "-1", 53},
        {op_mod, "7", "-3", 53, "1", 53},
        {op_mod, "7", "0", 53, "nan", 53},
        {op_eq, "nan", "nan", 53, "0", 1024},
        {op_ne, "nan", "nan", 53, "1", 1024},
        {op_and, "nan", "1", 53, "1", 1024},
        {op_nand, "0", "5", 53, "1", 1024},
        {op_xor, "0", "0", 53, "0", 1024},
        {op_and, "-0", "1", 53, "0", 1024},
        {op_min, "nan", "1", 53, "nan", 53},
        {op_min, "1", "nan", 53, "1", 53},
        {op_hypot, "3", "4", 53, "5", 53},
        {op_equal, "1", "1.0000000000000000000000001", 1024, "1", 1024},
        {op_nequal, "1", "1.0000000000000000000000001", 1024, "0", 1024},
        {op_equal, "1e30", "1000000000000000000001000000000", 1024, "1", 1024},
        {op_equal, "0", "1e-21", 1024, "1", 1024},
        {op_equal, "0", "1e-19", 1024, "0", 1024},
        {op_equal, "nan", "nan", 53, "0", 1024},
        {op_nequal, "nan", "nan", 53, "0", 1024},
        // An infinite operand compares exactly.
        {op_equal, "inf", "inf", 53, "1", 1024},
        {op_equal, "inf", "2", 53, "0", 1024},
        {op_equal, "-inf", "0", 53, "0", 1024},
        {op_equal, "inf", "-inf", 53, "0", 1024},
        {op_nequal, "inf", "5", 53, "1", 1024},
        {op_nequal, "-inf", "-inf", 53, "0", 1024},
        {op_nequal, "inf", "nan", 53, "0", 1024},
        {op_roundn, "2.5", "0", 53, "3", 1024},
        {op_roundn, "-2.5", "0", 53, "-3", 1024},
        // 123 / 100 in one rounding is the decimal 1.23 at the result's precision.
        {op_roundn, "1.2345", "2", 53, "1.23", 1024},
        {op_roundn, "1.2345", "2.9", 53, "1.23", 1024},
        {op_logn, "2", "1", 53, "inf", 53},
        {op_root, "-8", "3", 53, "nan", 53},
        {op_shl, "3", "2", 53, "12", 1024},
        {op_shr, "12", "2", 53, "3", 1024},
        {op_avg, "1", "2", 53, "nan", 1024},
        {op_clamp, "1", "2", 53, "nan", 1024},
    };
    for (const closed_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.x << ", " << c.y << ")");
        const real x = decimal(c.x, c.operand_prec), y = decimal(c.y, c.operand_prec);
        EXPECT_TRUE(same_real(binary_code_switch(c.code, x, y), decimal(c.expected, c.expected_prec)));
    }
}

TEST(BinaryOperators, AngleOfAtan2TakesXAsTheOrdinate)
{
    real pi(0, 53);
    mpfr_const_pi(pi.mpfr_ptr(), MPFR_RNDN);
    // Swapped operands would show: atan2(1, 0) is pi/2 but atan2(0, 1) is 0. Halving pi only
    // changes its exponent, so the expected value gains no rounding error.
    EXPECT_TRUE(same_real(binary_code_switch(op_atan2, real_at(1, 53), real_at(0, 53)), pi / 2));
    EXPECT_TRUE(same_real(binary_code_switch(op_atan2, real_at(0, 53), real_at(-1, 53)), pi));
}

TEST(BinaryOperators, ResultsThatHoldOnlyUpToRounding)
{
    const real three(3, 53);
    // Neighbouring 53-bit values just above 3 lie about 4.4e-16 apart, so 1e-14 leaves room for
    // some twenty steps.
    const real tolerance = real(1, 53) / real(1e14, 53);
    const real log8 = binary_code_switch(op_logn, real_at(8, 53), real_at(2, 53));
    EXPECT_LT(mpfr::abs(log8 - three), tolerance);
    const real cube_root = binary_code_switch(op_root, real_at(27, 53), real_at(3, 53));
    EXPECT_LT(mpfr::abs(cube_root - three), tolerance);
    // A negative digit count rounds to the left of the point: -2 means hundreds, so 1234 becomes
    // 1200.
    const real hundreds = binary_code_switch(op_roundn, real_at(1234, 53), real_at(-2, 53));
    // At 1024 bits the spacing near 1200 is about 1e-305, so 1e-290 forgives the last few digits
    // while still demanding far more than 53-bit accuracy.
    EXPECT_LT(mpfr::abs(hundreds - real(1200, 1024)), real(1, 1024) / real(1e290, 1024));
    // The tolerance says nothing about the width of the result, so its precision is checked
    // separately.
    EXPECT_EQ(mpfr_get_prec(hundreds.mpfr_srcptr()), 1024);
}

TEST(BinaryOperators, ShiftLeftByMinusOneHalvesExactly)
{
    // One third has no finite binary form and fills all 2048 bits, so a result cut to fewer bits
    // would differ from x / 2. The 53-bit shift count must not narrow it.
    const real x = real(1, 2048) / real(3, 2048);
    EXPECT_TRUE(same_real(numeric::shl(x, real_at(-1, 53)), x / 2));
}

} // namespace
} // namespace ormeca::details
