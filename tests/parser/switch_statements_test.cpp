/*
 * Checks switch, the multi-switch written [*], and statement blocks, from source text down to the
 * node kinds the parser builds. The tests compile a text, change variables through the references
 * that define() returned, and evaluate the same tree again without recompiling. Node kinds and
 * dynamic casts show whether a switch was folded to a literal, unrolled for a small number of
 * cases or left general. Later tests pin diagnostics with their positions, and the last one calls
 * the generator directly with hand-made node lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/switch_nodes.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::expression_node;
using node_ptr = expression_node<real>*;

// The value of a switch in which no case holds and no default is given. NaN differs from itself,
// so results that may be NaN go through same_value instead of EXPECT_EQ.
const real nan_value = details::numeric::quiet_nan();

TEST(SwitchStatements, TheFirstCaseThatHoldsElseTheDefault)
{
    // x == 1 → 10, x == 2 → 20, else 30 (or NaN without a default).
    const struct {
        // The forms vary the place of the default, the letter case of keywords and the use of
        // blocks, none of which may change the result. A block yields its last statement, so { 29;
        // 30 } counts as 30. In the last form, case 0 can never hold and its 15 must not appear.
        const char* text;
        bool has_default;
    } forms[] = {
        {"switch { case x == 1: 10; case x == 2: 20; default: 30; }", true},
        {"switch { default: 30; case x == 1: 10; case x == 2: 20; }", true},
        {"SWITCH { case x == 1: { 10 }; DEFAULT: { 29; 30 }; CASE x == 2: 20; }", true},
        {"switch { case x == 1: 10; case x == 2: 20; }", false},
        {"switch { case x == 1: 10; case 0: 15; case x == 2: 20; }", false},
    };
    for (const auto& f : forms) {
        compiler cc;
        real& x = cc.define("x", real(0));
        ASSERT_TRUE(cc.compile(f.text)) << f.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.root()->node_type(), details::nk_switch) << f.text;
        for (int v : {0, 1, 2, 3}) {
            // Writes straight into the variable's storage, so the tree compiled above sees the new
            // value on its next evaluation.
            x = v;
            const real expected = v == 1 ? real(10) : v == 2 ? real(20) : f.has_default ? real(30) : nan_value;
            EXPECT_TRUE(same_value(cc.expr.value(), expected)) << f.text << " at x = " << v;
        }
    }
}

TEST(SwitchStatements, ConditionsAfterTheOneThatHoldsAreNotEvaluated)
{
    compiler cc;
    real& x = cc.define("x", real(1));
    // A live view of y, which the second condition increments each time it is evaluated. That
    // makes y a counter of those evaluations.
    const real& y = cc.define("y", real(0));
    ASSERT_TRUE(cc.compile("switch { case x == 1: 10; case (y := y + 1) > 0: 20; default: 30; }"))
        << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 10);
    EXPECT_EQ(y, 0);
    // Now the first condition fails, so the second one runs, raises y to 1 and thereby holds.
    x = 2;
    EXPECT_EQ(cc.expr.value(), 20);
    EXPECT_EQ(y, 1);
}

// Tells whether the node is the unrolled switch for exactly N cases. The cast yields null for
// another count, for the general switch and for a null node, so those give false.
template <std::size_t N>
bool is_unrolled(node_ptr node)
{
    using impl = details::switch_nodes<real>::switch_impl<N>;
    return dynamic_cast<details::switch_n_node<real, impl>*>(node) != nullptr;
}

// Tries the seven unrolled sizes in turn, to show that a larger switch uses none of them.
bool is_unrolled_any(node_ptr node)
{
    return is_unrolled<1>(node) || is_unrolled<2>(node) || is_unrolled<3>(node) || is_unrolled<4>(node) ||
           is_unrolled<5>(node) || is_unrolled<6>(node) || is_unrolled<7>(node);
}

bool is_unrolled_for(std::size_t cases, node_ptr node)
{
    // A template argument must be a compile-time constant, so the run-time count is mapped to its
    // instantiation here. Counts outside 1 to 7 give false.
    switch (cases) {
    case 1: return is_unrolled<1>(node);
    case 2: return is_unrolled<2>(node);
    case 3: return is_unrolled<3>(node);
    case 4: return is_unrolled<4>(node);
    case 5: return is_unrolled<5>(node);
    case 6: return is_unrolled<6>(node);
    case 7: return is_unrolled<7>(node);
    default: return false;
    }
}

TEST(SwitchStatements, OneToSevenCasesAreUnrolled)
{
    // Runs past seven so that both sides of the limit are built: 1 to 7 cases must be unrolled,
    // while 8 and 9 must use the general node.
    for (std::size_t n = 1; n <= 9; ++n) {
        // case x == i: 10 i, default -1
        std::string text = "switch {";
        for (std::size_t i = 1; i <= n; ++i)
            text += " case x == " + std::to_string(i) + ": " + std::to_string(10 * i) + ";";
        text += " default: -1; }";
        compiler cc;
        real& x = cc.define("x", real(0));
        ASSERT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
        node_ptr root = cc.expr.root();
        // Holds for unrolled nodes too, since they derive from the general switch. The casts that
        // follow are what tell the two apart.
        EXPECT_NE(dynamic_cast<details::switch_node<real>*>(root), nullptr) << text;
        if (n <= 7) {
            EXPECT_TRUE(is_unrolled_for(n, root)) << text;
        } else {
            EXPECT_FALSE(is_unrolled_any(root)) << text;
        }
        // Goes one step beyond the cases at both ends to reach the default. For n = 3, x runs from
        // 0 to 4 and the results are -1, 10, 20, 30, -1.
        for (std::size_t v = 0; v <= n + 1; ++v) {
            x = static_cast<long>(v);
            const long expected = v >= 1 && v <= n ? static_cast<long>(10 * v) : -1;
            EXPECT_EQ(cc.expr.value(), expected) << text << " at x = " << v;
        }
    }
}

TEST(SwitchStatements, ConstantCasesFoldAndFalseOnesAreDropped)
{
    // A constant condition counts as false only when it is zero, so 0/0, a NaN, selects 5. The
    // first true case wins, giving 2 ahead of 3, and 1 - 1 is folded to 0 before its case is
    // judged. Without a true case or a default the literal is NaN.
    const struct {
        const char* text;
        real expected;
        int root_kind;
    } cases[] = {
        {"switch { case 0: 1; case 1: 2; case 1: 3; default: 4; }", real(2), details::nk_literal},
        {"switch { case 0: 1; case 1 - 1: 2; default: 4; }", real(4), details::nk_literal},
        {"switch { case 0: 1; }", nan_value, details::nk_literal},
        {"switch { }", nan_value, details::nk_literal},
        {"switch { case 0/0: 5; default: 6; }", real(5), details::nk_literal},
        // One entry that is not constant keeps the whole switch.
        {"switch { case 1: x; default: 2; }", real(7), details::nk_switch},
        // A default that is not constant stands alone.
        {"switch { case 0: 1; default: x + 2; }", real(9), details::nk_switch},
    };
    for (const auto& c : cases) {
        compiler cc;
        cc.define("x", real(7));
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.root()->node_type(), c.root_kind) << c.text;
        // One expected value is NaN, which EXPECT_EQ would reject even when correct.
        EXPECT_TRUE(same_value(cc.expr.value(), c.expected)) << c.text;
    }

    // The dropped case leaves a switch of one case.
    compiler cc;
    real& x = cc.define("x", real(2));
    ASSERT_TRUE(cc.compile("switch { case 1 - 1: 5; case x > 1: 6; default: 7; }")) << cc.first_error();
    // Two cases were written, so a match for one case proves that the false one is gone from the
    // tree and not merely skipped.
    EXPECT_TRUE(is_unrolled<1>(cc.expr.root()));
    EXPECT_EQ(cc.expr.value(), 6);
    x = 0;
    EXPECT_EQ(cc.expr.value(), 7);
}

TEST(MultiSwitchStatements, EveryCaseThatHoldsRuns)
{
    compiler cc;
    real& x = cc.define("x", real(0));
    real& y = cc.define("y", real(0));
    ASSERT_TRUE(cc.compile("[*] { case x > 0: y := y + 1; case x > 1: y := y + 10; case x > 2: { y := y + 100 }; }"))
        << cc.first_error();
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_multi_switch);
    for (int v : {0, 1, 2, 3}) {
        x = v;
        // Consequents add to y, so it is reset before each evaluation to keep one round's sum out
        // of the next.
        y = 0;
        // Gives each case its own decimal digit, so a missing or repeated run is visible: v = 2
        // gives 11 and v = 3 gives 111. Every consequent assigns the running sum, so the last one
        // run also yields this number.
        const int tally = (v > 0) + 10 * (v > 1) + 100 * (v > 2);
        // The value is the last consequent run, 0 when none ran.
        EXPECT_EQ(cc.expr.value(), tally) << "x = " << v;
        EXPECT_EQ(y, tally) << "x = " << v;
    }
}

TEST(MultiSwitchStatements, ConstantCasesFold)
{
    // The last true case supplies the literal, so 2 followed by 3 gives 3. When none holds the
    // result is 0, unlike the plain switch, which gives NaN. A NaN condition again counts as true.
    const struct {
        const char* text;
        real expected;
    } cases[] = {
        {"[*] { case 0 : 10; }", real(0)},
        {"[*] { case 1: 2; case 1: 3; case 0: 4; }", real(3)},
        {"[*] { case 0/0: 2; case 1 - 1: 3; }", real(2)},
        {"[*] { case 1 < 0: 2; case 2 < 1: 3; }", real(0)},
        {"[*] { case 1: 2; CASE 1: { 5 }; }", real(5)},
    };
    for (const auto& c : cases) {
        compiler cc;
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.root()->node_type(), details::nk_literal) << c.text;
        EXPECT_EQ(cc.expr.value(), c.expected) << c.text;
    }
}

TEST(SwitchStatements, CaseBodiesAreScopes)
{
    compiler cc;
    cc.define("x", real(3));
    EXPECT_EQ(cc.value("switch { case x > 1: { var z := x * 2; z + 1 }; default: 0; }"), 7);
    // Both cases run and update the a defined outside them, giving 1 + 10 = 11.
    EXPECT_EQ(cc.value("var a := 0; [*] { case 1: a += 1; case 1: a += 10; }; a"), 11);
    // z lives in the case's block, so its use after the closing brace must fail.
    EXPECT_FALSE(cc.compile("[*] { case x > 1: { var z := 5; z }; }; z"));
    EXPECT_EQ(cc.first_error(), "ERR232 - Undefined symbol: 'z'");
}

TEST(SwitchStatements, SyntaxErrors)
{
    // The number is the zero-based offset of the token at which the error is reported. In "switch
    // x" that is the x at 7, where '{' was expected. For an undefined symbol it is the start of
    // the name, even inside a nested block.
    const diagnostic_case cases[] = {
        {"switch x", {"ERR089 - Expected '{' for call to switch statement"}, 7},
        {"switch { case x + 1 ; 2; }", {"ERR090 - Expected ':' for case of switch statement"}, 20},
        {"switch { case x + 1: x + 2 }", {"ERR091 - Expected ';' at end of case for switch statement"}, 27},
        {"switch { default: 1; default: 2; }", {"ERR092 - Multiple default cases for switch statement"}, 21},
        {"switch { case x > 1: x + 1; case x > 2: x + 2; default: x + 3; default: 4; }",
         {"ERR092 - Multiple default cases for switch statement"}, 63},
        {"switch { default x + 1; }", {"ERR093 - Expected ':' for default of switch statement"}, 17},
        {"switch { case x > 1: x + 1; default: x + 1 }",
         {"ERR094 - Expected ';' at end of default for switch statement"}, 43},
        {"switch { case x: x + 1; x }", {"ERR095 - Expected '}' at end of switch statement"}, 24},
        {"switch { case x + 1: x + 2; case x + zz: 1; }", {"ERR232 - Undefined symbol: 'zz'"}, 37},
        {"switch { case x > 1: x + 1; case x: x + zz; }", {"ERR232 - Undefined symbol: 'zz'"}, 40},
        {"switch { case x > 1: x + 1; default: { x + zz }; }", {"ERR232 - Undefined symbol: 'zz'"}, 43},
        {"[*] { }", {"ERR098 - Expected a 'case' statement for multi-switch"}, 6},
        {"[*] { case x > 1: x + 1; x }", {"ERR098 - Expected a 'case' statement for multi-switch"}, 25},
        {"[*] { case x + 1 ; 2; }", {"ERR099 - Expected ':' for case of [*] statement"}, 17},
        {"[*] { case x > 1: x + 2; case x: x + 1 }", {"ERR100 - Expected ';' at end of case for [*] statement"}, 39},
        {"[*] { case x > 1: x + 1; case x: zz; }", {"ERR232 - Undefined symbol: 'zz'"}, 33},
        {"[*] { case x > 1: { x + 1; x + zz }; }", {"ERR232 - Undefined symbol: 'zz'"}, 31},
    };
    for (const auto& c : cases) {
        compiler cc;
        cc.define("x", real(2));
        expect_diagnostics(cc, c);
    }
}

TEST(StatementBlocks, SeparatorsAndClosingTokens)
{
    const struct {
        const char* text;
        bool commutative;
        real expected;
    } cases[] = {
        {"~{ x + 1; x + 2 }", true, real(4)},
        {"~{ x + 1; x + 2; }", true, real(4)},
        {"~( x + 1, x + 3 )", true, real(5)},
        {"~{ }", true, nan_value},
        // Two statements need no separator when the second is more than one token.
        {"~{ x + 1 y + 2 }", false, real(2)},
    };
    for (const auto& c : cases) {
        compiler cc;
        // Implied multiplication is turned off for the case without a separator, so "1 y" can end
        // one statement and begin the next. The block then yields y + 2 = 2, whereas x + 1 * y + 2
        // would give 4.
        cc.p.settings.commutative_check_enabled = c.commutative;
        cc.define("x", real(2));
        cc.define("y", real(0));
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_TRUE(same_value(cc.expr.value(), c.expected)) << c.text;
    }

    // A single token after the first statement does need a separator. Empty parentheses are an
    // error, although empty braces compile and give NaN.
    const struct {
        const char* text;
        bool commutative;
        std::vector<std::string> diagnostics;
    } errors[] = {
        {"~{ x + 1 y }", false, {"ERR110 - Expected ';' for call to multi-sequence section of "}},
        {"~( )", true, {"ERR240 - Premature end of expression[2]"}},
        {"~{ x + 1; x + zz }", true, {"ERR232 - Undefined symbol: 'zz'"}},
    };
    for (const auto& e : errors) {
        compiler cc;
        cc.p.settings.commutative_check_enabled = e.commutative;
        cc.define("x", real(2));
        cc.define("y", real(0));
        EXPECT_FALSE(cc.compile(e.text)) << e.text;
        // Compares the whole list, so an additional diagnostic fails the test as much as a wrong
        // one.
        EXPECT_EQ(cc.diagnostics(), e.diagnostics) << e.text;
    }
}

// Lists handed straight to the builders.
node_ptr literal(int c) { return details::create_node<details::literal_node<real>>(real(c)); }

// A list with a null entry builds nothing; the compile's record frees its
// entries (the leak check of the sanitizer build sees to it).
TEST(SwitchSynthesis, NullEntriesBuildNothing)
{
    compiler cc;
    cc.define("x", real(1));
    // This node belongs to the symbol table, unlike the literals made for the lists below, so
    // freeing a list's entries must leave it alone.
    node_ptr x = cc.table.variable_node("x");
    auto& g = cc.p.generator();

    std::vector<node_ptr> empty;
    // An empty list is refused here, while the multi-switch builder further down turns one into
    // the literal 0.
    EXPECT_EQ(g.synthesize_switch(empty, false), nullptr);
    {
        // Takes the place of a compile's record. It is opened before the literals are created, and
        // its block ends before the remaining checks.
        node_record record;
        // Entries alternate between condition and consequent, and the flag passed below says that
        // a default closes the list. The null stands where the second condition belongs.
        std::vector<node_ptr> with_null = {literal(1), x, nullptr, literal(2), literal(3)};
        EXPECT_EQ(g.synthesize_switch(with_null, true), nullptr);
        // Here the null is the consequent of the second pair, so the other position is covered as
        // well.
        std::vector<node_ptr> multi_with_null = {x, literal(2), literal(1), nullptr};
        EXPECT_EQ(g.synthesize_multi_switch(multi_with_null), nullptr);
    }

    std::vector<node_ptr> no_cases;
    node_ptr zero = g.synthesize_multi_switch(no_cases);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->node_type(), details::nk_literal);
    EXPECT_EQ(zero->evaluate(), 0);
    // This literal was built outside the record's block, so the test has to release it itself.
    details::release_node(zero);
    // The builders report failure through the null result alone and add no error to the parser.
    EXPECT_EQ(cc.p.error_count(), 0u);
}

} // namespace
} // namespace ormeca::testing
