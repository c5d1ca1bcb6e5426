/*
 * Checks which branches the conditional and switch nodes evaluate, and which value they yield.
 * Conditions and results are literals or probes, and a probe counts its evaluations in an int of
 * the test, so a branch that should be skipped must leave its counter at zero. NaN counts as a
 * condition that holds throughout. Malformed argument lists have to give a node that reports
 * itself invalid instead of one that is evaluated.
 */
#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/conditional_nodes.hpp"
#include "ormeca/nodes/switch_nodes.hpp"

namespace ormeca::details::testing {
namespace {

TEST(Conditional, NaNConditionTakesTheConsequentAndOnlyOneSideRuns)
{
    int yes = 0, no = 0;
    owned_tree t(create_node<conditional_node<real>>(nan_lit(), probe(real(1), yes), probe(real(2), no)));
    EXPECT_EQ(t.evaluate(), 1);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
}

// A condition of 2 holds just as 1 would. The two-branch form does without an else, but the
// three-branch form with a null alternative is invalid.
TEST(Conditional, WithoutElseAFalseConditionGivesNaN)
{
    owned_tree t(create_node<cons_conditional_node<real>>(lit(0), lit(5)));
    EXPECT_TRUE(numeric::is_nan(t.evaluate()));
    owned_tree u(create_node<cons_conditional_node<real>>(lit(2), lit(5)));
    EXPECT_EQ(u.evaluate(), 5);
    owned_tree invalid(create_node<conditional_node<real>>(lit(1), lit(2), nullptr));
    EXPECT_FALSE(invalid.root->is_valid());
}

// The list reads as pairs with a default at the end: 0 gives 10, NaN gives 20, 1 gives 30, else
// 40. The NaN case holds first, so neither the third condition nor the default may run.
TEST(Switch, FirstHoldingCaseWinsAndLaterConditionsAreNotEvaluated)
{
    int third = 0, defaults = 0;
    owned_tree t(create_node<switch_node<real>>(std::vector<node*>{
        lit(0), lit(10), nan_lit(), lit(20), probe(real(1), third), lit(30), probe(real(40), defaults)}));
    EXPECT_EQ(t.evaluate(), 20);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(defaults, 0);
}

// The last element of an odd list is the default, so a list of one is a default without cases.
TEST(Switch, DefaultWhenNoCaseHolds)
{
    owned_tree t(create_node<switch_node<real>>(std::vector<node*>{lit(0), lit(10), lit(99)}));
    EXPECT_EQ(t.evaluate(), 99);
    owned_tree only_default(create_node<switch_node<real>>(std::vector<node*>{lit(7)}));
    EXPECT_EQ(only_default.evaluate(), 7);
}

TEST(Switch, BadArgumentListsGiveAnInvalidNodeAndTheCallerKeepsTheArguments)
{
    node* a = lit(1);
    node* b = lit(2);
    // Two arguments form a case but leave no default, so the list is refused. Releasing the
    // invalid node must not touch a and b, which go into the next lists.
    node* even_list = create_node<switch_node<real>>(std::vector<node*>{a, b});
    EXPECT_FALSE(even_list->is_valid());
    release_node(even_list);

    node* c = lit(3);
    node* with_null = create_node<switch_node<real>>(std::vector<node*>{a, nullptr, c});
    EXPECT_FALSE(with_null->is_valid());
    release_node(with_null);

    // A multi-switch takes only pairs and has no default, so here it is the odd length that is
    // refused.
    node* odd_multi = create_node<multi_switch_node<real>>(std::vector<node*>{a, b, c});
    EXPECT_FALSE(odd_multi->is_valid());
    release_node(odd_multi);

    // Still alive: the invalid nodes owned none of them.
    EXPECT_EQ(a->evaluate() + b->evaluate() + c->evaluate(), 6);
    release_node(a);
    release_node(b);
    release_node(c);
}

template <std::size_t N>
void check_unrolled_switch()
{
    using impl = typename switch_nodes<real>::template switch_impl<N>;
    // Each case k holds exactly when k == hit; with hit == N none holds.
    for (std::size_t hit = 0; hit <= N; ++hit) {
        // Sized before the probes are made, because each of them writes to its own element when
        // evaluated; growing the vector later could move the elements.
        std::vector<int> counts(N, 0);
        std::vector<node*> args;
        for (std::size_t k = 0; k < N; ++k) {
            // With N = 3 and hit = 1 the list is 0, 100, 1, 101, 0, 102, -1. The value is 101 and
            // the conditions run 1, 1 and 0 times. With hit = 3 all three run once and the default
            // -1 comes back.
            args.push_back(probe(real(k == hit ? 1 : 0), counts[k]));
            args.push_back(lit(static_cast<int>(100 + k)));
        }
        args.push_back(lit(-1));
        owned_tree t(create_node<switch_n_node<real, impl>>(args));
        ASSERT_TRUE(t.root->is_valid());
        EXPECT_EQ(t.evaluate(), hit < N ? 100 + static_cast<int>(hit) : -1) << N << " cases, hit " << hit;
        for (std::size_t k = 0; k < N; ++k)
            EXPECT_EQ(counts[k], k <= hit ? 1 : 0) << N << " cases, hit " << hit << ", condition " << k;
    }
}

TEST(Switch, UnrolledFormsOfOneToSevenCases)
{
    check_unrolled_switch<1>();
    check_unrolled_switch<2>();
    check_unrolled_switch<3>();
    check_unrolled_switch<4>();
    check_unrolled_switch<5>();
    check_unrolled_switch<6>();
    check_unrolled_switch<7>();
}

// Three cases and a default need seven arguments. The three given here would suit a form with one
// case.
TEST(Switch, AnUnrolledFormRefusesAListOfAnotherLength)
{
    owned_tree t(create_node<switch_n_node<real, switch_nodes<real>::switch_impl_3>>(
        std::vector<node*>{lit(0), lit(1), lit(2)}));
    EXPECT_FALSE(t.root->is_valid());
}

// The first pair yields 10, the second is skipped, and the NaN pair yields 30, which replaces the
// 10. When no case holds the value is 0, not the NaN of a conditional without else.
TEST(MultiSwitch, RunsEveryHoldingCaseAndYieldsTheLast)
{
    int first = 0, second = 0, third = 0;
    owned_tree t(create_node<multi_switch_node<real>>(std::vector<node*>{
        lit(1), probe(real(10), first), lit(0), probe(real(20), second), nan_lit(), probe(real(30), third)}));
    EXPECT_EQ(t.evaluate(), 30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);

    owned_tree none(create_node<multi_switch_node<real>>(std::vector<node*>{lit(0), lit(10), lit(0), lit(20)}));
    EXPECT_EQ(none.evaluate(), 0);
}

} // namespace
} // namespace ormeca::details::testing
