/*
 * Tests that eight node layouts for a two-operand operator agree with the generic binary node and
 * keep their own rules on class, ownership, depth, validity and evaluation order. Most tests loop
 * over a table of operator codes and over the shapes, build a tree through the matching create
 * function, and compare value and precision with a reference tree built from two literals.
 * Variables are referred to in place, so the objects holding them are declared before the trees
 * that read them and are destroyed after them. Small helper nodes with side effects, fixed depths
 * or thrown signals stand in as branches wherever a test has to observe how a branch is treated.
 */
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/arithmetic/binary_shape_classes.hpp"
#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/nodes/operator_nodes.hpp"

namespace ormeca::details::testing {
namespace {

// The order is relied on elsewhere: the numeric value indexes the name table and the class table,
// and gives the bit number in expected_bases. Adding or moving a shape means changing those places
// together.
enum class shape { vov, cov, voc, vob, bov, cob, boc, ext };

const shape all_shapes[] = {shape::vov, shape::cov, shape::voc, shape::vob,
                            shape::bov, shape::cob, shape::boc, shape::ext};
// The shapes that hold at least one branch node; the three missing ones read only variables and
// constants.
const shape branch_shapes[] = {shape::vob, shape::bov, shape::cob, shape::boc, shape::ext};
// The binary_ext shape is left out because it takes two branches and so needs its own cases.
const shape one_branch_shapes[] = {shape::vob, shape::bov, shape::cob, shape::boc};

const char* name_of(shape s)
{
    // Listed in the order of the enum, since the index is the enum value and is not range-checked.
    static const char* const names[] = {"vov", "cov", "voc", "vob", "bov", "cob", "boc", "binary_ext"};
    return names[static_cast<int>(s)];
}

// The classes each code must map to, one per shape.
using class_test = bool (*)(node*);
// Indexed by the shape's enum value, so the eight entries follow the enum order.
struct member_classes {
    class_test of_shape[8];
};

// Defines the macro, then includes the operator list in the middle of the initializer, so each
// listed operator expands to one map row ending in a comma. Only the name is used; kind and
// formula are ignored. The macro is undefined afterwards so that it does not stay defined for the
// rest of the file. The table is a function static, built on the first call and shared by later
// ones.
const std::map<operator_code, member_classes>& classes_by_code()
{
#define ORMECA_BINARY_OP(name, kind, formula)                                                             \
    {op_##name,                                                                                           \
     {{&is_a<vov_node<real, name##_op<real>>>, &is_a<cov_node<real, name##_op<real>>>,                    \
       &is_a<voc_node<real, name##_op<real>>>, &is_a<vob_node<real, name##_op<real>>>,                    \
       &is_a<bov_node<real, name##_op<real>>>, &is_a<cob_node<real, name##_op<real>>>,                    \
       &is_a<boc_node<real, name##_op<real>>>, &is_a<binary_ext_node<real, name##_op<real>>>}}},
    static const std::map<operator_code, member_classes> table = {
#include "ormeca/numeric/binary_operators.def"
    };
#undef ORMECA_BINARY_OP
    return table;
}

// The operators with their codes and the kind the variable/constant nodes
// report, as published: gt is 21 and gte 20, xor and xnor share nor's 49.
struct operator_row {
    int code;
    int vov_cov_kind;
};

// Each row pairs an operator code with its kind. The kinds rise in row order, not in code order:
// code 21 has 42 and code 20 has 43. There are 18 rows but only 16 different kinds, because the
// last three share one.
const operator_row operator_rows[] = {
    {2, 34},  {3, 35},  {4, 36},  {5, 37},  {6, 38},  {7, 39},  {14, 40}, {15, 41}, {21, 42},
    {20, 43}, {16, 44}, {18, 45}, {22, 46}, {23, 47}, {24, 48}, {25, 49}, {26, 49}, {27, 49},
};

operator_code code_of(const operator_row& r) { return static_cast<operator_code>(r.code); }

// Which of the seven family bases a node is, as a bit set in shape order.
unsigned bases_of(node* n)
{
    // Every base is tried, not just the first that fits, so comparing the whole mask also shows
    // that a node has no second family base. A cov node must give exactly 2, and a binary_ext node
    // 0.
    return (is_a<vov_base_node<real>>(n) ? 1u : 0u) | (is_a<cov_base_node<real>>(n) ? 2u : 0u) |
           (is_a<voc_base_node<real>>(n) ? 4u : 0u) | (is_a<vob_base_node<real>>(n) ? 8u : 0u) |
           (is_a<bov_base_node<real>>(n) ? 16u : 0u) | (is_a<cob_base_node<real>>(n) ? 32u : 0u) |
           (is_a<boc_base_node<real>>(n) ? 64u : 0u);
}

// For example boc has enum value 6, so its mask is 1 << 6 = 64, the bit bases_of sets for the boc
// base.
unsigned expected_bases(shape s) { return s == shape::ext ? 0u : 1u << static_cast<int>(s); }

// The operator code as the node reports it, through its base; op_none for
// the shapes that do not report one.
operator_code reported_code(node* n)
{
    if (auto* b = dynamic_cast<vov_base_node<real>*>(n))
        return b->op_code();
    if (auto* b = dynamic_cast<cov_base_node<real>*>(n))
        return b->op_code();
    if (auto* b = dynamic_cast<voc_base_node<real>*>(n))
        return b->op_code();
    if (auto* b = dynamic_cast<cob_base_node<real>*>(n))
        return b->op_code();
    if (auto* b = dynamic_cast<boc_base_node<real>*>(n))
        return b->op_code();
    return op_none;
}

// The two operands of one case: variables for the v positions, the values
// themselves for c, literals for b. x is always the left operand.
struct operands {
    // The values are held twice: x and y stay as given while a test assigns to vx or vy, so the
    // original operand is still there to compare with.
    operands(const real& left, const real& right) : x(left), y(right), vx(left), vy(right) {}
    real x, y;
    variable vx, vy;
};

// The leaf positions refer to the variables inside o, so o must outlive the returned node.
// Literals are created fresh on each call and belong to the new tree, and the caller must release
// the root.
node* make_shape(shape s, operator_code code, operands& o)
{
    switch (s) {
    case shape::vov:
        return create_vov_node(code, o.vx.value, o.vy.value);
    case shape::cov:
        return create_cov_node(code, o.x, o.vy.value);
    case shape::voc:
        return create_voc_node(code, o.vx.value, o.y);
    case shape::vob:
        return create_vob_node(code, o.vx.value, lit(o.y));
    case shape::bov:
        return create_bov_node(code, lit(o.x), o.vy.value);
    case shape::cob:
        return create_cob_node(code, o.x, lit(o.y));
    case shape::boc:
        return create_boc_node(code, lit(o.x), o.y);
    case shape::ext:
        return create_binary_ext_node(code, lit(o.x), lit(o.y));
    }
    return nullptr;
}

// The reference result: the same operator on a generic binary node over two literals. It is
// evaluated under the default precision in force at the call, so callers must compute it under the
// same default as the node they compare it with.
real generic_value(operator_code code, const real& x, const real& y)
{
    owned_tree t(create_node<binary_node<real>>(code, lit(x), lit(y)));
    return t.evaluate();
}

void expect_same(const real& actual, const real& expected, const std::string& context)
{
    // Uses same_value because NaN never compares equal to itself, so a plain equality check would
    // fail where both sides correctly give NaN.
    EXPECT_TRUE(same_value(actual, expected)) << context << ": " << describe(actual) << " vs " << describe(expected);
    // Equal values can still differ in precision, for example 3 held at 53 and at 1024 bits, so
    // precision is a separate check.
    EXPECT_EQ(actual.getPrecision(), expected.getPrecision()) << context;
}

// Dividing one by zero gives positive infinity in MPFR; both operands are 53 bits wide.
real infinity_53() { return real(1, 53) / real(0, 53); }

// Special values, signed zeros, integers and fractions, each at its own precision.
std::vector<real> operand_values()
{
    // Twelve values, used for both the left and the right operand, which makes 144 ordered pairs.
    // Nearly every pair mixes precisions, so a node that rounds to the wrong operand's precision
    // is noticed.
    return {numeric::quiet_nan(), infinity_53(),        -infinity_53(),
            real(0, 64),          -real(0, 53),         real(3, 1024),
            real(-2, 80),         value_of("2.5", 200), value_of("-0.75", 53),
            value_of("0.1", 1024), value_of("-7", 30),  value_of("1e-300", 300)};
}

std::string context_of(shape s, operator_code code, const real& x, const real& y)
{
    return std::string(name_of(s)) + " code " + std::to_string(code) + " (" + describe(x) + ", " + describe(y) + ")";
}

TEST(BinaryShapeNodes, EveryShapeEvaluatesAsTheGenericBinaryNode)
{
    const std::vector<real> values = operand_values();
    // Truth values take the default precision in force at evaluation.
    for (mpfr_prec_t precision : {1024, 97}) {
        // Has to stay in scope for the whole body, so that the reference and the shape nodes
        // evaluate under the same default. Otherwise comparisons and logical operators would
        // differ in precision alone.
        const default_precision in_force(precision);
        for (const operator_row& r : operator_rows) {
            const operator_code code = code_of(r);
            for (const real& x : values) {
                for (const real& y : values) {
                    // Computed once per pair, then compared with all eight shapes.
                    const real expected = generic_value(code, x, y);
                    for (shape s : all_shapes) {
                        const std::string context = context_of(s, code, x, y);
                        // New for each shape and declared before the tree, so the variables start
                        // from x and y and outlive the node that reads them.
                        operands o(x, y);
                        owned_tree t(make_shape(s, code, o));
                        ASSERT_NE(t.root, nullptr) << context;
                        expect_same(t.evaluate(), expected, context);
                        // The operands are read, never changed.
                        expect_same(o.vx.value, x, context + " left variable");
                        expect_same(o.vy.value, y, context + " right variable");
                    }
                }
            }
        }
    }
}

TEST(BinaryShapeNodes, EachCodeMapsToItsOwnClassKindAndBase)
{
    // One pair serves every tree, because this test never evaluates and each tree is gone before
    // the next is built.
    operands o(real(5), real(2));
    for (const operator_row& r : operator_rows) {
        const operator_code code = code_of(r);
        // at() throws if the operator list has no entry for a code in operator_rows, so a mismatch
        // between the two tables fails the test.
        const member_classes& classes = classes_by_code().at(code);
        for (shape s : all_shapes) {
            const std::string context = std::string(name_of(s)) + " code " + std::to_string(r.code);
            owned_tree t(make_shape(s, code, o));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(classes.of_shape[static_cast<int>(s)](t.root)) << context;
            // Only vov and cov report an operator-specific kind. For the row {21, 42} they give
            // 42, binary_ext gives 5, and voc with the four one-branch shapes gives 0.
            const int kind = s == shape::vov || s == shape::cov ? r.vov_cov_kind : s == shape::ext ? 5 : 0;
            EXPECT_EQ(t.root->node_type(), kind) << context;
            EXPECT_EQ(bases_of(t.root), expected_bases(s)) << context;
            // Mirrors reported_code, which has no lookup for vob, bov or binary_ext and so answers
            // op_none for them.
            const bool reports_code = s != shape::vob && s != shape::bov && s != shape::ext;
            EXPECT_EQ(reported_code(t.root), reports_code ? code : op_none) << context;
        }
    }
}

TEST(BinaryShapeNodes, CodesOutsideTheBinaryOperatorsGiveNoNode)
{
    // Includes the gaps inside the operator range, such as 8, 9 and 13 between 7 and 14, 17
    // between 16 and 18, and 19 between 18 and 20, as well as 28 just past the last code and the
    // extremes of int.
    const int codes[] = {0, 1, 8, 9, 13, 17, 19, 28, 31, 34, 52, 81, 92, 1000, -2, INT_MIN, INT_MAX};
    variable x(real(1)), y(real(2));
    // The same two literals are offered to every refused call. If a create function freed its
    // branches on failure, the next call would receive a dangling pointer.
    node* b[2] = {lit(1), lit(2)};
    for (int value : codes) {
        const operator_code code = static_cast<operator_code>(value);
        EXPECT_EQ(create_vov_node(code, x.value, y.value), nullptr) << value;
        EXPECT_EQ(create_cov_node(code, real(3), y.value), nullptr) << value;
        EXPECT_EQ(create_voc_node(code, x.value, real(3)), nullptr) << value;
        EXPECT_EQ(create_vob_node(code, x.value, b[0]), nullptr) << value;
        EXPECT_EQ(create_bov_node(code, b[0], y.value), nullptr) << value;
        EXPECT_EQ(create_cob_node(code, real(3), b[1]), nullptr) << value;
        EXPECT_EQ(create_boc_node(code, b[1], real(3)), nullptr) << value;
        EXPECT_EQ(create_binary_ext_node(code, b[0], b[1]), nullptr) << value;
    }
    // The refused branches are still the caller's, whole.
    for (node*& n : b) {
        // Reading the kind shows the literal is still alive. The loop takes references because
        // release_node sets the pointer it is given to null.
        EXPECT_EQ(n->node_type(), nk_literal);
        release_node(n);
    }
}

// The published values, which fix the operand order of each shape.
struct order_case {
    operator_code code;
    int left, right;
    int value;
};

TEST(BinaryShapeNodes, LeftAndRightOperandsKeepTheirPlaces)
{
    // Each case gives another answer if its operands are swapped: 10 to the power 3 is 1000 but 3
    // to the power 10 is 59049, and 7 mod 3 is 1 but 3 mod 7 is 3. A shape that exchanges its
    // operands therefore cannot pass.
    const order_case cases[] = {
        {op_sub, 10, 3, 7}, {op_sub, 3, 10, -7},  {op_lt, 10, 3, 0},  {op_lt, 3, 10, 1},
        {op_pow, 10, 3, 1000}, {op_pow, 3, 10, 59049}, {op_div, 12, 4, 3}, {op_mod, 7, 3, 1},
        {op_gt, 3, 2, 1}, {op_gte, 2, 3, 0},
    };
    for (const order_case& c : cases) {
        for (shape s : all_shapes) {
            operands o{real(c.left), real(c.right)};
            owned_tree t(make_shape(s, c.code, o));
            EXPECT_EQ(t.evaluate(), c.value) << name_of(s) << " code " << c.code << " (" << c.left << ", "
                                             << c.right << ")";
        }
    }
}

// Result precisions of a 64-bit left and a 1024-bit right operand: the
// larger for add, the base's for pow.
TEST(BinaryShapeNodes, ResultPrecisionFollowsTheOperatorAndTheOperandOrder)
{
    // The op_lt row expects 1024 although its operands have 64 and 2048 bits. A truth value takes
    // the default precision, not an operand's, so this row relies on a default of 1024 being in
    // force.
    const struct {
        operator_code code;
        mpfr_prec_t left, right, result;
    } cases[] = {
        {op_add, 64, 1024, 1024}, {op_add, 1024, 64, 1024}, {op_pow, 64, 1024, 64},
        {op_pow, 1024, 64, 1024}, {op_mod, 64, 1024, 1024}, {op_lt, 64, 2048, 1024},
    };
    for (const auto& c : cases) {
        for (shape s : all_shapes) {
            operands o{value_of("1.5", c.left), value_of("2.25", c.right)};
            owned_tree t(make_shape(s, c.code, o));
            EXPECT_EQ(t.evaluate().getPrecision(), c.result) << name_of(s) << " code " << c.code;
        }
    }
}

TEST(BinaryShapeNodes, LeafNodesReadTheirVariablesInPlace)
{
    for (const operator_row& r : operator_rows) {
        const operator_code code = code_of(r);
        for (shape s : {shape::vov, shape::cov, shape::voc}) {
            const std::string context = std::string(name_of(s)) + " code " + std::to_string(r.code);
            operands o(value_of("1.25", 80), value_of("-3", 90));
            owned_tree t(make_shape(s, code, o));
            node* n = t.root;

            // A leaf: no child, valid, depth 1 and nothing cached or owned.
            for (std::size_t i : {0u, 1u, 7u})
                EXPECT_EQ(n->child(i), nullptr) << context;
            EXPECT_TRUE(n->is_valid()) << context;
            std::vector<node**> owned;
            n->collect_owned_branches(owned);
            EXPECT_TRUE(owned.empty()) << context;
            EXPECT_EQ(n->compute_depth(), 1u) << context;
            // Checked after compute_depth has run, so it shows that asking a leaf for its depth
            // does not mark the depth as cached.
            EXPECT_FALSE(n->depth_set) << context;

            // The accessors give the variables themselves and a copy of the constant.
            if (auto* b = dynamic_cast<vov_base_node<real>*>(n)) {
                // Compares addresses, not values: the node must refer to the caller's variable, or
                // later assignments would not reach it.
                EXPECT_EQ(&b->left_ref(), &o.vx.value) << context;
                EXPECT_EQ(&b->right_ref(), &o.vy.value) << context;
            } else if (auto* b = dynamic_cast<cov_base_node<real>*>(n)) {
                EXPECT_EQ(&b->var_ref(), &o.vy.value) << context;
                expect_same(b->const_value(), o.x, context + " constant");
            } else if (auto* b = dynamic_cast<voc_base_node<real>*>(n)) {
                EXPECT_EQ(&b->var_ref(), &o.vx.value) << context;
                expect_same(b->const_value(), o.y, context + " constant");
            }

            // A new value, at a new precision, shows in the next evaluation;
            // the constant stays as it was.
            o.vx.value = value_of("0", 300);
            o.vy.value = value_of("6.5", 300);
            // Works out the operands the node should now see. The vov node reads 0 and 6.5, cov
            // keeps its constant 1.25 with 6.5 on the right, and voc reads 0 with its constant -3.
            const real left = s == shape::cov ? o.x : o.vx.value;
            const real right = s == shape::voc ? o.y : o.vy.value;
            expect_same(n->evaluate(), generic_value(code, left, right), context + " after assignment");
            EXPECT_EQ(n->compute_depth(), 1u) << context;
            EXPECT_FALSE(n->depth_set) << context;
        }
    }
}

TEST(BinaryShapeNodes, VariableTimesItselfReadsOneVariableTwice)
{
    // 1.5 * 1.5 is 2.25, and after the assignment -4 * -4 is 16. If one side held a copy of the
    // old value, the second result would be -6 instead.
    variable x(value_of("1.5", 128));
    owned_tree t(create_vov_node(op_mul, x.value, x.value));
    EXPECT_EQ(t.evaluate(), 2.25);
    x.value = -4;
    EXPECT_EQ(t.evaluate(), 16);
    auto* b = dynamic_cast<vov_base_node<real>*>(t.root);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->left_ref(), &b->right_ref());
}

TEST(BinaryShapeNodes, AStoredConstantKeepsItsPrecisionWhenTheDefaultChanges)
{
    variable v(value_of("0.3", 1024));
    owned_tree cov(create_cov_node(op_add, value_of("0.1", 128), v.value));
    owned_tree voc(create_voc_node(op_add, v.value, value_of("0.1", 128)));
    // Raised only after both nodes exist. An addition takes the larger operand precision, so a
    // constant converted to the new default would push the results to 4096 bits.
    const default_precision raised(4096);
    for (node* n : {cov.root, voc.root}) {
        EXPECT_EQ(n->evaluate().getPrecision(), 1024);
        // With the variable at 2048 bits and the constant at 128, the sum must follow the
        // variable.
        v.value = value_of("0.3", 2048);
        EXPECT_EQ(n->evaluate().getPrecision(), 2048);
        // Both nodes read the same variable, so it goes back to 1024 bits before the second node
        // is tested.
        v.value = value_of("0.3", 1024);
    }
    EXPECT_EQ(dynamic_cast<cov_base_node<real>*>(cov.root)->const_value().getPrecision(), 128);
    EXPECT_EQ(dynamic_cast<voc_base_node<real>*>(voc.root)->const_value().getPrecision(), 128);
}

// Sets a variable and yields a value: a branch with a side effect.
class assign_node final : public node {
public:
    // The target is kept by address, so it must outlive the node. The stored and yielded values
    // are copies, and they may differ so that a test can tell which of them reached an operand.
    assign_node(real& target, const real& stored, const real& yielded)
        : target_(&target), stored_(stored), yielded_(yielded)
    {
    }
    real evaluate() override
    {
        *target_ = stored_;
        return yielded_;
    }

private:
    real* target_;
    real stored_;
    real yielded_;
};

TEST(BinaryShapeNodes, TheVariableBesideABranchIsReadAfterTheBranchRuns)
{
    // The published case: x = 1, a branch setting x to 2 and yielding 2, x + b is 4.
    {
        // The vob case is the telling one: reading x first would give 1 + 2 = 3, while running the
        // branch first gives 2 + 2 = 4.
        variable x(real(1));
        owned_tree vob(create_vob_node(op_add, x.value, create_node<assign_node>(x.value, real(2), real(2))));
        EXPECT_EQ(vob.evaluate(), 4);
        // The first evaluation left x at 2, so it is set back; otherwise a stale read in the bov
        // node would also give 4.
        x.value = 1;
        owned_tree bov(create_bov_node(op_add, create_node<assign_node>(x.value, real(2), real(2)), x.value));
        EXPECT_EQ(bov.evaluate(), 4);
    }
    // Stored, yielded and starting values all differ, as do the two precisions. For op_sub the vob
    // node must give -0.5 - 3 = -3.5, whereas an early read of x would give 9 - 3 = 6.
    const real stored = value_of("-0.5", 300);
    const real yielded = value_of("3", 70);
    for (const operator_row& r : operator_rows) {
        const operator_code code = code_of(r);
        variable x(real(9));
        owned_tree vob(create_vob_node(code, x.value, create_node<assign_node>(x.value, stored, yielded)));
        expect_same(vob.evaluate(), generic_value(code, stored, yielded), "vob code " + std::to_string(r.code));
        // Restores the starting value that the vob evaluation overwrote, so a read made too early
        // is visible here as well.
        x.value = 9;
        owned_tree bov(create_bov_node(code, create_node<assign_node>(x.value, stored, yielded), x.value));
        expect_same(bov.evaluate(), generic_value(code, yielded, stored), "bov code " + std::to_string(r.code));
    }
}

TEST(BinaryShapeNodes, BothBranchesRunLeftFirstWhateverTheOperator)
{
    for (const operator_row& r : operator_rows) {
        // Both left values are needed to rule out short-circuiting: 0 already decides an "and",
        // and 1 already decides an "or". In either case the right branch must still appear in the
        // log.
        for (int left : {0, 1}) {
            std::vector<int> log;
            owned_tree t(create_binary_ext_node(code_of(r), create_node<recorder_node>(real(left), 0, log),
                                                create_node<recorder_node>(real(1), 1, log)));
            for (int run = 1; run <= 2; ++run)
                t.evaluate();
            // Two evaluations must log left then right each time, which also shows that no result
            // is kept from the first run.
            EXPECT_EQ(log, (std::vector<int>{0, 1, 0, 1})) << "code " << r.code << " left " << left;
        }
    }
    // The second operand of a false "and" still assigns.
    variable x(real(1));
    owned_tree t(create_binary_ext_node(op_and, lit(0), create_node<assign_node>(x.value, real(5), real(1))));
    EXPECT_EQ(t.evaluate(), 0);
    EXPECT_EQ(x.value, 5);
}

TEST(BinaryShapeNodes, OneBranchShapesRunTheirBranchOncePerEvaluation)
{
    for (const operator_row& r : operator_rows) {
        for (shape s : one_branch_shapes) {
            // The operand beside the branch is zero, which already decides an "and" or a finite
            // product. A node that skipped its branch in such cases would count fewer than two
            // runs.
            operands o(real(0), real(0));
            int runs = 0;
            node* b = probe(real(0), runs);
            // The counting branch goes in the single branch position of the shape, and the tree
            // takes it over.
            owned_tree t(s == shape::vob   ? create_vob_node(code_of(r), o.vx.value, b)
                         : s == shape::bov ? create_bov_node(code_of(r), b, o.vy.value)
                         : s == shape::cob ? create_cob_node(code_of(r), o.x, b)
                                           : create_boc_node(code_of(r), b, o.y));
            t.evaluate();
            t.evaluate();
            EXPECT_EQ(runs, 2) << name_of(s) << " code " << r.code;
        }
    }
}

// A node of any fixed kind with a fixed depth: stands for a string variable
// or for a deeper sub-expression.
class kind_node final : public node {
public:
    // The depth is simply reported and no children exist, so a test can have a branch of depth 3
    // without building one.
    kind_node(node_kind kind, std::size_t fixed_depth = 1) : kind_(kind), fixed_depth_(fixed_depth) {}
    real evaluate() override { return real(0); }
    node_kind node_type() const override { return kind_; }
    std::size_t compute_depth() override { return fixed_depth_; }

private:
    node_kind kind_;
    std::size_t fixed_depth_;
};

// One branch node over a single branch (the binary_ext right branch is a literal).
node* make_over(shape s, real& v, node* b)
{
    switch (s) {
    case shape::vob:
        return create_vob_node(op_sub, v, b);
    case shape::bov:
        return create_bov_node(op_sub, b, v);
    case shape::cob:
        return create_cob_node(op_sub, real(4), b);
    case shape::boc:
        return create_boc_node(op_sub, b, real(4));
    default:
        return create_binary_ext_node(op_sub, b, lit(1));
    }
}

enum class branch_kind { variable, stringvar, literal };

TEST(BinaryShapeNodes, BranchNodesOwnAllButVariableAndStringVariableBranches)
{
    using k = branch_kind;
    for (shape s : branch_shapes) {
        for (k first : {k::variable, k::stringvar, k::literal}) {
            for (k second : {k::variable, k::stringvar, k::literal}) {
                // A one-branch shape would repeat the same case for each second kind, so only one
                // of the three is kept. That leaves 3 cases for each of the four one-branch shapes
                // and 9 for binary_ext.
                if (s != shape::ext && second != k::literal)
                    continue; // one branch: only the first counts
                // These locals own the shared leaves, and stringvar is not even on the heap, so a
                // tree that released either of them would corrupt memory.
                variable operand(real(2)), shared(real(6));
                kind_node stringvar(nk_stringvar);
                std::vector<node*> expected;
                // Records only the literals, the one kind a tree should own. The left branch is
                // made before the right, so the list also fixes the order in which owned branches
                // are reported.
                auto make = [&](k kind) -> node* {
                    if (kind == k::variable)
                        return shared.node;
                    if (kind == k::stringvar)
                        return &stringvar;
                    expected.push_back(lit(3));
                    return expected.back();
                };
                node* b0 = make(first);
                node* b1 = s == shape::ext ? make(second) : nullptr;
                node* root = s == shape::ext ? create_binary_ext_node(op_add, b0, b1) : make_over(s, operand.value, b0);
                const std::string context = std::string(name_of(s)) + " kinds " +
                                            std::to_string(static_cast<int>(first)) + "," +
                                            std::to_string(static_cast<int>(second));
                std::vector<node**> owned;
                root->collect_owned_branches(owned);
                std::vector<node*> owned_nodes;
                // The collected entries are addresses of the branch pointers inside the node, so
                // they are dereferenced here, before the root is released and they become invalid.
                for (node** slot : owned)
                    owned_nodes.push_back(*slot);
                EXPECT_EQ(owned_nodes, expected) << context;

                // Deleting the tree frees the literals only; the shared leaves live on.
                release_node(root);
                EXPECT_EQ(shared.node->evaluate(), 6) << context;
                EXPECT_EQ(stringvar.node_type(), nk_stringvar) << context;
            }
        }
    }
}

TEST(BinaryShapeNodes, ChildReturnsTheBranches)
{
    variable v(real(1));
    for (shape s : one_branch_shapes) {
        node* b = lit(2);
        owned_tree t(make_over(s, v.value, b));
        // A node with one branch returns it for any index, unlike binary_ext, which answers only
        // for 0 and 1.
        for (std::size_t i : {0u, 1u, 7u})
            EXPECT_EQ(t.root->child(i), b) << name_of(s) << " index " << i;
    }
    for (operator_code code : {op_sub, op_div, op_pow}) {
        node* left = lit(6);
        node* right = lit(3);
        owned_tree t(create_binary_ext_node(code, left, right));
        EXPECT_EQ(t.root->child(0), left) << code;
        EXPECT_EQ(t.root->child(1), right) << code;
        EXPECT_EQ(t.root->child(2), nullptr) << code;
        // The largest possible index must be refused too, so an implementation must not do
        // arithmetic on it that could wrap.
        EXPECT_EQ(t.root->child(SIZE_MAX), nullptr) << code;
    }
}

TEST(BinaryShapeNodes, DepthIsOneMoreThanTheDeepestBranchAndCached)
{
    variable v(real(1));
    for (shape s : one_branch_shapes) {
        for (std::size_t d : {1u, 3u}) {
            auto* deep = new kind_node(nk_none, d);
            owned_tree t(make_over(s, v.value, deep));
            // The flag is read before any call to compute_depth, so the depth must already be
            // stored when the node is created.
            EXPECT_TRUE(t.root->depth_set) << name_of(s);
            EXPECT_EQ(t.root->depth, d + 1) << name_of(s);
            EXPECT_EQ(t.root->compute_depth(), d + 1) << name_of(s);
        }
        // A missing branch counts as nothing.
        node* missing = make_over(s, v.value, nullptr);
        EXPECT_EQ(missing->compute_depth(), 1u) << name_of(s);
        EXPECT_FALSE(missing->is_valid()) << name_of(s);
        delete missing;
    }

    // The result is one more than the larger side: {1, 4} gives 5 in either order, {2, 0} gives 3,
    // and two missing branches give 1.
    const struct {
        std::size_t left, right; // 0: no branch
        std::size_t depth;
    } cases[] = {{1, 4, 5}, {4, 1, 5}, {2, 0, 3}, {0, 2, 3}, {0, 0, 1}};
    for (const auto& c : cases) {
        // A zero in the table becomes a null pointer, not a node of depth zero.
        node* left = c.left ? new kind_node(nk_none, c.left) : nullptr;
        node* right = c.right ? new kind_node(nk_none, c.right) : nullptr;
        owned_tree t(create_binary_ext_node(op_add, left, right));
        EXPECT_TRUE(t.root->depth_set);
        EXPECT_EQ(t.root->depth, c.depth) << c.left << ", " << c.right;
        EXPECT_EQ(t.root->compute_depth(), c.depth) << c.left << ", " << c.right;
    }
}

TEST(BinaryShapeNodes, ValidityNeedsTheBranchesButNeverAsksThem)
{
    // Each branch was checked when it was built; asking again would walk the
    // whole subtree at every new node.
    variable v(real(1));
    for (shape s : one_branch_shapes) {
        // The probe writes to this counter, so it is declared before the tree that owns the probe.
        int asked = 0;
        owned_tree t(make_over(s, v.value, validity_probe(asked)));
        EXPECT_TRUE(t.root->is_valid()) << name_of(s);
        EXPECT_EQ(asked, 0) << name_of(s);
    }
    const struct {
        bool left, right; // present or not
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        int asked = 0;
        node* left = c.left ? validity_probe(asked) : nullptr;
        node* right = c.right ? validity_probe(asked) : nullptr;
        owned_tree t(create_binary_ext_node(op_mul, left, right));
        // Valid only when both branches are present; the counter must stay at 0 even then.
        EXPECT_EQ(t.root->is_valid(), c.left && c.right) << c.left << ", " << c.right;
        EXPECT_EQ(asked, 0) << c.left << ", " << c.right;
    }
}

// The constant-and-branch nodes through their bases, as the generator folds.
struct const_branch_access {
    operator_code (*op_code)(node*);
    real (*const_value)(node*);
    void (*set_const_value)(node*, const real&);
    node* (*release_branch)(node*);
};

template <typename Base>
const_branch_access access_through()
{
    // The lambdas capture nothing, so they convert to plain function pointers. The cast results
    // are used unchecked, so the node must really derive from Base.
    return {[](node* n) { return dynamic_cast<Base*>(n)->op_code(); },
            [](node* n) { return dynamic_cast<Base*>(n)->const_value(); },
            [](node* n, const real& v) { dynamic_cast<Base*>(n)->set_const_value(v); },
            [](node* n) { return dynamic_cast<Base*>(n)->release_branch(0); }};
}

const_branch_access access_of(shape s)
{
    // Every shape other than cob is treated as boc here and in make_const_branch, so callers pass
    // only these two.
    return s == shape::cob ? access_through<cob_base_node<real>>() : access_through<boc_base_node<real>>();
}

node* make_const_branch(shape s, operator_code code, const real& c, node* b)
{
    return s == shape::cob ? create_cob_node(code, c, b) : create_boc_node(code, b, c);
}

TEST(BinaryShapeNodes, SetConstValueCopiesTheValueAtItsOwnPrecision)
{
    const real first = value_of("0.1", 1024);
    const struct {
        // The replacements are both wider and narrower than the 1024-bit original, so neither the
        // old precision nor the default can be what decides. Negative zero and NaN are values that
        // ordinary equality would not check properly.
        real value;
    } replacements[] = {{value_of("0.3", 2048)}, {value_of("-2.5", 53)}, {-real(0, 64)}, {numeric::quiet_nan()}};
    for (shape s : {shape::cob, shape::boc}) {
        const const_branch_access a = access_of(s);
        for (const auto& r : replacements) {
            const std::string context = std::string(name_of(s)) + " to " + describe(r.value);
            const real x = value_of("0.7", 1500);
            // Depth 3 makes the node's depth 4, which must survive the change of constant.
            node* b = create_node<kind_node>(nk_none, 3);
            node* n = make_const_branch(s, op_add, first, b);
            owned_tree t(n);
            expect_same(a.const_value(n), first, context + " before");
            a.set_const_value(n, r.value);
            expect_same(a.const_value(n), r.value, context + " after");

            // The node is otherwise the same and uses the new constant.
            EXPECT_EQ(a.op_code(n), op_add) << context;
            EXPECT_EQ(n->child(0), b) << context;
            EXPECT_EQ(n->compute_depth(), 4u) << context;
            std::vector<node**> owned;
            n->collect_owned_branches(owned);
            // Stops the test here if nothing is owned, because front() on an empty vector is
            // undefined.
            ASSERT_FALSE(owned.empty()) << context;
            EXPECT_EQ(*owned.front(), b) << context;

            // The kind_node branch evaluates to a plain zero, so a second node over a real 0.7
            // literal is used to show that evaluation picks up the new constant.
            node* over_literal = make_const_branch(s, op_add, first, lit(x));
            owned_tree u(over_literal);
            a.set_const_value(over_literal, r.value);
            // The constant is the left operand for cob and the right one for boc, so the reference
            // takes its operands in the same order.
            expect_same(over_literal->evaluate(), generic_value(op_add, s == shape::cob ? r.value : x,
                                                                s == shape::cob ? x : r.value),
                        context + " evaluation");
        }
    }
}

TEST(BinaryShapeNodes, ReleaseBranchHandsTheBranchOverButKeepsUsingIt)
{
    for (shape s : {shape::cob, shape::boc}) {
        const const_branch_access a = access_of(s);
        node* b = lit(3);
        node* n = make_const_branch(s, op_sub, real(10), b);
        // Ownership moves to the caller, but the node keeps its pointer. It can still be evaluated
        // as long as the caller keeps the branch alive.
        EXPECT_EQ(a.release_branch(n), b) << name_of(s);
        std::vector<node**> owned;
        n->collect_owned_branches(owned);
        EXPECT_TRUE(owned.empty()) << name_of(s);
        EXPECT_EQ(n->child(0), b) << name_of(s);
        // cob computes 10 - 3 = 7, and boc computes 3 - 10 = -7.
        EXPECT_EQ(n->evaluate(), s == shape::cob ? 7 : -7) << name_of(s);
        EXPECT_EQ(a.const_value(n), 10) << name_of(s);

        // Rebuilt around the same branch with a folded constant, as
        // k - (c - x) becomes (k - c) + x; the old node goes alone.
        node* rebuilt = make_const_branch(s, op_add, real(5) - a.const_value(n), b);
        // Frees only the old node, since it gave up the branch earlier. Had it still owned b, the
        // rebuilt node would be left with a dangling child.
        release_node(n);
        EXPECT_EQ(n, nullptr);
        EXPECT_EQ(rebuilt->child(0), b) << name_of(s);
        EXPECT_EQ(rebuilt->evaluate(), -2) << name_of(s);
        release_node(rebuilt);
    }
}

// Throws the break signal from inside a branch.
class signal_node final : public node {
public:
    real evaluate() override { throw break_exception<real>{real(9)}; }
};

TEST(BinaryShapeNodes, SignalsFromABranchPassThrough)
{
    variable v(real(1));
    for (shape s : one_branch_shapes) {
        owned_tree t(make_over(s, v.value, create_node<signal_node>()));
        // The exception must leave evaluate with its type unchanged, so the node may not catch or
        // convert it.
        EXPECT_THROW(t.evaluate(), break_exception<real>) << name_of(s);
    }
    int right_runs = 0;
    owned_tree t(create_binary_ext_node(op_add, create_node<signal_node>(), probe(real(1), right_runs)));
    EXPECT_THROW(t.evaluate(), break_exception<real>);
    // The left branch throws first, so the right one must not have started; this follows from the
    // left-to-right order tested above.
    EXPECT_EQ(right_runs, 0);
}

} // namespace
} // namespace ormeca::details::testing
