/*
 * Checks how the parser turns operators into nodes according to the shape of their operands
 * (variable, constant or nested expression), and that the resulting shortcuts keep the arithmetic
 * right. Some tests look at the root's class, type tag or depth, others at the computed value, and
 * several at both, since a fold may give the right number through the wrong node or the reverse.
 * They go through a shapes object, whose root() compiles into the single cc.expr it holds, so a
 * returned root is examined before the next text is compiled.
 */
#include <gtest/gtest.h>

#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/arithmetic/unary_nodes.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

// Compiles one text against x, y and z and evaluates it.
struct shapes {
    compiler cc;
    explicit shapes(double x = 2, double y = 5, double z = 0)
    {
        cc.table.define_variable("x", real(x));
        cc.table.define_variable("y", real(y));
        cc.table.define_variable("z", real(z));
        cc.table.register_infinity();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
    // compile the caller still gets whatever root is there.
    details::expression_node<real>* root(const std::string& text)
    {
        EXPECT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
        return cc.expr.root();
    }
};

// Also true for classes derived from Base, which lets a test name the shape without naming the
// operator. A null node gives false.
template <typename Base>
bool is(details::expression_node<real>* node)
{
    return dynamic_cast<Base*>(node) != nullptr;
}

TEST(OperandShapes, EachPairGetsItsNodeClass)
{
    using namespace details;
    shapes s;
    EXPECT_TRUE(is<vov_base_node<real>>(s.root("x * y")));
    EXPECT_TRUE(is<cov_base_node<real>>(s.root("2 - x")));
    EXPECT_TRUE(is<voc_base_node<real>>(s.root("x - 2")));
    EXPECT_TRUE(is<vob_base_node<real>>(s.root("x + sin(y)")));
    EXPECT_TRUE(is<bov_base_node<real>>(s.root("sin(y) + x")));
    EXPECT_TRUE(is<cob_base_node<real>>(s.root("2 * sin(x)")));
    EXPECT_TRUE(is<boc_base_node<real>>(s.root("sin(x) - 2")));
    // A function of a bare variable has a shape of its own, but sin(x + y) does not, so this sum
    // falls back to the general binary node while the next one gets the special tag.
    EXPECT_EQ(s.root("sin(x + y) + cos(z)")->node_type(), nk_binary_ext);
    EXPECT_EQ(s.root("sin(x) + cos(y)")->node_type(), nk_uvouv);
    EXPECT_TRUE(is<uv_base_node<real>>(s.root("sin(x)")));
    EXPECT_EQ(s.root("sin(x + 1)")->node_type(), nk_sin);
    EXPECT_EQ(s.root("x ^ 7")->node_type(), nk_ipow);
    EXPECT_EQ(s.root("x ^ -7")->node_type(), nk_ipowinv);
    EXPECT_EQ(s.root("(x + 1) ^ 7")->node_type(), nk_ipow);
    EXPECT_EQ(s.root("(x + 1) ^ -7")->node_type(), nk_ipowinv);
    // Exponent 61 is beyond what the integer power node takes, so this stays an ordinary
    // variable-and-constant node, unlike the power of 7 above.
    EXPECT_TRUE(is<voc_base_node<real>>(s.root("x ^ 61")));
    // Compares addresses: a neutral operand must give back the table's own variable node, with
    // nothing wrapped around it.
    EXPECT_EQ(s.root("x ^ 1"), s.cc.table.variable_node("x"));
    EXPECT_EQ(s.root("x + 0"), s.cc.table.variable_node("x"));
    EXPECT_EQ(s.root("1 * x"), s.cc.table.variable_node("x"));
    EXPECT_EQ(s.root("x / 1"), s.cc.table.variable_node("x"));
}

// Folding x * 0 to 0 would be wrong for an infinite x, where the product is NaN, and 0 / x is NaN
// at x = 0. The last two rows use an ordinary x, to show that finite cases still give 0 and
// infinity.
TEST(OperandShapes, MultiplyingOrDividingByZeroIsNeverFoldedAway)
{
    const struct { double x; const char* text; const char* expected; } cases[] = {
        {INFINITY, "x * 0", "nan"},        {INFINITY, "0 * x", "nan"},        {0, "0 / x", "nan"},
        {1, "x / 0", "inf"},               {INFINITY, "(2 + x) * 0", "nan"},  {INFINITY, "0 * (2 + x)", "nan"},
        {0, "0 / (2 * x)", "nan"},         {INFINITY, "(2 * x) * 0", "nan"},  {0, "(2 * x) / 0", "nan"},
        {INFINITY, "sin(x) * 0", "nan"},   {INFINITY, "0 * sin(x)", "nan"},   {0, "0 / sin(x)", "nan"},
        {2, "x * 0", "0"},                 {2, "(2 + x) / 0", "inf"},
    };
    for (const auto& c : cases) {
        shapes s(c.x);
        const real v = s.cc.value(c.text);
        // Compared as text because a NaN does not equal itself.
        EXPECT_EQ(v.toString(), c.expected) << c.text << " with x = " << c.x;
    }
}

TEST(OperandShapes, ConstantsFoldIntoExistingNodes)
{
    using namespace details;
    shapes s(1);
    const struct { const char* text; const char* same_as; } cases[] = {
        {"(2 + sin(x)) + 3", "5 + sin(x)"},    {"(2 - sin(x)) - 3", "-1 - sin(x)"},  {"(2 * sin(x)) / 4", "0.5 * sin(x)"},
        {"(2 / sin(x)) / 4", "0.5 / sin(x)"},  {"10 - (2 + sin(x))", "8 - sin(x)"},  {"10 - (2 - sin(x))", "8 + sin(x)"},
        {"10 / (2 / sin(x))", "5 * sin(x)"},   {"(sin(x) + 2) - 5", "sin(x) - 3"},   {"(sin(x) - 2) + 5", "sin(x) + 3"},
        {"10 - (sin(x) + 2)", "8 - sin(x)"},   {"10 - (sin(x) - 2)", "12 - sin(x)"}, {"10 / (sin(x) / 2)", "20 / sin(x)"},
        {"12 * (sin(x) / 3)", "sin(x) / 0.25"},
    };
    for (const auto& c : cases) {
        // The comparison is exact, so the constants must be combined in the way same_as spells
        // out: 12 * (sin(x) / 3) becomes a division by 3 / 12 = 0.25.
        const real folded = s.cc.value(c.text);
        EXPECT_EQ(folded, s.cc.value(c.same_as)) << c.text;
        // One node over the sine: the fold made no second node.
        EXPECT_EQ(s.root(c.text)->compute_depth(), 2u) << c.text;
    }
}

TEST(OperandShapes, PowersOfPowersMergeOnlyIntegerExponents)
{
    shapes s(16, 2);
    EXPECT_EQ(s.cc.value("(x^2.5)^1.5"), 32768);
    // Merging the exponents into 62 * 0.5 = 31 would give (-2)^31, a negative number; kept apart,
    // the even power removes the sign first and the root is +2^31.
    EXPECT_EQ(s.cc.value("((-y) ^ 62) ^ 0.5"), 2147483648.0);
    EXPECT_EQ(s.cc.value("(sin(x) ^ 3) ^ 2"), s.cc.value("sin(x) ^ 6"));
    // A depth of 3 means two power nodes still stand over the sine, so this pair is not merged
    // although its value equals the sixth power.
    EXPECT_EQ(s.root("(sin(x) ^ 3) ^ 2")->compute_depth(), 3u);
}

TEST(OperandShapes, PowersOfPowersMergeOnlyExactProducts)
{
    using namespace details;
    default_precision at(53);
    shapes s(1, 2);
    // (2^30 + 1)^2 is odd and needs 61 bits: rounded to 53 it is even.
    EXPECT_EQ(s.cc.value("((-x) ^ 1073741825) ^ 1073741825"), -1);
    // The magnitude overflows, so only the sign tells: a product rounded to an even exponent would
    // give plus infinity.
    EXPECT_EQ(s.cc.value("((-y) ^ 1073741825) ^ 1073741825"), -INFINITY);
    // An exact product still merges into the inner node.
    auto* merged = dynamic_cast<boc_base_node<real>*>(s.root("((-y) ^ 62) ^ 61"));
    ASSERT_NE(merged, nullptr);
    // 62 * 61 = 3782. The exponent is even, so the minus before y vanishes and the value is
    // 2^3782.
    EXPECT_EQ(merged->const_value(), 3782);
    EXPECT_EQ(s.cc.expr.value(), mpfr::pow(real(2), 3782));
}

TEST(OperandShapes, PowersNearSixtyCompileAtAFewBits)
{
    // At 2 and 3 bits the literals 60 to 64 are 64, powered in full.
    for (mpfr_prec_t bits : {2, 3}) {
        // Must come before the shapes object and the compile, so that variables and literals are
        // made at this precision.
        default_precision at(bits);
        for (const char* e : {"60", "61", "62", "63", "64"}) {
            // With x = 3 and y = 1 all three bases equal 3, so one reference power serves a
            // variable, a sum and a product.
            shapes s(3, 1);
            for (const char* form : {"x ^ ", "(x + y - 1) ^ ", "(x * y) ^ -"}) {
                const std::string text = form + std::string(e);
                // Searches for "^ -" and not just for a minus, because the base (x + y - 1)
                // contains one too.
                const real exponent = text.find("^ -") != std::string::npos ? -real(e) : real(e);
                EXPECT_EQ(s.cc.value(text), mpfr::pow(real(3), exponent))
                    << text << " at " << bits << " bits: " << s.cc.first_error();
            }
        }
    }
}

// The result is 1 whatever the base, even NaN, but the base may have side effects: dropping (x :=
// 5) would leave x at 1.
TEST(OperandShapes, APowerOfZeroStillRunsItsBase)
{
    shapes s(1);
    EXPECT_EQ(s.cc.value("(x := 5) ^ 0; x"), 5);
    EXPECT_EQ(s.cc.value("(0/0) ^ 0"), 1);
    EXPECT_EQ(s.cc.value("x ^ 0"), 1);
}

TEST(OperandShapes, NegationsAreAbsorbed)
{
    const struct { const char* text; double value; } cases[] = {
        {"(-x) - (-y)", 2},  {"(-x) * (-y)", 15}, {"(-x) + (-y)", -8}, {"(-x) / (-x)", 1},
        {"(-y) + x", -2},    {"(-y) - x", -8},    {"x * (-y)", -15},   {"x / (-x)", -1},
        {"x - (-y)", 8},     {"-(-x)", 3},        {"-(-(x + 1))", 4},  {"(-(x + y)) * (-sin(0))", 0},
        {"(-(x + y)) - (x * y)", -23}, {"(x + y) + (-(x * y))", -7}, {"(-x) % (-y)", -3},
    };
    for (const auto& c : cases) {
        shapes s(3, 5);
        EXPECT_EQ(s.cc.value(c.text), c.value) << c.text << ": " << s.cc.first_error();
    }
    shapes s(3, 5);
    // Two negations cancel to the variable's own node, not to a new node with the same value.
    EXPECT_EQ(s.root("-(-x)"), s.cc.table.variable_node("x"));
}

TEST(OperandShapes, ShapedNodesReadTheirVariablesLive)
{
    shapes s(2, 3);
    ASSERT_TRUE(s.cc.compile("x * y + x ^ 3 + sin(x) * 0 + 1 / (x * x)"));
    const real first = s.cc.expr.value();
    // Writes the variable without compiling again; a node that had copied x = 2 at compile time
    // would repeat the first result.
    s.cc.table.variable_node("x")->value_ref() = 3;
    const real second = s.cc.expr.value();
    EXPECT_EQ(first, real(6) + real(8) + real(1) / real(4));
    EXPECT_EQ(second, real(9) + real(27) + real(1) / real(9));
}

TEST(OperandShapes, ASmallPrecisionVariableKeepsItsPrecisionInLowPowers)
{
    shapes s;
    // Gives x a value of 53 bits, so the precision of each power shows whether it was worked out
    // at that of x: the cube keeps 53, the 11th power comes out at 1024.
    s.cc.table.variable_node("x")->value_ref() = real(1, 53) / real(3, 53);
    EXPECT_EQ(s.cc.value("x ^ 3").getPrecision(), 53);
    EXPECT_EQ(s.cc.value("x ^ 11").getPrecision(), 1024);
}

} // namespace
} // namespace ormeca::testing
