/*
 * Builds small trees of string nodes by hand, evaluates them and compares the characters they
 * yield with expected text. Most checks go through one path: a tree is evaluated, a string operand
 * is bound to its root and resolved, and the part it gives is copied out. Assignments and swaps
 * are judged by the variables they change instead. Each string variable keeps its own node, while
 * the other nodes belong to the tree built over them, so variables are declared before the trees
 * that read them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/strings/string_assignment_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_result_nodes.hpp"

namespace ormeca::details::testing {
namespace {

using namespace std::string_literals;

// Both operands pass to the new node, except that a string variable's node stays with its
// string_variable.
node* concat(node* a, node* b) { return create_node<string_concat_node<real>>(op_add, a, b); }

// What a consumer reads of a string node: evaluate, resolve, take the part.
std::string characters_of(node* n)
{
    // Evaluation has to come first, since it runs the assignments, choices and concatenations
    // whose result the operand then reads. Its number is dropped here; tests that care about it
    // call evaluate themselves, which runs the tree once more.
    n->evaluate();
    string_operand<real> operand;
    // The two markers keep a node that is no string apart from a string whose range can't be
    // applied, and both apart from an empty part, which is a valid result.
    if (!operand.bind(n))
        return "<not a string>";
    std::string_view part;
    if (!operand.resolve() || !operand.part(part))
        return "<failed>";
    // The view owns no characters, so they are copied before the variable or node behind them can
    // change.
    return std::string(part);
}

TEST(StringLeaves, LiteralsKeepEveryByteAndShowTheirWholeText)
{
    // The s suffix keeps the embedded NUL, so the first text has three characters; as a plain C
    // string it would end after the "a".
    for (const std::string& text : {"a\0b"s, ""s, "abc"s}) {
        owned_tree n(literal(text));
        auto* s = dynamic_cast<string_base_node<real>*>(n.root);
        EXPECT_EQ(s->string_length(), text.size());
        EXPECT_EQ(s->string_value(), text);
        EXPECT_EQ(characters_of(n.root), text);
        // As a number a literal is NaN; its text is reached through the string interface alone.
        EXPECT_TRUE(numeric::is_nan(n.evaluate()));
        expect_leaf(n.root, nk_string_literal, "literal");
    }
}

TEST(StringLeaves, ARangeOnAVariableFollowsItsCurrentLength)
{
    string_variable s("abcdef");
    // Both bounds are inclusive, so 2 to 4 takes three characters.
    owned_tree n(ranged(s, constant_range(2, 4)));
    EXPECT_EQ(characters_of(n.root), "cde");
    // The end is cut to the string: of "abc" only index 2 is left.
    s.value = "abc";
    EXPECT_EQ(characters_of(n.root), "c");
    // A start equal to the length gives an empty part, not a failure. One step further, with start
    // 2 in a string of length 1, the range fails.
    s.value = "ab";
    EXPECT_EQ(characters_of(n.root), "");
    s.value = "a";
    EXPECT_EQ(characters_of(n.root), "<failed>");
    // Its string is the whole variable, not the ranged part.
    EXPECT_EQ(dynamic_cast<string_base_node<real>*>(n.root)->string_length(), 1u);
}

TEST(StringLeaves, SizesAreOfTheWholeString)
{
    string_variable s("abcdef");
    owned_tree var_size(create_node<stringvar_size_node<real>>(s.value));
    // The range covers three characters, yet the size stays 6 because it is taken from the
    // variable underneath.
    owned_tree range_size(create_node<string_size_node<real>>(ranged(s, constant_range(1, 3))));
    EXPECT_EQ(var_size.evaluate(), 6);
    EXPECT_EQ(range_size.evaluate(), 6);
    s.value += "gh";
    EXPECT_EQ(var_size.evaluate(), 8);
    owned_tree over_number(create_node<string_size_node<real>>(lit(1)));
    EXPECT_FALSE(over_number.root->is_valid());
}

TEST(StringResults, AGeneralRangeAppliesWithinItsBranchsPart)
{
    string_variable s("ab"), t("cd"), u("abcdefg");
    // The outer range counts from the start of the branch's part. For u that part is "bcde", so 1
    // to the end gives "cde", and 0 to 9 stops at "e" although u goes on to "g". Start 5 lies past
    // the part's length of 4 and fails, as does a start after its end.
    const struct { node* branch; range_pack<real> range; const char* expected; } cases[] = {
        {concat(s.node, t.node), constant_range(1, 2), "bc"},
        {concat(s.node, t.node), constant_range(2, npos), "cd"},
        {concat(s.node, t.node), constant_range(3, 9), "d"},
        {ranged(u, constant_range(1, 4)), constant_range(1, npos), "cde"},
        {ranged(u, constant_range(1, 4)), constant_range(0, 9), "bcde"},
        {ranged(u, constant_range(1, 4)), constant_range(5, 9), "<failed>"},
        {literal("abcdef"), constant_range(3, 1), "<failed>"},
    };
    for (const auto& c : cases) {
        owned_tree n(create_node<generic_string_range_node<real>>(c.branch, c.range));
        ASSERT_TRUE(n.root->is_valid());
        EXPECT_EQ(characters_of(n.root), c.expected);
    }
    owned_tree over_number(create_node<generic_string_range_node<real>>(lit(1), constant_range(0, 1)));
    EXPECT_FALSE(over_number.root->is_valid());
}

TEST(StringResults, AFailedEvaluationKeepsTheStringButFailsTheRange)
{
    string_variable s("ab"), t("cd");
    variable x(real(0));
    // x is the start of t's range and 1 its end. With x at 0 the range is all of "cd"; with x at 3
    // the start lies behind the end and the range fails.
    owned_tree n(concat(s.node, ranged(t, expression_range(x.node, lit(1)))));
    EXPECT_EQ(characters_of(n.root), "abcd");
    x.value = 3;
    EXPECT_EQ(characters_of(n.root), "<failed>");
    auto* result = dynamic_cast<string_base_node<real>*>(n.root);
    // The string built by the last good evaluation stays readable after the failure, so a consumer
    // must go by the failed range and not by the text it finds.
    EXPECT_EQ(result->string_value(), "abcd");
    EXPECT_EQ(result->string_length(), 4u);
    // A concatenation over the failed one fails too.
    owned_tree outer(concat(n.root, literal("x")));
    // The outer node now owns the inner one; clearing the first holder keeps the inner tree from
    // being freed twice.
    n.root = nullptr;
    EXPECT_EQ(characters_of(outer.root), "<failed>");
    // The range 1 to 1 of "cd" is "d", so the failure doesn't outlast the evaluation that caused
    // it.
    x.value = 1;
    EXPECT_EQ(characters_of(outer.root), "abdx");
}

TEST(StringResults, TheConditionalTakesTheConsequentOnNanAndReportsItsChoice)
{
    string_variable s("noway");
    variable x(numeric::quiet_nan());
    owned_tree n(create_node<conditional_string_node<real>>(x.node, literal("yes"), ranged(s, constant_range(1, 2))));
    ASSERT_TRUE(n.root->is_valid());
    // The result is the choice made: 1 for the consequent, 0 for the alternative. NaN isn't zero,
    // so it counts as true.
    EXPECT_EQ(n.evaluate(), 1);
    EXPECT_EQ(characters_of(n.root), "yes");
    x.value = 0;
    EXPECT_EQ(n.evaluate(), 0);
    EXPECT_EQ(characters_of(n.root), "ow");
    // The alternative's range starts at 1, past the end of an empty string. The choice then fails
    // with NaN, and the "ow" taken before remains.
    s.value = "";
    EXPECT_TRUE(numeric::is_nan(n.evaluate()));
    EXPECT_EQ(dynamic_cast<string_base_node<real>*>(n.root)->string_value(), "ow");
    EXPECT_EQ(n.root->compute_depth(), 2u);
    owned_tree mixed(create_node<conditional_string_node<real>>(x.node, literal("yes"), lit(1)));
    EXPECT_FALSE(mixed.root->is_valid());
}

using string_sequence = str_vararg_node<real, vararg_multi_op<real>>;

TEST(StringResults, ASequenceRunsItsElementsThenShowsItsLast)
{
    std::vector<int> order;
    string_variable s("ab");
    // The second recorder sits under three nested sequences, which makes the depth 5: the string
    // sequence, those three and the recorder. Their numbers are discarded; only the order of the
    // calls and the last element's text count.
    owned_tree n(create_node<string_sequence>(std::vector<node*>{
        create_node<recorder_node>(real(1), 1, order), seq({seq({seq({create_node<recorder_node>(real(2), 2, order)})})}),
        s.node}));
    ASSERT_TRUE(n.root->is_valid());
    EXPECT_EQ(characters_of(n.root), "ab");
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Every element counts toward the depth, not only the last.
    EXPECT_EQ(n.root->compute_depth(), 5u);
}

TEST(StringResults, ASequenceNeedsTwoElementsEndingInAString)
{
    string_variable s("ab");
    // One list is too short, one ends in a number, and one ends in a string but holds an element
    // that is itself invalid.
    const std::vector<std::vector<node*>> invalid = {
        {s.node},
        {literal("a"), lit(1)},
        {create_node<string_size_node<real>>(lit(1)), s.node},
    };
    for (const auto& list : invalid) {
        owned_tree n(create_node<string_sequence>(list));
        EXPECT_FALSE(n.root->is_valid());
        // An invalid sequence holds its last element only; the caller frees the rest.
        std::vector<node**> owned;
        n.root->collect_owned_branches(owned);
        EXPECT_LE(owned.size(), 1u);
        // The last element is left out because the tree answers for it; freeing it here as well
        // would release it twice.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            node* other = list[i];
            release_node(other);
        }
    }
}

TEST(StringAssignments, TheSourceIsReadBeforeTheTargetChanges)
{
    string_variable s("abcdef");
    // Target and source are the same variable. "bcd" has to be read out before the target is
    // overwritten.
    owned_tree assign(create_node<assignment_string_node<real, asn_assignment>>(
        op_assign, s.node, ranged(s, constant_range(1, 3))));
    assign.evaluate();
    // Reading the node below evaluates the assignment a second time: range 1 to 3 of "bcd" is
    // "cd", which is then also the value of s that the append doubles.
    EXPECT_EQ(s.value, "bcd");
    // The node shows the target after the assignment.
    EXPECT_EQ(characters_of(assign.root), "cd");
    owned_tree append(create_node<assignment_string_node<real, asn_addassignment>>(op_addass, s.node, s.node));
    EXPECT_TRUE(numeric::is_nan(append.evaluate()));
    EXPECT_EQ(s.value, "cdcd");
    // A variable's range keeps the string's length as its end, so "cdcd" gives 4 and not the last
    // index 3.
    EXPECT_EQ(s.node->node_range().end_const.second, 4u);
}

TEST(StringAssignments, AFailedSourceRangeChangesNothing)
{
    string_variable s("ab"), t("cd");
    // The first range is reversed, the second starts past the two characters of t.
    for (auto range : {constant_range(3, 1), constant_range(3, 5)}) {
        owned_tree n(create_node<assignment_string_node<real, asn_assignment>>(op_assign, s.node, ranged(t, range)));
        n.evaluate();
        EXPECT_EQ(s.value, "ab");
    }
}

TEST(StringAssignments, AFailedSourceLeavesTheTargetsRangeOnItsCurrentString)
{
    string_variable s("ab"), t("cd");
    // Evaluating now, before the value is changed directly, lets the node's range date from the
    // two-character string. The failed assignment must still bring it to 4.
    s.node->evaluate();
    s.value = "wxyz";
    owned_tree n(create_node<assignment_string_node<real, asn_assignment>>(op_assign, s.node,
                                                                          ranged(t, constant_range(9, 9))));
    n.evaluate();
    EXPECT_EQ(s.value, "wxyz");
    EXPECT_EQ(s.node->node_range().end_const.second, 4u);
}

TEST(StringAssignments, ARangedAssignmentOverwritesInPlaceAndNeverGrows)
{
    // The number of characters written is the smaller of the range's length and the source's. "XY"
    // fills two of three places and leaves "d"; "WXYZ" loses its "Z"; 4 to 9 is cut to two places
    // and takes "PQ". A start at or past the end writes nothing.
    const struct { const char* before; range_pack<real> target; const char* source; const char* after; } cases[] = {
        {"abcdef", constant_range(1, 3), "XY", "aXYdef"},
        {"abcdef", constant_range(1, 3), "WXYZ", "aWXYef"},
        {"abcdef", constant_range(4, 9), "PQR", "abcdPQ"},
        {"ab", constant_range(5, 9), "zz", "ab"},
        {"ab", constant_range(2, 9), "zz", "ab"},
    };
    for (const auto& c : cases) {
        string_variable s(c.before);
        owned_tree n(create_node<assignment_string_range_node<real, asn_assignment>>(op_assign, ranged(s, c.target),
                                                                                     literal(c.source)));
        n.evaluate();
        EXPECT_EQ(s.value, c.after) << c.before << " := " << c.source;
    }
    string_variable s("abcdef");
    // Source and target overlap in one string: "bcd" goes over "abc", and "def" stays as it was.
    owned_tree overlap(create_node<assignment_string_range_node<real, asn_assignment>>(
        op_assign, ranged(s, constant_range(0, 2)), ranged(s, constant_range(1, 3))));
    overlap.evaluate();
    EXPECT_EQ(s.value, "bcddef");
    // The target has to be a range; a plain variable makes the node invalid.
    owned_tree whole(create_node<assignment_string_range_node<real, asn_assignment>>(op_assign, s.node, literal("x")));
    EXPECT_FALSE(whole.root->is_valid());
}

TEST(StringSwaps, TwoVariablesExchangeTheirStrings)
{
    string_variable s("ab"), t("cdef");
    owned_tree n(create_node<swap_string_node<real>>(s.node, t.node));
    n.evaluate();
    EXPECT_EQ(s.value, "cdef");
    EXPECT_EQ(t.value, "ab");
    // A literal can't take the other side's string, so this node accepts two variables only.
    owned_tree mixed(create_node<swap_string_node<real>>(s.node, literal("x")));
    EXPECT_FALSE(mixed.root->is_valid());
}

TEST(StringSwaps, BothRangesDescribeTheExchangedStrings)
{
    string_variable s("ab"), t("wxyz");
    owned_tree n(create_node<swap_string_node<real>>(s.node, t.node));
    n.evaluate();
    // The ends must follow the strings across: s now holds four characters and t two.
    EXPECT_EQ(s.node->node_range().end_const.second, 4u);
    EXPECT_EQ(t.node->node_range().end_const.second, 2u);
}

TEST(StringResults, AVariableOperandIsReadAsItIsWhenItsPartIsTaken)
{
    string_variable s("ab");
    s.node->evaluate();
    string_operand<real> operand;
    ASSERT_TRUE(operand.bind(s.node));
    ASSERT_TRUE(operand.resolve());
    // A later bound of the same statement changes the variable.
    s.value = "wxyz";
    std::string_view part;
    // The length is taken here and not when the operand was resolved; with the old length the part
    // would be "wx".
    ASSERT_TRUE(operand.part(part));
    EXPECT_EQ(part, "wxyz");
}

TEST(StringSwaps, RangedPartsExchangePairByPairInIndexOrder)
{
    string_variable s("abcd"), t("wxyz"), u("abc");
    owned_tree apart(create_node<swap_genstrings_node<real>>(ranged(s, constant_range(0, 1)),
                                                              ranged(t, constant_range(2, 3))));
    apart.evaluate();
    EXPECT_EQ(s.value, "yzcd");
    EXPECT_EQ(t.value, "wxab");
    // Pairs are exchanged one after another, each seeing the result of the one before: "abc"
    // becomes "bac" after indices 0 and 1, then "bca" after 1 and 2.
    owned_tree overlapping(create_node<swap_genstrings_node<real>>(ranged(u, constant_range(0, 1)),
                                                                    ranged(u, constant_range(1, 2))));
    overlapping.evaluate();
    EXPECT_EQ(u.value, "bca");
    // One failed range stops the whole exchange, so t is left alone too.
    owned_tree failed(create_node<swap_genstrings_node<real>>(ranged(s, constant_range(3, 1)), t.node));
    failed.evaluate();
    EXPECT_EQ(s.value, "yzcd");
    EXPECT_EQ(t.value, "wxab");
}

TEST(StringSwaps, ALiteralSideIsReadAndNeverWritten)
{
    string_variable s("ab");
    node* lit_xy = literal("xy");
    owned_tree n(create_node<swap_genstrings_node<real>>(s.node, lit_xy));
    n.evaluate();
    // The second run would bring "ab" back if the first had written it into the literal.
    n.evaluate();
    EXPECT_EQ(s.value, "xy");
    EXPECT_EQ(characters_of(lit_xy), "xy");
    string_variable t("abc");
    node* tail = create_node<const_string_range_node<real>>("pqr", constant_range(1, 2));
    // The literal side is recognised through the sequence by its last element. Its part "qr"
    // replaces "ab" in t, while the full text "pqr" stays as it was.
    node* sequence = create_node<string_sequence>(std::vector<node*>{lit(1), tail});
    owned_tree m(create_node<swap_genstrings_node<real>>(sequence, ranged(t, constant_range(0, 1))));
    m.evaluate();
    EXPECT_EQ(t.value, "qrc");
    EXPECT_EQ(dynamic_cast<string_base_node<real>*>(tail)->string_value(), "pqr");
    EXPECT_TRUE(is_literal_string_side<real>(sequence));
    EXPECT_FALSE(is_literal_string_side<real>(s.node));
}

} // namespace
} // namespace ormeca::details::testing
