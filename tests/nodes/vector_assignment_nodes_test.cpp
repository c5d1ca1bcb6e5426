/*
 * Tests assignments whose target is a whole vector: vector to vector, scalar to vector, the
 * compound forms, swapping two vectors, and the initialisers that fill a new vector. Each test
 * builds a tree over vectors held by the test, evaluates it, and compares the elements afterwards,
 * often with their precision, since an assignment may replace an element's precision along with
 * its value. Results are read from the test's own vectors because the nodes write straight into
 * that memory.
 */
#include <gtest/gtest.h>

#include "nodes/vector_test_support.hpp"
#include "ormeca/nodes/vectors/conditional_vector_node.hpp"
#include "ormeca/nodes/vectors/vector_assignment_nodes.hpp"
#include "ormeca/nodes/vectors/vector_init_nodes.hpp"
#include "ormeca/nodes/vectors/vector_operation_nodes.hpp"

namespace ormeca::details::testing {
namespace {

// Each call makes a new node over the target's storage, so several trees can refer to one vector
// and each free only its own nodes.
node* assign(test_vector& target, node* source)
{
    return create_node<assignment_vecvec_node<real>>(op_assign, target.make_node(), source);
}

// With 5 and 3 elements only the first 3 are written, so elements 3 and 4 of the target keep 4 and
// 5. The value of the assignment is element 0 after the write, 7.
TEST(VectorAssignment, AVectorTakesTheShorterCountOfElementsWithTheirPrecision)
{
    test_vector a(counting(5)), b({real(7, 300), real(8, 300), real(9, 300)});
    owned_tree t(assign(a, b.make_node()));
    ASSERT_TRUE(t.root->is_valid());
    EXPECT_EQ(as_vector(t.root)->size(), 3u);
    EXPECT_EQ(t.evaluate(), 7);
    expect_same_elements(a.elements, {real(7, 300), real(8, 300), real(9, 300), real(4), real(5)}, "a");
    // Assigning a vector to itself must leave it as it is, including the tail beyond the three
    // elements copied before.
    owned_tree same(assign(a, a.make_node()));
    EXPECT_EQ(same.evaluate(), 7);
    EXPECT_EQ(a.elements[4], 5);
}

// A source that computes a new result can be told to write it directly into the target, which
// saves a copy. A source that is itself an assignment works in the storage of its own target, b,
// so sharing there would leave b unwritten or tied to a; it must be copied instead. The negation
// wraps such an assignment but computes into a block of its own, so it shares again.
TEST(VectorAssignment, OnlyASourceComputingIntoItsOwnBlockWritesIntoTheTarget)
{
    const struct {
        const char* name;
        bool shares;
    } cases[] = {{"a := b + c", true}, {"a := (b := c)", false}, {"a := (b += c)", false}, {"a := -(b := c)", true}};
    for (const auto& c : cases) {
        test_vector a(counting(3, 1024, 0)), b(counting(3)), v(counting(3, 1024, 10));
        const std::string name = c.name;
        node* source = nullptr;
        if (name == "a := b + c")
            source = create_vec_binop_vecvec_node(op_add, b.make_node(), v.make_node());
        else if (name == "a := (b := c)")
            source = assign(b, v.make_node());
        else if (name == "a := (b += c)")
            source = create_assignment_vecvec_op_node(op_addass, b.make_node(), v.make_node());
        else
            source = create_unary_vector_node(op_neg, assign(b, v.make_node()));
        owned_tree t(assign(a, source));
        ASSERT_TRUE(t.root->is_valid()) << c.name;
        // Asked before the first evaluation: the decision is already made when the tree is built.
        EXPECT_EQ(static_cast<assignment_vecvec_node<real>*>(t.root)->source_shares_store(), c.shares) << c.name;
        t.evaluate();
        std::vector<real> expected;
        // Expected values are read from b and v after the evaluation, because two of the sources
        // change b first. For the plain sum, b counts from 1 and v from 10, so element i is (1 +
        // i) + (10 + i) = 2i + 11.
        for (std::size_t i = 0; i < 3; ++i) {
            const real bi = b.elements[i], vi = v.elements[i];
            expected.push_back(name == "a := b + c" ? real(static_cast<long>(2 * i + 11)) : name == "a := -(b := c)" ? -vi : bi);
        }
        expect_same_elements(a.elements, expected, c.name);
    }
}

// The elements start at the default precision and end at 70 bits: a plain assignment replaces
// precision as well as value.
TEST(VectorAssignment, AScalarFillsEveryElementWithItsPrecision)
{
    test_vector v(counting(4));
    owned_tree t(create_node<assignment_vec_node<real>>(op_assign, v.make_node(), lit(real(2, 70))));
    EXPECT_EQ(t.evaluate(), 2);
    for (const real& e : v.elements) {
        EXPECT_EQ(e, 2);
        EXPECT_EQ(e.getPrecision(), 70);
    }
}

TEST(VectorAssignment, CompoundFormsAndTheirPrecisions)
{
    // With a vector source each element takes the larger precision; with a
    // scalar one "+=" keeps the element's own, "%=" the larger.
    test_vector v({real(1, 64), real(-7, 64)}), w({real(1, 128), real(3, 128)});
    // 1 + 1 = 2 and -7 + 3 = -4; the 64-bit elements grow to the 128 bits of the source.
    owned_tree add(create_assignment_vecvec_op_node(op_addass, v.make_node(), w.make_node()));
    ASSERT_TRUE(add.root->is_valid());
    EXPECT_EQ(add.evaluate(), 2);
    EXPECT_EQ(v.elements[0].getPrecision(), 128);
    EXPECT_EQ(v.elements[1], -4);

    test_vector u({real(1, 64), real(-7, 64)});
    // The scalar third carries the default precision, but the sum is rounded to the element's own
    // 64 bits, which makes it equal to 4/3 computed at 64 bits.
    owned_tree third(create_assignment_vec_op_node(op_addass, u.make_node(), lit(real(1) / real(3))));
    third.evaluate();
    EXPECT_EQ(u.elements[0].getPrecision(), 64);
    EXPECT_EQ(u.elements[0], real(4, 64) / real(3, 64));
    test_vector m({real(-7, 64), real(8, 64)});
    // The remainder keeps the sign of the dividend: -7 % 3 is -1, not 2.
    owned_tree mod(create_assignment_vec_op_node(op_modass, m.make_node(), lit(real(3, 200))));
    mod.evaluate();
    expect_same_elements(m.elements, {real(-1, 200), real(2, 200)}, "%= 3");
    // Runs on u as the addition above left it, about 4/3 and -6.67. Neither is zero, so dividing
    // by zero gives an infinity of either sign and not NaN.
    owned_tree div(create_assignment_vec_op_node(op_divass, u.make_node(), lit(0)));
    div.evaluate();
    EXPECT_TRUE(mpfr_inf_p(u.elements[0].mpfr_srcptr()));
    EXPECT_TRUE(mpfr_inf_p(u.elements[1].mpfr_srcptr()));
    EXPECT_TRUE(as_vector(div.root)->modifies_in_place());
}

TEST(VectorAssignment, AComputedSourceCountsItsOwnElements)
{
    // v += (c ? w : u): the three elements of w, not the five the
    // conditional's block holds.
    test_vector v(std::vector<real>(5, real(1))), w(std::vector<real>(3, real(10))), u(std::vector<real>(5, real(100)));
    // Changing this variable between evaluations switches the conditional to the other vector
    // without rebuilding the tree.
    variable c(real(1));
    node* choice = create_node<conditional_vector_node<real>>(c.node, w.make_node(), u.make_node());
    owned_tree t(create_assignment_vecvec_op_node(op_addass, v.make_node(), choice));
    ASSERT_TRUE(t.root->is_valid());
    // Only three elements grow, 1 + 10 = 11. Adding past them would bring in whatever the
    // conditional's larger block holds there.
    t.evaluate();
    expect_same_elements(v.elements, {real(11), real(11), real(11), real(1), real(1)}, "w added");
    EXPECT_EQ(as_vector(t.root)->size(), 3u);
    c.value = 0;
    t.evaluate();
    // Now u supplies five elements: the first three go from 11 to 111, the last two from 1 to 101.
    expect_same_elements(v.elements, {real(111), real(111), real(111), real(101), real(101)}, "u added");
}

// a holds 3 elements and b holds 5, so three pairs are exchanged and 7 and 8 stay in b. The
// returned value is the 1 that a[0] held before the swap, still with its 60 bits, so it has to be
// taken before the exchange or read from b[0] afterwards.
TEST(VectorSwap, ExchangesTheShorterCountAndYieldsTheFirstsFormerElementZero)
{
    test_vector a({real(1, 60), real(2), real(3)}), b(counting(5, 1024, 4));
    owned_tree t(create_node<swap_vecvec_node<real>>(a.make_node(), b.make_node()));
    ASSERT_TRUE(t.root->is_valid());
    const real value = t.evaluate();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(value.getPrecision(), 60);
    expect_same_elements(a.elements, counting(3, 1024, 4), "a");
    expect_same_elements(b.elements, {real(1, 60), real(2), real(3), real(7), real(8)}, "b");
}

// Covers a missing vector on either side of the two-vector nodes and a literal as the target of a
// scalar fill. These trees are only asked for validity and never evaluated, since they have no
// elements to work on.
TEST(VectorAssignment, NodesWithoutAVectorTargetAreInvalid)
{
    variable x;
    test_vector v(counting(2));
    owned_tree vecvec(create_node<assignment_vecvec_node<real>>(op_assign, x.node, v.make_node()));
    EXPECT_FALSE(vecvec.root->is_valid());
    owned_tree scalar_source(create_node<assignment_vecvec_node<real>>(op_assign, v.make_node(), lit(1)));
    EXPECT_FALSE(scalar_source.root->is_valid());
    owned_tree vec(create_node<assignment_vec_node<real>>(op_assign, lit(1), lit(2)));
    EXPECT_FALSE(vec.root->is_valid());
    owned_tree swap(create_node<swap_vecvec_node<real>>(v.make_node(), x.node));
    EXPECT_FALSE(swap.root->is_valid());
}

// The initialisers, over 5 elements of a local vector.
struct init_case {
    const char* name;
    std::vector<node*> list;
    // Gives every initialiser the same signature, so classes with different constructors and flags
    // fit in one table.
    node* (*make)(real*, std::size_t, const std::vector<node*>&);
    std::vector<real> expected;
};

template <typename Node>
node* make_init(real* base, std::size_t n, const std::vector<node*>& list)
{
    return create_node<Node>(base, n, list);
}

node* make_list(real* base, std::size_t n, const std::vector<node*>& list)
{
    // The last argument tells the two uses of this class apart: false takes the list element by
    // element and fills the rest with zero, true repeats one value over the whole vector.
    return create_node<vector_initialisation_node<real>>(base, n, list, false);
}

node* make_single(real* base, std::size_t n, const std::vector<node*>& list)
{
    return create_node<vector_initialisation_node<real>>(base, n, list, true);
}

// Evaluates every initialiser twice over storage with old contents. The second pass matters
// because a local vector is initialised again each time its declaration runs.
TEST(VectorInitialisation, EachFormFillsEveryElementOnEachEvaluation)
{
    variable x(real(2));
    const real tenth = real(1) / real(10);
    // The expected values are built by repeated addition, just as the sequence is. 0.1 is not
    // exact in binary, so 1 + 4 * 0.1 could round differently from four additions in a row.
    const real iota1 = real(1) + tenth, iota2 = iota1 + tenth;
    init_case cases[] = {
        {"none", {}, make_list, std::vector<real>(5, real(0))},
        {"{1, 2}", {lit(real(1, 60)), lit(2)}, make_list, {real(1, 60), real(2), real(0), real(0), real(0)}},
        {"[0]", {lit(0)}, make_init<vector_init_zero_value_node<real>>, std::vector<real>(5, real(0))},
        {"[3]", {lit(3)}, make_init<vector_init_single_constvalue_node<real>>, std::vector<real>(5, real(3))},
        {"[1 : 0.1]", {lit(1), lit(tenth)}, make_init<vector_init_iota_constconst_node<real>>,
         {real(1), iota1, iota2, iota2 + tenth, iota2 + tenth + tenth}},
        {"[0 : 1]", {lit(0), lit(1)}, make_init<vector_init_iota_constconst_node<real>>, counting(5, 1024, 0)},
        {"[x : 1]", {x.node, lit(1)}, make_init<vector_init_iota_nconstconst_node<real>>, counting(5, 1024, 2)},
        {"[1 : x]", {lit(1), x.node}, make_init<vector_init_iota_constnconst_node<real>>,
         {real(1), real(3), real(5), real(7), real(9)}},
        {"[x : x]", {x.node, x.node}, make_init<vector_init_iota_nconstnconst_node<real>>,
         {real(2), real(4), real(6), real(8), real(10)}},
        {"single 4", {lit(4)}, make_single, std::vector<real>(5, real(4))},
        {"single 0", {lit(0)}, make_single, std::vector<real>(5, real(0))},
    };
    for (auto& c : cases) {
        // The filler 9 at 40 bits appears in no expected row, so an element the node skipped is
        // noticed by value and by precision.
        std::vector<real> storage(5, real(9, 40));
        owned_tree t(c.make(storage.data(), storage.size(), c.list));
        ASSERT_TRUE(t.root->is_valid()) << c.name;
        EXPECT_EQ(t.root->node_type(), nk_vector_init) << c.name;
        for (int pass = 0; pass < 2; ++pass) {
            const real first = t.evaluate();
            expect_same_elements(storage, c.expected, c.name);
            EXPECT_EQ(first, c.expected[0]) << c.name;
            // Puts the filler back, so the second pass cannot succeed on what the first one left
            // behind. The size is unchanged, so the data pointer given to the node stays good.
            storage.assign(5, real(9, 40));
        }
    }
}

// An expression may give a different value each time, so it is run once per element, 3 times here,
// and not once for the whole vector.
TEST(VectorInitialisation, AValueThatIsNotAConstantRunsForEveryElement)
{
    int runs = 0;
    std::vector<real> storage(3);
    owned_tree t(create_node<vector_init_single_value_node<real>>(storage.data(), storage.size(),
                                                                  std::vector<node*>{probe(real(5), runs)}));
    ASSERT_TRUE(t.root->is_valid());
    t.evaluate();
    EXPECT_EQ(runs, 3);
}

// Each class takes only the list it was written for: a constant zero is refused by the nonzero
// constant class, a constant by the expression class, and a start and step in the wrong order of
// kinds by the mixed sequence class. NaN is accepted as a constant because it is not zero.
TEST(VectorInitialisation, EachClassChecksTheShapeOfItsList)
{
    variable x;
    // Only the address matters here; nothing in this test is evaluated.
    real storage[2];
    const struct {
        const char* name;
        node* made;
        bool valid;
    } cases[] = {
        {"[c] zero", make_init<vector_init_single_constvalue_node<real>>(storage, 2, {lit(0)}), false},
        {"[c] NaN", make_init<vector_init_single_constvalue_node<real>>(storage, 2, {nan_lit()}), true},
        {"[e] constant", make_init<vector_init_single_value_node<real>>(storage, 2, {lit(1)}), false},
        {"[e] variable", make_init<vector_init_single_value_node<real>>(storage, 2, {x.node}), true},
        {"iota of one", make_init<vector_init_iota_constconst_node<real>>(storage, 2, {lit(1)}), false},
        {"iota kinds swapped", make_init<vector_init_iota_constnconst_node<real>>(storage, 2, {x.node, lit(1)}), false},
        {"no storage", make_init<vector_init_zero_value_node<real>>(nullptr, 2, {}), false},
    };
    for (const auto& c : cases) {
        owned_tree t(c.made);
        EXPECT_EQ(t.root->is_valid(), c.valid) << c.name;
    }
}

} // namespace
} // namespace ormeca::details::testing
