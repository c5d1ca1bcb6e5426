/*
 * Builds small trees of assignment, swap, short-circuit, null-test and assert nodes, evaluates
 * them and looks at both the result and the side effects. Values are real numbers that carry their
 * own precision, so many tests compare precision as well as value. The variable objects live
 * outside the trees and show what an evaluation wrote; probe leaves count how often they were
 * evaluated. A tree's is_valid is checked without evaluating it when a part is missing or of the
 * wrong sort.
 */
#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/logic_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details::testing {
namespace {

// The value is copied with its precision rather than rounded into the one the variable had, so the
// 53 bits of the literal replace it.
TEST(Assignment, TheVariableTakesTheValueAndItsPrecision)
{
    variable x(real(1));
    owned_tree t(create_node<assignment_node<real>>(op_assign, x.node, lit(real(0.1, 53))));
    const real v = t.evaluate();
    EXPECT_EQ(x.value.getPrecision(), 53);
    EXPECT_EQ(x.value, real(0.1, 53));
    EXPECT_EQ(v, x.value);
}

// A literal cannot be written to, so the first node is invalid. The second has a proper target but
// no right side, and that makes it invalid too.
TEST(Assignment, OnlyAPlainVariableIsATarget)
{
    owned_tree t(create_node<assignment_node<real>>(op_assign, lit(1), lit(2)));
    EXPECT_FALSE(t.root->is_valid());
    variable x;
    owned_tree u(create_node<assignment_op_node<real, mul_op<real>>>(op_mulass, x.node, nullptr));
    EXPECT_FALSE(u.root->is_valid());
}

// The field make points to an instance of compound, so that one loop can build nodes of different
// operator types.
struct compound_case {
    const char* name;
    node* (*make)(variable&, node*);
    mpfr_prec_t target_precision, value_precision;
    double start, operand, expected;
};

// The operation comes from Op alone. Each instance passes the same op_addass code, and the "-="
// row still subtracts: 1.5 - 2.25 = -0.75.
template <typename Op>
node* compound(variable& x, node* value)
{
    return create_node<assignment_op_node<real, Op>>(op_addass, x.node, value);
}

// Both orders occur, a wider target and a wider value, because the result has to take the larger
// precision in either case: 64 with 200 and 200 with 64 both leave 200. The remainder takes the
// sign of the left side, so -7 % 3 is -1.
TEST(Assignment, CompoundFormsLeaveTheLargerPrecision)
{
    const compound_case cases[] = {
        {"+= wider value", compound<add_op<real>>, 64, 200, 1.5, 2.25, 3.75},
        {"+= narrower value", compound<add_op<real>>, 200, 64, 1.5, 2.25, 3.75},
        {"-=", compound<sub_op<real>>, 64, 128, 1.5, 2.25, -0.75},
        {"*=", compound<mul_op<real>>, 128, 64, 1.5, 2.0, 3.0},
        {"/=", compound<div_op<real>>, 53, 300, 3.0, 2.0, 1.5},
        {"%=", compound<mod_op<real>>, 300, 53, -7.0, 3.0, -1.0},
    };
    for (const auto& c : cases) {
        variable x(real(c.start, c.target_precision));
        owned_tree t(c.make(x, lit(real(c.operand, c.value_precision))));
        const real v = t.evaluate();
        // The operands and results are exact in 53 bits, so comparing with a double involves no
        // rounding.
        EXPECT_EQ(x.value, c.expected) << c.name;
        EXPECT_EQ(x.value.getPrecision(), std::max(c.target_precision, c.value_precision)) << c.name;
        EXPECT_EQ(v, x.value) << c.name;
    }
}

// Widening the 64-bit third to 1024 bits is exact, so only the sum rounds. Adding at the target's
// old 64 bits first would lose the lower bits of the other third.
TEST(Assignment, CompoundRoundingMatchesTheOperatorAtTheLargerPrecision)
{
    // 1/3 at 64 bits plus 1/3 at 1024 bits, rounded once at 1024 bits.
    const real third_64 = real(1, 64) / real(3, 64);
    const real third_1024 = real(1) / real(3);
    variable x(third_64);
    owned_tree t(compound<add_op<real>>(x, lit(third_1024)));
    t.evaluate();
    EXPECT_EQ(x.value, add_op<real>::apply(third_64, third_1024));
}

TEST(Assignment, EvaluatingIntoAKeptValueGivesTheTargetsNewValue)
{
    // The kept value takes the target's value and precision, each time anew;
    // a value that is not a literal is made apart from both.
    int runs = 0;
    struct form {
        const char* name;
        node* (*make)(variable&, int&);
        // The variable's value after the second evaluation. An assignment gives 2.25 again, while
        // "+=" goes on from the first result: 1.5 + 2.25 = 3.75, then 6.
        double second;
    };
    const form forms[] = {
        {":=",
         [](variable& x, int& n) -> node* {
             return create_node<assignment_node<real>>(op_assign, x.node, probe(real(2.25, 200), n));
         },
         2.25},
        {"+= literal", [](variable& x, int&) { return compound<add_op<real>>(x, lit(real(2.25, 200))); }, 6.0},
        {"+= branch", [](variable& x, int& n) { return compound<add_op<real>>(x, probe(real(2.25, 200), n)); }, 6.0},
    };
    for (const form& f : forms) {
        variable x(real(1.5, 64));
        owned_tree t(f.make(x, runs));
        // Two bits of precision, so that a result merely rounded into the kept value would be seen
        // at once.
        real kept(7, 2);
        t.root->evaluate_into(kept);
        EXPECT_TRUE(same_value(kept, x.value)) << f.name << ": " << describe(kept);
        EXPECT_EQ(kept.getPrecision(), 200) << f.name;
        t.root->evaluate_into(kept);
        EXPECT_EQ(x.value, f.second) << f.name;
        EXPECT_TRUE(same_value(kept, x.value) && kept.getPrecision() == x.value.getPrecision()) << f.name;
        // Writing to the kept value must leave the variable alone; it has to be a copy, not a
        // second handle on the same number.
        kept = 0;
        EXPECT_EQ(x.value, f.second) << f.name << ": the kept value shares the target's storage";
    }
    // Two of the three forms use a probe and each is evaluated twice, so four runs mean one per
    // evaluation.
    EXPECT_EQ(runs, 4);
}

// The precisions travel with the values: 300 bits go to x and 80 to y. The result is 1, what x
// held before, not what it holds afterwards.
TEST(Swap, ExchangesValuesAndPrecisionsAndYieldsTheFormerLeft)
{
    variable x(real(1, 80)), y(real(2, 300));
    owned_tree t(create_node<swap_node<real>>(x.node, y.node));
    const real v = t.evaluate();
    EXPECT_EQ(v, 1);
    EXPECT_EQ(x.value, 2);
    EXPECT_EQ(x.value.getPrecision(), 300);
    EXPECT_EQ(y.value, 1);
    EXPECT_EQ(y.value.getPrecision(), 80);
}

TEST(Swap, TheGenericFormWorksThroughTheVariableInterface)
{
    variable x(real(3)), y(real(4));
    owned_tree t(create_node<swap_generic_node<real>>(x.node, y.node));
    EXPECT_TRUE(t.root->is_valid());
    EXPECT_EQ(t.evaluate(), 3);
    EXPECT_EQ(x.value, 4);
    EXPECT_EQ(y.value, 3);
}

// The field right_runs is the number of times the right side is evaluated, 0 when the left side
// has already decided.
struct short_circuit_case {
    bool is_and;
    real left, right;
    int expected;
    int right_runs;
};

// NaN counts as true on either side, and negative zero as false. The result is 1 or 0 at 1024
// bits, not the value of the deciding side, so "2 and 0" gives 0 and a NaN gives 1.
TEST(ShortCircuit, TheRightSideRunsOnlyWhenTheLeftDoesNotDecide)
{
    const real nan = numeric::quiet_nan();
    const short_circuit_case cases[] = {
        {true, real(0), real(1), 0, 0},  {true, real(2), real(0), 0, 1}, {true, nan, real(1), 1, 1},
        {true, -real(0), real(1), 0, 0}, {false, real(1), real(0), 1, 0}, {false, real(0), nan, 1, 1},
        {false, real(0), real(0), 0, 1},
    };
    for (const auto& c : cases) {
        int runs = 0;
        node* right = probe(c.right, runs);
        // The two node types have no common pointer type that the conditional operator could pick,
        // hence the casts to node*.
        node* n = c.is_and ? static_cast<node*>(create_node<scand_node<real>>(op_scand, lit(c.left), right))
                           : static_cast<node*>(create_node<scor_node<real>>(op_scor, lit(c.left), right));
        owned_tree t(n);
        const real v = t.evaluate();
        EXPECT_EQ(v, c.expected) << (c.is_and ? "and " : "or ") << describe(c.left) << " " << describe(c.right);
        EXPECT_EQ(v.getPrecision(), 1024);
        EXPECT_EQ(runs, c.right_runs);
    }
}

// With equality true the node yields 1 for NaN, with false the opposite; a plain zero is not taken
// for null.
TEST(NullEquality, TestsForNaN)
{
    const struct { real value; bool equality; int expected; } cases[] = {
        {numeric::quiet_nan(), true, 1}, {numeric::quiet_nan(), false, 0},
        {real(0), true, 0},              {real(0), false, 1},
    };
    for (const auto& c : cases) {
        node* b = lit(c.value);
        owned_tree t(create_node<null_eq_node<real>>(b, c.equality));
        EXPECT_EQ(t.evaluate(), c.expected);
        // The tested operand is found as child 3, not as child 0.
        EXPECT_EQ(t.root->child(3), b);
    }
}

// A string-valued leaf whose text can change between evaluations.
class test_string_node final : public node, public string_base_node<real> {
public:
    // Keeps a pointer to the caller's string, so a later change is seen by the node, and the
    // string has to outlive it.
    explicit test_string_node(std::string& text) : text_(&text) {}
    real evaluate() override { return numeric::quiet_nan(); }
    node_kind node_type() const override { return nk_string_literal; }
    std::string string_value() const override { return *text_; }
    const char* char_data() const override { return text_->data(); }
    std::size_t string_length() const override { return text_->size(); }

private:
    std::string* text_;
};

// Stores a copy of each context, so a test can read it after the evaluation is over.
class recording_assert_hook : public assert_check_hook {
public:
    void handle_assert(const assert_context& context) override { seen.push_back(context); }
    std::vector<assert_context> seen;
};

// NaN passes as a true condition here as well. The result of a passing assert is 1, and the hook
// stays uncalled.
TEST(Assert, APassingConditionCallsNothing)
{
    recording_assert_hook hook;
    for (node* condition : {lit(1), nan_lit()}) {
        owned_tree t(create_node<assert_node<real>>(condition, nullptr, &hook, assert_context{"x", "", "", 0}));
        EXPECT_EQ(t.evaluate(), 1);
    }
    EXPECT_TRUE(hook.seen.empty());
}

TEST(Assert, AFailureReportsTheMessageAsItReadsAtThatTime)
{
    recording_assert_hook hook;
    std::string text = "parsed";
    // The context says "parsed" and the message node will say "changed"; the report takes the
    // message from the node and leaves condition, id and offset as given.
    owned_tree t(create_node<assert_node<real>>(lit(0), create_node<test_string_node>(text), &hook,
                                                assert_context{"x > 1", "parsed", "id7", 4}));
    ASSERT_TRUE(t.root->is_valid());
    text = "changed";
    EXPECT_EQ(t.evaluate(), 0);
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].message, "changed");
    EXPECT_EQ(hook.seen[0].condition, "x > 1");
    EXPECT_EQ(hook.seen[0].id, "id7");
    EXPECT_EQ(hook.seen[0].offset, 4u);

    // Without a message node the text in the context is reported unchanged.
    owned_tree without_message(
        create_node<assert_node<real>>(lit(0), nullptr, &hook, assert_context{"c", "as parsed", "", 0}));
    without_message.evaluate();
    EXPECT_EQ(hook.seen.back().message, "as parsed");
}

// A null hook makes the node invalid, and so does a message branch that yields a number instead of
// a string, even with a hook present.
TEST(Assert, ValidityNeedsAHookAndAStringMessage)
{
    recording_assert_hook hook;
    owned_tree no_hook(create_node<assert_node<real>>(lit(1), nullptr, nullptr, assert_context{}));
    EXPECT_FALSE(no_hook.root->is_valid());
    owned_tree numeric_message(create_node<assert_node<real>>(lit(1), lit(2), &hook, assert_context{}));
    EXPECT_FALSE(numeric_message.root->is_valid());
}

} // namespace
} // namespace ormeca::details::testing
