/*
 * Tests the nodes that read and write one vector element. A table describes eight classes by three
 * properties: index expression or constant index, fixed or resizable vector, with or without a
 * bounds-check hook. Most tests loop over that table and pick their expectation from the flags.
 * The remaining tests cover assignments and swaps through an element, constant index texts, depth,
 * and the vector, size and temporary vector helpers. Elements usually count up from 10, so a value
 * shows at once which element was read.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "nodes/vector_test_support.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/vectors/vector_element_assignment.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"

namespace ormeca::details::testing {
namespace {

// Records every context it is handed; answers as told, after moving the
// access to the requested element when one is given, and the context's
// bounds by the shifts given. Offsets count elements from element 0; the
// addresses are formed without pointer arithmetic, as most lie outside.
class recording_hook final : public vector_access_check_hook<real> {
public:
    // Plays a user's hook that can decline, repair the access, or tamper with the bounds,
    // depending on the fields set by the test.
    bool handle_access_violation(vector_access_context<real>& context) override
    {
        // Stored before anything is changed, so seen holds the context as the node handed it over.
        seen.push_back(context);
        // The base is copied here, so the offsets still count from the original element 0 after
        // begin is overwritten below.
        const auto at = [base = context.begin](long offset) {
            return reinterpret_cast<real*>(reinterpret_cast<std::intptr_t>(base) +
                                           offset * static_cast<long>(sizeof(real)));
        };
        if (redirect != no_redirect)
            context.access = at(redirect);
        // The end must be moved before begin: its offset is measured from the original begin. With
        // 5 elements and end_shift 95 the new end is at offset 100.
        context.end = at(context.end - context.begin + end_shift);
        context.begin = at(begin_shift);
        return answer;
    }

    // Far from every offset the tests use, so small negative ones such as -1 and -3 remain usable
    // as real redirects.
    static constexpr long no_redirect = -1000000;
    // Declining is the default, and a node whose hook declines falls back to element 0.
    bool answer = false;
    long redirect = no_redirect;
    long begin_shift = 0;
    long end_shift = 0;
    std::vector<vector_access_context<real>> seen;
};

// One element class, built over a vector of 5 elements (10, 11, ... 14)
// with an index expression or a constant index.
struct element_class {
    const char* name;
    node_kind kind;
    // The node asks for the vector's current size at each access, so shrinking the vector can put
    // an index out of range later.
    bool rebaseable;
    // An index out of range goes to the hook. The classes without this flag yield NaN and a null
    // address instead.
    bool checked;
    // Such classes ignore the index node, and the others ignore the plain number; make always
    // receives both.
    bool constant_index;
    // Takes the holder, the vector node, the index node, the constant index and the hook, in that
    // order. Each entry passes on what its class needs.
    std::function<node*(vector_holder<real>*, node*, node*, std::size_t, vector_access_check_hook<real>*)> make;
};

const std::vector<element_class>& element_classes()
{
    using H = vector_holder<real>*;
    using R = vector_access_check_hook<real>*;
    // The constructors take these arguments in different orders, and the lambdas hide that. Built
    // on first use and shared by all tests.
    static const std::vector<element_class> classes = {
        {"vector_elem_node", nk_vector_elem, false, false, false,
         [](H h, node* v, node* i, std::size_t, R) -> node* { return create_node<vector_elem_node<real>>(h, h->data(), v, i); }},
        {"vector_celem_node", nk_vector_celem, false, false, true,
         [](H h, node* v, node*, std::size_t k, R) -> node* { return create_node<vector_celem_node<real>>(v, k, h); }},
        {"vector_elem_rtc_node", nk_vector_elem_rtc, false, true, false,
         [](H h, node* v, node* i, std::size_t, R r) -> node* {
             return create_node<vector_elem_rtc_node<real>>(v, i, h, r);
         }},
        {"vector_celem_rtc_node", nk_vector_celem_rtc, false, true, true,
         [](H h, node* v, node*, std::size_t k, R r) -> node* {
             return create_node<vector_celem_rtc_node<real>>(v, k, h, r);
         }},
        {"rebasevector_elem_node", nk_rebasevector_elem, true, false, false,
         [](H h, node* v, node* i, std::size_t, R) -> node* { return create_node<rebasevector_elem_node<real>>(h, v, i); }},
        {"rebasevector_elem_rtc_node", nk_rebasevector_elem_rtc, true, true, false,
         [](H h, node* v, node* i, std::size_t, R r) -> node* {
             return create_node<rebasevector_elem_rtc_node<real>>(h, v, i, r);
         }},
        {"rebasevector_celem_node", nk_rebasevector_celem, true, false, true,
         [](H h, node* v, node*, std::size_t k, R) -> node* { return create_node<rebasevector_celem_node<real>>(k, h, v); }},
        {"rebasevector_celem_rtc_node", nk_rebasevector_celem_rtc, true, true, true,
         [](H h, node* v, node*, std::size_t k, R r) -> node* {
             return create_node<rebasevector_celem_rtc_node<real>>(k, h, h->data(), v, r);
         }},
    };
    return classes;
}

// One more than the largest 64-bit unsigned number, so it cannot be converted to an index of that
// width.
const real two_to_64 = mpfr::pow(real(2), 64);

TEST(VectorElements, IndexesAreTruncatedAndNaNOrNegativeSelectElementZero)
{
    // NaN and negative indexes are 0; a value at or above 2^64 is no element.
    const struct {
        real index;
        long expected; // -1: beyond the vector
    } indexes[] = {{real(2.7), 2}, {real(-3), 0}, {real(-0.5), 0}, {numeric::quiet_nan(), 0},
                   {two_to_64, -1}, {real(4.999), 4}, {real(5), -1}};
    for (const element_class& c : element_classes()) {
        for (const auto& ix : indexes) {
            if (c.constant_index)
                continue;
            test_vector v(counting(5, 1024, 10), c.rebaseable);
            // A new hook for each combination, so its record starts empty. It is declared before
            // the tree that points to it.
            recording_hook hook;
            owned_tree t(c.make(v.holder, v.make_node(), lit(ix.index), 0, &hook));
            EXPECT_EQ(t.root->node_type(), c.kind) << c.name;
            ASSERT_TRUE(t.root->is_valid()) << c.name;
            const real value = t.evaluate();
            const std::string context = std::string(c.name) + " index " + describe(ix.index);
            if (ix.expected >= 0) {
                EXPECT_EQ(value, 10 + ix.expected) << context;
                // Checks the address as well as the value: assignments go through it, so it must
                // be the vector's own element and not a copy.
                EXPECT_EQ(dynamic_cast<ivariable<real>*>(t.root)->value_address(), &v.elements[ix.expected]) << context;
            } else if (c.checked) {
                // The hook declined: element 0.
                EXPECT_EQ(value, 10) << context;
                EXPECT_FALSE(hook.seen.empty()) << context;
            } else {
                EXPECT_TRUE(numeric::is_nan(value)) << context;
                EXPECT_EQ(dynamic_cast<ivariable<real>*>(t.root)->value_address(), nullptr) << context;
            }
        }
    }
}

// Index 3 is good for 5 elements and reads 13. With the view cut to 3 elements it is one past the
// end: the resizable classes then give NaN, or element 0 when the hook declines, while the fixed
// ones keep reading 13.
TEST(VectorElements, ConstantIndexesAddressTheirElementAndOnlyWhileItExists)
{
    for (const element_class& c : element_classes()) {
        if (!c.constant_index)
            continue;
        test_vector v(counting(5, 1024, 10), c.rebaseable);
        recording_hook hook;
        owned_tree t(c.make(v.holder, v.make_node(), nullptr, 3, &hook));
        EXPECT_EQ(t.evaluate(), 13) << c.name;
        // The rebaseable classes read the view's current size at each access.
        v.view.current_size = 3;
        const real after = t.evaluate();
        if (!c.rebaseable)
            EXPECT_EQ(after, 13) << c.name;
        else if (c.checked)
            EXPECT_EQ(after, 10) << c.name;
        else
            EXPECT_TRUE(numeric::is_nan(after)) << c.name;
    }
}

// The order is visible to a script when the index or the vector expression has side effects.
// Recorder 1 stands in the vector's place and recorder 2 in the index's, so {2, 1} means that the
// index ran first.
TEST(VectorElements, TheCheckedIndexClassRunsTheIndexFirstAndTheOthersTheVectorFirst)
{
    for (const element_class& c : element_classes()) {
        if (c.constant_index)
            continue;
        test_vector v(counting(5));
        std::vector<int> log;
        recording_hook hook;
        owned_tree t(c.make(v.holder, create_node<recorder_node>(real(0), 1, log),
                            create_node<recorder_node>(real(1), 2, log), 0, &hook));
        t.evaluate();
        const std::vector<int> expected = c.kind == nk_vector_elem_rtc ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
        EXPECT_EQ(log, expected) << c.name;
    }
}

// Taking the reference goes straight to the element through the holder; evaluating the node runs
// its vector branch first. The counter therefore stays at 0 after the first and becomes 1 after
// the second.
TEST(VectorElements, AConstantRebasedElementReachedThroughItsReferenceRunsNoVector)
{
    test_vector v(counting(5), true);
    int runs = 0;
    owned_tree t(create_node<rebasevector_celem_node<real>>(std::size_t{2}, v.holder, probe(real(0), runs)));
    EXPECT_EQ(&dynamic_cast<ivariable<real>*>(t.root)->value_ref(), &v.elements[2]);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(t.evaluate(), 3);
    EXPECT_EQ(runs, 1);
}

// Every row asks for element 5 of 5, the first one out of range, and lets the hook answer in a
// different way.
TEST(VectorElements, TheHookSeesTheVectorAndTheRequestedElement)
{
    const struct {
        const char* name;
        bool answer;
        long redirect;
        long begin_shift;
        long end_shift;
        // The offset of the element finally used, so the value is 10 plus this. An address is
        // accepted only against the node's own bounds: 7 is refused although the hook moved its
        // end to 100, and 3 is accepted although the hook drew its end in to 1.
        long expected;
    } cases[] = {
        {"declined", false, -1, 0, 0, 0},
        {"moved to the last element", true, 4, 0, 0, 4},
        // An address outside the vector is not followed, wherever the hook
        // moves the bounds it was handed: the node keeps its own.
        {"moved outside the vector", true, 7, 0, 0, 0},
        {"moved past the vector, its end with it", true, 7, 0, 95, 0},
        {"moved before the vector, its begin with it", true, -3, -10, 0, 0},
        {"moved far away between bounds moved there", true, 1004, 1000, 1005, 0},
        {"moved to an element, the bounds drawn in", true, 3, 0, -4, 3},
        {"moved to an element, the bounds swapped", true, 2, 5, -5, 2},
    };
    for (const element_class& c : element_classes()) {
        if (!c.checked)
            continue;
        for (const auto& k : cases) {
            test_vector v(counting(5, 1024, 10), c.rebaseable);
            recording_hook hook;
            hook.answer = k.answer;
            hook.redirect = k.redirect;
            hook.begin_shift = k.begin_shift;
            hook.end_shift = k.end_shift;
            owned_tree t(c.make(v.holder, v.make_node(), c.constant_index ? nullptr : lit(5), 5, &hook));
            const std::string context = std::string(c.name) + " " + k.name;
            EXPECT_EQ(t.evaluate(), 10 + k.expected) << context;
            // Checked straight after the single evaluation and before the write below: one access
            // makes one call.
            ASSERT_EQ(hook.seen.size(), 1u) << context;
            const vector_access_context<real> seen = hook.seen.front();
            EXPECT_EQ(seen.begin, v.elements.data()) << context;
            EXPECT_EQ(seen.end, v.elements.data() + 5) << context;
            EXPECT_EQ(seen.element_size, sizeof(real)) << context;
            // A write through the element lands on the same element.
            dynamic_cast<ivariable<real>*>(t.root)->value_ref() = 99;
            // The expected vector is rebuilt with just this element changed, so a write that
            // strayed to a neighbour fails too.
            std::vector<real> written = counting(5, 1024, 10);
            written[static_cast<std::size_t>(k.expected)] = 99;
            expect_same_elements(v.elements, written, context);
        }
    }
}

TEST(VectorElements, AnIndexBeyondTheVectorWritesNothing)
{
    // Unchecked classes: the right side runs once, nothing is written, and
    // the assignment yields NaN; a swap exchanges nothing.
    test_vector v(counting(5, 1024, 10));
    // Index 5 is out of range at first. All three trees read this one variable, so changing it
    // later re-aims them together.
    variable i(real(5)), x(real(3));
    int runs = 0;
    // Each tree gets an element node of its own, since each one frees its branches.
    node* element = create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), i.node);
    owned_tree assign(create_node<assignment_vec_elem_node<real>>(op_assign, element, probe(real(1), runs)));
    ASSERT_TRUE(assign.root->is_valid());
    EXPECT_TRUE(numeric::is_nan(assign.evaluate()));
    // The right side still runs when there is nowhere to write, so its side effects do not depend
    // on the index.
    EXPECT_EQ(runs, 1);

    node* compound_element = create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), i.node);
    owned_tree add(create_node<assignment_vec_elem_op_node<real, add_op<real>>>(op_addass, compound_element, lit(1)));
    EXPECT_TRUE(numeric::is_nan(add.evaluate()));

    node* swapped = create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), i.node);
    owned_tree swap(create_node<swap_generic_node<real>>(swapped, x.node));
    ASSERT_TRUE(swap.root->is_valid());
    EXPECT_TRUE(numeric::is_nan(swap.evaluate()));
    // A swap with no element on one side must leave the other side alone too.
    EXPECT_EQ(x.value, 3);
    expect_same_elements(v.elements, counting(5, 1024, 10), "untouched");

    // Back in range, the same trees write.
    i.value = 1;
    // The trees work on element 1 in turn, so their order matters: the assignment stores 1, the
    // addition makes it 2, and the swap trades that 2 for the 3 in x.
    EXPECT_EQ(assign.evaluate(), 1);
    EXPECT_EQ(add.evaluate(), 2);
    EXPECT_EQ(swap.evaluate(), 2);
    EXPECT_EQ(x.value, 2);
    EXPECT_EQ(v.elements[1], 3);
}

TEST(VectorElements, AssignmentsFindTheElementBeforeTheValueRuns)
{
    // v[i] := (i := 2) with i = 0 writes element 0.
    test_vector v(counting(3));
    variable i(real(0));
    node* element = create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), i.node);
    owned_tree t(create_node<assignment_vec_elem_node<real>>(
        op_assign, element, create_node<assignment_node<real>>(op_assign, i.node, lit(2))));
    EXPECT_EQ(t.evaluate(), 2);
    // If the index were read after the right side had run, i would already be 2, and element 2
    // would lose its 3.
    EXPECT_EQ(v.elements[0], 2);
    EXPECT_EQ(v.elements[2], 3);
}

// The elements start at 100 bits. A plain assignment takes over the value's precision, even a
// smaller one, while the compound form ends with the larger of the two: 100 with a 50-bit value,
// 300 with a 300-bit one.
TEST(VectorElements, ElementAssignmentsFollowTheValuesPrecision)
{
    const struct {
        const char* name;
        bool compound;
        mpfr_prec_t value_precision;
        mpfr_prec_t expected;
    } cases[] = {
        {":= wider", false, 300, 300},
        {":= narrower", false, 50, 50},
        {"+= wider", true, 300, 300},
        {"+= narrower", true, 50, 100},
    };
    for (const auto& c : cases) {
        test_vector v(counting(3, 100));
        variable i(real(1));
        node* element = create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), i.node);
        node* value = lit(real(1, c.value_precision));
        // The cast gives both arms of the conditional a common type, node*.
        owned_tree t(c.compound ? static_cast<node*>(create_node<assignment_vec_elem_op_node<real, add_op<real>>>(
                                      op_addass, element, value))
                                : create_node<assignment_vec_elem_node<real>>(op_assign, element, value));
        t.evaluate();
        EXPECT_EQ(v.elements[1].getPrecision(), c.expected) << c.name;
    }
}

// This assignment class works only with the plain index-expression element. Given a constant-index
// element, it must report itself invalid instead of treating it as the class it expects.
TEST(VectorElements, ElementAssignmentsBindOnlyTheirOwnTargetKind)
{
    test_vector v(counting(3));
    owned_tree celem(create_node<assignment_vec_elem_node<real>>(
        op_assign, create_node<vector_celem_node<real>>(v.make_node(), std::size_t{0}, v.holder), lit(1)));
    EXPECT_FALSE(celem.root->is_valid());
    // The compound forms have no class for it at all.
    const char* name = nullptr;
    variable x;
    owned_tree target(create_node<vector_celem_node<real>>(v.make_node(), std::size_t{0}, v.holder));
    // No node is made, so target and x stay with this test and are freed here as usual, and the
    // name is left unset.
    EXPECT_EQ(create_vector_element_op_assignment(op_addass, target.root, x.node, name), nullptr);
    EXPECT_EQ(name, nullptr);
}

TEST(VectorElements, DepthCountsTheIndexAndTheVector)
{
    test_vector v(counting(3));
    variable x;
    // x has depth 1, x + 1 has 2 and (x + 1) + 1 has 3, which makes the element 4. The vector
    // branch is shallower and does not count. With a constant index the vector alone decides,
    // giving 2.
    node* index = create_node<binary_node<real>>(op_add, create_node<binary_node<real>>(op_add, x.node, lit(1)), lit(1));
    owned_tree deep_index(create_node<vector_elem_node<real>>(v.holder, v.holder->data(), v.make_node(), index));
    EXPECT_EQ(deep_index.root->compute_depth(), 4u);
    owned_tree constant(create_node<vector_celem_node<real>>(v.make_node(), std::size_t{1}, v.holder));
    EXPECT_EQ(constant.root->compute_depth(), 2u);
}

// The text drops the fraction toward zero. 4294967297 is 2^32 + 1 and would come out as 1 if cut
// to 32 bits, while 2^70 is held at the largest signed 64-bit number. NaN and the infinities keep
// a word and are marked as not finite.
TEST(VectorElements, ConstantIndexTexts)
{
    const struct {
        real value;
        bool finite;
        const char* text;
    } cases[] = {{real(2.9), true, "2"}, {real(-2.9), true, "-2"}, {numeric::quiet_nan(), false, "nan"},
                 {real(1) / real(0), false, "inf"}, {real(-1) / real(0), false, "-inf"},
                 {real(4294967297.0), true, "4294967297"}, {mpfr::pow(real(2), 70), true, "9223372036854775807"}};
    for (const auto& c : cases) {
        const constant_index i(c.value);
        EXPECT_EQ(i.finite, c.finite) << c.text;
        EXPECT_EQ(i.text, c.text);
    }
    // within(3) covers 0 to 2. A negative constant is outside, unlike a negative index computed at
    // run time, which selects element 0.
    EXPECT_TRUE(constant_index(real(2)).within(3));
    EXPECT_FALSE(constant_index(real(3)).within(3));
    EXPECT_FALSE(constant_index(real(-1)).within(3));
}

// The vector node works directly on the test's memory: same address, and a block whose destruct
// flag is off, so dropping the store does not free elements it never allocated.
TEST(VectorNode, PresentsTheHoldersElementsWithoutOwningThem)
{
    test_vector v({real(1, 80), real(2), real(3)});
    owned_tree t(v.make_node());
    const real first = t.evaluate();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(first.getPrecision(), 80);
    auto* vi = as_vector(t.root);
    EXPECT_EQ(vi->result_store().data(), v.elements.data());
    EXPECT_FALSE(vi->result_store().block()->destruct);
    EXPECT_EQ(vi->size(), 3u);
    EXPECT_EQ(vi->result_vector_node(), t.root);
    EXPECT_EQ(t.root->compute_depth(), 1u);
}

TEST(VectorNode, TheSizeNodeReadsARebaseableViewAtEachEvaluation)
{
    test_vector v(counting(4), true);
    vector_size_node<real> size(v.holder);
    EXPECT_TRUE(size.is_valid());
    EXPECT_EQ(size.evaluate(), 4);
    // The holder refers to this view, so the node sees the new size without being rebuilt. At size
    // 0 it counts as invalid.
    v.view.current_size = 2;
    EXPECT_EQ(size.evaluate(), 2);
    v.view.current_size = 0;
    EXPECT_FALSE(size.is_valid());
}

TEST(VectorNode, TemporaryVectorsFollowARebaseableOperandsView)
{
    test_vector fixed(counting(3)), resizable(counting(5), true);
    vec_data_store<real> store(3);
    temp_vector_pair<real> over_fixed = create_temp_vector(*fixed.holder, *fixed.holder, store);
    EXPECT_FALSE(over_fixed.holder->rebaseable());
    EXPECT_EQ(over_fixed.holder->size(), 3u);
    // One reference is held by store and one by the temporary vector, which keeps the block alive
    // as long as either needs it.
    EXPECT_EQ(store.block()->ref_count, 2u);
    // The resizable operand comes second here and still decides: the temporary takes over its view
    // and so follows its later size changes.
    temp_vector_pair<real> over_resizable = create_temp_vector(*fixed.holder, *resizable.holder, store);
    EXPECT_EQ(over_resizable.holder->view(), &resizable.view);
    release_temp_vector(over_fixed);
    release_temp_vector(over_resizable);
    // Both temporaries have given up their references and only the one in store is left.
    EXPECT_EQ(store.block()->ref_count, 1u);
    // This pair was already released above, so the call also relies on a repeated release of one
    // pair being accepted.
    release_temp_vector(over_fixed);
}

} // namespace
} // namespace ormeca::details::testing
