/*
 * Checks how leaves and operator nodes compute their values, including the precision of a result,
 * the treatment of NaN and operator codes that a node class does not know. The later tests look at
 * structure: which children a node exposes, when it counts as valid and which branches it owns.
 * Each tree is made by hand from literals, probes or a variable and evaluated directly, so no
 * parser is involved.
 */
#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/operator_nodes.hpp"

namespace ormeca::details::testing {
namespace {

TEST(LeafNodes, ALiteralKeepsItsOwnPrecision)
{
    owned_tree t(lit(real(0.1, 53)));
    // Raises the default precision during evaluation only. A result built with the default would
    // have 2048 bits instead of 53.
    mpfr::mpreal::set_default_prec(2048);
    const real v = t.evaluate();
    // The default is shared state, so it is put back before the checks and before other tests run.
    mpfr::mpreal::set_default_prec(1024);
    EXPECT_EQ(v.getPrecision(), 53);
    EXPECT_EQ(v, real(0.1, 53));
}

TEST(LeafNodes, NullIsNaNAndAVariableReadsItsCurrentValue)
{
    owned_tree n(create_node<null_node<real>>());
    EXPECT_TRUE(numeric::is_nan(n.evaluate()));

    variable x(real(3, 80));
    EXPECT_EQ(x.node->evaluate().getPrecision(), 80);
    // Assigned after the node was built: the node refers to the variable's storage and holds no
    // copy, so it sees the 7.
    x.value = real(7);
    EXPECT_EQ(x.node->evaluate(), 7);
    EXPECT_EQ(&x.node->value_ref(), &x.value);
}

TEST(OperatorNodes, BinaryEvaluatesLeftThenRightWhateverTheOperator)
{
    variable x(real(1));
    // (x := x * 10) - ... is not available here; probe the order through counts.
    int left = 0, right = 0;
    // The 0 on the left already settles the result, yet the right side runs too. Short-circuiting
    // is left to separate node classes.
    owned_tree t(create_node<binary_node<real>>(op_and, probe(real(0), left), probe(real(1), right)));
    EXPECT_EQ(t.evaluate(), 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST(OperatorNodes, UnaryAndBinaryEvaluateByCode)
{
    // The result takes the 64 bits of its operand, not the default precision.
    owned_tree neg(create_node<unary_node<real>>(op_neg, lit(real(2.5, 64))));
    const real n = neg.evaluate();
    EXPECT_EQ(n, -2.5);
    EXPECT_EQ(n.getPrecision(), 64);

    // The remainder has the sign of the dividend: -7 = -2 * 3 - 1, so the result is -1 and not 2.
    owned_tree mod(create_node<binary_node<real>>(op_mod, lit(-7), lit(3)));
    EXPECT_EQ(mod.evaluate(), -1);

    // op_add is no unary operator. An unknown code yields NaN and does not throw.
    owned_tree unknown(create_node<unary_node<real>>(op_add, lit(1)));
    EXPECT_TRUE(numeric::is_nan(unknown.evaluate()));
}

struct trinary_case {
    operator_code code;
    real lo, x, hi;
    real expected;
};

// clamp moves x to the bound it passed. iclamp does the opposite: it keeps x outside the range and
// moves it to the nearer bound inside, so 3 becomes 0 and 7 becomes 10. inrange includes both
// bounds, gives 0 when they are reversed and gives 1 for NaN. Codes outside these three yield NaN.
TEST(OperatorNodes, ClampIclampInrange)
{
    const real nan = numeric::quiet_nan();
    const trinary_case cases[] = {
        {op_clamp, real(0), real(-1), real(10), real(0)},
        {op_clamp, real(0), real(11), real(10), real(10)},
        {op_clamp, real(0), real(5), real(10), real(5)},
        {op_clamp, real(0), nan, real(10), nan},
        {op_iclamp, real(0), real(-1), real(10), real(-1)},
        {op_iclamp, real(0), real(3), real(10), real(0)},
        {op_iclamp, real(0), real(7), real(10), real(10)},
        // Half way goes to the lower bound; NaN fails every test and gets the upper.
        {op_iclamp, real(0), real(5), real(10), real(0)},
        {op_iclamp, real(0), nan, real(10), real(10)},
        {op_inrange, real(0), real(5), real(10), real(1)},
        {op_inrange, real(0), real(10), real(10), real(1)},
        {op_inrange, real(0), real(11), real(10), real(0)},
        {op_inrange, real(10), real(5), real(0), real(0)},
        {op_inrange, real(0), nan, real(10), real(1)},
        {op_add, real(0), real(1), real(2), nan},
    };
    for (const auto& c : cases) {
        owned_tree t(create_node<trinary_node<real>>(c.code, lit(c.lo), lit(c.x), lit(c.hi)));
        // same_value is needed because NaN never equals itself; it also tells 0 from -0.
        EXPECT_TRUE(same_value(t.evaluate(), c.expected))
            << c.code << " " << describe(c.lo) << " " << describe(c.x) << " " << describe(c.hi);
    }
}

TEST(OperatorNodes, TheChosenBoundKeepsItsPrecision)
{
    // -1 lies below the range, so the lower bound is returned as it is, with its 70 bits.
    owned_tree t(create_node<trinary_node<real>>(op_clamp, lit(real(0, 70)), lit(real(-1)), lit(real(10))));
    EXPECT_EQ(t.evaluate().getPrecision(), 70);
}

TEST(OperatorNodes, ChildrenAndValidity)
{
    node* b = lit(1);
    owned_tree u(create_node<unary_node<real>>(op_neg, b));
    EXPECT_EQ(u.root->child(0), b);
    // A unary node ignores the index and returns its one branch for any number, so a caller cannot
    // count children by looking for null.
    EXPECT_EQ(u.root->child(7), b);

    node* l = lit(1);
    node* r = lit(2);
    owned_tree bin(create_node<binary_node<real>>(op_add, l, r));
    EXPECT_EQ(bin.root->child(0), l);
    EXPECT_EQ(bin.root->child(1), r);
    EXPECT_EQ(bin.root->child(2), nullptr);

    owned_tree tri(create_node<trinary_node<real>>(op_clamp, lit(1), lit(2), lit(3)));
    // A trinary node does not expose its branches through child, not even the first. Null here
    // does not mean that a branch is missing.
    EXPECT_EQ(tri.root->child(0), nullptr);

    owned_tree missing(create_node<binary_node<real>>(op_add, lit(1), nullptr));
    EXPECT_FALSE(missing.root->is_valid());
    // A node checks that its branches are there, not their own validity,
    // which was checked when they were built.
    owned_tree over_invalid(
        create_node<unary_node<real>>(op_neg, create_node<binary_node<real>>(op_add, nullptr, lit(1))));
    EXPECT_TRUE(over_invalid.root->is_valid());

    // The general quaternary node yields NaN even with all four branches present, so being valid
    // does not mean that it computes something.
    owned_tree quad(create_node<quaternary_node<real>>(op_sf48, lit(1), lit(2), lit(3), lit(4)));
    EXPECT_TRUE(numeric::is_nan(quad.evaluate()));
    owned_tree quad_missing(create_node<quaternary_node<real>>(op_sf48, lit(1), lit(2), nullptr, lit(4)));
    EXPECT_FALSE(quad_missing.root->is_valid());
}

TEST(OperatorNodes, AVariableBranchIsNotOwned)
{
    variable x(real(4));
    node* root = create_node<binary_node<real>>(op_mul, x.node, lit(2));
    std::vector<node**> owned;
    root->collect_owned_branches(owned);
    // Only the slot of the literal is listed. The variable's slot is left out, which is why x.node
    // can still be evaluated after the release.
    ASSERT_EQ(owned.size(), 1u);
    release_node(root);
    EXPECT_EQ(x.node->evaluate(), 4);
}

} // namespace
} // namespace ormeca::details::testing
