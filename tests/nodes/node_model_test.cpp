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
    explicit counted_node(int& deaths) : deaths_(&deaths) {}
    ~counted_node() override { ++*deaths_; }
    real evaluate() override { return real(1); }

private:
    int* deaths_;
};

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
    node* leaves[] = {create_node<counted_node>(deaths), create_node<counted_node>(deaths),
                      create_node<counted_node>(deaths)};
    node* inner = create_node<binary_node<real>>(op_add, leaves[0], x.node);
    node* root = create_node<trinary_node<real>>(op_clamp, inner, leaves[1],
                                                 create_node<unary_node<real>>(op_neg, leaves[2]));
    collect_and_delete_nodes(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(deaths, 3);
    // The variable node belongs to its table, not to the tree.
    EXPECT_EQ(x.node->evaluate(), 2);
}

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
    for (node** s : slots)
        order.push_back(*s);
    EXPECT_EQ(order, (std::vector<node*>{b, a, c, left, root}));
    collect_and_delete_nodes(root);
}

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

struct kind_case {
    const char* name;
    node* n;
    node_kind kind;
};

TEST(NodeModel, EveryClassReportsItsFixedKind)
{
    variable x, y;
    loop_check_hook hook;
    struct noop_assert : assert_check_hook {
        void handle_assert(const assert_context&) override {}
    } assert_hook;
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
        node* slot = c.n;
        release_node(slot);
    }
}

struct depth_case {
    const char* name;
    node* n;
    std::size_t depth;
};

node* chain(int length)
{
    node* n = lit(1);
    for (int i = 1; i < length; ++i)
        n = create_node<unary_node<real>>(op_neg, n);
    return n;
}

TEST(NodeModel, DepthRules)
{
    variable x;
    const depth_case cases[] = {
        {"literal", lit(1), 1},
        {"unary chain", chain(5), 5},
        {"binary takes the deeper side", create_node<binary_node<real>>(op_add, chain(3), lit(1)), 4},
        {"trinary", create_node<trinary_node<real>>(op_clamp, lit(1), chain(6), lit(1)), 7},
        // Conditionals and loops count their condition (for-loops their
        // initialiser) only.
        {"conditional", create_node<conditional_node<real>>(lit(1), chain(9), chain(9)), 3},
        {"conditional deep condition", create_node<conditional_node<real>>(chain(4), lit(1), lit(2)), 6},
        {"while", create_node<while_loop_node<real>>(chain(2), chain(20)), 4},
        {"for without initialiser", create_node<for_loop_node<real>>(nullptr, chain(5), nullptr, chain(5)), 2},
        {"for", create_node<for_loop_node<real>>(chain(3), lit(0), nullptr, lit(1)), 5},
        // Lists count their first entry only.
        {"switch", create_node<switch_node<real>>(std::vector<node*>{chain(2), chain(30), chain(30)}), 3},
        {"multi_switch", create_node<multi_switch_node<real>>(std::vector<node*>{lit(1), chain(30)}), 2},
        {"break with value", create_node<break_node<real>>(chain(3)), 4},
        {"break without value", create_node<break_node<real>>(nullptr), 1},
        {"null_eq", create_node<null_eq_node<real>>(chain(2), false), 3},
        {"assignment", create_node<assignment_node<real>>(op_assign, x.node, chain(3)), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.n->compute_depth(), c.depth) << c.name;
        node* slot = c.n;
        release_node(slot);
    }
}

TEST(NodeModel, AListWithoutEntriesHasDepthZero)
{
    owned_tree t(create_node<switch_node<real>>(std::vector<node*>{}));
    EXPECT_EQ(t.root->compute_depth(), 0u);
    EXPECT_FALSE(t.root->is_valid());
}

TEST(NodeModel, TenThousandNestedNodesEvaluate)
{
    variable x(real(1));
    node* root = x.node;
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
