/*
 * Tests the variadic operators (sum, product, average, minimum, maximum, logical and/or, last
 * value) through the two node classes that run them: one over arbitrary branches, one over
 * variables only. A table of function pointers per operator lets the same rows of arguments drive
 * both classes, so value and precision expectations are written once. The later tests build trees
 * by hand to look at evaluation order, early stopping, exceptions, ownership, validity and depth.
 * Variables, logs and argument nodes must outlive the trees that refer to them, so they are
 * declared before the tree.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/functions/vararg_nodes.hpp"
#include "ormeca/nodes/loop_nodes.hpp"

namespace ormeca::details::testing {
namespace {

using values = std::vector<real>;

// The operator over literal branches, and over variables holding the same values.
template <typename Op>
real over_branches(const values& xs)
{
    // A fresh literal is made for each value on every call, because the tree takes the branches
    // over and frees them with itself.
    std::vector<node*> arguments;
    for (const real& x : xs)
        arguments.push_back(lit(x));
    owned_tree t(create_node<vararg_node<real, Op>>(arguments));
    EXPECT_TRUE(t.root->is_valid());
    EXPECT_EQ(t.root->node_type(), nk_vararg);
    return t.evaluate();
}

template <typename Op>
real over_variables(const values& xs)
{
    // Declared before the tree so that it is destroyed after it: the tree only refers to the nodes
    // inside these variables. Holding each variable by pointer also keeps its address fixed while
    // the vector grows.
    std::vector<std::unique_ptr<variable>> variables;
    std::vector<node*> arguments;
    for (const real& x : xs) {
        variables.push_back(std::make_unique<variable>(x));
        arguments.push_back(variables.back()->node);
    }
    owned_tree t(create_node<vararg_varnode<real, Op>>(arguments));
    EXPECT_TRUE(t.root->is_valid());
    EXPECT_EQ(t.root->node_type(), nk_vararg);
    return t.evaluate();
}

// Returns a bare node without checking it, so tests can build invalid nodes with it too. The
// caller must wrap the result in an owned_tree, make it a branch of another node, or release it.
template <typename Op>
node* make_node(const std::vector<node*>& arguments)
{
    return create_node<vararg_node<real, Op>>(arguments);
}

// Erases the operator type: a row in a table can name an operator at run time although each one is
// a separate template instance. The first two functions build, evaluate and free a whole tree per
// call; the last hands back the node.
struct operator_forms {
    const char* name;
    real (*branches)(const values&);
    real (*variables)(const values&);
    node* (*make)(const std::vector<node*>&);
};

template <typename Op>
operator_forms forms(const char* name)
{
    return {name, &over_branches<Op>, &over_variables<Op>, &make_node<Op>};
}

// These objects live at namespace scope because the case tables below keep references to them, not
// copies.
const operator_forms sum = forms<vararg_add_op<real>>("sum");
const operator_forms mul = forms<vararg_mul_op<real>>("mul");
const operator_forms avg = forms<vararg_avg_op<real>>("avg");
const operator_forms min = forms<vararg_min_op<real>>("min");
const operator_forms max = forms<vararg_max_op<real>>("max");
const operator_forms mand = forms<vararg_mand_op<real>>("mand");
const operator_forms mor = forms<vararg_mor_op<real>>("mor");
const operator_forms multi = forms<vararg_multi_op<real>>("multi");

std::string describe(const values& xs)
{
    // The empty text marks the first element, so separators only go between values: {1, 2} becomes
    // "(1, 2)" and an empty list "()". The per-value function is called by its qualified name
    // because the plain name would find this function first.
    std::string text;
    for (const real& x : xs)
        text += (text.empty() ? "" : ", ") + testing::describe(x);
    return "(" + text + ")";
}

// Builds a value whose precision differs from the default of 1024 bits, so a result's precision
// tells which argument, if any, it came from.
real at(int v, mpfr_prec_t precision) { return real(v, precision); }

// Evaluates without trouble yet reports itself invalid, so a node that refuses it can only have
// done so by asking is_valid().
class invalid_node final : public node {
public:
    real evaluate() override { return real(0); }
    bool is_valid() const override { return false; }
};

// Assignable, but not a variable node: element nodes are like this.
class assignable_node final : public node, public ivariable<real> {
public:
    real evaluate() override { return value_; }
    real& value_ref() override { return value_; }
    const real& const_value_ref() const override { return value_; }

private:
    real value_{1};
};

// The log expected when the first count arguments ran once each, from left to right: first_ids(3)
// is {0, 1, 2}.
std::vector<int> first_ids(int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(i);
    return ids;
}

struct value_case {
    const operator_forms& op;
    values arguments;
    real expected;
};

// Runs each row through both node classes. The counts go past five because the operators switch
// there from a written-out form per count to a loop, and past that they can differ in rounding and
// in how NaN travels. With no arguments the result is 0 for most operators, but 1 for mand and NaN
// for multi.
TEST(VarargOperators, ValuesForEveryCountAcrossBothForms)
{
    const real nan = numeric::quiet_nan();
    const real negative_zero = -real(0);
    // The NaN rows depend on how the arguments are paired. min(1, 2, nan, 0) compares (1, 2) and
    // (nan, 0): the second pair keeps its first operand, NaN, which then loses to 1, so the 0 is
    // never seen. With six arguments the running minimum goes left to right, 1, 1, 1, 0, and the 0
    // wins. The same grouping gives max(1, 2, nan, 3) = 2 but 3 for the six-argument row.
    const value_case cases[] = {
        {sum, {}, 0},
        {sum, {5}, 5},
        {sum, {1, 2}, 3},
        {sum, {1, 2, 3, 4, 5}, 15},
        {sum, {1, 2, 3, 4, 5, 6}, 21},
        {sum, {1, 2, 3, 4, 5, 6, 7}, 28},
        {sum, {1, nan, 3}, nan},
        {sum, {1, 2, 3, 4, 5, nan}, nan},
        {mul, {}, 0},
        {mul, {5}, 5},
        {mul, {2, 3}, 6},
        {mul, {1, 2, 3, 4, 5}, 120},
        {mul, {1, 2, 3, 4, 5, 6}, 720},
        {mul, {2, 2, 2, 2, 2, 2, 2}, 128},
        {avg, {}, 0},
        {avg, {5}, 5},
        {avg, {1, 2}, real(3) / 2},
        {avg, {1, 2, 3, 4, 5}, 3},
        {avg, {1, 2, 3, 4, 5, 6}, real(7) / 2},
        {avg, {1, 2, 3, 4, 5, 6, 7}, 4},
        {min, {}, 0},
        {min, {5}, 5},
        {min, {3, 1}, 1},
        {min, {3, 4, 2}, 2},
        {min, {4, 3, 2, 1}, 1},
        {min, {5, 4, 3, 2, 1}, 1},
        {min, {6, 5, 4, 3, 2, 1}, 1},
        {min, {2, 3, 4, 5, 6, 7, 1}, 1},
        // NaN loses only when it is the later operand of a pairing.
        {min, {nan, 1}, nan},
        {min, {1, nan}, 1},
        {min, {nan, 1, 2}, nan},
        {min, {1, 2, nan, 0}, 1},
        {min, {3, 4, 1, 2, nan}, 1},
        {min, {1, 2, nan, 0, 5, 6}, 0},
        {min, {nan, 1, 2, 3, 4, 5}, nan},
        {max, {}, 0},
        {max, {5}, 5},
        {max, {1, 3}, 3},
        {max, {1, 2, 3, 4, 5}, 5},
        {max, {1, 2, 3, 4, 5, 6, 7}, 7},
        {max, {nan, 1}, nan},
        {max, {1, nan}, 1},
        {max, {1, 2, nan, 3}, 2},
        {max, {1, 2, nan, 3, 0, -1}, 3},
        {mand, {}, 1},
        {mand, {1}, 1},
        {mand, {0}, 0},
        {mand, {negative_zero}, 0},
        {mand, {1, nan, 2}, 1},
        {mand, {1, 2, 3, 4, 0}, 0},
        {mand, {1, 2, 3, 4, 5, 6}, 1},
        {mand, {1, 2, 3, 4, 5, 0}, 0},
        {mor, {}, 0},
        {mor, {0}, 0},
        {mor, {nan}, 1},
        {mor, {negative_zero, 0}, 0},
        {mor, {0, 0, 0, 0, 3}, 1},
        {mor, {0, 0, 0, 0, 0, 0}, 0},
        {mor, {0, 0, 0, 0, 0, 0, nan}, 1},
        {multi, {}, nan},
        {multi, {4}, 4},
        {multi, {1, 2, 3}, 3},
        {multi, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {multi, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {multi, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
    };
    for (const value_case& c : cases) {
        const real by_branches = c.op.branches(c.arguments);
        const real by_variables = c.op.variables(c.arguments);
        // A plain equality check would fail on the rows expecting NaN, since NaN is unequal to
        // itself.
        EXPECT_TRUE(same_value(by_branches, c.expected))
            << c.op.name << describe(c.arguments) << " gave " << testing::describe(by_branches);
        EXPECT_TRUE(same_value(by_variables, c.expected))
            << c.op.name << describe(c.arguments) << " over variables gave " << testing::describe(by_variables);
    }
}

// Here only the precision of the result counts; the numeric value is left to the test above.
struct precision_case {
    const operator_forms& op;
    values arguments;
    mpfr_prec_t expected;
};

TEST(VarargOperators, ResultPrecisionFollowsTheCountForm)
{
    // Up to five arguments, sum and mul take the largest precision among them. From six on, sum
    // starts from a new value of default precision, so six 2048-bit arguments still give 1024,
    // while mul starts from a copy of the first argument: 64 when that one has 64 bits, even if
    // the rest have 2048. min, max and multi return one of their arguments with its precision, and
    // mand and mor make a new 0 or 1 at the default.
    const precision_case cases[] = {
        {sum, {}, 1024},
        {sum, {at(1, 64)}, 64},
        {sum, {at(1, 64), at(2, 2048), at(3, 64)}, 2048},
        {sum, {at(1, 2048), at(2, 2048), at(3, 2048), at(4, 2048), at(5, 2048)}, 2048},
        {sum, {at(1, 2048), at(2, 2048), at(3, 2048), at(4, 2048), at(5, 2048), at(6, 2048)}, 1024},
        {sum, {at(1, 64), at(2, 64), at(3, 64), at(4, 64), at(5, 64), at(6, 64)}, 1024},
        {mul, {}, 1024},
        {mul, {at(1, 64), at(2, 2048), at(3, 64), at(4, 64), at(5, 64)}, 2048},
        {mul, {at(1, 64), at(2, 2048), at(3, 2048), at(4, 2048), at(5, 2048), at(6, 2048)}, 64},
        {mul, {at(1, 2048), at(2, 64), at(3, 64), at(4, 64), at(5, 64), at(6, 64)}, 2048},
        {avg, {at(3, 2048)}, 2048},
        {avg, {at(3, 64)}, 64},
        {avg, {at(1, 64), at(2, 64)}, 1024},
        {avg, {at(1, 64), at(2, 2048)}, 2048},
        {avg, {at(1, 2048), at(2, 2048), at(3, 2048), at(4, 2048), at(5, 2048), at(6, 2048)}, 1024},
        // Ties go to the earliest argument, which keeps its own precision.
        {min, {at(1, 64), at(1, 2048)}, 64},
        {min, {at(2, 2048), at(1, 64)}, 64},
        {min, {at(1, 2048), at(1, 64), at(2, 64), at(3, 64)}, 2048},
        {min, {at(2, 64), at(1, 64), at(1, 2048), at(3, 64), at(4, 64), at(5, 64)}, 64},
        {max, {at(1, 64), at(1, 2048)}, 64},
        {max, {at(1, 64), at(5, 2048), at(5, 64), at(0, 64), at(0, 64), at(0, 64)}, 2048},
        {mand, {at(1, 64)}, 1024},
        {mor, {at(0, 64), at(2, 2048)}, 1024},
        {multi, {at(1, 2048), at(2, 64)}, 64},
    };
    // Both classes are held to the same number, so a change to how one of them accumulates shows
    // up as a precision difference here.
    for (const precision_case& c : cases) {
        EXPECT_EQ(c.op.branches(c.arguments).getPrecision(), c.expected) << c.op.name << describe(c.arguments);
        EXPECT_EQ(c.op.variables(c.arguments).getPrecision(), c.expected)
            << c.op.name << describe(c.arguments) << " over variables";
    }
}

TEST(VarargOperators, OnlyTheLoopRoundsPartialSumsToTheDefaultPrecision)
{
    const real one = at(1, 2048);
    // 1 + 2^-1100 needs 1101 significant bits: it fits in 2048 bits, but at 1024 bits it rounds
    // back to 1.
    const real tiny = mpfr::ldexp(at(1, 2048), -1100); // below 1024 bits of 1
    real exact = one;
    exact += tiny;
    // Guards the test itself: if the expected value had already lost the tiny part, the two checks
    // below could not tell the forms apart.
    ASSERT_NE(exact, one);

    const values few = {one, tiny};
    // The four zeros change nothing in the exact sum; they only raise the count to six, which
    // selects the loop with its 1024-bit running total.
    const values many = {one, tiny, at(0, 2048), at(0, 2048), at(0, 2048), at(0, 2048)};
    for (auto form : {sum.branches, sum.variables}) {
        EXPECT_EQ(form(few), exact);
        EXPECT_EQ(form(many), one);
    }
}

TEST(VarargOperators, NewValuesTakeTheDefaultPrecisionAtEvaluation)
{
    // The trees are built while the default is still 1024 bits and evaluated after it drops to
    // 256, so a result of 256 bits shows that the precision is looked up at evaluation and not
    // stored at construction.
    std::vector<node*> six;
    for (int i = 1; i <= 6; ++i)
        six.push_back(lit(i));
    owned_tree total(create_node<vararg_node<real, vararg_add_op<real>>>(six));
    owned_tree all(create_node<vararg_node<real, vararg_mand_op<real>>>(std::vector<node*>{lit(1)}));
    owned_tree none(create_node<vararg_node<real, vararg_add_op<real>>>(std::vector<node*>{}));

    const default_precision lowered(256);
    EXPECT_EQ(total.evaluate().getPrecision(), 256);
    EXPECT_EQ(total.evaluate(), 21);
    EXPECT_EQ(all.evaluate().getPrecision(), 256);
    EXPECT_EQ(none.evaluate().getPrecision(), 256);
}

TEST(VarargNode, EveryArgumentIsEvaluatedOnceInOrder)
{
    // mand and mor are left out because they may stop early; the next test covers their order.
    for (const operator_forms* op : {&sum, &mul, &avg, &min, &max, &multi}) {
        // Going from 0 to 10 crosses the limits where the operators change form, so every
        // written-out count is checked as well as the loops after it.
        for (int n = 0; n <= 10; ++n) {
            std::vector<int> log;
            std::vector<node*> arguments;
            for (int i = 0; i < n; ++i)
                arguments.push_back(create_node<recorder_node>(real(i + 1), i, log));
            owned_tree t(op->make(arguments));
            t.evaluate();
            EXPECT_EQ(log, first_ids(n)) << op->name << " of " << n;
        }
    }
}

// For each count and each position, places one deciding argument among passing ones and checks
// both the result and which arguments ran. With n = 3 and d = 1 the log must be {0, 1}: the
// decider runs, the one after it does not.
TEST(VarargNode, MandAndMorStopAtTheDecidingArgument)
{
    struct deciding {
        const operator_forms& op;
        real passing, decider, result;
    };
    // NaN counts as true and negative zero as false, so NaN passes in mand and decides in mor,
    // while -0 does the opposite.
    const deciding cases[] = {{mand, real(1), real(0), real(0)},
                              {mand, numeric::quiet_nan(), -real(0), real(0)},
                              {mor, real(0), real(1), real(1)},
                              {mor, -real(0), numeric::quiet_nan(), real(1)}};
    for (const deciding& c : cases) {
        for (int n = 1; n <= 8; ++n) {
            // d == n: no argument decides, so all run and the other result comes out.
            for (int d = 0; d <= n; ++d) {
                std::vector<int> log;
                std::vector<node*> arguments;
                for (int i = 0; i < n; ++i)
                    arguments.push_back(create_node<recorder_node>(i == d ? c.decider : c.passing, i, log));
                owned_tree t(c.op.make(arguments));
                const real value = t.evaluate();
                // The results are only 0 and 1, so 1 minus the decided result is the undecided
                // one.
                const real expected = d < n ? c.result : real(1) - c.result;
                EXPECT_EQ(value, expected) << c.op.name << " of " << n << " deciding at " << d;
                EXPECT_EQ(log, first_ids(d < n ? d + 1 : n)) << c.op.name << " of " << n << " deciding at " << d;
            }
        }
    }
}

// A break or continue inside a loop body is an exception here, and it must leave the operator
// unchanged whatever form the count selects. The positions include the last argument of long
// lists, which the loop reaches only after its first steps.
TEST(VarargNode, SignalsFromAnArgumentPassThrough)
{
    struct signal_case {
        const operator_forms& op;
        int count, position;
    };
    const signal_case cases[] = {{sum, 3, 1}, {sum, 7, 6}, {min, 4, 3}, {mand, 2, 1}, {multi, 9, 4}, {multi, 12, 11}};
    for (const signal_case& c : cases) {
        std::vector<node*> breaking, continuing;
        for (int i = 0; i < c.count; ++i) {
            breaking.push_back(i == c.position ? create_node<break_node<real>>(lit(7)) : lit(1));
            continuing.push_back(i == c.position ? create_node<continue_node<real>>() : lit(1));
        }
        owned_tree b(c.op.make(breaking));
        owned_tree k(c.op.make(continuing));
        // A try block instead of EXPECT_THROW, because the value carried by the break has to be
        // checked as well.
        try {
            b.evaluate();
            ADD_FAILURE() << c.op.name << " of " << c.count << " swallowed a break";
        } catch (const break_exception<real>& e) {
            EXPECT_EQ(e.value, 7) << c.op.name;
        }
        EXPECT_THROW(k.evaluate(), continue_exception) << c.op.name;
    }
}

// Ownership decides who frees what: a literal or nested operator belongs to the node, a variable's
// node stays with its variable. Were the variable's node collected too, it would be freed along
// with the tree while its variable still holds it.
TEST(VarargNode, OwnsEveryBranchButVariables)
{
    variable x(real(4));
    node* literal = lit(1);
    node* inner = make_node<vararg_mul_op<real>>({lit(2), lit(3)});
    owned_tree t(make_node<vararg_add_op<real>>({literal, x.node, inner}));
    ASSERT_TRUE(t.root->is_valid());

    // The list holds the addresses of the node's own branch slots, hence the extra dereference
    // below. The order follows the arguments, with the variable skipped: literal, then inner,
    // giving 1 + 4 + 6 = 11.
    std::vector<node**> owned;
    t.root->collect_owned_branches(owned);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(*owned[0], literal);
    EXPECT_EQ(*owned[1], inner);
    EXPECT_EQ(t.evaluate(), 11);
}

// One bad argument makes the whole node refuse its list, even though the arguments around it are
// good.
TEST(VarargNode, ANullOrInvalidArgumentLeavesTheNodeInvalidAndOwningNothing)
{
    for (const bool use_null : {true, false}) {
        // The same arguments go into two nodes. That works only because neither node takes
        // ownership; otherwise they would be freed twice.
        std::vector<node*> arguments = {lit(1), use_null ? nullptr : create_node<invalid_node>(), lit(2)};
        node* sum_node = make_node<vararg_add_op<real>>(arguments);
        node* mand_node = make_node<vararg_mand_op<real>>(arguments);
        for (node* n : {sum_node, mand_node}) {
            EXPECT_FALSE(n->is_valid());
            std::vector<node**> owned;
            n->collect_owned_branches(owned);
            EXPECT_TRUE(owned.empty());
            EXPECT_EQ(n->compute_depth(), 0u);
        }
        // It evaluates as the operator with no arguments.
        EXPECT_EQ(sum_node->evaluate(), 0);
        EXPECT_EQ(mand_node->evaluate(), 1);
        // The operator nodes are released first and leave their arguments alone, so the loop below
        // frees each argument exactly once.
        release_node(sum_node);
        release_node(mand_node);
        // The arguments are still the caller's to free.
        for (node*& a : arguments)
            release_node(a);
    }
}

// A literal has depth 1, so sum(3) is 2, the middle sum 3 and the outer one 4. Putting the deep
// argument last catches a depth taken from the first branch alone.
TEST(VarargNode, DepthIsOneMoreThanTheDeepestBranch)
{
    // sum(1, sum(2, sum(3))): the deep argument comes last.
    owned_tree t(make_node<vararg_add_op<real>>(
        {lit(1), make_node<vararg_add_op<real>>({lit(2), make_node<vararg_add_op<real>>({lit(3)})})}));
    EXPECT_EQ(t.root->compute_depth(), 4u);

    // An empty list is a valid node of depth 0, which sets it apart from a refused list: that has
    // depth 0 too but is invalid.
    owned_tree empty(make_node<vararg_multi_op<real>>({}));
    EXPECT_TRUE(empty.root->is_valid());
    EXPECT_EQ(empty.root->compute_depth(), 0u);

    // A branch of depth 0 still counts as a branch.
    owned_tree over_empty(make_node<vararg_multi_op<real>>({make_node<vararg_multi_op<real>>({})}));
    EXPECT_EQ(over_empty.root->compute_depth(), 1u);
}

// The node must read the variables on every evaluation and not keep their values. The first round
// gives 2 + 3 + 2 = 7 and 2^7 = 128; once x is 10, the same trees give 10 + 3 + 10 = 23 and 10^7.
// A variable listed more than once counts each time.
TEST(VarargVarnode, ReadsEachOccurrenceAtEveryEvaluation)
{
    variable x(real(2)), y(real(3));
    owned_tree total(create_node<vararg_varnode<real, vararg_add_op<real>>>(std::vector<node*>{x.node, y.node, x.node}));
    owned_tree power(create_node<vararg_varnode<real, vararg_mul_op<real>>>(
        std::vector<node*>{x.node, x.node, x.node, x.node, x.node, x.node, x.node}));
    owned_tree last(create_node<vararg_varnode<real, vararg_multi_op<real>>>(std::vector<node*>{y.node, x.node}));
    EXPECT_EQ(total.evaluate(), 7);
    EXPECT_EQ(power.evaluate(), 128);
    EXPECT_EQ(last.evaluate(), 2);

    x.value = 10;
    EXPECT_EQ(total.evaluate(), 23);
    EXPECT_EQ(power.evaluate(), 10000000);
    EXPECT_EQ(last.evaluate(), 10);

    // Variables are never collected for release, yet they still count toward the depth, so it is 1
    // and not 0.
    std::vector<node**> owned;
    total.root->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(total.root->compute_depth(), 1u);
    EXPECT_EQ(power.root->compute_depth(), 1u);
}

// Being assignable is not enough: assignable_node offers the variable interface and is refused all
// the same. One refused argument empties the node, so even the good x no longer counts and the sum
// is 0, not 1.
TEST(VarargVarnode, AcceptsOnlyVariables)
{
    variable x(real(1));
    node* literal = lit(1);
    node* invalid = create_node<invalid_node>();
    node* assignable = create_node<assignable_node>();
    // The cast makes all four entries of the list the same type; a bare nullptr would stop the
    // loop's list type from being deduced.
    for (node* other : {literal, invalid, assignable, static_cast<node*>(nullptr)}) {
        owned_tree t(create_node<vararg_varnode<real, vararg_add_op<real>>>(std::vector<node*>{x.node, other}));
        EXPECT_FALSE(t.root->is_valid());
        // Evaluates as the empty sum.
        EXPECT_EQ(t.evaluate(), 0);
    }
    // The trees above never owned these nodes, so they are freed here, after the last tree that
    // saw them is gone.
    release_node(literal);
    release_node(invalid);
    release_node(assignable);

    owned_tree empty(create_node<vararg_varnode<real, vararg_mand_op<real>>>(std::vector<node*>{}));
    EXPECT_TRUE(empty.root->is_valid());
    EXPECT_EQ(empty.evaluate(), 1);
}

} // namespace
} // namespace ormeca::details::testing
