#include <gtest/gtest.h>

#include "nodes/vector_test_support.hpp"
#include "ormeca/nodes/vectors/conditional_vector_node.hpp"
#include "ormeca/nodes/vectors/vectorize_nodes.hpp"

namespace ormeca::details::testing {
namespace {

// 1 and then terms of a quarter of its last place at 200 bits, each a little
// different: added one by one they vanish, in groups they do not.
std::vector<real> uneven(std::size_t n)
{
    std::vector<real> v{real(1)};
    for (std::size_t i = 1; i < n; ++i)
        v.push_back(mpfr::pow(real(2), -201) * (real(1) + real(static_cast<long>(i)) / real(64)));
    return v;
}

using mpfr_binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// The grouping a reduction must reproduce, written out for the test:
// running value up to 16 elements, else sixteen accumulators (the tail into
// the first) combined as ((g0 + g1) + g2) + g3 of groups of four.
real grouped(const std::vector<real>& x, mpfr_binary f, long start)
{
    const mpfr_rnd_t rnd = MPFR_RNDN;
    if (x.size() <= 16) {
        real r(start);
        for (const real& e : x)
            f(r.mpfr_ptr(), r.mpfr_srcptr(), e.mpfr_srcptr(), rnd);
        return r;
    }
    std::vector<real> a(16, real(start));
    const std::size_t full = x.size() / 16 * 16;
    for (std::size_t i = 0; i < full; ++i)
        f(a[i % 16].mpfr_ptr(), a[i % 16].mpfr_srcptr(), x[i].mpfr_srcptr(), rnd);
    for (std::size_t i = full; i < x.size(); ++i)
        f(a[0].mpfr_ptr(), a[0].mpfr_srcptr(), x[i].mpfr_srcptr(), rnd);
    real g[4];
    for (int k = 0; k < 4; ++k) {
        g[k] = a[4 * k];
        for (int j = 1; j < 4; ++j)
            f(g[k].mpfr_ptr(), g[k].mpfr_srcptr(), a[4 * k + j].mpfr_srcptr(), rnd);
    }
    for (int k = 1; k < 4; ++k)
        f(g[0].mpfr_ptr(), g[0].mpfr_srcptr(), g[k].mpfr_srcptr(), rnd);
    return g[0];
}

real left_to_right(const std::vector<real>& x, mpfr_binary f, long start)
{
    real r(start);
    for (const real& e : x)
        f(r.mpfr_ptr(), r.mpfr_srcptr(), e.mpfr_srcptr(), MPFR_RNDN);
    return r;
}

real reduce(operator_code code, test_vector& v)
{
    owned_tree t(create_vectorize_node(code, v.make_node()));
    EXPECT_TRUE(t.root->is_valid());
    EXPECT_EQ(t.root->node_type(), nk_vectorize);
    return t.evaluate();
}

TEST(VectorReductions, SumAndProductKeepTheirGroupingBitForBit)
{
    // At a default precision of 200 bits: every partial result is rounded
    // there, whatever the elements carry.
    const default_precision at_200(200);
    for (std::size_t n : {1u, 15u, 16u, 17u, 33u}) {
        test_vector v(uneven(n));
        const real sum = reduce(op_sum, v);
        const real product = reduce(op_prod, v);
        const real expected_sum = grouped(v.elements, mpfr_add, 0);
        const real expected_product = grouped(v.elements, mpfr_mul, 1);
        EXPECT_TRUE(same_value(sum, expected_sum)) << n;
        EXPECT_TRUE(same_value(product, expected_product)) << n;
        EXPECT_EQ(sum.getPrecision(), 200) << n;
        if (n > 16) {
            EXPECT_FALSE(same_value(expected_sum, left_to_right(v.elements, mpfr_add, 0))) << n;
        }
    }
}

TEST(VectorReductions, TheSumOfSeventeenAddsTheLastIntoTheFirstAccumulator)
{
    // x0 = 1 and x16 = 2^-1030: in the first accumulator 1 + x16 rounds
    // away; the fifteen accumulators of q = 2^-1025 then carry 4q per group.
    std::vector<real> x(17, mpfr::pow(real(2), -1025));
    x[0] = 1;
    x[16] = mpfr::pow(real(2), -1030);
    test_vector v(x);
    EXPECT_EQ((reduce(op_sum, v) - 1) * mpfr::pow(real(2), 1023), 3);
}

TEST(VectorReductions, MinAndMaxKeepTheFirstOfEqualsAndNeverTakeANaN)
{
    test_vector ties({real(3), real(1, 80), real(1, 300)});
    const real least = reduce(op_min, ties);
    EXPECT_EQ(least, 1);
    EXPECT_EQ(least.getPrecision(), 80);
    test_vector nan_first({numeric::quiet_nan(), real(5)}), nan_later({real(5), numeric::quiet_nan()});
    EXPECT_TRUE(numeric::is_nan(reduce(op_max, nan_first)));
    EXPECT_EQ(reduce(op_max, nan_later), 5);
    test_vector one({real(7, 2000)});
    EXPECT_EQ(reduce(op_max, one).getPrecision(), 2000);
    // A sum of one element is rounded to the default precision.
    EXPECT_EQ(reduce(op_sum, one).getPrecision(), 1024);
}

TEST(VectorReductions, TheMeanDividesByTheCount)
{
    test_vector v({real(1), real(2), real(4)});
    EXPECT_EQ(reduce(op_avg, v), real(7) / real(3));
}

TEST(VectorReductions, CountsComeFromTheArgumentsOwnSize)
{
    test_vector v(counting(3)), w(counting(5, 1024, 4));
    variable c(real(1));
    owned_tree t(create_vectorize_node(
        op_avg, create_node<conditional_vector_node<real>>(c.node, v.make_node(), w.make_node())));
    EXPECT_EQ(t.evaluate(), 2);
    c.value = 0;
    EXPECT_EQ(t.evaluate(), 6);
    // A view of no elements now: the empty sum, product and mean.
    test_vector r(counting(4), true);
    r.view.current_size = 0;
    EXPECT_EQ(reduce(op_sum, r), 0);
    EXPECT_EQ(reduce(op_prod, r), 1);
    EXPECT_TRUE(numeric::is_nan(reduce(op_avg, r)));
    EXPECT_TRUE(numeric::is_nan(reduce(op_min, r)));
}

TEST(VectorReductions, OnlyTheFiveReductionsHaveANode)
{
    variable x;
    EXPECT_EQ(create_vectorize_node(op_mand, x.node), nullptr);
    owned_tree scalar(create_vectorize_node(op_sum, x.node));
    EXPECT_FALSE(scalar.root->is_valid());
}

} // namespace
} // namespace ormeca::details::testing
