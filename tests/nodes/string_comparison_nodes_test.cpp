/*
 * Checks nodes that compare strings, where an operand is a variable's storage or a literal's copy,
 * optionally cut by a character range. Four creators, one for each mix of ranged sides, run
 * against a table of nine operators whose expected answers are computed on plain strings. Further
 * tests follow the range bounds: which object owns them, when they run, what a failed range yields
 * and what they add to the depth. The last two cover the general node over string branches and the
 * three-string range test. Creators take operands by reference because they empty the bounds out
 * of them.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/strings/string_comparison_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"

namespace ormeca::details::testing {
namespace {

struct operator_case {
    operator_code code;
    node_kind kind;
    // Gives the expected answer in (left, right) order, which matters for op_in, where left is
    // searched for in right, and for the like operators, where right is the pattern.
    std::function<bool(const std::string&, const std::string&)> holds;
};

const std::vector<operator_case>& operators()
{
    // regex_match has to cover the whole left text, not just a part of it. The extra true for
    // op_ilike is its only difference from op_like.
    static const std::vector<operator_case> list = {
        {op_lt, nk_lt, [](auto& a, auto& b) { return a < b; }},
        {op_lte, nk_lte, [](auto& a, auto& b) { return a <= b; }},
        {op_gt, nk_gt, [](auto& a, auto& b) { return a > b; }},
        {op_gte, nk_gte, [](auto& a, auto& b) { return a >= b; }},
        {op_eq, nk_eq, [](auto& a, auto& b) { return a == b; }},
        {op_ne, nk_ne, [](auto& a, auto& b) { return a != b; }},
        {op_in, nk_in, [](auto& a, auto& b) { return b.find(a) != std::string::npos; }},
        {op_like, nk_like, [](auto& a, auto& b) { return std::regex_match(a, wildcard_regex(b)); }},
        {op_ilike, nk_ilike, [](auto& a, auto& b) { return std::regex_match(a, wildcard_regex(b, true)); }},
    };
    return list;
}

// The empty texts also test a range edge: when ranged, the storage is just "<" and the range
// starts at its very end, which must give an empty string and not a failure.
const std::pair<std::string, std::string> pairs[] = {
    {"abc", "abc"}, {"ab", "abc"}, {"abc", "a*"}, {"ABC", "a?c"}, {"b", "abc"}, {"", ""}, {"x", ""},
};

using factory = node* (*)(operator_code, comparison_operand&, comparison_operand&);

// An operand over text: a variable's storage or a literal's copy, and when
// ranged, the text after a one-character prefix that its range skips.
struct operand_source {
    std::string storage;
    comparison_operand operand;

    operand_source(const std::string& text, bool variable, bool ranged)
    {
        storage = ranged ? "<" + text : text;
        // A variable operand points into this object's own storage, so an operand_source must not
        // be copied or moved, and must outlive a node built from it.
        if (variable)
            operand.variable = &storage;
        else
            operand.text = storage;
        if (ranged) {
            operand.range = constant_range(1, npos);
            operand.ranged = true;
        }
    }
};

struct family_case {
    const char* name;
    factory make;
    // These flags must agree with the creator, since they decide which sides get the prefix and
    // the range.
    bool left_ranged;
    bool right_ranged;
};

const family_case families[] = {
    {"sos_node", create_sos_node, false, false},
    {"str_xoxr_node", create_str_xoxr_node, false, true},
    {"str_xrox_node", create_str_xrox_node, true, false},
    {"str_xroxr_node", create_str_xroxr_node, true, true},
};

TEST(StringComparisonNodes, EveryFamilyShapeAndOperatorAppliesItsOperatorToTheParts)
{
    for (const family_case& f : families)
        for (int shape = 0; shape < 4; ++shape)
            for (const auto& [a, b] : pairs)
                for (const operator_case& op : operators()) {
                    // Bit 1 of shape makes the left side a variable and bit 0 the right, so shape
                    // 2 is a variable against a literal and shape 0 is two literals.
                    operand_source left(a, shape & 2, f.left_ranged), right(b, shape & 1, f.right_ranged);
                    owned_tree n(f.make(op.code, left.operand, right.operand));
                    const std::string context = std::string(f.name) + " shape " + std::to_string(shape) + " '" +
                                                a + "' " + std::to_string(op.code) + " '" + b + "'";
                    ASSERT_NE(n.root, nullptr) << context;
                    EXPECT_EQ(n.evaluate(), op.holds(a, b) ? 1 : 0) << context;
                    EXPECT_EQ(n.root->node_type(), op.kind) << context;
                    EXPECT_EQ(dynamic_cast<sos_base_node<real>*>(n.root)->op_code(), op.code) << context;
                }
}

TEST(StringComparisonNodes, VariablesAreReadAtEachEvaluationAndLiteralsAreCopies)
{
    for (const family_case& f : families) {
        operand_source left("abc", true, f.left_ranged), right("abc", false, f.right_ranged);
        owned_tree n(f.make(op_eq, left.operand, right.operand));
        right.storage = "changed";
        EXPECT_EQ(n.evaluate(), 1) << f.name;
        // The new text keeps the prefix that the range skips, so the part read is "abd" in both
        // forms.
        left.storage = f.left_ranged ? "<abd" : "abd";
        EXPECT_EQ(n.evaluate(), 0) << f.name;
    }
}

TEST(StringComparisonNodes, OnlyTheNineOperatorsHaveNodes)
{
    for (const family_case& f : families) {
        int deletions = 0;
        operand_source left("a", false, false), right("a", false, false);
        if (f.left_ranged)
            left.operand = {nullptr, "a", expression_range(counted(real(0), deletions), lit(0)), true};
        EXPECT_EQ(f.make(op_add, left.operand, right.operand), nullptr) << f.name;
        // Nothing was taken: the ranges still belong to the operands.
        left.operand.range.free_bound_nodes();
        // A left-ranged family has one counted bound, freed by the call above; the other families
        // have no bound node to free.
        EXPECT_EQ(deletions, f.left_ranged ? 1 : 0) << f.name;
    }
}

TEST(StringComparisonNodes, AFailedOrPastTheEndRangeGivesZeroForEveryOperator)
{
    std::string s = "abcdef", t = "ab";
    for (const operator_case& op : operators()) {
        // (3, 1) ends before it starts, and (7, 9) starts beyond the six characters of s.
        for (auto range : {constant_range(3, 1), constant_range(7, 9)}) {
            comparison_operand left{&s, "", range, true}, right{&t, "", constant_range(0, 1), true};
            owned_tree xroxr(create_str_xroxr_node(op.code, left, right));
            EXPECT_EQ(xroxr.evaluate(), 0) << op.code;
            // The lone side is empty text, so a failed range treated as an empty string would make
            // op_eq give 1. The result must be 0 instead, and for op_ne as well.
            comparison_operand lone{nullptr, "", {}, false}, ranged{&s, "", range, true};
            owned_tree xoxr(create_str_xoxr_node(op.code, lone, ranged));
            EXPECT_EQ(xoxr.evaluate(), 0) << op.code;
        }
    }
}

TEST(StringComparisonNodes, WhenTheLeftRangeFailsTheRightBoundsDoNotRun)
{
    std::string s = "abc";
    int left_runs = 0, right_runs = 0;
    // The bounds 2 and 1 form a reversed range, which is known only once they have been evaluated.
    // So the left probe runs once and the right one not at all.
    comparison_operand left{&s, "", expression_range(probe(real(2), left_runs), lit(1)), true};
    comparison_operand right{&s, "", expression_range(probe(real(0), right_runs), lit(1)), true};
    owned_tree n(create_str_xroxr_node(op_eq, left, right));
    EXPECT_EQ(n.evaluate(), 0);
    EXPECT_EQ(left_runs, 1);
    EXPECT_EQ(right_runs, 0);
}

TEST(StringComparisonNodes, TheNodeOwnsEachBoundAndFreesItOnce)
{
    int deletions = 0;
    std::string s = "abcd";
    // Three of the four bounds are counted; the right end is a plain literal, hence the final
    // count of 3.
    comparison_operand left{&s, "", expression_range(counted(real(0), deletions), counted(real(1), deletions)), true};
    comparison_operand right{nullptr, "cd", expression_range(counted(real(0), deletions), lit(1)), true};
    node* n = create_str_xroxr_node(op_lt, left, right);
    // The operands' packs were emptied: releasing them frees nothing.
    EXPECT_FALSE(left.range.start_expr.first || left.range.end_expr.first || right.range.start_expr.first);
    left.range.free_bound_nodes();
    right.range.free_bound_nodes();
    EXPECT_EQ(deletions, 0);
    // The node still works after the operands were released: its left part starts with 'a' and its
    // right with 'c', so op_lt holds.
    EXPECT_EQ(n->evaluate(), 1);
    release_node(n);
    EXPECT_EQ(deletions, 3);
}

TEST(StringComparisonNodes, BoundExpressionsCountTowardTheDepth)
{
    std::string s = "abc";
    const auto deep = [] {
        // A literal under three nested seq nodes has depth 4, which puts the comparison node at 5.
        // The lambda builds new bounds on each call because a creator takes them out of the
        // operand it is given.
        return comparison_operand{nullptr, "abc", expression_range(seq({seq({seq({lit(0)})})}), lit(2)), true};
    };
    comparison_operand plain{&s, "", {}, false}, right = deep(), deeper = deep();
    comparison_operand shallow{&s, "", expression_range(lit(0), seq({lit(1)})), true};
    // plain can serve several nodes because it has no bounds to hand over.
    owned_tree sos(create_sos_node(op_eq, plain, plain));
    owned_tree xoxr(create_str_xoxr_node(op_eq, plain, right));
    owned_tree xroxr(create_str_xroxr_node(op_eq, shallow, deeper));
    EXPECT_EQ(sos.root->compute_depth(), 1u);
    EXPECT_EQ(xoxr.root->compute_depth(), 5u);
    EXPECT_EQ(xroxr.root->compute_depth(), 5u);
}

TEST(StringComparisonNodes, TheGeneralFamilyComparesAnyStringBranchesAndFailsToNan)
{
    int deletions = 0;
    for (const operator_case& op : operators()) {
        owned_tree n(create_str_sogens_node(op.code, create_node<string_literal_node<real>>("ABC"),
                                            create_node<string_literal_node<real>>("a*")));
        EXPECT_EQ(n.evaluate(), op.holds("ABC", "a*") ? 1 : 0) << op.code;
        EXPECT_EQ(n.root->node_type(), op.kind) << op.code;
        EXPECT_EQ(n.root->compute_depth(), 2u);
    }
    // The bounds 2 and 1 make the left branch fail. Here that gives NaN, while the ranged families
    // above give 0.
    owned_tree failed(create_str_sogens_node(
        op_ne,
        create_node<const_string_range_node<real>>(
            "abc", expression_range(counted(real(2), deletions), counted(real(1), deletions))),
        create_node<string_literal_node<real>>("x")));
    EXPECT_TRUE(numeric::is_nan(failed.evaluate()));
    EXPECT_EQ(create_str_sogens_node(op_add, nullptr, nullptr), nullptr);
    // Released by hand so that the count can be read while failed is still in scope.
    release_node(failed.root);
    EXPECT_EQ(deletions, 2);
}

TEST(StringComparisonNodes, InrangeHasNodesForFiveShapesOnly)
{
    std::string a = "a", b = "b", c = "c";
    // Takes its string by reference because the operand keeps the address; a by-value parameter
    // would leave it dangling.
    const auto v = [](std::string& s) { return comparison_operand{&s, "", {}, false}; };
    const auto l = [](const char* s) { return comparison_operand{nullptr, s, {}, false}; };
    const struct { comparison_operand s0, s1, s2; bool made; } cases[] = {
        {v(a), v(b), v(c), true},  {l("a"), v(b), l("c"), true},  {v(a), l("b"), v(c), true},
        {v(a), v(b), l("c"), true}, {l("a"), v(b), v(c), true},   {l("a"), l("b"), v(c), false},
        {v(a), l("b"), l("c"), false},
    };
    // Copied because the table is const and the creator needs operands it can modify.
    for (auto c_ : cases) {
        owned_tree n(create_sosos_node(c_.s0, c_.s1, c_.s2));
        ASSERT_EQ(n.root != nullptr, c_.made);
        if (!n.root)
            continue;
        EXPECT_EQ(n.evaluate(), 1);
        EXPECT_EQ(n.root->node_type(), nk_inranges);
        EXPECT_EQ(dynamic_cast<sosos_base_node<real>*>(n.root)->op_code(), op_inrange);
    }
    // The results fit s0 <= s1 <= s2: "b" lies between "a" and "c", while "d" is past the upper
    // end.
    b = "d";
    comparison_operand s0 = v(a), s1 = v(b), s2 = v(c);
    owned_tree n(create_sosos_node(s0, s1, s2));
    EXPECT_EQ(n.evaluate(), 0);
}

} // namespace
} // namespace ormeca::details::testing
