/*
 * Checks the polynomial functions of degree 1 to 12, first called directly for value, arity and
 * precision, then through a symbol table and parser. Arguments are x first, then the coefficients
 * from the highest power down to the constant.
 */
#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/polynomials.hpp"
#include "rtl/rtl_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

TEST(Polynomials, EvaluateByHornersRule)
{
    polynomial_set<real> p;
    EXPECT_TRUE(same_value(p.degree1(2, 3, 4), real(10)));
    EXPECT_TRUE(same_value(p.degree2(2, 1, 0, 0), real(4)));
    // 2 × 9 - 1 × 3 + 5 = 20.
    EXPECT_TRUE(same_value(p.degree2(3, 2, -1, 5), real(20)));
    EXPECT_TRUE(same_value(p.degree12(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1), real(13)));
    // 2x^12 - x^11 + ... at x = -2, against an exact sum of powers.
    real sum(0);
    // Entry k belongs to the power 12 - k, the order in which degree12 takes them.
    const int coefficients[13] = {2, -1, 0, 3, 0, 0, -7, 1, 0, 0, 5, 0, 9};
    for (int k = 0; k < 13; ++k)
        sum += real(coefficients[k]) * pow(real(-2), 12 - k);
    EXPECT_TRUE(same_value(p.degree12(-2, 2, -1, 0, 3, 0, 0, -7, 1, 0, 0, 5, 0, 9), sum));
    // Zero coefficients do not hide a NaN x, since NaN × 0 is NaN; the result is not the constant
    // 1.
    EXPECT_TRUE(same_value(p.degree3(nan_value(), 0, 0, 0, 1), nan_value()));
}

TEST(Polynomials, OnlyTheirOwnArityEvaluates)
{
    polynomial_set<real> p;
    // Through the base reference other argument counts compile too, and they give NaN. Degree 2
    // takes four: x and three coefficients.
    ifunction<real>& f = p.degree2;
    EXPECT_EQ(f.parameter_count, 4u);
    EXPECT_TRUE(same_value(f(1, 2, 3), nan_value()));
    EXPECT_TRUE(same_value(f(1, 2, 3, 4, 5), nan_value()));
    EXPECT_TRUE(same_value(f(2, 1, 0, 0), real(4)));
}

TEST(Polynomials, TheResultTakesTheLargestArgumentPrecision)
{
    polynomial_set<real> p;
    // 2 × 9 + 1 × 3 + 1 = 22. The 300 bits come from the middle coefficient alone, so a
    // coefficient's precision counts as much as that of x.
    const real r = p.degree2(real(3, 20), real(2, 10), real(1, 300), real(1, 30));
    EXPECT_TRUE(identical(r, real(22, 300)));
    // Each step rounds at the precision reached so far: 3 × 3 at 2 bits is 8.
    EXPECT_TRUE(identical(p.degree1(real(3, 2), real(3, 2), real(0, 2)), real(8, 2)));
}

TEST(Polynomials, ACallOverConstantsFoldsWhenItCompiles)
{
    polynomial_set<real> p;
    symbol_table<real> table;
    EXPECT_EQ(p.register_functions(table), 12u);
    table.define_variable("x", real(2));
    parser<real> compiler;
    expression<real> e;
    e.register_symbol_table(table);
    ASSERT_TRUE(compiler.compile("poly03(2, 1, 0, 0, 1)", e));
    // With literal arguments the whole call becomes one literal, 1 × 8 + 1 = 9; with the variable
    // x below it has to stay a call.
    EXPECT_EQ(e.root()->node_type(), details::nk_literal);
    EXPECT_TRUE(same_value(e.value(), real(9)));
    ASSERT_TRUE(compiler.compile("poly03(x, 1, 0, 0, 1)", e));
    EXPECT_NE(e.root()->node_type(), details::nk_literal);
    EXPECT_TRUE(same_value(e.value(), real(9)));
}

TEST(Polynomials, EachNameIsTriedOnItsOwn)
{
    polynomial_set<real> p;
    symbol_table<real> table;
    table.define_variable("poly05", real(1));
    // The taken poly05 costs only itself: the other 11 of the 12 names register, those after it
    // included.
    EXPECT_EQ(p.register_functions(table), 11u);
    EXPECT_EQ(table.data()->functions.get("poly04"), &p.degree4);
    EXPECT_EQ(table.data()->functions.get("poly05"), nullptr);
    EXPECT_EQ(table.data()->functions.get("POLY12"), &p.degree12);
}

} // namespace
} // namespace ormeca::rtl::testing
