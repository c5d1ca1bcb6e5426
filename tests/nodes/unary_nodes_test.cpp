/*
 * Checks the nodes that apply one function to a variable or a branch, and the node that joins two
 * such functions of variables with an operator. Expected values come from the generic nodes
 * evaluated over equal operands, and must agree in both value and precision. A table of codes
 * written here and another made from the function list say which class and kind each code must
 * give. The remaining tests cover ownership, depth, refused codes and the order of calls.
 */
#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/arithmetic/unary_nodes.hpp"
#include "ormeca/nodes/arithmetic/unary_nodes_classes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details::testing {
namespace {

// The 40 functions by node kind, written out independently of the .def list:
// entry i is the operator code of the function whose nodes report 58 + i.
const int codes_by_kind[] = {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54,
                             58, 59, 60, 57, 63, 64, 65, 61, 62, 70, 71, 72, 73, 75, 69, 76, 77, 78, 79, 80};

// The classes each code must map to, from the .def list.
struct unary_classes {
    operator_code code;
    // The function itself, used where a test needs a plain pointer to hand to the node of two
    // functions.
    real (*apply)(const real&);
    // These two ask whether a node has exactly the class expected for this code, over a variable
    // and over a branch.
    bool (*is_var_class)(node*);
    bool (*is_branch_class)(node*);
};

// Turns each entry of the function list into one table row. The entry for sqrt, say, gives
// op_sqrt, the address of sqrt_op's apply and the two class checks; expr isn't needed, as the
// function is reached by its name.
#define ORMECA_UNARY_OP(name, expr)                                                     \
    {op_##name, &name##_op<real>::apply, &is_a<unary_variable_node<real, name##_op<real>>>, \
     &is_a<unary_branch_node<real, name##_op<real>>>},
const unary_classes class_table[] = {
#include "ormeca/numeric/unary_functions.def"
};
#undef ORMECA_UNARY_OP

// Gives null for a code that isn't in the list, so a caller looping over other tables has to check
// before using the row.
const unary_classes* classes_of(int code)
{
    for (const unary_classes& c : class_table)
        if (c.code == code)
            return &c;
    return nullptr;
}

struct unary_case {
    operator_code code;
    node_kind kind;
};

std::vector<unary_case> unary_cases()
{
    std::vector<unary_case> cases;
    // The position alone gives the kind: code 34 at index 0 belongs to 58, code 57 at index 23 to
    // 81. Reordering the codes would change the expected kinds.
    for (std::size_t i = 0; i < std::size(codes_by_kind); ++i)
        cases.push_back({static_cast<operator_code>(codes_by_kind[i]), static_cast<node_kind>(58 + i)});
    return cases;
}

// The sign is applied to a real because an integer has no negative zero: real(-0, p) would be
// plain zero.
real minus_zero(mpfr_prec_t p) { return -real(0, p); }

// Special values, integers and non-integers at precisions below, at and
// above the test default of 1024 bits; the fractions stay inside the domains
// of the inverse functions.
std::vector<real> operand_table()
{
    return {numeric::quiet_nan(), infinity(),           -infinity(),          real(0, 80),
            minus_zero(80),       real(3, 64),          value_of("-2", 200),  real(1, 1024),
            value_of("0.5", 100), value_of("-0.75", 300), value_of("2.5", 53), value_of("-1.5", 2048),
            value_of("1e-300", 64), value_of("7.25", 1024)};
}

void expect_same(const real& actual, const real& expected, const std::string& context)
{
    // NaN operands give NaN results, which == would never call equal, hence the separate
    // comparison. Precision is checked on its own, since the same number can be held in different
    // numbers of bits.
    EXPECT_TRUE(same_value(actual, expected)) << context << ": " << describe(actual) << " vs " << describe(expected);
    EXPECT_EQ(actual.getPrecision(), expected.getPrecision()) << context;
}

std::string context_of(const unary_case& c, const real& x)
{
    return "code " + std::to_string(c.code) + " of " + describe(x);
}

// The generic node over the same operand is the reference for every value.
real generic_value(operator_code code, node* operand)
{
    // The node lives on the stack and leaves its operand alone when it goes, so the caller still
    // has to free that operand or keep it in a variable.
    unary_node<real> generic(code, operand);
    return generic.evaluate();
}

TEST(UnaryNodes, VariableNodesReportTheirFunctionAndMatchTheGenericNode)
{
    for (const unary_case& c : unary_cases()) {
        const unary_classes* classes = classes_of(c.code);
        ASSERT_NE(classes, nullptr) << c.code;
        // Every function meets every operand, 40 times 14 pairs, including values outside a
        // function's domain, where only agreement with the generic node counts.
        for (const real& operand : operand_table()) {
            const std::string context = context_of(c, operand);
            variable x(operand);
            owned_tree t(create_unary_variable_node(c.code, x.value));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(classes->is_var_class(t.root)) << context;
            expect_leaf(t.root, c.kind, context);

            auto* uv = dynamic_cast<uv_base_node<real>*>(t.root);
            ASSERT_NE(uv, nullptr) << context;
            EXPECT_EQ(uv->op_code(), c.code) << context;
            // The node must refer to the variable itself; a copy would give the same value here
            // but miss later assignments.
            EXPECT_EQ(&uv->var_ref(), &x.value) << context;

            expect_same(t.evaluate(), generic_value(c.code, x.node), context);
            expect_same(x.value, operand, context + " (variable kept)");
        }
    }
}

TEST(UnaryNodes, BranchNodesReportTheirFunctionAndMatchTheGenericNode)
{
    for (const unary_case& c : unary_cases()) {
        const unary_classes* classes = classes_of(c.code);
        ASSERT_NE(classes, nullptr) << c.code;
        for (const real& operand : operand_table()) {
            const std::string context = context_of(c, operand);
            // The node takes this operand over and the tree frees both, so it isn't released here.
            node* operand_node = lit(operand);
            owned_tree t(create_unary_branch_node(c.code, operand_node));
            ASSERT_NE(t.root, nullptr) << context;
            EXPECT_TRUE(classes->is_branch_class(t.root)) << context;
            // A branch node must not pass for a variable node, or code that casts to that base
            // would ask it for a variable it doesn't have.
            EXPECT_EQ(dynamic_cast<uv_base_node<real>*>(t.root), nullptr) << context;
            EXPECT_EQ(t.root->node_type(), c.kind) << context;
            // The single operand is returned for every index tried, not only for 0.
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(t.root->child(i), operand_node) << context;
            EXPECT_TRUE(t.root->is_valid()) << context;
            // The depth is already set when the node is handed out: 1 for the literal and 1 for
            // the function.
            EXPECT_TRUE(t.root->depth_set) << context;
            EXPECT_EQ(t.root->depth, 2u) << context;
            std::vector<node**> owned;
            t.root->collect_owned_branches(owned);
            ASSERT_EQ(owned.size(), 1u) << context;
            // The entries point to the slot that holds the operand, not to the operand, so one
            // more step is needed to reach it.
            EXPECT_EQ(*owned[0], operand_node) << context;

            // A second literal of equal value serves the generic node, with its own tree to free
            // it.
            owned_tree reference(lit(operand));
            expect_same(t.evaluate(), generic_value(c.code, reference.root), context);
        }
    }
}

TEST(UnaryNodes, CodesWithoutAFunctionOfOneValueGiveNoNode)
{
    std::vector<int> codes = {INT_MIN, -1, 1000, 1047, 2000, INT_MAX};
    // Adds the 61 codes from 0 to 100 that have no entry in the table to the extreme and distant
    // ones above.
    for (int code = 0; code <= 100; ++code)
        if (std::find(std::begin(codes_by_kind), std::end(codes_by_kind), code) == std::end(codes_by_kind))
            codes.push_back(code);

    variable x(real(2));
    node* branch = lit(2);
    for (int code : codes) {
        const operator_code op = static_cast<operator_code>(code);
        EXPECT_EQ(create_unary_variable_node(op, x.value), nullptr) << code;
        EXPECT_EQ(create_unary_branch_node(op, branch), nullptr) << code;
    }
    // The refused branch is still the caller's.
    EXPECT_EQ(branch->evaluate(), 2);
    release_node(branch);
}

TEST(UnaryNodes, VariableNodesSeeEachAssignment)
{
    variable x(real(4)), y(real(9));
    owned_tree root(create_unary_variable_node(op_sqrt, x.value));
    // Computes sqrt(x) + (-y): 2 - 9 is -7 at first, and 4 - 1 is 3 after both variables change.
    owned_tree pair(create_uvouv_node(x.value, y.value, &sqrt_op<real>::apply, &neg_op<real>::apply,
                                      &add_op<real>::apply));
    EXPECT_EQ(root.evaluate(), 2);
    EXPECT_EQ(pair.evaluate(), -7);

    x.value = 16;
    y.value = 1;
    EXPECT_EQ(root.evaluate(), 4);
    EXPECT_EQ(pair.evaluate(), 3);

    // A new precision of the variable reaches the function too.
    x.value = value_of("2", 3000);
    // Kept as a value so that its precision and its digits are checked on the same result.
    const real r = root.evaluate();
    EXPECT_EQ(r.getPrecision(), 3000);
    expect_same(r, sqrt_op<real>::apply(x.value), "after reassignment");
}

// Reports a fixed node kind, so it can stand for a string variable.
class kind_node final : public node {
public:
    // Only the reported kind matters to the node built over it; the value 5 is arbitrary.
    explicit kind_node(node_kind kind) : kind_(kind) {}
    real evaluate() override { return real(5); }
    node_kind node_type() const override { return kind_; }

private:
    node_kind kind_;
};

TEST(UnaryNodes, BranchNodesOwnAllButVariableAndStringVariableOperands)
{
    // A variable operand: read, not owned, and alive after the tree is gone.
    variable x(real(-3));
    // Ownership is decided by the operand's kind. The variable frees its own node, so releasing
    // this one must leave x readable.
    node* over_var = create_unary_branch_node(op_abs, x.node);
    std::vector<node**> owned;
    over_var->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(over_var->evaluate(), 3);
    EXPECT_EQ(over_var->compute_depth(), 2u);
    release_node(over_var);
    EXPECT_EQ(x.node->evaluate(), -3);

    // This operand is on the stack, so a parent that took it over would try to free memory that
    // was never allocated.
    kind_node stringvar(nk_stringvar);
    node* over_string = create_unary_branch_node(op_neg, &stringvar);
    over_string->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty());
    release_node(over_string);
    EXPECT_EQ(stringvar.node_type(), nk_stringvar);

    // Without an operand the node is invalid, depth 1, and owns nothing.
    owned_tree missing(create_unary_branch_node(op_sin, nullptr));
    EXPECT_FALSE(missing.root->is_valid());
    EXPECT_EQ(missing.root->compute_depth(), 1u);
    EXPECT_EQ(missing.root->child(0), nullptr);
    missing.root->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty());

    // The operand's own validity is not asked again: it was checked when it
    // was built.
    owned_tree over_invalid(create_unary_branch_node(op_cos, create_unary_branch_node(op_sin, nullptr)));
    EXPECT_TRUE(over_invalid.root->is_valid());

    // Depth counts every level once and is cached; the operand runs at every evaluation.
    int runs = 0;
    // Computes -floor(|-2.5|): 2.5, then 2, then -2. The depth is 4, one for the probe and one for
    // each function.
    owned_tree nested(create_unary_branch_node(
        op_neg, create_unary_branch_node(op_floor, create_unary_branch_node(op_abs, probe(real(-2.5), runs)))));
    EXPECT_EQ(nested.root->compute_depth(), 4u);
    // A false depth shows that the cached value is returned; counting again would give 4.
    nested.root->depth = 9;
    EXPECT_EQ(nested.root->compute_depth(), 9u);
    EXPECT_EQ(nested.evaluate(), -2);
    EXPECT_EQ(nested.evaluate(), -2);
    // Two evaluations make two runs, so asking for the depth didn't run the operand.
    EXPECT_EQ(runs, 2);
}

// Shared by the three functions below because the node takes plain function pointers, which can't
// carry a log of their own. A test has to clear it before evaluating.
std::vector<int> call_log;
real logged_left(const real& x)
{
    // Each function logs its own number, 0 for left, 1 for right and 2 for the operator. The first
    // two return their argument unchanged, so the result depends on the operator alone.
    call_log.push_back(0);
    return x;
}
real logged_right(const real& x)
{
    call_log.push_back(1);
    return x;
}
real logged_binary(const real& x, const real& y)
{
    call_log.push_back(2);
    return x - y;
}

struct uvouv_case {
    // The codes select the two functions for the node under test and build the generic reference;
    // binary has to be the function that belongs to f.
    operator_code u0, u1, f;
    real (*binary)(const real&, const real&);
};

TEST(UnaryNodes, UvouvAppliesBothFunctionsToTheVariablesThenTheOperator)
{
    const uvouv_case cases[] = {
        {op_sin, op_cos, op_add, &add_op<real>::apply},    {op_neg, op_neg, op_mod, &mod_op<real>::apply},
        {op_sqrt, op_abs, op_pow, &pow_op<real>::apply},   {op_notl, op_sgn, op_and, &and_op<real>::apply},
        {op_exp, op_trunc, op_lt, &lt_op<real>::apply},    {op_r2d, op_frac, op_div, &div_op<real>::apply},
        {op_neg, op_pos, op_sub, &sub_op<real>::apply},    {op_ncdf, op_erfc, op_xnor, &xnor_op<real>::apply},
    };
    const std::vector<real> operands = operand_table();
    for (const uvouv_case& c : cases) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const real& a = operands[i];
            // 5 shares no factor with the 14 operands, so each one comes up exactly once on the
            // right as well. Index 0 meets 3, 1 meets 8, 2 meets 13 and 3 wraps round to 4; no
            // operand meets itself.
            const real& b = operands[(i * 5 + 3) % operands.size()];
            const std::string context = "(" + std::to_string(c.u0) + ", " + std::to_string(c.u1) + ", " +
                                        std::to_string(c.f) + ") of " + describe(a) + ", " + describe(b);
            variable x(a), y(b);
            // The row is used without a null check, so each u0 and u1 in the cases must be in the
            // function list.
            real (*const u0)(const real&) = classes_of(c.u0)->apply;
            real (*const u1)(const real&) = classes_of(c.u1)->apply;
            owned_tree t(create_uvouv_node(x.value, y.value, u0, u1, c.binary));
            ASSERT_NE(t.root, nullptr) << context;
            expect_leaf(t.root, nk_uvouv, context);

            auto* pair = dynamic_cast<uvouv_node<real>*>(t.root);
            ASSERT_NE(pair, nullptr) << context;
            EXPECT_EQ(&pair->left_var(), &x.value) << context;
            EXPECT_EQ(&pair->right_var(), &y.value) << context;
            EXPECT_EQ(pair->left_op(), u0) << context;
            EXPECT_EQ(pair->right_op(), u1) << context;
            EXPECT_EQ(pair->binary_op(), c.binary) << context;

            // The reference is on the stack but its two operands are not. They are collected and
            // released by hand below, while x and y keep their own nodes.
            binary_node<real> generic(c.f, create_node<unary_node<real>>(c.u0, x.node),
                                      create_node<unary_node<real>>(c.u1, y.node));
            expect_same(t.evaluate(), generic.evaluate(), context);
            std::vector<node**> generic_parts;
            generic.collect_owned_branches(generic_parts);
            for (node** part : generic_parts)
                release_node(*part);
        }
    }
}

TEST(UnaryNodes, UvouvCallsTheLeftFunctionThenTheRightThenTheOperator)
{
    variable x(real(7)), y(real(3));
    owned_tree t(create_uvouv_node(x.value, y.value, &logged_left, &logged_right, &logged_binary));
    call_log.clear();
    // The order of arguments shows too: 7 - 3 is 4, while swapped operands would give -4.
    EXPECT_EQ(t.evaluate(), 4);
    EXPECT_EQ(call_log, (std::vector<int>{0, 1, 2}));
}

// The rewrites the generator makes of (-x) op (-y), with the generic binary
// node standing for the variable pair node.
struct negation_pair_case {
    operator_code op;
    real (*binary)(const real&, const real&);
    // The rewrites drop the two negations: (-x) + (-y) becomes -(x + y), which needs the result
    // negated, and (-x) - (-y) becomes y - x, which needs the operands swapped. In products and
    // quotients the signs cancel, so neither flag is set.
    bool negate_result;
    bool swap_operands;
    operator_code rewritten;
};

TEST(UnaryNodes, NegationPairsGiveTheValuesOfTheUvouvNode)
{
    const negation_pair_case cases[] = {
        {op_add, &add_op<real>::apply, true, false, op_add},
        {op_sub, &sub_op<real>::apply, false, true, op_sub},
        {op_mul, &mul_op<real>::apply, false, false, op_mul},
        {op_div, &div_op<real>::apply, false, false, op_div},
    };
    // Non-zero operands, never opposite: an exact zero sum would take opposite
    // signs in -(x + y) and (-x) + (-y).
    const real values[][2] = {
        {value_of("2.5", 64), value_of("0.75", 300)},
        {value_of("-7.125", 2048), real(3, 53)},
        {value_of("1e-300", 100), value_of("-1e300", 80)},
        {numeric::quiet_nan(), real(2)},
        {infinity(), value_of("-0.1", 1024)},
    };
    for (const negation_pair_case& c : cases) {
        for (const auto& pair : values) {
            const std::string context =
                "op " + std::to_string(c.op) + " of " + describe(pair[0]) + ", " + describe(pair[1]);
            variable x(pair[0]), y(pair[1]);
            owned_tree uvouv(
                create_uvouv_node(x.value, y.value, &neg_op<real>::apply, &neg_op<real>::apply, c.binary));
            // With x at 2.5 and y at 0.75, subtraction gives 0.75 - 2.5, or -1.75, the same as
            // -2.5 + 0.75.
            node* inner = c.swap_operands ? create_node<binary_node<real>>(c.rewritten, y.node, x.node)
                                          : create_node<binary_node<real>>(c.rewritten, x.node, y.node);
            // The negation takes the inner node over, so the tree has one root to free in either
            // case.
            owned_tree rewritten(c.negate_result ? create_unary_branch_node(op_neg, inner) : inner);
            expect_same(rewritten.evaluate(), uvouv.evaluate(), context);
        }
    }
}

TEST(UnaryNodes, ReleasingANegatedBranchLeavesItAlive)
{
    int runs = 0;
    node* operand = probe(real(4), runs);
    node* negation = create_unary_branch_node(op_neg, operand);
    // 75 is a node kind here, not an operator code: 58 plus index 17 of the code table.
    EXPECT_EQ(negation->node_type(), 75);
    // The operand passes back to the caller and the negation is left without one, so releasing the
    // negation can't free it.
    EXPECT_EQ(release_negated_branch(negation), operand);
    std::vector<node**> owned;
    negation->collect_owned_branches(owned);
    EXPECT_TRUE(owned.empty());
    release_node(negation);
    EXPECT_EQ(operand->evaluate(), 4);

    // Nothing else gives up its operand: not another function, not the
    // negation of a variable, not a node of another family.
    variable x(real(1));
    // The operand gets a new owner here, which frees it at the end of the test.
    owned_tree sine(create_unary_branch_node(op_sin, operand));
    owned_tree negated_variable(create_unary_variable_node(op_neg, x.value));
    owned_tree generic(create_node<unary_node<real>>(op_neg, lit(1)));
    EXPECT_EQ(release_negated_branch(sine.root), nullptr);
    EXPECT_EQ(release_negated_branch(negated_variable.root), nullptr);
    EXPECT_EQ(release_negated_branch(generic.root), nullptr);
    EXPECT_EQ(release_negated_branch(nullptr), nullptr);
    sine.root->collect_owned_branches(owned);
    // A refused call must leave the node as it was, so the sine still owns its operand. The list
    // was empty until now, which makes the count exact.
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(*owned[0], operand);
}

} // namespace
} // namespace ormeca::details::testing
