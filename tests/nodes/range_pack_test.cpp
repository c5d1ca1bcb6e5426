/*
 * Checks how the two bounds of a string range, constants or expressions, become character
 * positions. resolve() turns the bounds into a pair of indices and caches them; range_characters()
 * and range_part() then cut that pair to the length of the string. Further tests cover the
 * conversion of a real number to an index, the depth of a pack, and the ownership of bound
 * expressions, where walking and deleting a whole tree must reach the owned bounds but spare a
 * variable's node. The final test checks which node kinds count as string-valued.
 */
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/strings/string_comparison_nodes.hpp"
#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca::details::testing {
namespace {

// Resolves first and cuts second. The marker text keeps a range that fails apart from one that
// resolves but selects nothing.
std::string characters(const std::string& s, range_pack<real>& pack)
{
    std::size_t r0 = 0, r1 = 0;
    if (!pack.resolve(r0, r1, s.size()))
        return "<failed>";
    const auto [start, count] = range_characters(s.size(), r0, r1);
    return s.substr(start, count);
}

TEST(RangePack, ConstantBoundsSelectInclusiveRangesCutAtTheEnd)
{
    // With 2..4, "abc" has one character left from position 2, and "ab" gives an empty string
    // because the start equals the length. 5..2 is refused by resolve() itself.
    const struct { std::size_t r0, r1; const char* text; const char* expected; } cases[] = {
        {2, 4, "abcdef", "cde"},
        {2, 4, "abc", "c"},
        {2, 4, "ab", ""},
        {3, npos, "abcdef", "def"},
        {0, 6, "abcdef", "abcdef"},
        {5, 2, "abcdef", "<failed>"},
    };
    for (const auto& c : cases) {
        range_pack<real> p = constant_range(c.r0, c.r1);
        EXPECT_EQ(characters(c.text, p), c.expected) << c.r0 << ".." << c.r1 << " of " << c.text;
    }
}

TEST(RangePack, AnInvertedRangeStillFillsTheCache)
{
    range_pack<real> p = constant_range(5, 2);
    std::size_t r0 = 0, r1 = 0;
    EXPECT_FALSE(p.resolve(r0, r1, 10));
    // Both bounds are stored although resolve() returned false, so a filled cache does not mean
    // that the range was usable.
    EXPECT_EQ(p.cache, std::make_pair(std::size_t{5}, std::size_t{2}));
}

TEST(RangePack, TheParsersCheckKeepsAnOpenEnd)
{
    range_pack<real> p = constant_range(3, npos);
    std::size_t r0 = 0, r1 = 0;
    // An open end is replaced by the length passed in. With npos as the length that replacement
    // changes nothing, so the end is still recognisably open.
    EXPECT_TRUE(p.resolve(r0, r1, npos));
    EXPECT_EQ(r1, npos);
}

TEST(RangePack, AMissingBoundFailsAndLeavesTheCache)
{
    // Only the start is given. resolve() has already written r0 when it finds no end, which is why
    // r0 becomes 1, while the cache waits for both bounds and keeps its old pair.
    range_pack<real> p;
    p.start_const = {true, 1};
    p.cache = {7, 8};
    std::size_t r0 = 0, r1 = 0;
    EXPECT_FALSE(p.resolve(r0, r1, 10));
    EXPECT_EQ(r0, 1u);
    EXPECT_EQ(p.cache, std::make_pair(std::size_t{7}, std::size_t{8}));
}

TEST(RangePack, ExpressionBoundsTruncateTowardZero)
{
    const struct { real end; std::size_t r1; } cases[] = {
        {real(2.9), 2}, {real(-0.5), 0}, {numeric::quiet_nan(), 0},
        // -1 becomes npos, which the open-end rule turns into the length.
        {real(-1), 10},
        {real("1e30"), static_cast<std::size_t>(std::numeric_limits<long>::max())},
    };
    for (const auto& c : cases) {
        range_pack<real> p;
        p.start_const = {true, 0};
        p.end_expr = {true, lit(c.end)};
        // 9 is not among the expected results, so an output that resolve() failed to write would
        // show up.
        std::size_t r0 = 9, r1 = 9;
        EXPECT_TRUE(p.resolve(r0, r1, 10)) << describe(c.end);
        // A bounded end beyond the length is not cut at this stage: 1e30 yields the largest long
        // although the length is 10. Cutting is left to the code that takes the characters.
        EXPECT_EQ(r1, c.r1) << describe(c.end);
        p.free_bound_nodes();
    }
}

TEST(RangePack, ANegativeStartFailsAgainstAnyBoundedEnd)
{
    range_pack<real> p;
    // -1 converts to npos, the largest index, which exceeds the end 4, so the range counts as
    // inverted. The open-end rule applies to the end only, so r0 still holds npos afterwards.
    p.start_expr = {true, lit(-1)};
    p.end_const = {true, 4};
    std::size_t r0 = 0, r1 = 0;
    EXPECT_FALSE(p.resolve(r0, r1, 10));
    EXPECT_EQ(r0, npos);
    p.free_bound_nodes();
}

TEST(RangePack, ExpressionsAreEvaluatedOncePerResolve)
{
    int starts = 0, ends = 0;
    range_pack<real> p;
    p.start_expr = {true, probe(real(1), starts)};
    p.end_expr = {true, probe(real(2), ends)};
    std::size_t r0 = 0, r1 = 0;
    p.resolve(r0, r1, 10);
    p.resolve(r0, r1, 10);
    // Two calls give two evaluations, so the cache is not a shortcut: a bound may depend on a
    // variable that changed in between.
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    p.free_bound_nodes();
    // Freeing clears the flag and the pointer too, so a later call finds nothing left to release.
    EXPECT_FALSE(p.start_expr.first);
    EXPECT_EQ(p.start_expr.second, nullptr);
}

TEST(RangePack, FreeingLeavesAVariableBoundAlive)
{
    variable x(real(3));
    range_pack<real> p;
    p.end_expr = {true, x.node};
    p.free_bound_nodes();
    EXPECT_FALSE(p.end_expr.first);
    p.free_bound_nodes();
    EXPECT_EQ(x.node->evaluate(), 3);
}

TEST(RangePack, ConsumersTakeNothingPastTheEndOfTheString)
{
    // After the bounds ran: an open end reaches the end, a start at the end
    // is empty, a start past it fails like an unresolved range.
    const std::size_t big = static_cast<std::size_t>(std::numeric_limits<long>::max());
    // Length 6 with 2..100 leaves 6 - 2 = 4 characters. The end npos - 1 is an ordinary bounded
    // end just below the open marker, and it is cut to 6 as well. Where the range fails, the count
    // is expected to be 0.
    const struct { std::size_t length, r0, r1; bool ok; std::size_t count; } cases[] = {
        {6, 1, 3, true, 3},     {6, 2, 100, true, 4},  {6, 6, 8, true, 0},   {6, 7, 8, false, 0},
        {6, 3, npos, true, 3},  {0, 0, npos, true, 0}, {2, 1, big, true, 1}, {2, big, big, false, 0},
        {6, npos, npos, false, 0}, {6, 3, 1, false, 0}, {6, 0, npos - 1, true, 6},
    };
    for (const auto& c : cases) {
        std::size_t count = 0;
        EXPECT_EQ(range_part(c.length, c.r0, c.r1, count), c.ok) << c.length << " " << c.r0 << ".." << c.r1;
        EXPECT_EQ(count, c.count) << c.length << " " << c.r0 << ".." << c.r1;
    }
}

TEST(RangePack, BoundValuesSaturateTowardZeroAtSixtyFourBits)
{
    // The value behaves as if truncated to a signed long and then reinterpreted as unsigned: -0.5
    // becomes 0, while -1 becomes npos. Values out of range stop at the limits of long, and NaN
    // gives 0.
    const struct { real value; std::size_t index; } cases[] = {
        {real(2.9), 2},
        {real(-0.5), 0},
        {numeric::quiet_nan(), 0},
        {real(-1), npos},
        {real("1e30"), static_cast<std::size_t>(std::numeric_limits<long>::max())},
        {real("-1e30"), static_cast<std::size_t>(std::numeric_limits<long>::min())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bound_index(c.value), c.index) << describe(c.value);
}

TEST(RangePack, ItsDepthIsItsDeepestBound)
{
    range_pack<real> p = constant_range(0, 1);
    EXPECT_EQ(p.bound_depth(), 0u);
    // A literal has depth 1 and each seq adds one, giving 3. Constant bounds count as 0, and the
    // literal start added next has depth 1, so the maximum does not move.
    p.end_expr = {true, seq({seq({lit(1)})})};
    EXPECT_EQ(p.bound_depth(), 3u);
    p.start_expr = {true, lit(0)};
    EXPECT_EQ(p.bound_depth(), 3u);
    p.free_bound_nodes();
}

// The one walk over a tree deletes it, keeps the functions it calls alive
// and saves its state when a function body is re-entered, so it reaches
// the bounds of every pack a node holds, a bound's own bounds too, but
// never a variable's node.
TEST(RangePack, TheWalkOverATreeReachesEveryBoundItOwns)
{
    variable x(real(1));
    std::string s = "abcdef";
    int deletions = 0;
    std::vector<node*> bounds;
    // Makes a pack whose start is a fresh counted node, recorded in bounds, and whose end is the
    // shared variable. A walk must therefore find the first and pass over the second in every
    // holder below.
    const auto pack = [&] {
        bounds.push_back(counted(real(1), deletions));
        return expression_range(bounds.back(), x.node);
    };
    // A comparison with a range on each side that asks for one.
    const auto comparison = [&](auto create, bool left_ranged, bool right_ranged) {
        const auto operand = [&](bool ranged) {
            return ranged ? comparison_operand{&s, "", pack(), true} : comparison_operand{nullptr, "cd", {}, false};
        };
        comparison_operand l = operand(left_ranged), r = operand(right_ranged);
        return create(op_eq, l, r);
    };
    const std::pair<const char*, std::function<node*()>> holders[] = {
        {"variable range", [&] { return ranged(s, pack()); }},
        {"literal range", [&] { return constant_ranged("abcdef", pack()); }},
        {"general range", [&] { return create_node<generic_string_range_node<real>>(literal("abcdef"), pack()); }},
        {"ranged left", [&] { return comparison(create_str_xrox_node, true, false); }},
        {"ranged right", [&] { return comparison(create_str_xoxr_node, false, true); }},
        {"both ranged", [&] { return comparison(create_str_xroxr_node, true, true); }},
        {"bound in a bound",
         [&] {
             // The outer range starts at the size of another ranged string, so the counted bound
             // belongs to a pack nested inside a bound and is reached only if the walk goes on
             // into bound expressions.
             node* inner = create_node<string_size_node<real>>(ranged(s, pack()));
             return ranged(s, expression_range(inner, x.node));
         }},
    };
    for (const auto& [name, make] : holders) {
        bounds.clear();
        deletions = 0;
        node* root = make();
        ASSERT_NE(root, nullptr) << name;
        std::vector<node**> slots;
        collect_owned_nodes(root, slots);
        std::vector<node*> walked;
        // The slots are addresses of owning pointers; reading through them gives the node pointers
        // that bounds recorded.
        for (node** slot : slots)
            walked.push_back(*slot);
        for (node* bound : bounds)
            EXPECT_NE(std::find(walked.begin(), walked.end(), bound), walked.end()) << name;
        EXPECT_EQ(std::find(walked.begin(), walked.end(), x.node), walked.end()) << name;
        collect_and_delete_nodes(root);
        // Two deletions are expected for the comparison ranged on both sides and one for the other
        // holders.
        EXPECT_EQ(deletions, static_cast<int>(bounds.size())) << name;
    }
    // The variable's node was a bound in every tree deleted above and must still be usable.
    EXPECT_EQ(x.node->evaluate(), 1);
}

TEST(StringNodes, OnlyStringValuedKindsAreStringNodes)
{
    EXPECT_FALSE(is_string_node<real>(nullptr));
    // Offers a kind and no string interface, so the predicate has to decide by node_type() and not
    // by a cast to some string class.
    struct kind_node final : node {
        explicit kind_node(node_kind k) : kind(k) {}
        real evaluate() override { return real(0); }
        node_kind node_type() const override { return kind; }
        node_kind kind;
    };
    const node_kind strings[] = {nk_stringvar, nk_string_literal, nk_string_range, nk_const_string_range,
                                 nk_generic_string_range, nk_string_concat, nk_str_vararg, nk_string_function,
                                 nk_conditional_string, nk_string_assignment};
    const node_kind others[] = {nk_stringvar_size, nk_swap_string, nk_string_size, nk_lt, nk_like, nk_inranges,
                                nk_variable, nk_literal};
    for (node_kind k : strings) {
        kind_node n(k);
        EXPECT_TRUE(is_string_node<real>(&n)) << k;
    }
    for (node_kind k : others) {
        kind_node n(k);
        EXPECT_FALSE(is_string_node<real>(&n)) << k;
    }
}

} // namespace
} // namespace ormeca::details::testing
