/*
 * Evaluates one-operand operators in two ways, through the apply function of the operator class
 * and through the switch by operator code, and holds both to the oracle's bits. A map from code to
 * function leads to the classes and also serves the closed forms. Some results take the default
 * precision in force at the call and others keep the argument's, so a scope object sets the
 * default where a test varies it. Further tests cover codes without a unary meaning, the degree
 * conversions and the far tail of ncdf.
 */
#include "ormeca/numeric/unary_operators.hpp"

#include "oracle_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace ormeca::details {
namespace {

using namespace ormeca::oracle;
using numeric::real;

#include "constants.inc"
#include "unary_cases.inc"

using unary_function = real (*)(const real&);

// The 40 operator classes under the codes they evaluate.
const std::map<int, unary_function> operator_classes = {
    {op_abs, &abs_op<real>::apply},     {op_acos, &acos_op<real>::apply},   {op_acosh, &acosh_op<real>::apply},
    {op_asin, &asin_op<real>::apply},   {op_asinh, &asinh_op<real>::apply}, {op_atan, &atan_op<real>::apply},
    {op_atanh, &atanh_op<real>::apply}, {op_ceil, &ceil_op<real>::apply},   {op_cos, &cos_op<real>::apply},
    {op_cosh, &cosh_op<real>::apply},   {op_exp, &exp_op<real>::apply},     {op_expm1, &expm1_op<real>::apply},
    {op_floor, &floor_op<real>::apply}, {op_log, &log_op<real>::apply},     {op_log10, &log10_op<real>::apply},
    {op_log2, &log2_op<real>::apply},   {op_log1p, &log1p_op<real>::apply}, {op_neg, &neg_op<real>::apply},
    {op_pos, &pos_op<real>::apply},     {op_round, &round_op<real>::apply}, {op_sqrt, &sqrt_op<real>::apply},
    {op_sin, &sin_op<real>::apply},     {op_sinc, &sinc_op<real>::apply},   {op_sinh, &sinh_op<real>::apply},
    {op_sec, &sec_op<real>::apply},     {op_csc, &csc_op<real>::apply},     {op_tan, &tan_op<real>::apply},
    {op_tanh, &tanh_op<real>::apply},   {op_cot, &cot_op<real>::apply},     {op_sgn, &sgn_op<real>::apply},
    {op_r2d, &r2d_op<real>::apply},     {op_d2r, &d2r_op<real>::apply},     {op_d2g, &d2g_op<real>::apply},
    {op_g2d, &g2d_op<real>::apply},     {op_notl, &notl_op<real>::apply},   {op_erf, &erf_op<real>::apply},
    {op_erfc, &erfc_op<real>::apply},   {op_ncdf, &ncdf_op<real>::apply},   {op_frac, &frac_op<real>::apply},
    {op_trunc, &trunc_op<real>::apply},
};

TEST(UnaryFunctions, ClassesAndTheSwitchByCodeMatchTheOracle)
{
    for (const unary_case& c : unary_cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " (" << c.label << "), default precision "
                                          << c.default_prec);
        const real x = to_real(c.x);
        // The scope must be live before both evaluations, since some results take the default
        // precision. x gets its precision from the case, so it can be made earlier.
        const default_precision scope(c.default_prec);
        const auto op = operator_classes.find(c.code);
        ASSERT_NE(op, operator_classes.end());
        EXPECT_TRUE(same_real(op->second(x), c.expected));
        EXPECT_TRUE(same_real(evaluate_unary_by_code(operator_code(c.code), x), c.expected));
        // Neither way of evaluating may have changed its argument.
        EXPECT_TRUE(same_real(x, c.x));
    }
}

TEST(UnaryFunctions, CodesWithoutAUnaryMeaningGiveNaNAtTheDefaultPrecision)
{
    const operator_code codes[] = {op_logn, op_roundn, op_root, op_clamp, op_iclamp, op_inrange,
                                   op_hypot, op_shl, op_assign, op_none, op_sf00};
    for (const mpfr_prec_t prec : {1024, 200}) {
        const default_precision scope(prec);
        for (const operator_code code : codes) {
            SCOPED_TRACE(::testing::Message() << "code " << code << " at " << prec << " bits");
            // The argument has 53 bits and the expected NaN 1024 or 200, so a NaN that merely
            // takes over the argument's precision fails.
            EXPECT_TRUE(same_real(evaluate_unary_by_code(code, real_at(2, 53)),
                                  real_at(std::numeric_limits<double>::quiet_NaN(), prec)));
        }
    }
}

// One argument with a result that needs no oracle. The precision is listed because it differs by
// operator: 53 where the argument's is kept, 1024 where the default applies.
struct closed_case {
    operator_code code;
    double x;
    double expected;
    mpfr_prec_t expected_prec;  // of a 53-bit argument
};

// No scope is set here, so the entries with 1024 rely on that being the default precision. The
// rows for op_round fix halves as going away from zero: 2.5 gives 3 and -2.5 gives -3, where
// rounding to even would give 2 and -2.
TEST(UnaryFunctions, ClosedForms)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const closed_case cases[] = {
        {op_abs, -0.0, 0.0, 53},
        {op_neg, 0.0, -0.0, 53},
        {op_pos, -2.5, -2.5, 53},
        {op_round, 2.5, 3, 53},
        {op_round, -2.5, -3, 53},
        {op_trunc, -2.7, -2, 53},
        {op_floor, -2.5, -3, 53},
        {op_ceil, -2.5, -2, 53},
        {op_frac, -2.5, -0.5, 53},
        // Only zero takes the limit 1, at the default precision.
        {op_sinc, 0.0, 1, 1024},
        {op_sinc, -0.0, 1, 1024},
        {op_sinc, nan, nan, 53},
        {op_sinc, inf, nan, 53},
        {op_sgn, -0.0, 0, 1024},
        {op_sgn, nan, 0, 1024},
        {op_sgn, -5, -1, 1024},
        {op_notl, 0.0, 1, 1024},
        {op_notl, -0.0, 1, 1024},
        {op_notl, 0.5, 0, 1024},
        {op_notl, nan, 0, 1024},
        {op_d2g, 90, 100, 1024},
        {op_g2d, 100, 90, 1024},
        // ncdf keeps x's precision; erfc(-28.3) rounds to 2 at 53 bits.
        {op_ncdf, 0.0, 0.5, 53},
        {op_ncdf, 40, 1, 53},
        {op_log, -1, nan, 53},
        {op_sqrt, -1, nan, 53},
        {op_acos, 2, nan, 53},
        {op_acosh, 0.5, nan, 53},
        {op_atanh, 1, inf, 53},
        {op_log, 0.0, -inf, 53},
        {op_cot, 0.0, inf, 53},
    };
    for (const closed_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " of " << c.x);
        // at() throws for a code missing from the map, which fails the test. same_real tells 0
        // from -0, so the rows for op_abs and op_neg check the sign of zero too.
        EXPECT_TRUE(same_real(operator_classes.at(c.code)(real_at(c.x, 53)), real_at(c.expected, c.expected_prec)));
    }
}

TEST(UnaryFunctions, DegreesTakePiAtTheResultsPrecision)
{
    // pi rounded to p bits goes to exactly 180 and back, at any precision:
    // a factor of fixed precision would leave an error of its own size.
    for (std::size_t i = 0; i < sizeof(oracle_constant_precisions) / sizeof(oracle_constant_precisions[0]); ++i) {
        // The same index reads oracle_pi below, so the two tables must list their precisions in
        // the same order.
        const mpfr_prec_t p = oracle_constant_precisions[i];
        if (p < 128)
            continue;
        SCOPED_TRACE(::testing::Message() << p << " bits");
        // pi at p bits must become exactly 180 at p bits, and the next line asks for the way back
        // to the last bit.
        EXPECT_TRUE(same_real(r2d_op<real>::apply(to_real(oracle_pi[i])), real_at(180, p)));
        EXPECT_TRUE(same_real(d2r_op<real>::apply(real_at(180, p)), oracle_pi[i]));
    }
}

// ncdf(-40) is about 10^-350. Taking it as 1 minus the upper tail would give 0, because at 1024
// bits a number just below 1 resolves steps of about 10^-308 only.
TEST(UnaryFunctions, NcdfFarInTheLeftTailIsTinyButNotZero)
{
    const real p = ncdf_op<real>::apply(real(-40, 1024));
    EXPECT_GT(p, 0);
    // The bound is given as text because 1e-340 lies below the smallest double and would become 0
    // as a literal.
    EXPECT_LT(p, real("1e-340", 1024));
}

} // namespace
} // namespace ormeca::details
