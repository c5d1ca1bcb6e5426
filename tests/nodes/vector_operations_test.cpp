/*
 * Checks the element-wise vector nodes against plain loops over the scalar evaluators and pins
 * down which block of memory a node writes its results to. A test wraps arrays in test_vector,
 * passes their nodes to a creation function, lets an owned_tree hold the root, evaluates it and
 * reads the elements back. The block tests compare addresses instead: an operation may overwrite
 * the results of a computed operand, but a variable's elements change only when an assignment
 * targets them. Blocks are settled while the nodes are built, so several tests look at addresses
 * and sizes before the first evaluation.
 */
#include <gtest/gtest.h>

#include "nodes/vector_test_support.hpp"
#include "ormeca/nodes/vectors/conditional_vector_node.hpp"
#include "ormeca/nodes/vectors/vector_assignment_nodes.hpp"
#include "ormeca/nodes/vectors/vector_operation_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/unary_operators.hpp"

namespace ormeca::details::testing {
namespace {

// One element, then one short of sixteen, exactly sixteen and one over, and 33 for two full groups
// plus a leftover. The size 1 must appear exactly once, because the unary test counts functions by
// it, and 0 must not appear, because that test reads expected[0].
const std::size_t sizes[] = {1, 15, 16, 17, 33};

// Values of both signs, a zero, fractions, elements of 53 and 200 bits in
// turn: each element's precision must decide its result's.
std::vector<real> mixed(std::size_t n, long shift, bool uniform)
{
    std::vector<real> v;
    for (std::size_t i = 0; i < n; ++i) {
        const mpfr_prec_t p = uniform ? 1024 : (i % 2 ? 200 : 53);
        const long k = static_cast<long>(i) + shift;
        // With shift 0, element 1 is (1 - 8) / 7 + 0.25 = -0.75 and element 15 is 7 / 7 + 0 = 1. A
        // shift of 3 starts the same sequence three places later, so two operands built with
        // shifts 0 and 3 differ at every index.
        v.push_back(real(k - 8, p) / real(7, p) + (k % 5 == 0 ? real(0) : real(0.25, p)));
    }
    return v;
}

TEST(UnaryVectorNodes, EveryFunctionMatchesAPlainLoopAtEveryBatchBoundary)
{
    int functions = 0;
    // Walks the raw enumerator values, so it reaches just the codes declared between these two.
    // Codes in that range that have no unary node are passed over through the null result below.
    for (int code = op_abs; code <= op_trunc; ++code) {
        for (std::size_t n : sizes) {
            test_vector v(mixed(n, 0, false));
            node* operand = v.make_node();
            node* made = create_unary_vector_node(static_cast<operator_code>(code), operand);
            if (!made) {
                // A code without a function of one value: the operand stays the caller's.
                owned_tree unused(operand);
                break;
            }
            owned_tree t(made);
            // Adds one per code, at the single size of 1, rather than one per size.
            functions += n == 1;
            ASSERT_TRUE(t.root->is_valid());
            EXPECT_EQ(t.root->node_type(), nk_unary_vector);
            const real value = t.evaluate();
            std::vector<real> expected;
            for (const real& x : v.elements)
                expected.push_back(evaluate_unary_by_code(static_cast<operator_code>(code), x));
            const std::string context = operator_symbol(static_cast<operator_code>(code)) + " n=" + std::to_string(n);
            expect_same_elements(result_elements(t.root), expected, context);
            // Evaluating a vector node returns the first element of its result.
            EXPECT_TRUE(same_value(value, expected[0])) << context;
            // The variable itself is only read.
            expect_same_elements(v.elements, mixed(n, 0, false), context + " operand");
        }
    }
    // A code whose creation returns null is skipped silently above, so this total is what catches
    // a function that has lost its node. It has to change when a unary function is added to or
    // removed from the range.
    EXPECT_EQ(functions, 40);
}

using binary_creator = node* (*)(operator_code, node*, node*);

// One operand layout of a binary node: how to create it, the kind it must report and which sides
// are vectors. A side that is not a vector receives the scalar s.
struct binary_shape {
    const char* name;
    binary_creator create;
    node_kind kind;
    bool vector_left, vector_right;
};

// The valvec layout reports the same node kind as vecval, so the kind alone does not tell which
// side holds the scalar.
const binary_shape shapes[] = {
    {"vecvec", create_vec_binop_vecvec_node, nk_vec_binop_vecvec, true, true},
    {"vecval", create_vec_binop_vecval_node, nk_vec_binop_vecval, true, false},
    {"valvec", create_vec_binop_valvec_node, nk_vec_binop_vecval, false, true},
};

// Listed by hand, so a new binary operator is not covered here until it is added.
const operator_code binary_codes[] = {op_add, op_sub, op_mul, op_div, op_mod, op_pow, op_lt, op_lte, op_eq, op_equal,
                                      op_ne, op_gte, op_gt, op_and, op_nand, op_or, op_nor, op_xor, op_xnor};

TEST(BinaryVectorNodes, EveryOperatorMatchesAPlainLoopInEveryShape)
{
    // Uniform 1024-bit operands compute straight into the elements of the
    // node's own block; mixed ones go through a temporary each.
    for (bool uniform : {true, false}) {
        // The value is 0.75 both times. In the mixed run its 300 bits match neither the 53 nor the
        // 200 of the elements, so a precision taken from the wrong operand shows up.
        const real s = uniform ? real(3) / real(4) : real(3, 300) / real(4, 300);
        for (const binary_shape& shape : shapes) {
            for (operator_code code : binary_codes) {
                for (std::size_t n : sizes) {
                    // The right vector is two elements longer, which makes the vecvec layout prove
                    // that it stops at the shorter operand.
                    test_vector a(mixed(n, 0, uniform)), b(mixed(n + 2, 3, uniform));
                    node* left = shape.vector_left ? a.make_node() : lit(s);
                    node* right = shape.vector_right ? b.make_node() : lit(s);
                    node* made = shape.create(code, left, right);
                    const std::string context = std::string(shape.name) + " " + operator_symbol(code) +
                                                (uniform ? " uniform" : " mixed") + " n=" + std::to_string(n);
                    if (!made) {
                        // A scalar raised to a vector has no node.
                        EXPECT_TRUE(code == op_pow && !shape.vector_left) << context;
                        // A null result means the operands were not taken over, so both need an
                        // owner here or they would leak.
                        owned_tree l(left), r(right);
                        continue;
                    }
                    owned_tree t(made);
                    ASSERT_TRUE(t.root->is_valid()) << context;
                    EXPECT_EQ(t.root->node_type(), shape.kind) << context;
                    t.evaluate();
                    std::vector<real> expected;
                    // With n = 15, vecvec and vecval give 15 results, while valvec follows the
                    // right vector and gives 17.
                    const std::size_t count = shape.vector_left ? n : n + 2;
                    for (std::size_t i = 0; i < count; ++i)
                        expected.push_back(evaluate_binary_by_code(code, shape.vector_left ? a.elements[i] : s,
                                                                   shape.vector_right ? b.elements[i] : s));
                    expect_same_elements(result_elements(t.root), expected, context);
                }
            }
        }
    }
}

TEST(BinaryVectorNodes, ComparisonResultsTakeTheDefaultPrecisionOfTheEvaluation)
{
    test_vector v({real(1, 53), real(2, 300)});
    // Built before the precision changes, so the 80 bits checked below can only come from the
    // evaluation. None of the operands has 80 bits either: they carry 53, 300 and 64.
    owned_tree t(create_vec_binop_vecval_node(op_lt, v.make_node(), lit(real(2, 64))));
    {
        const default_precision at_80(80);
        t.evaluate();
    }
    const std::vector<real> r = result_elements(t.root);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[0].getPrecision(), 80);
    EXPECT_EQ(r[1].getPrecision(), 80);
}

TEST(BinaryVectorNodes, APowerKeepsItsBasesPrecision)
{
    test_vector v({real(3, 53), real(3, 200)});
    // The exponent has more bits than either base, so a result that took the larger precision
    // would fail the checks below.
    owned_tree t(create_vec_binop_vecval_node(op_pow, v.make_node(), lit(real(0.5, 400))));
    t.evaluate();
    const std::vector<real> r = result_elements(t.root);
    EXPECT_EQ(r[0].getPrecision(), 53);
    EXPECT_EQ(r[1].getPrecision(), 200);
    // Raising to 0.5 and taking the square root are both rounded correctly to 200 bits, so they
    // agree exactly.
    EXPECT_EQ(r[1], mpfr::sqrt(real(3, 200)));
}

// The block an operation writes, as its result store holds it.
const real* block_of(node* n) { return as_vector(n)->result_store().data(); }

TEST(VectorBlocks, APlainVariableOrAnAssignmentNeverLendsItsElements)
{
    test_vector v(counting(3)), w(counting(3, 1024, 10));
    owned_tree over_variables(create_vec_binop_vecvec_node(op_add, v.make_node(), w.make_node()));
    over_variables.evaluate();
    EXPECT_NE(block_of(over_variables.root), v.elements.data());
    EXPECT_NE(block_of(over_variables.root), w.elements.data());
    expect_same_elements(v.elements, counting(3), "v untouched");

    // abs(v := w): the results go to a block of the node's own, not into v.
    node* assignment = create_node<assignment_vecvec_node<real>>(op_assign, v.make_node(), w.make_node());
    owned_tree over_assignment(create_unary_vector_node(op_neg, assignment));
    // The assignment runs first and copies 10, 11, 12 into v; the negation then returns its own
    // first element, -10.
    EXPECT_EQ(over_assignment.evaluate(), -10);
    EXPECT_NE(block_of(over_assignment.root), v.elements.data());
    expect_same_elements(v.elements, counting(3, 1024, 10), "v took w");
}

TEST(VectorBlocks, TheComputedOperandOfSmallerDeclaredSizeLendsTheLeftOneOnATie)
{
    // Only the operand of smaller declared size is considered, the left one on a tie if it is
    // computed. In {4, 6, -1, false, true} the right side is computed but longer, and the left is
    // a plain variable, so nobody lends.
    const struct {
        std::size_t left, right;
        int lender; // 0 left, 1 right, -1 a block of the node's own
        bool left_computed, right_computed;
    } cases[] = {
        {4, 4, 0, true, true}, {6, 4, 1, true, true}, {4, 6, 0, true, true},
        {4, 4, 1, false, true}, {4, 6, -1, false, true}, {4, 4, 0, true, false},
    };
    for (const auto& c : cases) {
        test_vector a(counting(c.left)), b(counting(c.right, 1024, 10));
        node* left = c.left_computed ? create_unary_vector_node(op_neg, a.make_node()) : a.make_node();
        node* right = c.right_computed ? create_unary_vector_node(op_neg, b.make_node()) : b.make_node();
        // Taken before the sum is built, so the comparison is with the block the operand had on
        // its own.
        const real* left_block = c.left_computed ? block_of(left) : nullptr;
        const real* right_block = c.right_computed ? block_of(right) : nullptr;
        owned_tree t(create_vec_binop_vecvec_node(op_add, left, right));
        const std::string context = std::to_string(c.left) + "/" + std::to_string(c.right);
        if (c.lender == 0)
            EXPECT_EQ(block_of(t.root), left_block) << context;
        else if (c.lender == 1)
            EXPECT_EQ(block_of(t.root), right_block) << context;
        else
            EXPECT_TRUE(block_of(t.root) != left_block && block_of(t.root) != right_block) << context;
        const std::size_t n = std::min(c.left, c.right);
        EXPECT_EQ(as_vector(t.root)->size(), n) << context;
        // First elements are 1 and 10, negated where computed: two computed sides give -11, a
        // computed right side alone gives 1 - 10 = -9.
        EXPECT_EQ(t.evaluate(), (c.left_computed ? -1 : 1) + (c.right_computed ? -10 : 10)) << context;
    }
}

TEST(VectorBlocks, AChainComputesInOneBuffer)
{
    // (v + 1) * 2: the product overwrites the sum's results in place.
    test_vector v(counting(17));
    node* sum = create_vec_binop_vecval_node(op_add, v.make_node(), lit(1));
    owned_tree t(create_vec_binop_vecval_node(op_mul, sum, lit(2)));
    // Sharing is already in place before anything is evaluated.
    EXPECT_EQ(block_of(t.root), block_of(sum));
    EXPECT_EQ(t.evaluate(), 4);
    std::vector<real> expected;
    for (int i = 1; i <= 17; ++i)
        expected.push_back(real((i + 1) * 2));
    // Reading through the sum now shows the products, from (1 + 1) * 2 = 4 up to (17 + 1) * 2 =
    // 36; its own results are gone.
    expect_same_elements(result_elements(sum), expected, "sum's view");
    expect_same_elements(v.elements, counting(17), "v untouched");
}

TEST(VectorBlocks, ABlockRepointedAtAShorterTargetIsFilledAndNoMore)
{
    // a := b + c with two elements in a and four in b and c: the sum writes
    // straight into a, two elements only.
    test_vector a(counting(2, 1024, 0)), b(counting(4)), c(counting(4, 1024, 10));
    node* sum = create_vec_binop_vecvec_node(op_add, b.make_node(), c.make_node());
    owned_tree t(create_node<assignment_vecvec_node<real>>(op_assign, a.make_node(), sum));
    ASSERT_TRUE(t.root->is_valid());
    EXPECT_TRUE(static_cast<assignment_vecvec_node<real>*>(t.root)->source_shares_store());
    EXPECT_EQ(block_of(sum), a.elements.data());
    // Creating the assignment has already cut the sum from four elements to two. Without that it
    // would write past the end of a.
    EXPECT_EQ(as_vector(sum)->size(), 2u);
    EXPECT_EQ(t.evaluate(), 11);
    expect_same_elements(a.elements, {real(11), real(13)}, "a");
}

TEST(VectorBlocks, CountsFollowAConditionalOfThreeOrFiveElements)
{
    test_vector v(counting(3)), w(counting(5, 1024, 10));
    variable c(real(1));
    node* choice = create_node<conditional_vector_node<real>>(c.node, v.make_node(), w.make_node());
    ASSERT_TRUE(choice->is_valid());
    EXPECT_EQ(as_vector(choice)->base_size(), 3u);
    // The negation works in place on the conditional's block. Each evaluation copies the chosen
    // branch there again first, so repeated passes do not negate twice and v and w stay as they
    // are.
    owned_tree t(create_unary_vector_node(op_neg, choice));
    EXPECT_EQ(block_of(t.root), block_of(choice));
    t.evaluate();
    expect_same_elements(result_elements(t.root), {real(-1), real(-2), real(-3)}, "three");
    c.value = 0;
    t.evaluate();
    expect_same_elements(result_elements(t.root), {real(-10), real(-11), real(-12), real(-13), real(-14)}, "five");
    c.value = 1;
    t.evaluate();
    // Elements 3 and 4 keep what the five-element pass left there.
    const real* block = block_of(t.root);
    EXPECT_EQ(as_vector(t.root)->size(), 3u);
    EXPECT_EQ(block[3], -13);
    EXPECT_EQ(block[4], -14);
}

TEST(VectorBlocks, SharedBlocksAreFreedOnceInEitherOrder)
{
    for (bool outer_first : {true, false}) {
        test_vector v(counting(5));
        node* leaf = v.make_node();
        node* inner = create_vec_binop_vecval_node(op_add, leaf, lit(1));
        node* outer = create_unary_vector_node(op_neg, inner);
        // Fetched while inner still exists, because the literal has to be deleted separately
        // afterwards.
        node* scalar = inner->child(1);
        outer->evaluate();
        // The nodes never delete their branches: each is deleted on its own.
        if (outer_first) {
            // Both nodes hold the same block, so it must survive the first deletion and be
            // released by the second, whichever node goes first.
            delete outer;
            delete inner;
        } else {
            delete inner;
            delete outer;
        }
        delete leaf;
        delete scalar;
    }
}

TEST(ConditionalVector, CopiesTheChosenBranchIntoABlockOfTheLongerSize)
{
    test_vector v({real(1, 60), real(2, 60), real(3, 60)}), w(counting(5, 1024, 10));
    variable c(numeric::quiet_nan());
    owned_tree t(create_node<conditional_vector_node<real>>(c.node, v.make_node(), w.make_node()));
    auto* vi = as_vector(t.root);
    EXPECT_EQ(vi->result_store().size(), 5u);
    // The store has room for the longer branch from the start, but the element count stays zero
    // until an evaluation has picked a branch.
    EXPECT_EQ(vi->size(), 0u);
    // A NaN condition is true.
    const real value = t.evaluate();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(vi->size(), 3u);
    const real* block = vi->result_store().data();
    EXPECT_EQ(block[0].getPrecision(), 60);
    // Only the three chosen elements were copied; the rest of the block still holds its initial
    // zeros.
    EXPECT_EQ(block[3], 0);
    c.value = 0;
    EXPECT_EQ(t.evaluate(), 10);
    EXPECT_EQ(vi->size(), 5u);
    // Depth: one more than the deepest branch, the vectors included.
    variable x;
    // Counts as v = 1, abs = 2, negation = 3, which makes the conditional above it 4.
    node* deep = create_unary_vector_node(op_neg, create_unary_vector_node(op_abs, v.make_node()));
    owned_tree u(create_node<conditional_vector_node<real>>(x.node, deep, w.make_node()));
    EXPECT_EQ(u.root->compute_depth(), 4u);
}

TEST(VectorOperations, OperandsThatAreNotVectorsMakeNoValidNode)
{
    variable x;
    for (const binary_shape& shape : shapes) {
        // Both operands are scalars, so each layout lacks a vector it needs. Creation still
        // returns a node here, unlike the null for an unsupported operator, and the tree then owns
        // it in its invalid state.
        owned_tree t(shape.create(op_add, lit(1), x.node));
        EXPECT_FALSE(t.root->is_valid()) << shape.name;
        EXPECT_EQ(as_vector(t.root)->result_vector_node(), nullptr) << shape.name;
    }
    owned_tree u(create_unary_vector_node(op_abs, lit(1)));
    EXPECT_FALSE(u.root->is_valid());
    test_vector v(counting(2));
    // One branch that is not a vector is enough to make the conditional invalid.
    owned_tree c(create_node<conditional_vector_node<real>>(x.node, v.make_node(), lit(1)));
    EXPECT_FALSE(c.root->is_valid());
}

} // namespace
} // namespace ormeca::details::testing
