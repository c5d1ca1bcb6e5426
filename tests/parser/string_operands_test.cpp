/*
 * Tests strings as operands: ranges on them, strings of the table, local strings, and the
 * generator calls that build string nodes. Most tests compile a short text in a new
 * strings_fixture and compare its value or its diagnostics. The synthesis tests instead hand the
 * parser's generator nodes made by hand and count deletions, to pin down who frees a branch: the
 * finished node, the caller or a node_record. The depth test compiles each text at its exact depth
 * limit and again one below it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::testing::constant_range;
using details::testing::counted;
using details::testing::expression_range;
using node_ptr = details::expression_node<real>*;

// A table with the variable x = 1, the string s and the constant string c.
// The strings' storage outlives the table, as a registrar's would.
struct strings_fixture {
    // Both strings are declared before cc, so they are built before it and destroyed after it.
    std::string s_text = "abcdef";
    std::string c_text = "const";
    compiler cc;

    strings_fixture()
    {
        cc.define("x", real(1));
        add_string("s", s_text, false);
        add_string("c", c_text, true);
    }
    void add_string(const std::string& name, std::string& storage, bool constant)
    {
        cc.table.data()->strings.add(name, new details::string_slot<real>(storage), constant);
    }
    // This node belongs to the table: tests lend it to the generator as a branch and do not
    // release it.
    node_ptr s_node() { return cc.table.data()->strings.get("s")->node(); }
};

struct value_case {
    const char* text;
    real expected;
};

void expect_values(const std::vector<value_case>& cases)
{
    for (const value_case& c : cases) {
        // Cases may write to s, so each gets a fixture of its own with s back at 'abcdef'.
        strings_fixture f;
        EXPECT_TRUE(same_value(f.cc.value(c.text), c.expected)) << c.text << ": " << f.cc.first_error();
    }
}

void expect_errors(const std::vector<diagnostic_case>& cases)
{
    for (const diagnostic_case& c : cases) {
        strings_fixture f;
        expect_diagnostics(f.cc, c);
    }
}

TEST(StringRanges, MalformedRangesAreReportedWhereTheyStop)
{
    // A literal's length is known, so its overflow is caught at compile time. An omitted upper
    // bound is printed as the last index, 2 for 'abc' and -1 for the empty string, and a bound
    // that is not constant as '?'. 4294967298 is 2^32 + 2: the message shows 2, but the range is
    // still refused.
    expect_errors({
        {"s[y:1]", {"ERR232 - Undefined symbol: 'y'", "ERR112 - Failed parse begin section of range"}, 2},
        {"s[1]", {"ERR114 - Expected ':' for break  in range"}, 3},
        {"s[x]", {"ERR114 - Expected ':' for break  in range"}, 3},
        {"s[1:y]", {"ERR232 - Undefined symbol: 'y'", "ERR115 - Failed parse end section of range"}, 4},
        {"s[x:1:2]", {"ERR117 - Expected ']' for start of range"}, 5},
        {"s[-1:2]", {"ERR113 - Range lower bound less than zero! Constraint: r0 >= 0"}, 4},
        {"s[0:-0.5]", {"ERR116 - Range upper bound less than zero! Constraint: r1 >= 0"}, 8},
        {"s[2:1]", {"ERR118 - Invalid range, Constraint: r0 <= r1"}, 6},
        {"'abc'[0:3]", {"ERR120 - Overflow in range for string: 'abc'[0:3]"}, 10},
        {"'abc'[3:]", {"ERR120 - Overflow in range for string: 'abc'[3:2]"}, 9},
        {"'abc'[x:5]", {"ERR120 - Overflow in range for string: 'abc'[?:5]"}, 10},
        {"'abc'[0:4294967298]", {"ERR120 - Overflow in range for string: 'abc'[0:2]"}, 19},
        {"''[:]", {"ERR120 - Overflow in range for string: ''[0:-1]"}, 5},
        {"t[0:1]", {"ERR232 - Undefined symbol: 't'"}, 0},
    });
}

TEST(StringRanges, ConstantBoundsConvertLikeExpressionBounds)
{
    // Bounds lose their fraction, so 1.9 and 2.9 select characters 1 and 2. An upper bound past
    // the end of s stops at the end, but a lower one past it gives 0 even against '', so a failed
    // range does not read as an empty string. The last case adds two lengths, 3 + 6.
    expect_values({
        {"s[1.9:2.9] == 'bc'", real(1)},
        {"s[1:1e30] == 'bcdef'", real(1)},
        {"s[1e30:1e30] == ''", real(0)},
        {"s['x':1] == 'ab'", real(0)},
        {"s[0:0/0] == ''", real(0)},
        {"'abcdef'[1:] == 'bcdef'", real(1)},
        {"'abc'[x:x + 1] == 'bc'", real(1)},
        {"'abc'[] + s[]", real(9)},
    });
}

TEST(TableStrings, VariablesAreReadAndWrittenInPlace)
{
    strings_fixture f;
    f.cc.p.usage.collect_assignments = true;
    f.cc.p.usage.collect_variables = true;
    // s becomes 'bc' + 'x', then its character 1 is replaced, giving 'bZx'. The write goes through
    // to s_text, the storage behind the slot.
    ASSERT_TRUE(f.cc.compile("s := s[1:2] + 'x'; s[1:1] := 'Z'; s == 'bZx'"));
    EXPECT_EQ(f.cc.expr.value(), 1);
    EXPECT_EQ(f.s_text, "bZx");
    symbol_usage_collector::entry_list assigned, symbols;
    f.cc.p.usage.export_assignments(assigned);
    f.cc.p.usage.export_symbols(symbols);
    // s is assigned twice and read as well, yet each list holds it once.
    EXPECT_EQ(assigned, (symbol_usage_collector::entry_list{{"s", uk_string}}));
    EXPECT_EQ(symbols, (symbol_usage_collector::entry_list{{"s", uk_string}}));
}

TEST(TableStrings, AConstantNeverChanges)
{
    // A swap with a constant compiles but writes the other side alone. The shorter length limits
    // it: s takes the five characters of c and keeps its 'f'. A text ending in a bare string has
    // the value NaN.
    const value_case reads[] = {
        {"c == 'const'", real(1)},
        {"c[]", real(5)},
        {"c[1:2] == 'on'", real(1)},
        {"s <=> c; s == 'constf'", real(1)},
        {"s[0:1] <=> c[3:4]; s == 'stcdef'", real(1)},
        {"c[0:1] <=> s[0:1]; c", details::numeric::quiet_nan()},
    };
    for (const auto& r : reads) {
        strings_fixture f;
        // same_value is needed because the last case expects NaN, which compares unequal to
        // itself.
        EXPECT_TRUE(same_value(f.cc.value(r.text), r.expected)) << r.text << ": " << f.cc.first_error();
        EXPECT_EQ(f.c_text, "const") << r.text;
    }
    // Unlike the swap, an assignment to a constant is refused at compile time, at the position of
    // the operator.
    expect_errors({
        {"c := 'x'", {"ERR267 - Invalid branches for assignment operator ':='"}, 2},
        {"c[0:1] := 'x'", {"ERR267 - Invalid branches for assignment operator ':='"}, 7},
        {"c += 'x'", {"ERR243 - Invalid branch pair for assignment operator '+='"}, 2},
    });
}

TEST(TableStrings, AnImmutableStringCannotBeAssigned)
{
    strings_fixture f;
    std::string empty;
    f.add_string("e", empty, false);
    f.cc.table.set_mutability(details::tm_immutable);
    // Position 0 is the symbol, for the whole string and for a range of it alike; a constant is
    // reported at the operator instead.
    expect_diagnostics(f.cc, {"s := 'x'", {"ERR265 - Symbol 's' cannot be assigned-to as it is immutable."}, 0});
    expect_diagnostics(f.cc, {"s[0:1] := 'x'", {"ERR265 - Symbol 's' cannot be assigned-to as it is immutable."}, 0});
    // An empty string has no storage to protect.
    ASSERT_TRUE(f.cc.compile("e := 'x'; e == 'x'")) << f.cc.first_error();
    EXPECT_EQ(f.cc.expr.value(), 1);
}

TEST(StringSynthesis, TheComparisonTakesTheRangeAndFreesEachBoundOnce)
{
    strings_fixture f;
    auto& g = f.cc.p.generator();
    int deletions = 0;
    // Every call makes a new range over s with its own two counted bounds, 1 to 3, which selects
    // 'bcd'.
    const auto range_of_s = [&] {
        return details::create_node<details::string_range_node<real>>(
            f.s_text, expression_range(counted(real(1), deletions), counted(real(3), deletions)));
    };
    node_ptr branch[2] = {range_of_s(), details::create_node<details::string_literal_node<real>>("bcd")};
    node_ptr node = g.synthesize_binary_operation(details::op_eq, branch);
    ASSERT_NE(node, nullptr);
    // The cleared slot shows that the generator took the branch. Its bounds now live in the
    // comparison, so none has been deleted yet, and releasing the comparison deletes both.
    EXPECT_EQ(branch[0], nullptr);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(node->node_type(), details::nk_eq);
    EXPECT_EQ(node->evaluate(), 1);
    details::release_node(node);
    EXPECT_EQ(deletions, 2);

    // A refused pair stays with the caller, bounds and all.
    node_ptr refused[2] = {range_of_s(), details::create_node<details::string_literal_node<real>>("x")};
    // Subtraction has no string form, so the result is null and the slots keep their nodes; the
    // caller's release brings the count from 2 to 4.
    EXPECT_EQ(g.synthesize_binary_operation(details::op_sub, refused), nullptr);
    for (node_ptr& b : refused)
        details::release_node(b);
    EXPECT_EQ(deletions, 4);
}

// Reports a string kind without being one: no consumer can bind it.
struct impostor_node final : details::expression_node<real> {
    real evaluate() override { return real(0); }
    details::node_kind node_type() const override { return details::nk_generic_string_range; }
};

// Evaluates like a plain node but reports itself invalid, to be the bad entry in a sequence.
struct invalid_node final : details::expression_node<real> {
    real evaluate() override { return real(0); }
    bool is_valid() const override { return false; }
};

// A refused sequence frees no entry; the compile's record frees each once.
TEST(StringSynthesis, ARefusedSequenceLeavesEveryEntryToTheRecord)
{
    // Declared outside the blocks, so the count survives each fixture and runs on from one block
    // to the next.
    int deletions = 0;
    {
        strings_fixture f;
        {
            // The record has to exist before the nodes are made, or it would not know them. It
            // ends before the fixture does, so the count can be checked right after.
            node_record record;
            std::vector<node_ptr> list = {counted(real(1), deletions), counted(real(2), deletions)};
            EXPECT_EQ(f.cc.p.generator().synthesize_vararg_operation(details::op_string_multi, list), nullptr);
            EXPECT_EQ(f.cc.diagnostics(),
                      std::vector<std::string>{"ERR254 - Failed to synthesize node: str_vararg_node<vararg_multi_op>"});
            EXPECT_EQ(deletions, 0);
        }
        EXPECT_EQ(deletions, 2);
    }
    {
        strings_fixture f;
        {
            node_record record;
            std::vector<node_ptr> list = {counted(real(1), deletions), details::create_node<invalid_node>(),
                                          f.s_node()};
            EXPECT_EQ(f.cc.p.generator().synthesize_vararg_operation(details::op_string_multi, list), nullptr);
        }
        // Two from the first block and one from this one; the other two entries are not counted
        // nodes.
        EXPECT_EQ(deletions, 3);
    }
    {
        // Only constants: the last one is the sequence, the others go.
        strings_fixture f;
        node_ptr last = details::create_node<details::string_literal_node<real>>("ab");
        std::vector<node_ptr> list = {details::create_node<details::literal_node<real>>(real(1)), last};
        // The returned node is the caller's own last entry and the list comes back empty, so last
        // is the one node left to release.
        EXPECT_EQ(f.cc.p.generator().synthesize_vararg_operation(details::op_string_multi, list), last);
        EXPECT_TRUE(list.empty());
        details::release_node(last);
    }
}

TEST(StringSynthesis, InrangeWithoutANodeClassBuildsNothing)
{
    int deletions = 0;
    strings_fixture f;
    {
        node_record record;
        node_ptr slots[3] = {details::create_node<details::string_literal_node<real>>("a"),
                             details::create_node<details::string_range_node<real>>(
                                 f.s_text, expression_range(counted(real(0), deletions), counted(real(1), deletions))),
                             f.s_node()};
        // The slots mix a literal, a range and a variable. The refusal leaves them in place, which
        // the variable's slot and the unchanged count show.
        EXPECT_EQ(f.cc.p.generator().synthesize_ternary_operation(details::op_inrange, slots), nullptr);
        EXPECT_EQ(slots[2], f.s_node());
        EXPECT_EQ(deletions, 0);
    }
    // The range's bounds go with the record, once each; the variable stays.
    EXPECT_EQ(deletions, 2);
    expect_diagnostics(f.cc, {"inrange('a', 'b', s)", {"ERR009 - Invalid expression encountered"}});
    // The middle argument is the one tested: 'abcdef' lies between 'a' and 'z', which gives 1,
    // while 'a' does not lie between 'b' and 'c', which gives 0.
    EXPECT_EQ(f.cc.value("inrange('a', s, 'z') + inrange('b', 'a', 'c')"), 1);
}

TEST(StringSynthesis, StringConditionals)
{
    strings_fixture f;
    auto& g = f.cc.p.generator();
    const auto text = [](const char* t) { return details::create_node<details::string_literal_node<real>>(t); };
    // A false constant without an alternative stands for the empty string.
    node_ptr empty = g.synthesize_conditional_string(details::create_node<details::literal_node<real>>(real(0)),
                                                     text("a"), nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->node_type(), details::nk_string_literal);
    EXPECT_EQ(dynamic_cast<details::string_base_node<real>*>(empty)->string_length(), 0u);
    details::release_node(empty);
    // x is a variable, so the condition cannot be settled while building, and a missing
    // alternative is refused. The consequent stays with the caller, who frees it.
    node_ptr x = f.cc.table.variable_node("x");
    node_ptr consequent = text("a");
    EXPECT_EQ(g.synthesize_conditional_string(x, consequent, nullptr), nullptr);
    details::release_node(consequent);
    // Started here because the next call is to fail with two new nodes in its arguments, of which
    // the test keeps no pointer; the record frees them.
    node_record record;
    EXPECT_EQ(g.synthesize_conditional_string(x, text("a"), details::create_node<impostor_node>()), nullptr);
    EXPECT_EQ(f.cc.diagnostics(),
              std::vector<std::string>{"ERR250 - Failed to synthesize node: conditional_string_node_t"});
}

TEST(StringDepth, RangeBoundsCountLikeBranches)
{
    // abs(abs(abs(x))) is three nodes deep, abs(abs(x)) two.
    const struct { const char* text; std::size_t depth; } cases[] = {
        {"s[0:abs(abs(abs(x)))] == 'a'", 4},
        {"s[0:abs(abs(abs(x)))] == s[0:abs(abs(x))]", 4},
        {"(s + 'b')[0:abs(abs(abs(x)))] == 'a'", 5},
        {"~{x := 1; s[0:abs(abs(abs(x)))]} == 'a'", 6},
        {"s[0:abs(abs(abs(x)))] := 'b'", 5},
        {"s[0:abs(abs(abs(x)))] <=> s[0:abs(abs(x))]", 5},
        {"(s[0:abs(abs(abs(x)))])[]", 5},
        {"'abc'[abs(abs(x)):] == c", 3},
    };
    // Passing at the stated depth and failing one below it proves the depth exact. In the first
    // case the bound is three deep and the comparison adds one, giving 4; in the last, two and one
    // give 3.
    for (const auto& c : cases) {
        strings_fixture f;
        f.cc.p.settings.max_node_depth = c.depth;
        EXPECT_TRUE(f.cc.compile(c.text)) << c.text << ": " << f.cc.first_error();
        f.cc.p.settings.max_node_depth = c.depth - 1;
        EXPECT_FALSE(f.cc.compile(c.text)) << c.text;
        // Six characters cover the error code, so the wording after it may change freely.
        EXPECT_EQ(f.cc.first_error().substr(0, 6), "ERR017") << c.text;
    }
}

TEST(StringDefinitions, LocalStrings)
{
    // In the second case t holds a copy, so the later write to s does not reach it.
    expect_values({
        {"var t := 'ab'; t += s[0:0]; t == 'aba'", real(1)},
        {"var t := s; s := 'z'; t == 'abcdef'", real(1)},
        // A string whose scope ended is taken up again by the next definition.
        {"~{var t := 'ab'; t == 'ab'} + ~{var t := 'cd'; t == 'cd'}", real(2)},
    });
    // The first initializer defines t again inside its own definition. In the second, T clashes
    // with t because names ignore case. Neither case gives a position, so none is checked.
    expect_errors({
        {"var t := (var t := 'a')", {"ERR172 - Illegal redefinition of local variable: 't'"}},
        {"var t := 'a'; var T := 'b'", {"ERR173 - Failed to add new local string variable 'T' to SEM"}},
    });
}

} // namespace
} // namespace ormeca::testing
