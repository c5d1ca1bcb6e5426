/*
 * Builds three- and four-operand special function nodes through their creators and checks them
 * against a direct call of the matching operator's apply. Nodes come in two forms: a branch form
 * over child nodes, and a variable form that reads its operands from caller storage by reference.
 * Two macro-built tables tie an operator code to its operator and its expected classes, and the
 * first tests run the table entries over shared operand rows. Later tests use fixed codes to check
 * refusal, ownership, depth, validity, selection and exceptions. Variables are declared before the
 * trees that refer to them, so they are destroyed after them.
 */
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/arithmetic/special_function_nodes.hpp"
#include "ormeca/nodes/arithmetic/special_function_nodes_classes.hpp"
#include "ormeca/nodes/loop_control.hpp"

namespace ormeca::details::testing {
namespace {

// One special function with the classes its code must map to.
struct sf3_member {
    operator_code code;
    // Points at the operator's static apply, which supplies the expected value. The tests
    // therefore show that a node runs the right operator on the right operands, not that the
    // operator's arithmetic is correct.
    real (*apply)(const real&, const real&, const real&);
    bool (*is_branch_class)(node*);
    bool (*is_var_class)(node*);
};

// Separate from sf3_member because apply takes one more argument; the two tables cannot share an
// element type.
struct sf4_member {
    operator_code code;
    real (*apply)(const real&, const real&, const real&, const real&);
    bool (*is_branch_class)(node*);
    bool (*is_var_class)(node*);
};

// The number is pasted as text, so 00 must keep its leading zero to give op_sf00 and sf00_op. One
// argument fills all four fields, which keeps code, operator and classes in step. The trailing
// comma lets expansions stand side by side in an initializer list.
#define SF3_MEMBER(NN)                                                                            \
    {op_sf##NN, &sf##NN##_op<real>::apply, &is_a<sf3_node<real, sf##NN##_op<real>>>,               \
     &is_a<sf3_var_node<real, sf##NN##_op<real>>>},
#define SF4_MEMBER(NN)                                                                            \
    {op_sf##NN, &sf##NN##_op<real>::apply, &is_a<sf4_node<real, sf##NN##_op<real>>>,               \
     &is_a<sf4_var_node<real, sf##NN##_op<real>>>},
// The number lists come from the library, so a number added there gets a table entry here without
// an edit.
const sf3_member sf3_members[] = {ORMECA_SF3_NUMBERS(SF3_MEMBER)};
const sf4_member sf4_members[] = {ORMECA_SF4_NUMBERS(SF4_MEMBER)};
#undef SF3_MEMBER
#undef SF4_MEMBER

using operands = std::vector<real>;

// The sign has to come from negating a real: an integer -0 is plain 0 and would lose it before the
// conversion.
real minus_zero() { return -real(0, 53); }

// Mixed precisions show that every operand reaches the operator as it is;
// distinct asymmetric values show the order. The later rows hit the special
// values and the selections' zero tests.
std::vector<operands> operand_rows()
{
    // Each row has four operands so both arities can share it; the three-operand tests read only
    // the first three. In the last row x and y are both -3, at 64 and 128 bits, so equal values
    // meet with unequal precisions.
    return {
        {value_of("2.5", 100), value_of("0.75", 200), value_of("-7.125", 64), value_of("3.5", 120)},
        {value_of("0", 80), value_of("-1.5", 53), value_of("1e-300", 300), value_of("-0.25", 90)},
        {numeric::quiet_nan(), infinity(), minus_zero(), value_of("1e300", 64)},
        {value_of("-3", 64), value_of("-3", 128), value_of("11", 70), numeric::quiet_nan()},
    };
}

// n is the arity under test, so an operand the node was never given stays out of the message.
std::string describe(const operands& xs, std::size_t n)
{
    std::string text;
    // The testing:: qualifier picks the overload for a single real, which the function of the same
    // name in this unnamed namespace hides from ordinary unqualified lookup.
    for (std::size_t i = 0; i < n; ++i)
        text += (i ? ", " : "") + testing::describe(xs[i]);
    return "(" + text + ")";
}

void expect_same(const real& actual, const real& expected, const std::string& context)
{
    // The operand rows hold NaN, which never equals itself under ==, so values go through
    // same_value. Precision needs its own check because two reals can hold the same number at
    // different precisions.
    EXPECT_TRUE(same_value(actual, expected)) << context << ": " << testing::describe(actual) << " vs "
                                              << testing::describe(expected);
    EXPECT_EQ(actual.getPrecision(), expected.getPrecision()) << context;
}

// The structure every branch node shares: the code kept, no child, valid,
// depth computed by the creator.
void expect_branch_node_shape(node* n, operator_code code, node_kind kind, const std::string& context)
{
    EXPECT_EQ(n->node_type(), kind) << context;
    // Index 4 lies past the last operand of either arity, so the loop covers the branch positions
    // and at least one beyond them.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(n->child(i), nullptr) << context << " child " << i;
    EXPECT_TRUE(n->is_valid()) << context;
    // Both fields are read before compute_depth is called, so they show what the creator left. The
    // expected 2 is one level for the node and one for its leaf branches, so callers must pass a
    // node whose branches are all leaves.
    EXPECT_TRUE(n->depth_set) << context;
    EXPECT_EQ(n->depth, 2u) << context;
    EXPECT_EQ(n->compute_depth(), 2u) << context;
    // kind selects the base class for an unchecked cast, so nk_trinary may be passed only for a
    // three-operand branch node and any other kind only for a four-operand one.
    if (kind == nk_trinary)
        EXPECT_EQ(static_cast<trinary_node<real>*>(n)->operation(), code) << context;
    else
        EXPECT_EQ(static_cast<quaternary_node<real>*>(n)->operation(), code) << context;
}

TEST(SpecialFunctionNodes, ThreeOperandBranchNodesEvaluateTheirOwnOperatorInOrder)
{
    for (const sf3_member& m : sf3_members) {
        for (const operands& xs : operand_rows()) {
            const std::string context = "code " + std::to_string(m.code) + " over " + describe(xs, 3);
            // A new log for each row, compared whole after a single evaluate: a skipped, repeated
            // or reordered branch changes it, and so would a branch evaluated early by the shape
            // checks.
            std::vector<int> log;
            owned_tree t(create_sf3_node(m.code, create_node<recorder_node>(xs[0], 0, log),
                                         create_node<recorder_node>(xs[1], 1, log),
                                         create_node<recorder_node>(xs[2], 2, log)));
            // ASSERT ends the test here because the checks that follow dereference the root.
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(m.is_branch_class(t.root)) << context;
            expect_branch_node_shape(t.root, m.code, nk_trinary, context);
            expect_same(t.evaluate(), m.apply(xs[0], xs[1], xs[2]), context);
            EXPECT_EQ(log, (std::vector<int>{0, 1, 2})) << context;
        }
    }
}

TEST(SpecialFunctionNodes, FourOperandBranchNodesEvaluateTheirOwnOperatorInOrder)
{
    for (const sf4_member& m : sf4_members) {
        for (const operands& xs : operand_rows()) {
            const std::string context = "code " + std::to_string(m.code) + " over " + describe(xs, 4);
            std::vector<int> log;
            owned_tree t(create_sf4_node(m.code, create_node<recorder_node>(xs[0], 0, log),
                                         create_node<recorder_node>(xs[1], 1, log),
                                         create_node<recorder_node>(xs[2], 2, log),
                                         create_node<recorder_node>(xs[3], 3, log)));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(m.is_branch_class(t.root)) << context;
            expect_branch_node_shape(t.root, m.code, nk_quaternary, context);
            expect_same(t.evaluate(), m.apply(xs[0], xs[1], xs[2], xs[3]), context);
            // All four indices are expected whatever the code, so a function that returns just one
            // of its operands must still run the others.
            EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3})) << context;
        }
    }
}

// The operands stay untouched: an operator that squared in place would show.
void expect_unchanged(const variable& v, const real& original, const std::string& context)
{
    EXPECT_TRUE(same_value(v.value, original)) << context;
    // Compared as well because a change of precision can leave the value equal.
    EXPECT_EQ(v.value.getPrecision(), original.getPrecision()) << context;
}

TEST(SpecialFunctionNodes, VariableNodesReadTheirOperandsInPlaceWithTheirOwnOperator)
{
    for (const sf3_member& m : sf3_members) {
        for (const operands& xs : operand_rows()) {
            const std::string context = "code " + std::to_string(m.code) + " over " + describe(xs, 3);
            // The variables get their own values, so xs remains an independent reference for both
            // the expected result and the unchanged checks after evaluation.
            variable x(xs[0]), y(xs[1]), z(xs[2]);
            owned_tree t(create_sf3_var_node(m.code, x.value, y.value, z.value));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(m.is_var_class(t.root)) << context;
            // The variable form is expected to look like a leaf: it holds references to values and
            // has no branches to descend into.
            expect_leaf(t.root, nk_trinary, context);
            expect_same(t.evaluate(), m.apply(xs[0], xs[1], xs[2]), context);
            expect_unchanged(x, xs[0], context);
            expect_unchanged(y, xs[1], context);
            expect_unchanged(z, xs[2], context);
        }
    }
    for (const sf4_member& m : sf4_members) {
        for (const operands& xs : operand_rows()) {
            const std::string context = "code " + std::to_string(m.code) + " over " + describe(xs, 4);
            variable x(xs[0]), y(xs[1]), z(xs[2]), w(xs[3]);
            owned_tree t(create_sf4_var_node(m.code, x.value, y.value, z.value, w.value));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(m.is_var_class(t.root)) << context;
            // The four-operand variable node is expected to report nk_trinary too, unlike the
            // four-operand branch node, which reports nk_quaternary. Code that switches on the
            // kind cannot tell the two variable arities apart.
            expect_leaf(t.root, nk_trinary, context);
            expect_same(t.evaluate(), m.apply(xs[0], xs[1], xs[2], xs[3]), context);
            expect_unchanged(x, xs[0], context);
            expect_unchanged(y, xs[1], context);
            expect_unchanged(z, xs[2], context);
            expect_unchanged(w, xs[3], context);
        }
    }
}

TEST(SpecialFunctionNodes, VariableNodesSeeEachAssignment)
{
    variable a(real(1)), b(real(2)), c(real(4)), d(real(5));
    owned_tree f00(create_sf3_var_node(op_sf00, a.value, b.value, c.value));
    // The results fit (a + b) / c: (1 + 2) / 4 is 0.75, and after a becomes 5 the same node gives
    // (5 + 2) / 4, or 1.75.
    EXPECT_EQ(f00.evaluate(), 0.75);
    a.value = 5;
    EXPECT_EQ(f00.evaluate(), 1.75);

    a.value = 2;
    b.value = 3;
    owned_tree f84(create_sf4_var_node(op_sf84, a.value, b.value, c.value, d.value));
    EXPECT_EQ(f84.evaluate(), 118); // 2 * 3^2 + 4 * 5^2
    b.value = 1;
    // Now 2 * 1^2 + 4 * 5^2, from the node built before b changed.
    EXPECT_EQ(f84.evaluate(), 102);

    // A new precision of a variable reaches the operator too.
    a.value = value_of("0.1", 2000);
    // The expected value is computed from the variables' current storage, so both sides start from
    // the same 2000-bit 0.1.
    expect_same(f84.evaluate(), sf84_op<real>::apply(a.value, b.value, c.value, d.value), "after reassignment");
    EXPECT_EQ(f84.evaluate().getPrecision(), 2000);

    variable p(real(2)), q(real(0)), r(real(3)), s(real(0));
    owned_tree f99(create_sf4_var_node(op_sf99, p.value, q.value, r.value, s.value));
    EXPECT_EQ(f99.evaluate(), 3); // 2 sin 0 + 3 cos 0
}

TEST(SpecialFunctionNodes, CodesOutsideEachRangeGiveNoNode)
{
    // Both ends of int are tried because a range check that subtracts a base code could overflow
    // there.
    const operator_code below_int = static_cast<operator_code>(INT_MIN);
    const operator_code above_int = static_cast<operator_code>(INT_MAX);
    // op_sf48 and op_sf99 are valid for the four-operand creators, just as op_sf00 and op_sf47 in
    // the next list are valid for the three-operand ones. Each creator must refuse the other's
    // codes.
    const operator_code not_sf3[] = {op_none, op_add, static_cast<operator_code>(999), op_sf48, op_sf99,
                                     static_cast<operator_code>(1100), op_sfext00, below_int, above_int};
    const operator_code not_sf4[] = {op_none, op_add, op_sf00, op_sf47, static_cast<operator_code>(1100),
                                     op_sfext00, below_int, above_int};

    variable x(real(1)), y(real(2)), z(real(3)), w(real(4));
    // The same four literals go into every refused call below. That works only while a refusal
    // neither takes nor frees its branches; otherwise the next call would get dead nodes.
    node* b[4] = {lit(1), lit(2), lit(3), lit(4)};
    for (operator_code code : not_sf3) {
        EXPECT_EQ(create_sf3_node(code, b[0], b[1], b[2]), nullptr) << code;
        EXPECT_EQ(create_sf3_var_node(code, x.value, y.value, z.value), nullptr) << code;
    }
    for (operator_code code : not_sf4) {
        EXPECT_EQ(create_sf4_node(code, b[0], b[1], b[2], b[3]), nullptr) << code;
        EXPECT_EQ(create_sf4_var_node(code, x.value, y.value, z.value, w.value), nullptr) << code;
    }
    // The refused branches are still the caller's, whole.
    for (node*& n : b) {
        EXPECT_EQ(n->node_type(), nk_literal);
        release_node(n);
    }
}

// A branch node over three or four branches, for the tests common to both.
node* make_sf(const std::vector<node*>& b)
{
    // Any size other than 3 is treated as four, so callers must pass exactly three or four
    // entries. Null entries are allowed, and the validity test depends on that.
    return b.size() == 3 ? create_sf3_node(op_sf47, b[0], b[1], b[2])
                         : create_sf4_node(op_sf92, b[0], b[1], b[2], b[3]);
}

// Reports a fixed node kind, so it can stand for a string variable.
class kind_node final : public node {
public:
    explicit kind_node(node_kind kind) : kind_(kind) {}
    // Nothing in these tests evaluates this node; only its kind matters to the parent that decides
    // whether to own it.
    real evaluate() override { return real(0); }
    node_kind node_type() const override { return kind_; }

private:
    node_kind kind_;
};

enum class operand_kind { variable, stringvar, literal };

struct ownership_case {
    // Listed in operand order; the number of entries, three or four, decides which creator make_sf
    // uses.
    std::vector<operand_kind> kinds;
};

TEST(SpecialFunctionNodes, BranchNodesOwnAllButVariableAndStringVariableBranches)
{
    using k = operand_kind;
    const ownership_case cases[] = {
        {{k::variable, k::literal, k::variable}},
        {{k::literal, k::stringvar, k::literal}},
        {{k::literal, k::variable, k::literal, k::variable}},
        {{k::stringvar, k::literal, k::variable, k::literal}},
    };
    for (const ownership_case& c : cases) {
        // Held through unique_ptr so that growing the vector moves pointers and not objects, which
        // keeps the raw addresses in branches valid.
        std::vector<std::unique_ptr<variable>> variables;
        std::vector<std::unique_ptr<kind_node>> stringvars;
        std::vector<node*> branches;
        std::vector<node*> expected_owned;
        for (operand_kind kind : c.kinds) {
            if (kind == k::variable) {
                variables.push_back(std::make_unique<variable>(real(6)));
                branches.push_back(variables.back()->node);
            } else if (kind == k::stringvar) {
                stringvars.push_back(std::make_unique<kind_node>(nk_stringvar));
                branches.push_back(stringvars.back().get());
            } else {
                // Literals alone enter expected_owned, in operand order, because the lists are
                // compared as sequences. For {variable, literal, variable} just the middle node is
                // expected.
                branches.push_back(lit(2));
                expected_owned.push_back(branches.back());
            }
        }
        node* root = make_sf(branches);
        std::vector<node**> owned;
        root->collect_owned_branches(owned);
        std::vector<node*> owned_nodes;
        // Each slot is the address of a branch pointer, so the node pointers are copied out while
        // root is still alive.
        for (node** slot : owned)
            owned_nodes.push_back(*slot);
        EXPECT_EQ(owned_nodes, expected_owned) << branches.size() << " operands";

        // Deleting the tree frees the literals only; the shared leaves live on.
        release_node(root);
        for (const auto& v : variables)
            EXPECT_EQ(v->node->evaluate(), 6);
        for (const auto& s : stringvars)
            EXPECT_EQ(s->node_type(), nk_stringvar);
    }
}

TEST(SpecialFunctionNodes, DepthIsOneMoreThanTheDeepestBranch)
{
    // The literals have depth 1, the inner node 2 and the outer node 3.
    owned_tree nested3(create_sf3_node(op_sf00, create_sf3_node(op_sf01, lit(1), lit(2), lit(3)), lit(4), lit(5)));
    EXPECT_EQ(nested3.root->compute_depth(), 3u);

    // The depths grow from 2 to 3 to 4. The deep branch is the second operand of middle and the
    // third of the outer node, so a depth taken from the first branch alone would fail.
    node* innermost = create_sf4_node(op_sf99, lit(1), lit(2), lit(3), lit(4));
    node* middle = create_sf3_node(op_sf01, lit(1), innermost, lit(3));
    owned_tree nested4(create_sf4_node(op_sf48, lit(1), lit(2), middle, lit(4)));
    EXPECT_EQ(nested4.root->compute_depth(), 4u);

    // A variable node counts as a leaf below a branch node.
    variable x(real(1)), y(real(2)), z(real(3));
    node* leaf = create_sf3_var_node(op_sf00, x.value, y.value, z.value);
    owned_tree over_var(create_sf3_node(op_sf00, lit(1), leaf, lit(2)));
    EXPECT_EQ(over_var.root->compute_depth(), 2u);

    // A null branch is skipped; the node is then invalid but still has a depth.
    owned_tree missing(create_sf4_node(op_sf48, nullptr, nullptr, lit(1), nullptr));
    // The single literal has depth 1 and the nulls add nothing, which leaves 1 + 1.
    EXPECT_EQ(missing.root->compute_depth(), 2u);
}

TEST(SpecialFunctionNodes, ValidityNeedsEveryBranchButNeverAsksThem)
{
    for (std::size_t count : {3u, 4u}) {
        // missing runs up to count itself. At that last value no index matches, so every branch is
        // present, and that is the one pass in which the node must be valid.
        for (std::size_t missing = 0; missing <= count; ++missing) {
            int asked = 0;
            std::vector<node*> b;
            for (std::size_t i = 0; i < count; ++i)
                b.push_back(i == missing ? nullptr : validity_probe(asked));
            owned_tree t(make_sf(b));
            const std::string context = std::to_string(count) + " operands, missing " + std::to_string(missing);
            EXPECT_EQ(t.root->is_valid(), missing == count) << context;
            // The probes report into asked, so zero means validity was decided from the branch
            // pointers alone.
            EXPECT_EQ(asked, 0) << context;
        }
    }
}

// The selection rules: which operand is returned, as an exact copy at its
// own precision, while every branch is still evaluated.
struct selection_case {
    operator_code code;
    // x and y steer the selection. op_sf47 has a single steering operand, so y is ignored for it.
    real x, y;
    bool first_chosen; // y (three operands) or z (four operands)
};

TEST(SpecialFunctionNodes, SelectionsReturnTheChosenOperandExactlyAndStillEvaluateTheOther)
{
    // Far below one but not zero: the zero test must be exact, without a tolerance.
    const real tiny = value_of("1e-300", 64);
    const real unused(0);
    // The rows fit these conditions: op_sf47 needs x nonzero, op_sf92 needs both x and y nonzero,
    // op_sf93 either. Zero of either sign is false and NaN counts as nonzero, so {0, NaN} fails
    // for op_sf92 and holds for op_sf93. op_sf94 to op_sf97 act as <, <=, > and >=; the pair (2,
    // 2) separates strict from non-strict, and NaN makes them false. op_sf98 is equality. A false
    // condition selects the second candidate.
    const selection_case cases[] = {
        {op_sf47, real(0), unused, false},
        {op_sf47, minus_zero(), unused, false},
        {op_sf47, numeric::quiet_nan(), unused, true},
        {op_sf47, infinity(), unused, true},
        {op_sf47, -infinity(), unused, true},
        {op_sf47, tiny, unused, true},
        {op_sf92, real(1), real(0), false},
        {op_sf92, numeric::quiet_nan(), real(2), true},
        {op_sf92, real(0), numeric::quiet_nan(), false},
        {op_sf93, real(0), minus_zero(), false},
        {op_sf93, real(0), numeric::quiet_nan(), true},
        {op_sf93, -infinity(), real(0), true},
        {op_sf94, numeric::quiet_nan(), real(1), false},
        {op_sf95, numeric::quiet_nan(), real(1), false},
        {op_sf96, real(1), numeric::quiet_nan(), false},
        {op_sf97, numeric::quiet_nan(), numeric::quiet_nan(), false},
        {op_sf94, real(2), real(2), false},
        {op_sf95, real(2), real(2), true},
        {op_sf96, real(2), real(2), false},
        {op_sf97, real(2), real(2), true},
        {op_sf94, real(-1), real(2), true},
        {op_sf96, real(3), real(2), true},
        {op_sf98, real(7), real(7), true},
        {op_sf98, real(7), real(8), false},
    };
    // The candidates differ in value and in precision, 300 against 80 bits, so both a wrong choice
    // and a result rounded to another precision would show.
    const real first = value_of("0.3333333333333333333333333333333333333333", 300);
    const real second = value_of("-2.7", 80);
    for (const selection_case& c : cases) {
        const std::string context = "code " + std::to_string(c.code) + " x = " + testing::describe(c.x) +
                                    " y = " + testing::describe(c.y);
        const real& expected = c.first_chosen ? first : second;
        int first_runs = 0, second_runs = 0;
        // With one steering operand the candidates are y and z; the four-operand codes use two,
        // which moves the candidates to z and w.
        if (c.code == op_sf47) {
            owned_tree t(create_sf3_node(c.code, lit(c.x), probe(first, first_runs), probe(second, second_runs)));
            expect_same(t.evaluate(), expected, context);
            variable x(c.x), y(first), z(second);
            owned_tree v(create_sf3_var_node(c.code, x.value, y.value, z.value));
            expect_same(v.evaluate(), expected, context + " over variables");
        } else {
            owned_tree t(create_sf4_node(c.code, lit(c.x), lit(c.y), probe(first, first_runs),
                                         probe(second, second_runs)));
            expect_same(t.evaluate(), expected, context);
            variable x(c.x), y(c.y), z(first), w(second);
            owned_tree v(create_sf4_var_node(c.code, x.value, y.value, z.value, w.value));
            expect_same(v.evaluate(), expected, context + " over variables");
        }
        // Only the branch tree holds the probes, and it was evaluated once. The variable tree has
        // no branches to count, so both counters must be exactly 1 whichever candidate was
        // returned.
        EXPECT_EQ(first_runs, 1) << context;
        EXPECT_EQ(second_runs, 1) << context;
    }
}

// Throws the loop signals from inside a branch.
class signal_node final : public node {
public:
    explicit signal_node(bool is_break) : is_break_(is_break) {}
    real evaluate() override
    {
        // The 9 is read back by the test below to show that the value carried by the exception
        // arrives intact.
        if (is_break_)
            throw break_exception<real>{real(9)};
        throw continue_exception{};
    }

private:
    bool is_break_;
};

TEST(SpecialFunctionNodes, SignalsFromABranchPassThroughAndStopTheLaterBranches)
{
    for (std::size_t count : {3u, 4u}) {
        for (std::size_t thrower = 0; thrower < count; ++thrower) {
            for (bool is_break : {true, false}) {
                // Sized once and never grown, because each probe is tied to its own element. The
                // thrower gets no probe, so its slot stays 0.
                std::vector<int> runs(count, 0);
                std::vector<node*> b;
                for (std::size_t i = 0; i < count; ++i)
                    b.push_back(i == thrower ? create_node<signal_node>(is_break) : probe(real(int(i) + 1), runs[i]));
                owned_tree t(make_sf(b));
                const std::string context = std::to_string(count) + " operands, thrower " + std::to_string(thrower);
                if (is_break) {
                    // Caught by hand, since EXPECT_THROW would check the type but give no access
                    // to the value inside the exception.
                    try {
                        t.evaluate();
                        ADD_FAILURE() << context << ": no break";
                    } catch (const break_exception<real>& e) {
                        EXPECT_EQ(e.value, 9) << context;
                    }
                } else {
                    EXPECT_THROW(t.evaluate(), continue_exception) << context;
                }
                // Evaluation runs left to right and stops at the throw: with three operands and
                // thrower 1, runs must be {1, 0, 0}.
                for (std::size_t i = 0; i < count; ++i)
                    EXPECT_EQ(runs[i], i < thrower ? 1 : 0) << context << " branch " << i;
            }
        }
    }
}

} // namespace
} // namespace ormeca::details::testing
