/*
 * Builds small loop trees by hand, evaluates them and checks both the value returned and the side
 * effects left in variables. A loop yields the value of the last body run that finished, or 0 if
 * none did, unless a break supplies its own result. The plain tests cover while, for and
 * repeat-until loops with and without break and continue. The checked ones attach a hook that caps
 * the iterations or refuses to go on, and read back what it was told. Variables and hooks are
 * declared before the tree that points to them, so they are destroyed after it.
 */
#include <functional>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/conditional_nodes.hpp"
#include "ormeca/nodes/loop_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details::testing {
namespace {

// Builds v += 1, which yields the new value of v. The tree does not own v.node, so v must outlive
// it.
node* increment(variable& v) { return create_node<assignment_op_node<real, add_op<real>>>(op_addass, v.node, lit(1)); }
node* less_than(variable& v, int n) { return create_node<binary_node<real>>(op_lt, v.node, lit(n)); }
node* equals(variable& v, int n) { return create_node<binary_node<real>>(op_eq, v.node, lit(n)); }

TEST(Loops, WhileIncrementsToThree)
{
    variable i(real(0));
    // The body runs with i at 0, 1 and 2; the last run yields 3, which becomes the value of the
    // loop.
    owned_tree t(create_node<while_loop_node<real>>(less_than(i, 3), increment(i)));
    EXPECT_EQ(t.evaluate(), 3);
    EXPECT_EQ(i.value, 3);
}

TEST(Loops, ABodyThatNeverRunsGivesZero)
{
    // The body would yield 5, so a result of 0 shows that it was not evaluated.
    owned_tree w(create_node<while_loop_node<real>>(lit(0), lit(5)));
    EXPECT_EQ(w.evaluate(), 0);

    // The initialiser of a for-loop runs even when the condition fails at once.
    variable x(real(0));
    // The arguments are initialiser, condition, incrementer and body. The initialiser yields 5,
    // yet the loop gives 0: its value is not taken for the result.
    owned_tree f(create_node<for_loop_node<real>>(create_node<assignment_node<real>>(op_assign, x.node, lit(5)),
                                                  lit(0), nullptr, lit(1)));
    EXPECT_EQ(f.evaluate(), 0);
    EXPECT_EQ(x.value, 5);
}

TEST(Loops, RepeatRunsOnceAndANaNConditionEndsIt)
{
    int runs = 0;
    // NaN counts as true in a truth test, so the until-condition holds the first time it is asked,
    // after one run of the body.
    owned_tree t(create_node<repeat_until_loop_node<real>>(nan_lit(), probe(real(4), runs)));
    EXPECT_EQ(t.evaluate(), 4);
    EXPECT_EQ(runs, 1);

    variable i(real(0));
    // The test follows the body: i goes 1, 2, 3, 4, 5 and the loop stops after the run that made
    // it 5.
    owned_tree u(create_node<repeat_until_loop_node<real>>(equals(i, 5), increment(i)));
    EXPECT_EQ(u.evaluate(), 5);
}

TEST(Loops, BreakWithAValueEndsTheLoopWithIt)
{
    variable i(real(0));
    // while (1) { i += 1; if (i == 3) break[7]; i }
    owned_tree t(create_node<while_loop_bc_node<real>>(
        lit(1), seq({increment(i),
                     create_node<cons_conditional_node<real>>(equals(i, 3), create_node<break_node<real>>(lit(7))),
                     i.node})));
    // Rounds one and two finish with the values 1 and 2. In round three the break fires before the
    // trailing i is read, so its 7 replaces the 2 held from the round before.
    EXPECT_EQ(t.evaluate(), 7);
    EXPECT_EQ(i.value, 3);

    // The condition is constant and nothing increments, so the break is the one way out. Without a
    // value it makes the loop yield NaN, not the 0 of a loop whose body never ran.
    owned_tree no_value(create_node<for_loop_bc_node<real>>(nullptr, lit(1), nullptr,
                                                            create_node<break_node<real>>(nullptr)));
    EXPECT_TRUE(numeric::is_nan(no_value.evaluate()));
}

TEST(Loops, ContinueSkipsTheRestOfTheBodyButNotTheIncrementer)
{
    variable i(real(0)), skipped(real(0)), steps(real(0));
    // for (; i < 4; steps += 1) { i += 1; continue; skipped += 1 }
    owned_tree f(create_node<for_loop_bc_node<real>>(
        nullptr, less_than(i, 4), increment(steps),
        seq({increment(i), create_node<continue_node<real>>(), increment(skipped)})));
    // Every round is cut short by the continue, so no body value is ever stored and the result
    // stays 0. The four steps show that the incrementer still ran after each continue.
    EXPECT_EQ(f.evaluate(), 0);
    EXPECT_EQ(i.value, 4);
    EXPECT_EQ(steps.value, 4);
    EXPECT_EQ(skipped.value, 0);
}

TEST(Loops, AContinueInTheLastRoundKeepsThePreviousBodyValue)
{
    variable i(real(0));
    // while (i < 3) { i += 1; if (i == 3) continue; i * 10 }
    owned_tree w(create_node<while_loop_bc_node<real>>(
        less_than(i, 3),
        seq({increment(i),
             create_node<cons_conditional_node<real>>(equals(i, 3), create_node<continue_node<real>>()),
             create_node<binary_node<real>>(op_mul, i.node, lit(10))})));
    // i = 1 gives 10 and i = 2 gives 20. At i = 3 the continue skips the product, then 3 < 3 fails
    // and the 20 from the second round is returned.
    EXPECT_EQ(w.evaluate(), 20);

    variable j(real(0));
    // repeat { j += 1; continue } until (j == 2): the condition is tested after a continue.
    owned_tree r(create_node<repeat_until_loop_bc_node<real>>(
        equals(j, 2), seq({increment(j), create_node<continue_node<real>>()})));
    // After the first continue 1 == 2 fails, after the second 2 == 2 holds. If a continue skipped
    // the test, the loop would not end here.
    EXPECT_EQ(r.evaluate(), 0);
    EXPECT_EQ(j.value, 2);
}

TEST(Loops, SignalsPassThroughLoopsThatDoNotCatchThem)
{
    // The plain loop has no handler for a break, so the signal leaves evaluate as an exception.
    owned_tree t(create_node<while_loop_node<real>>(lit(1), create_node<break_node<real>>(lit(1))));
    EXPECT_THROW(t.evaluate(), break_exception<real>);
    // Here the loop does handle signals, but only those from its body; a continue raised by the
    // condition gets out.
    owned_tree u(create_node<while_loop_bc_node<real>>(create_node<continue_node<real>>(), lit(1)));
    EXPECT_THROW(u.evaluate(), continue_exception);
}

// Counts its checks and records every violation report.
class recording_hook : public loop_check_hook {
public:
    // The limit goes into a field of the base class, which the loop reads; allow is the fixed
    // answer that check gives.
    recording_hook(std::size_t limit, bool allow)
    {
        max_loop_iterations = limit;
        allow_ = allow;
    }
    bool check() override
    {
        ++checks;
        return allow_;
    }
    // Only records and returns. The loop then ends normally and evaluate still gives a value,
    // which the tests below rely on.
    void handle_violation(loop_violation_context& context) override
    {
        reports.push_back({context.loop_kind, context.violation});
    }

    int checks = 0;
    // Pairs of loop kind and violation code, oldest first.
    std::vector<std::pair<int, int>> reports;

private:
    bool allow_ = true;
};

struct rtc_case {
    const char* name;
    std::function<node*(loop_check_hook*, node* body)> make;
    std::size_t limit;
    bool allow;
    // Body runs expected from one evaluation. This can differ from limit, as a repeat-until loop
    // runs its body before it is checked.
    int runs;
    int loop_kind;
};

// The conditions never end these loops: 1 for while and for, 0 for repeat-until. Only the hook can
// stop them, so the number of body runs shows exactly where the check sits.
TEST(CheckedLoops, IterationLimitsAndRefusedChecks)
{
    using make_fn = std::function<node*(loop_check_hook*, node*)>;
    const make_fn while_rtc = [](loop_check_hook* h, node* b) { return create_node<while_loop_rtc_node<real>>(h, lit(1), b); };
    const make_fn while_bc_rtc = [](loop_check_hook* h, node* b) { return create_node<while_loop_bc_rtc_node<real>>(h, lit(1), b); };
    const make_fn for_rtc = [](loop_check_hook* h, node* b) {
        return create_node<for_loop_rtc_node<real>>(h, nullptr, lit(1), nullptr, b);
    };
    const make_fn for_bc_rtc = [](loop_check_hook* h, node* b) {
        return create_node<for_loop_bc_rtc_node<real>>(h, nullptr, lit(1), nullptr, b);
    };
    const make_fn repeat_rtc = [](loop_check_hook* h, node* b) {
        return create_node<repeat_until_loop_rtc_node<real>>(h, lit(0), b);
    };
    const make_fn repeat_bc_rtc = [](loop_check_hook* h, node* b) {
        return create_node<repeat_until_loop_bc_rtc_node<real>>(h, lit(0), b);
    };
    // While and for check before the body, so limit 0 gives no run. The plain repeat-until loop
    // runs once even at limit 0 and otherwise as often as the limit; its break/continue form runs
    // once more than the limit, so 0, 1 and 3 give 1, 2 and 4 runs. A refused check leaves a while
    // loop with no run and a repeat-until loop with one.
    const rtc_case cases[] = {
        {"while limit 3", while_rtc, 3, true, 3, lk_while},
        {"while_bc limit 3", while_bc_rtc, 3, true, 3, lk_while},
        {"for limit 3", for_rtc, 3, true, 3, lk_for},
        {"for_bc limit 3", for_bc_rtc, 3, true, 3, lk_for},
        {"repeat limit 3", repeat_rtc, 3, true, 3, lk_repeat_until},
        {"repeat_bc limit 3", repeat_bc_rtc, 3, true, 4, lk_repeat_until},
        {"while limit 0", while_rtc, 0, true, 0, lk_while},
        {"for limit 0", for_rtc, 0, true, 0, lk_for},
        {"repeat limit 0", repeat_rtc, 0, true, 1, lk_repeat_until},
        {"repeat_bc limit 0", repeat_bc_rtc, 0, true, 1, lk_repeat_until},
        {"repeat limit 1", repeat_rtc, 1, true, 1, lk_repeat_until},
        {"repeat_bc limit 1", repeat_bc_rtc, 1, true, 2, lk_repeat_until},
        {"while refused", while_rtc, 5, false, 0, lk_while},
        {"repeat refused", repeat_rtc, 5, false, 1, lk_repeat_until},
    };
    for (const auto& c : cases) {
        recording_hook hook(c.limit, c.allow);
        variable runs(real(0));
        owned_tree t(c.make(&hook, increment(runs)));
        ASSERT_TRUE(t.root->is_valid()) << c.name;
        // Twice: each evaluation starts a fresh count.
        for (int round = 1; round <= 2; ++round) {
            // The counter is not reset between rounds, so runs are measured as a difference.
            const real before = runs.value;
            const real value = t.evaluate();
            EXPECT_EQ(runs.value - before, c.runs) << c.name;
            // The body yields the running total. With three runs per evaluation the first round
            // returns 3 and the second 6; with no run the loop returns 0.
            EXPECT_EQ(value, c.runs == 0 ? real(0) : runs.value) << c.name;
            // One report per evaluation. This must be an ASSERT, since back() below needs a
            // non-empty vector.
            ASSERT_EQ(hook.reports.size(), static_cast<std::size_t>(round)) << c.name;
            // An exceeded limit and a refused check are both reported with violation code 1.
            EXPECT_EQ(hook.reports.back(), std::make_pair(c.loop_kind, 1)) << c.name;
        }
    }
}

TEST(CheckedLoops, TheCheckIsNotAskedOnTheIterationPastTheLimit)
{
    recording_hook hook(2, true);
    owned_tree t(create_node<while_loop_rtc_node<real>>(&hook, lit(1), lit(1)));
    t.evaluate();
    // The third iteration exceeds the limit of 2 and is reported before check would be called, so
    // the count stays at 2.
    EXPECT_EQ(hook.checks, 2);
}

TEST(CheckedLoops, ABreakReturnsItsValueWithoutAReport)
{
    recording_hook hook(10, true);
    owned_tree t(create_node<while_loop_bc_rtc_node<real>>(&hook, lit(1), create_node<break_node<real>>(lit(9))));
    // The break comes in the first round, well below the limit of 10, and is an ordinary end of
    // the loop.
    EXPECT_EQ(t.evaluate(), 9);
    EXPECT_TRUE(hook.reports.empty());
}

TEST(CheckedLoops, InvalidWithoutAHook)
{
    // The first argument is the missing hook. The other null arguments of the for loops are
    // initialiser and incrementer, which may be absent, so the hook alone makes these nodes
    // invalid. The trees are never evaluated.
    const std::function<node*()> makers[] = {
        [] { return create_node<while_loop_rtc_node<real>>(nullptr, lit(1), lit(1)); },
        [] { return create_node<while_loop_bc_rtc_node<real>>(nullptr, lit(1), lit(1)); },
        [] { return create_node<repeat_until_loop_rtc_node<real>>(nullptr, lit(1), lit(1)); },
        [] { return create_node<repeat_until_loop_bc_rtc_node<real>>(nullptr, lit(1), lit(1)); },
        [] { return create_node<for_loop_rtc_node<real>>(nullptr, nullptr, lit(1), nullptr, lit(1)); },
        [] { return create_node<for_loop_bc_rtc_node<real>>(nullptr, nullptr, lit(1), nullptr, lit(1)); },
    };
    for (const auto& make : makers) {
        owned_tree t(make());
        EXPECT_FALSE(t.root->is_valid());
    }
}

} // namespace
} // namespace ormeca::details::testing
