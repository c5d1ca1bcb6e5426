/*
 * Checks what node classes have in common: who deletes them, their truth value, their kind, their
 * depth and their validity. Ownership is tested with nodes that count their destruction and with
 * variable leaves, which a tree refers to but must not delete. Depth and validity are tested over
 * one table of node families, each built from a plain list of branches, so that a test can put a
 * special node in any position. Very deep trees show that deletion does not recurse and that
 * evaluation copes with ten thousand levels.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/conditional_nodes.hpp"
#include "ormeca/nodes/logic_nodes.hpp"
#include "ormeca/nodes/loop_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/switch_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"

namespace ormeca::details::testing {
namespace {

// Counts destructions, to show each node is deleted exactly once.
class counted_node final : public node {
public:
    // Keeps a pointer to the caller's counter, which must outlive the node because the destructor
    // writes to it.
    explicit counted_node(int& deaths) : deaths_(&deaths) {}
    ~counted_node() override { ++*deaths_; }
    real evaluate() override { return real(1); }

private:
    int* deaths_;
};

// release_node can be called on any slot: null is accepted, and a variable leaf is neither deleted
// nor removed from its slot. Were it deleted, the destructor of variable would delete it a second
// time.
TEST(NodeModel, ReleaseNodeLeavesNullSlotsAndSharedLeavesAlone)
{
    node* empty = nullptr;
    release_node(empty);
    EXPECT_EQ(empty, nullptr);

    variable x(real(5));
    node* slot = x.node;
    release_node(slot);
    EXPECT_EQ(slot, x.node);
    EXPECT_EQ(x.node->evaluate(), 5);
}

TEST(NodeModel, DeletingATreeDeletesEachOwnedNodeOnceAndNullsTheRoot)
{
    int deaths = 0;
    variable x(real(2));
    // The three counted leaves are placed under a binary, a trinary and a unary node, so that
    // owned branches at different levels and in different classes are reached.
    node* leaves[] = {create_node<counted_node>(deaths), create_node<counted_node>(deaths),
                      create_node<counted_node>(deaths)};
    node* inner = create_node<binary_node<real>>(op_add, leaves[0], x.node);
    node* root = create_node<trinary_node<real>>(op_clamp, inner, leaves[1],
                                                 create_node<unary_node<real>>(op_neg, leaves[2]));
    // Takes the root by reference, so the caller's pointer becomes null and cannot be used by
    // mistake afterwards.
    collect_and_delete_nodes(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(deaths, 3);
    // The variable node belongs to its table, not to the tree.
    EXPECT_EQ(x.node->evaluate(), 2);
}

// The order matters because the slots are the parents' own branch fields: a parent deleted first
// would take the slots of its children with it.
TEST(NodeModel, CollectionIsBreadthFirstThenReversed)
{
    node* a = lit(1);
    node* b = lit(2);
    node* left = create_node<binary_node<real>>(op_add, a, b);
    node* c = lit(3);
    node* root = create_node<binary_node<real>>(op_mul, left, c);

    std::vector<node**> slots;
    collect_owned_nodes(root, slots);
    std::vector<node*> order;
    // The node pointers are copied out while the tree still exists; the slots dangle once it is
    // deleted.
    for (node** s : slots)
        order.push_back(*s);
    // Breadth first the tree reads root, left, c, a, b. Reversed, each child comes before its
    // parent.
    EXPECT_EQ(order, (std::vector<node*>{b, a, c, left, root}));
    collect_and_delete_nodes(root);
}

// With a recursive deletion each of the 200000 levels would take a stack frame. The nodes grow
// along the right branch, with the variable at the very bottom, and it must survive.
TEST(NodeModel, DeletingAVeryDeepTreeUsesNoRecursion)
{
    variable x(real(1));
    node* root = x.node;
    for (int i = 0; i < 200000; ++i)
        root = create_node<binary_node<real>>(op_add, lit(1), root);
    collect_and_delete_nodes(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(x.node->evaluate(), 1);
}

#ifndef NDEBUG
// Built only without NDEBUG, as release builds do not make this check. The literal sits in both
// branches of the addition, so it would be deleted twice. The statement runs in a child process,
// and its error output must contain the given text.
TEST(NodeModelDeathTest, ANodeOwnedThroughTwoSlotsIsCaught)
{
    EXPECT_DEATH(
        {
            node* shared = lit(1);
            node* root = create_node<binary_node<real>>(op_add, shared, shared);
            collect_and_delete_nodes(root);
        },
        "two slots");
}
#endif

TEST(NodeModel, TruthTests)
{
    // Zero is false whatever its sign or precision. There is no tolerance, so 1e-300 is true, and
    // NaN is true because it does not equal zero.
    const struct { real value; bool is_true; } cases[] = {
        {real(0), false},
        {-real(0), false},
        {real(0, 53), false},
        {real(1), true},
        {real("1e-300"), true},
        {numeric::quiet_nan(), true},
        {real("inf"), true},
    };
    for (const auto& c : cases) {
        owned_tree t(lit(c.value));
        EXPECT_EQ(evaluates_true(t.root), c.is_true) << describe(c.value);
        // NaN is neither zero nor true-as-not-false: both tests say "not zero".
        EXPECT_EQ(evaluates_false(t.root), numeric::is_zero(c.value)) << describe(c.value);
    }
}

// The node is a raw pointer owned by the row; the loop that reads the table releases it.
struct kind_case {
    const char* name;
    node* n;
    node_kind kind;
};

// The kind names a family, not a class. The break/continue and checked forms of a loop share the
// kind of the plain one, continue reports the kind of break, and assignments and the short-circuit
// operators report as binary. Code that needs the exact class must use dynamic_cast.
TEST(NodeModel, EveryClassReportsItsFixedKind)
{
    variable x, y;
    loop_check_hook hook;
    struct noop_assert : assert_check_hook {
        void handle_assert(const assert_context&) override {}
    } assert_hook;
    // The same rows also check validity: an assert without a message, a break without a value and
    // a for loop without initialiser and incrementer are all valid. A switch list holds condition
    // and result pairs followed by the default, so five entries make two cases and a single entry
    // is a default alone.
    const kind_case cases[] = {
        {"null", create_node<null_node<real>>(), nk_null},
        {"literal", lit(1), nk_literal},
        {"unary", create_node<unary_node<real>>(op_neg, lit(1)), nk_unary},
        {"binary", create_node<binary_node<real>>(op_add, lit(1), lit(2)), nk_binary},
        {"trinary", create_node<trinary_node<real>>(op_clamp, lit(1), lit(2), lit(3)), nk_trinary},
        {"quaternary", create_node<quaternary_node<real>>(op_sf48, lit(1), lit(2), lit(3), lit(4)), nk_quaternary},
        {"conditional", create_node<conditional_node<real>>(lit(1), lit(2), lit(3)), nk_conditional},
        {"cons_conditional", create_node<cons_conditional_node<real>>(lit(1), lit(2)), nk_conditional},
        {"switch", create_node<switch_node<real>>(std::vector<node*>{lit(1)}), nk_switch},
        {"switch_2", create_node<switch_n_node<real, switch_nodes<real>::switch_impl_2>>(
                         std::vector<node*>{lit(0), lit(1), lit(0), lit(2), lit(3)}),
         nk_switch},
        {"multi_switch", create_node<multi_switch_node<real>>(std::vector<node*>{lit(1), lit(2)}), nk_multi_switch},
        {"while", create_node<while_loop_node<real>>(lit(0), lit(1)), nk_while_loop},
        {"while_bc", create_node<while_loop_bc_node<real>>(lit(0), lit(1)), nk_while_loop},
        {"while_rtc", create_node<while_loop_rtc_node<real>>(&hook, lit(0), lit(1)), nk_while_loop},
        {"while_bc_rtc", create_node<while_loop_bc_rtc_node<real>>(&hook, lit(0), lit(1)), nk_while_loop},
        {"repeat", create_node<repeat_until_loop_node<real>>(lit(1), lit(1)), nk_repeat_until_loop},
        {"repeat_bc_rtc", create_node<repeat_until_loop_bc_rtc_node<real>>(&hook, lit(1), lit(1)),
         nk_repeat_until_loop},
        {"for", create_node<for_loop_node<real>>(nullptr, lit(0), nullptr, lit(1)), nk_for_loop},
        {"for_bc_rtc", create_node<for_loop_bc_rtc_node<real>>(&hook, nullptr, lit(0), nullptr, lit(1)),
         nk_for_loop},
        {"variable", x.node, nk_variable},
        {"break", create_node<break_node<real>>(nullptr), nk_break},
        {"continue", create_node<continue_node<real>>(), nk_break},
        {"assignment", create_node<assignment_node<real>>(op_assign, x.node, lit(1)), nk_binary},
        {"assignment_op", create_node<assignment_op_node<real, add_op<real>>>(op_addass, x.node, lit(1)), nk_binary},
        {"swap", create_node<swap_node<real>>(x.node, y.node), nk_swap},
        {"swap_generic", create_node<swap_generic_node<real>>(x.node, y.node), nk_swap},
        {"scand", create_node<scand_node<real>>(op_scand, lit(1), lit(1)), nk_binary},
        {"scor", create_node<scor_node<real>>(op_scor, lit(1), lit(1)), nk_binary},
        {"null_eq", create_node<null_eq_node<real>>(lit(1), true), nk_null_eq},
        {"assert", create_node<assert_node<real>>(lit(1), nullptr, &assert_hook, assert_context{}), nk_assert},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.n->node_type(), c.kind) << c.name;
        EXPECT_TRUE(c.n->is_valid()) << c.name;
        // The row is const but release_node writes to its slot, so it gets a copy. In the variable
        // row the node stays alive for x to delete.
        node* slot = c.n;
        release_node(slot);
    }
}

// A literal under length - 1 negations, so its depth equals length. The value is 1 for an odd
// length and -1 for an even one.
node* chain(int length)
{
    node* n = lit(1);
    for (int i = 1; i < length; ++i)
        n = create_node<unary_node<real>>(op_neg, n);
    return n;
}

// A node family over its branches, given in the order of its fields.
struct branch_family {
    const char* name;
    // How many branches make expects in its list. The target variable of an assignment is not
    // counted, since make supplies it.
    std::size_t branches;
    std::function<node*(const std::vector<node*>&)> make;
};

// Some of the functions returned hold references to x and the hooks, so these must outlive the
// list and any tree made from it.
std::vector<branch_family> families(variable& x, loop_check_hook& hook, assert_check_hook& assert_hook)
{
    using list = const std::vector<node*>&;
    return {
        {"unary", 1, [](list b) { return create_node<unary_node<real>>(op_neg, b[0]); }},
        {"binary", 2, [](list b) { return create_node<binary_node<real>>(op_add, b[0], b[1]); }},
        {"trinary", 3, [](list b) { return create_node<trinary_node<real>>(op_clamp, b[0], b[1], b[2]); }},
        {"quaternary", 4,
         [](list b) { return create_node<quaternary_node<real>>(op_sf48, b[0], b[1], b[2], b[3]); }},
        {"conditional", 3, [](list b) { return create_node<conditional_node<real>>(b[0], b[1], b[2]); }},
        {"cons_conditional", 2, [](list b) { return create_node<cons_conditional_node<real>>(b[0], b[1]); }},
        {"switch", 5, [](list b) { return create_node<switch_node<real>>(b); }},
        {"switch_2", 5,
         [](list b) { return create_node<switch_n_node<real, switch_nodes<real>::switch_impl_2>>(b); }},
        {"multi_switch", 4, [](list b) { return create_node<multi_switch_node<real>>(b); }},
        {"while", 2, [](list b) { return create_node<while_loop_node<real>>(b[0], b[1]); }},
        {"while_bc", 2, [](list b) { return create_node<while_loop_bc_node<real>>(b[0], b[1]); }},
        {"while_rtc", 2, [&](list b) { return create_node<while_loop_rtc_node<real>>(&hook, b[0], b[1]); }},
        {"repeat", 2, [](list b) { return create_node<repeat_until_loop_node<real>>(b[0], b[1]); }},
        {"repeat_bc_rtc", 2,
         [&](list b) { return create_node<repeat_until_loop_bc_rtc_node<real>>(&hook, b[0], b[1]); }},
        {"for", 4, [](list b) { return create_node<for_loop_node<real>>(b[0], b[1], b[2], b[3]); }},
        {"for_bc", 4, [](list b) { return create_node<for_loop_bc_node<real>>(b[0], b[1], b[2], b[3]); }},
        {"for_rtc", 4,
         [&](list b) { return create_node<for_loop_rtc_node<real>>(&hook, b[0], b[1], b[2], b[3]); }},
        {"break", 1, [](list b) { return create_node<break_node<real>>(b[0]); }},
        {"null_eq", 1, [](list b) { return create_node<null_eq_node<real>>(b[0], true); }},
        {"scand", 2, [](list b) { return create_node<scand_node<real>>(op_scand, b[0], b[1]); }},
        {"scor", 2, [](list b) { return create_node<scor_node<real>>(op_scor, b[0], b[1]); }},
        {"assignment", 1, [&](list b) { return create_node<assignment_node<real>>(op_assign, x.node, b[0]); }},
        {"assignment_op", 1,
         [&](list b) { return create_node<assignment_op_node<real, add_op<real>>>(op_addass, x.node, b[0]); }},
        {"assert", 2,
         [&](list b) { return create_node<assert_node<real>>(b[0], b[1], &assert_hook, assert_context{}); }},
    };
}

struct noop_assert : assert_check_hook {
    void handle_assert(const assert_context&) override {}
};

// Puts the deep branch in each position in turn. A class that left one branch out of its depth
// would report 2 instead of 11 for that position.
TEST(NodeModel, DepthIsOneMoreThanTheDeepestOfAllBranches)
{
    // Conditions, consequents, alternatives, bodies, incrementers, cases and
    // messages all count, so the depth bounds the recursion of evaluate.
    variable x;
    loop_check_hook hook;
    noop_assert assert_hook;
    for (const branch_family& f : families(x, hook, assert_hook)) {
        for (std::size_t deep = 0; deep < f.branches; ++deep) {
            std::vector<node*> b;
            // chain(10) has depth 10 and the literals depth 1, so the parent must report 10 + 1.
            for (std::size_t i = 0; i < f.branches; ++i)
                b.push_back(i == deep ? chain(10) : lit(1));
            // A new tree for each position, so no depth stored by an earlier one can be reused.
            owned_tree t(f.make(b));
            EXPECT_EQ(t.root->compute_depth(), 11u) << f.name << ", deep branch " << deep;
        }
        // The same variable node can fill several slots because a tree does not own it; a shared
        // literal would be deleted twice.
        std::vector<node*> leaves;
        for (std::size_t i = 0; i < f.branches; ++i)
            leaves.push_back(x.node);
        owned_tree t(f.make(leaves));
        EXPECT_EQ(t.root->compute_depth(), 2u) << f.name << " over leaves";
    }
}

// A null branch adds nothing. The for loop has a condition of depth 3 and a body of depth 2, which
// gives 3 + 1 = 4; a node with no branch at all counts as 1, like a leaf.
TEST(NodeModel, MissingBranchesDoNotCount)
{
    const struct {
        const char* name;
        node* n;
        std::size_t depth;
    } cases[] = {
        {"for without initialiser and incrementer",
         create_node<for_loop_node<real>>(nullptr, chain(3), nullptr, chain(2)), 4},
        {"break without value", create_node<break_node<real>>(nullptr), 1},
        {"unary without operand", create_node<unary_node<real>>(op_neg, nullptr), 1},
        {"binary over nothing", create_node<binary_node<real>>(op_add, nullptr, nullptr), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.n->compute_depth(), c.depth) << c.name;
        node* slot = c.n;
        release_node(slot);
    }
}

TEST(NodeModel, ValidityAsksForTheBranchesPresentOnlyNeverForTheirValidity)
{
    // Each branch was checked when it was built: is_valid looks at the node's
    // own fields only, so a check costs the same at any depth.
    variable x;
    loop_check_hook hook;
    noop_assert assert_hook;
    for (const branch_family& f : families(x, hook, assert_hook)) {
        // A list node checks each case once as it takes it, and refuses an
        // invalid one; every other node takes what it is given.
        int asked = 0;
        // The probes count each question put to them, through a pointer to asked. The counter is
        // declared outside the trees and so outlives them.
        std::vector<node*> probes;
        for (std::size_t i = 0; i < f.branches; ++i)
            probes.push_back(validity_probe(asked, true));
        owned_tree t(f.make(probes));
        const bool list = dynamic_cast<branch_list_node<real>*>(t.root) != nullptr;
        // Questions asked during construction: one per entry for a list node, none for the others.
        EXPECT_EQ(asked, list ? static_cast<int>(f.branches) : 0) << f.name;
        // Reset, so that the next count covers the call of is_valid alone.
        asked = 0;
        // An assert's message must be a string.
        EXPECT_EQ(t.root->is_valid(), std::string(f.name) != "assert") << f.name;
        EXPECT_EQ(asked, 0) << f.name;
        // A list would refuse the invalid probes below, so only nodes with fixed branches go on.
        if (list)
            continue;

        std::vector<node*> invalid;
        for (std::size_t i = 0; i < f.branches; ++i)
            invalid.push_back(validity_probe(asked));
        owned_tree u(f.make(invalid));
        asked = 0;
        // The parent is still valid although every branch in the list would say no if asked.
        // Callers must therefore check each node as it is built, as a later check of the root does
        // not find an invalid node further down.
        EXPECT_EQ(u.root->is_valid(), std::string(f.name) != "assert") << f.name << " over invalid branches";
        EXPECT_EQ(asked, 0) << f.name << " over invalid branches";
    }
}

// Differs from a fixed node with null branches, which has depth 1: an empty list has depth 0. It
// is also invalid, but asking for its depth must still work.
TEST(NodeModel, AListWithoutEntriesHasDepthZero)
{
    owned_tree t(create_node<switch_node<real>>(std::vector<node*>{}));
    EXPECT_EQ(t.root->compute_depth(), 0u);
    EXPECT_FALSE(t.root->is_valid());
}

// Evaluation goes down one call per level, so this depth has to fit on the stack.
TEST(NodeModel, TenThousandNestedNodesEvaluate)
{
    variable x(real(1));
    node* root = x.node;
    // 9999 additions above the variable make 10000 levels. Each adds 1 to the initial 1, so the
    // sum is also 10000.
    for (int i = 1; i < 10000; ++i)
        root = create_node<binary_node<real>>(op_add, lit(1), root);
    owned_tree t(root);
    EXPECT_EQ(t.root->compute_depth(), 10000u);
    EXPECT_EQ(t.evaluate(), 10000);

    // 9999 negations of 1.
    owned_tree u(chain(10000));
    EXPECT_EQ(u.evaluate(), -1);
}

} // namespace
} // namespace ormeca::details::testing
