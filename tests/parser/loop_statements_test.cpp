/*
 * Compiles small loop scripts and checks the value they give, the diagnostics they raise, and the
 * class of node that ends up at the root. The table-driven tests pass a list of texts to
 * expect_values or expect_errors, which make a fresh compiler for each entry, so no variable
 * carries over between entries. Tests that need a table variable, a hook or other parser settings
 * build their own compiler or parser, and their steps share its state, so order matters there. The
 * value and error lists mirror each other: a constant-true condition is accepted with a break in
 * the body and rejected without one.
 */
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/loop_nodes.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

using details::for_loop_node;
using details::repeat_until_loop_node;
using details::while_loop_node;

struct value_case {
    std::string text;
    // NaN here asks for any NaN as the result, since expect_values treats it apart from ordinary
    // numbers.
    real expected;
};

// Compiles, then evaluates twice: a loop must give the same value on every run
// and no signal may leave the expression.
void expect_values(const std::vector<value_case>& cases)
{
    for (const value_case& c : cases) {
        compiler cc;
        // A text that does not compile leaves this helper at once, so the cases after it in the
        // list are not tried either.
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        // The second run shows that the declarations start afresh. If i kept its 4 from the first
        // run, "var i := 0; while (i < 4) { i += 1; i * i }" would skip its body and give 0
        // instead of 16.
        for (int run = 0; run < 2; ++run) {
            real v;
            ASSERT_NO_THROW(v = cc.expr.value()) << c.text;
            // NaN is unequal to itself, so EXPECT_EQ could not confirm an expected NaN.
            if (isnan(c.expected))
                EXPECT_TRUE(isnan(v)) << c.text << " gave " << v;
            else
                EXPECT_EQ(v, c.expected) << c.text;
        }
    }
}

void expect_errors(const std::vector<diagnostic_case>& cases)
{
    for (const diagnostic_case& c : cases) {
        compiler cc;
        // The error texts use x freely, so it must exist; otherwise an undefined-symbol error
        // would come before the one under test. The name nope stays undefined on purpose.
        cc.table.define_variable("x", real(0));
        expect_diagnostics(cc, c);
    }
}

// Builds a script that sums 1 to n and ends in s, so that the sum and not the loop's own value is
// the result. For n = 0 the condition 1 <= 0 fails at once and s stays 0.
std::string triangular_sum(int n)
{
    return "var s := 0; for (var i := 1; i <= " + std::to_string(n) + "; i += 1) { s += i; }; s";
}

TEST(LoopStatements, CountingLoopsReachTheirClosedForms)
{
    std::vector<value_case> cases;
    for (int n : {0, 1, 10, 1000}) {
        // One of n and n + 1 is even, so the integer division is exact: 1000 * 1001 / 2 = 500500.
        cases.push_back({triangular_sum(n), real(n * (n + 1) / 2)});
        const std::string bound = std::to_string(n);
        // Counts up to the bound, so i ends equal to n; with a bound of 0 the body is skipped and
        // i keeps its 0.
        cases.push_back({"var i := 0; while (i < " + bound + ") { i += 1; }; i", real(n)});
        // The body of a repeat loop runs at least once.
        cases.push_back({"var i := 0; repeat i += 1; until (i >= " + bound + "); i", real(n > 1 ? n : 1)});
    }
    // The same counting as above, but through a plain assignment instead of the compound one.
    cases.push_back({"var i := 0; repeat i := i + 1; until (i >= 3); i", real(3)});
    // Several statements, with and without ";" before "until", in any letter case.
    cases.push_back({"var a := 0; var b := 0; REPEAT a += 1; b += 2 UnTiL (a >= 4); a * 100 + b", real(408)});
    // Four passes leave a = 4 and b = 8, so the result is 4 * 100 + 8 = 408. Packing both into one
    // number shows that each statement of the body ran on every pass.
    cases.push_back({"var a := 0; var b := 0; repeat a += 1; b += 2; until (a >= 4); a * 100 + b", real(408)});
    // The while-loop brings i to 7 and the for-loop adds 2 more, giving 9.
    cases.push_back({"var i := 0; WHILE (i < 7) { i += 1 }; FOR (var j := 0; j < 2; j += 1) { i += 1 }; i", real(9)});
    // An empty repeat body: the condition alone does the work.
    cases.push_back({"var k := 0; repeat until ((k += 1) >= 3); k", real(3)});
    // 2^10 by doubling.
    cases.push_back({"var p := 1; for (var i := 0; i < 10; i += 1) { p *= 2 }; p", real(1024)});
    expect_values(cases);
}

// A loop can itself be the last expression of a text. Its result is then what the final pass of
// the body gave: i * i with i = 4 is 16, and j * 3 with j = 5 is 15. The repeat case ends its
// second pass with i * 10 = 20.
TEST(LoopStatements, TheValueOfALoopIsItsLastBodyValue)
{
    expect_values({
        {"var i := 0; while (i < 4) { i += 1; i * i }", real(16)},
        {"var i := 0; for (var j := 1; j <= 5; j += 1) { i := j * 3 }", real(15)},
        {"var i := 0; repeat i += 1; i * 10 until (i >= 2)", real(20)},
        // A body that never runs leaves 0.
        {"var i := 5; while (i < 3) { i += 1 }", real(0)},
        {"var i := 5; for (i := 7; i < 3; i += 1) { i }", real(0)},
        // A constant-false condition drops the loop: the null expression.
        {"while (0) { 1 }", details::numeric::quiet_nan()},
        // A constant-true repeat condition over a constant body is the body.
        {"repeat 7; until (1)", real(7)},
    });
}

// The initialiser runs before the condition is looked at, whether that condition is the constant 0
// or a comparison that turns out false, so x is 5 afterwards. The last case reads the loop's own
// value, which is 0 and not the 5 that was assigned.
TEST(LoopStatements, AForLoopWithAFalseConditionStillRunsItsInitialiser)
{
    expect_values({
        {"var x := 0; for (x := 5; 0; ) { }; x", real(5)},
        {"var x := 0; for (x := 5; x < 0; x += 1) { x := 9 }; x", real(5)},
        {"var x := 0; for (x := 5; 0; ) { }", real(0)},
    });
}

// Cases that end in a variable show which statements ran; cases that end in the loop show its
// value. With break[i * 10] the loop stops at i = 4 and gives 40. In the case that assigns the
// loop to r, the first pass has i = 1, so the break gives 1 + 5 = 6, and 6 + 1 * 100 = 106. A
// continue in a repeat condition goes on with the enclosing for-loop, so n rises once in each of
// its four passes.
TEST(LoopStatements, BreakAndContinue)
{
    expect_values({
        {"var i := 0; while (1) { i += 1; if (i >= 4) break[i * 10]; }", real(40)},
        // Without a value, break leaves NaN as the loop's value.
        {"var i := 0; while (i < 10) { i += 1; if (i == 3) break; }", details::numeric::quiet_nan()},
        {"var i := 0; while (i < 10) { i += 1; if (i == 3) break; }; i", real(3)},
        // 0 + 1 + 3 + 4
        {"var s := 0; for (var i := 0; i < 5; i += 1) { if (i == 2) continue; s += i; }; s", real(8)},
        // continue keeps the last completed body value, and a for-loop still increments.
        {"var i := 0; while (i < 3) { i += 1; if (i == 3) continue; i; }", real(2)},
        {"var n := 0; for (var i := 0; i < 5; i += 1) { n += 1; continue; }; n", real(5)},
        {"var i := 0; repeat i += 1; if (i < 4) continue; until (i >= 4); i", real(4)},
        // A break ends only the innermost loop: three passes of two.
        {"var n := 0; for (var i := 0; i < 3; i += 1) { for (var j := 0; j < 10; j += 1) { if (j >= 2) break; n += 1; } }; n",
         real(6)},
        // The break of a repeat condition ends the enclosing loop on its first pass.
        {"var i := 0; while (i < 3) { i += 1; repeat 1; until (break[5]) }", real(5)},
        {"var i := 0; var r := 0; r := while (i < 3) { i += 1; repeat 1; until (break[i + 5]) }; r + i * 100",
         real(106)},
        {"var n := 0; for (var i := 0; i < 4; i += 1) { repeat n += 1; until (continue) }; n", real(4)},
    });
}

// An absent or null condition counts as true, so a for-loop or while-loop needs its break to end:
// with the break at i >= 2 the body runs for i = 0, 1 and 2, and n is 3. For a repeat loop a true
// condition means stop, which is why null ends it after one pass, even when that pass was cut
// short by continue.
TEST(LoopStatements, EmptyAndNullConditionsAlwaysHold)
{
    expect_values({
        {"var n := 0; for (var i := 0; ; i += 1) { n += 1; if (i >= 2) break; }; n", real(3)},
        {"var n := 0; for (var i := 0; null; i += 1) { n += 1; if (i >= 2) break; }; n", real(3)},
        {"var i := 0; while (null) { i += 1; if (i >= 3) break; }; i", real(3)},
        // A null repeat condition ends the loop after one pass.
        {"var i := 0; repeat i += 1; until (null); i", real(1)},
        {"var i := 0; repeat i += 1; if (i < 5) continue; until (null); i", real(1)},
    });
}

TEST(LoopStatements, TheLoopVariableLivesInTheLoop)
{
    // The first case adds 0 + 1 + 2 = 3 and then 10 + 11 = 21, giving 24. This works only if the
    // second header sets i to 10 again instead of going on from 3.
    expect_values({
        // The second loop takes the first one's variable up again.
        {"var s := 0; for (var i := 0; i < 3; i += 1) { s += i }; for (var i := 10; i < 12; i += 1) { s += i }; s",
         real(24)},
        {"var s := 0; for (var i := 0; i < 2; i += 1) { for (var j := 0; j < 3; j += 1) { s += 1 } }; s", real(6)},
    });

    // A table variable of that name is assigned, not shadowed.
    compiler cc;
    // The start value of -1 is one the loop does not produce, so a leftover -1 would show that the
    // loop had worked on some other variable.
    cc.table.define_variable("t", real(-1));
    ASSERT_TRUE(cc.compile("for (var t := 0; t < 4; t += 1) { }; t")) << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 4);
    // Reading the slot directly proves that the table's own variable was written; the value of the
    // expression alone would also be 4 if t were a local.
    EXPECT_EQ(cc.table.variable_slot("t")->value(), 4);
}

// Checks which node class a loop compiles to: the plain one, or the bc one when a break or
// continue belongs to that loop. One compiler serves all the texts, each compile putting a new
// root into cc.expr.
TEST(LoopStatements, TheLoopNodeFitsTheBody)
{
    compiler cc;
    cc.table.define_variable("x", real(0));
    // The probe is a null pointer that only carries the class to test for, so that a lambda with
    // an auto parameter can deduce it. The lambda returns a value, so it must use EXPECT rather
    // than ASSERT, and after a failed compile it still inspects whatever root the expression
    // holds.
    const auto root_is = [&](const std::string& text, auto* probe) {
        using node_type = std::remove_pointer_t<decltype(probe)>;
        EXPECT_TRUE(cc.compile(text)) << text << ": " << cc.first_error();
        return dynamic_cast<node_type*>(cc.expr.root()) != nullptr;
    };
    using plain_while = while_loop_node<real>;
    using bc_while = details::while_loop_bc_node<real>;
    EXPECT_TRUE(root_is("while (x < 3) { x += 1 }", static_cast<plain_while*>(nullptr)));
    // The cast above would also succeed for a class derived from the plain node, so the bc class
    // is ruled out separately.
    EXPECT_FALSE(root_is("while (x < 3) { x += 1 }", static_cast<bc_while*>(nullptr)));
    EXPECT_TRUE(root_is("while (x < 3) { x += 1; if (x > 1) break; }", static_cast<bc_while*>(nullptr)));
    // A constant condition is kept once a break is there to end the loop.
    EXPECT_TRUE(root_is("while (1) { x += 1; if (x > 1) break; }", static_cast<bc_while*>(nullptr)));
    // Unlike "while (0) { 1 }", which is dropped for the null expression, a loop whose body holds
    // a break stays a loop node even though its condition is constantly false.
    EXPECT_TRUE(root_is("while (0) { break }", static_cast<bc_while*>(nullptr)));
    // A break in the inner loop marks only the inner loop.
    EXPECT_TRUE(root_is("while (x < 3) { x += 1; while (1) { break } }", static_cast<plain_while*>(nullptr)));
    EXPECT_FALSE(root_is("while (x < 3) { x += 1; while (1) { break } }", static_cast<bc_while*>(nullptr)));
    // A continue in a repeat condition marks the loop around it.
    EXPECT_TRUE(root_is("while (x < 3) { x += 1; repeat x; until (continue) }", static_cast<bc_while*>(nullptr)));
    // A continue alone is enough to get the bc class; no break is needed.
    EXPECT_TRUE(root_is("for (x := 0; x < 3; x += 1) { continue }",
                        static_cast<details::for_loop_bc_node<real>*>(nullptr)));
    EXPECT_TRUE(root_is("repeat x += 1; until (x > 3)", static_cast<repeat_until_loop_node<real>*>(nullptr)));
    EXPECT_TRUE(root_is("repeat x += 1; break; until (x > 3)",
                        static_cast<details::repeat_until_loop_bc_node<real>*>(nullptr)));
}

// Lets the body run a fixed number of times and records every violation.
class counting_hook : public details::loop_check_hook {
public:
    // Returns normally instead of throwing, so a loop that hits its limit simply ends and the rest
    // of the expression is still evaluated.
    void handle_violation(details::loop_violation_context& context) override
    {
        // Packs kind and violation into one number that a test can compare: a kind of 2 with a
        // violation of 1 is recorded as 21.
        violations.push_back(context.loop_kind * 10 + context.violation);
    }
    // Grows with each violation and is not emptied here, so a test must clear it between
    // evaluations to look at one of them alone.
    std::vector<int> violations;
};

// With a limit of 3 on while-loops only, a while-loop that would count to 10 stops with i = 3 and
// reports once. Loops of other kinds run to their end unreported.
TEST(LoopStatements, AHookChecksOnlyTheLoopsOfItsSet)
{
    compiler cc;
    counting_hook hook;
    hook.loop_set = details::lk_while;
    hook.max_loop_iterations = 3;
    cc.p.loop_check_hook = &hook;

    ASSERT_TRUE(cc.compile("var i := 0; while (i < 10) { i += 1 }; i")) << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 3);
    EXPECT_EQ(hook.violations, std::vector<int>{21});

    hook.violations.clear();
    // The break would need i > 100 and does not fire; it is there to get the bc node, which must
    // keep to the same limit as the plain one.
    ASSERT_TRUE(cc.compile("var i := 0; while (i < 10) { i += 1; if (i > 100) break; }; i")) << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 3);
    EXPECT_EQ(hook.violations, std::vector<int>{21});

    hook.violations.clear();
    // The for-loop makes 10 passes and the repeat loop another 10, both well past the limit of 3,
    // so a result of 20 shows that neither was checked.
    ASSERT_TRUE(cc.compile("var i := 0; for (i := 0; i < 10; i += 1) { }; repeat i += 1; until (i >= 20); i"))
        << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 20);
    EXPECT_TRUE(hook.violations.empty());
}

// Each list gives the inner error before the one of the loop around it. The condition 2 * 3 is
// here because it folds to a constant and is then refused like a literal 1.
TEST(LoopStatements, WhileErrors)
{
    expect_errors({
        {"while x < 1 { }", {"ERR062 - Expected '(' at start of while-loop condition statement"}},
        {"while (nope + 1) { }", {"ERR232 - Undefined symbol: 'nope'", "ERR063 - Failed to parse condition for while-loop"}},
        {"while (x + 1; 2) { }", {"ERR064 - Expected ')' at end of while-loop condition statement"}},
        {"var i := 0; while (i < 3) i := i + 1",
         {"ERR109 - Expected '{' for call to multi-sequence section of while-loop",
          "ERR065 - Failed to parse body of while-loop"}},
        {"while (x < 1) { x := x + 1; nope }",
         {"ERR232 - Undefined symbol: 'nope'", "ERR065 - Failed to parse body of while-loop"}},
        {"while (1) { 1 }",
         {"ERR252 - Infinite loop condition without 'break' or 'return' not allowed in while-loops",
          "ERR066 - Failed to synthesize while-loop"}},
        {"while (2 * 3) { x := x + 1 }",
         {"ERR252 - Infinite loop condition without 'break' or 'return' not allowed in while-loops",
          "ERR066 - Failed to synthesize while-loop"}},
        // NaN is true.
        {"while (0 / 0) { x := x + 1 }",
         {"ERR252 - Infinite loop condition without 'break' or 'return' not allowed in while-loops",
          "ERR066 - Failed to synthesize while-loop"}},
        {"while (null) { x := x + 1 }",
         {"ERR252 - Infinite loop condition without 'break' or 'return' not allowed in while-loops",
          "ERR066 - Failed to synthesize while-loop"}},
    });
}

// A constant condition is accepted in "repeat 7; until (1)", tested above, because the result is
// known without looping. Here either the body has an assignment, or the condition 0 would keep the
// loop going for good.
TEST(LoopStatements, RepeatErrors)
{
    expect_errors({
        {"{ repeat x := x + 1 } until (x > 3)", {"ERR068 - Expected 'EOF' in body of repeat until loop"}},
        {"repeat x := x + 1; until x > 3",
         {"ERR070 - Expected '(' before condition statement of repeat until loop"}},
        {"repeat x := x + 1; until (nope)",
         {"ERR232 - Undefined symbol: 'nope'", "ERR071 - Failed to parse condition for repeat until loop"}},
        {"repeat x := x + 1; until (x > 3; 1)", {"ERR072 - Expected ')' after condition of repeat until loop"}},
        {"repeat x := x + 1; nope until (x > 3)",
         {"ERR232 - Undefined symbol: 'nope'"}},
        // A constant condition folds only over a constant body that it ends.
        {"repeat x := x + 1; until (1)", {"ERR073 - Failed to synthesize repeat until loop"}},
        {"repeat x := x + 1; until (0)", {"ERR073 - Failed to synthesize repeat until loop"}},
        {"repeat 1; until (0)", {"ERR073 - Failed to synthesize repeat until loop"}},
    });
}

// Unlike the while-loop, a for-loop goes on to its next header sections after one fails. They
// start at the same unread token, so a single nope is reported three times, once per section. The
// undefined i after a finished loop is the other side of the scope rule: a variable declared in
// the header ends with its loop.
TEST(LoopStatements, ForErrors)
{
    expect_errors({
        {"for x { }", {"ERR075 - Expected '(' at start of for-loop"}},
        {"for (var 1; x < 2; x += 1) { }",
         {"ERR076 - Expected a variable at the start of initialiser section of for-loop"}},
        {"for (var i = 0; i < 2; i += 1) { }",
         {"ERR077 - Expected variable assignment of initialiser section of for-loop"}},
        {"var i := 0; for (var i := 0; i < 2; i += 1) { }",
         {"ERR078 - For-loop variable 'i' is being shadowed by a previous declaration"}},
        {"var i := 0; ~{ for (var i := 0; i < 2; i += 1) { } }",
         {"ERR078 - For-loop variable 'i' is being shadowed by a previous declaration"}},
        // The scope manager refuses a second active variable differing only in case.
        {"var I := 0; for (var i := 0; i < 2; i += 1) { x := x + 1 }",
         {"ERR079 - Failed to add new local variable 'i' to SEM"}},
        // Each section is read from where the one before stopped.
        {"for (nope; x + 1; x += 1) { }",
         {"ERR232 - Undefined symbol: 'nope'", "ERR080 - Failed to parse initialiser of for-loop",
          "ERR232 - Undefined symbol: 'nope'", "ERR082 - Failed to parse condition of for-loop",
          "ERR232 - Undefined symbol: 'nope'", "ERR084 - Failed to parse incrementor of for-loop"}},
        {"for (x := 1 until; x < 2; x += 1) { }",
         {"ERR081 - Expected ';' after initialiser of for-loop", "ERR229 - Invalid use of reserved symbol 'until'",
          "ERR082 - Failed to parse condition of for-loop", "ERR229 - Invalid use of reserved symbol 'until'",
          "ERR084 - Failed to parse incrementor of for-loop"}},
        {"for (x := 1; x < 2) { }", {"ERR083 - Expected ';' after condition section of for-loop"}},
        {"for (x := 1; x < 2; x += 1; ) { }", {"ERR085 - Expected ')' after incrementor section of for-loop"}},
        {"for (x := 1; x < 2; x += 1) x += 1",
         {"ERR109 - Expected '{' for call to multi-sequence section of for-loop",
          "ERR086 - Failed to parse body of for-loop"}},
        {"for (var i := 0; i < 2; i += 1) { x := x + i; nope }",
         {"ERR232 - Undefined symbol: 'nope'", "ERR086 - Failed to parse body of for-loop"}},
        {"for (var i := 0; i < 3; i += 1) { }; i", {"ERR232 - Undefined symbol: 'i'"}},
        {"for (x := 0; 1; x += 1) { x + 1 }",
         {"ERR253 - Infinite loop condition without 'break' or 'return' not allowed in for-loop",
          "ERR087 - Failed to synthesize 'valid' for-loop"}},
        {"for (x := 0; null; x += 1) { x + 1 }",
         {"ERR253 - Infinite loop condition without 'break' or 'return' not allowed in for-loop",
          "ERR087 - Failed to synthesize 'valid' for-loop"}},
    });
}

// Both statements are valid only inside a loop body, or in a repeat condition that itself sits in
// the body of another loop. A nested break[break[x + 1]] unwinds through three levels: the inner
// break, the value of the outer break, then the loop body.
TEST(LoopStatements, BreakAndContinueErrors)
{
    const std::string outside_break = "ERR150 - Invalid use of 'break', allowed only in the scope of a loop";
    const std::string outside_continue = "ERR154 - Invalid use of 'continue', allowed only in the scope of a loop";
    expect_errors({
        {"break", {outside_break}},
        {"x + 1; break[x + 1]", {outside_break}},
        {"continue", {outside_continue}},
        {"x := x + 1; continue", {outside_continue}},
        {"while (x < 1) { break[nope] }",
         {"ERR232 - Undefined symbol: 'nope'", "ERR151 - Failed to parse return expression for 'break' statement",
          "ERR065 - Failed to parse body of while-loop"}},
        {"while (x < 1) { break[x + 1; 2] }",
         {"ERR152 - Expected ']' at the completion of break's return expression",
          "ERR065 - Failed to parse body of while-loop"}},
        {"while (x < 1) { break[break[x + 1]] }",
         {"ERR149 - Invoking 'break' within a break call is not allowed",
          "ERR151 - Failed to parse return expression for 'break' statement",
          "ERR065 - Failed to parse body of while-loop"}},
        // Headers and repeat conditions are outside the loop's body.
        {"while (break) { }", {outside_break, "ERR063 - Failed to parse condition for while-loop"}},
        {"for (x := 0; x < 2; break) { }", {outside_break, "ERR084 - Failed to parse incrementor of for-loop"}},
        {"for (x := 0; continue; x += 1) { }",
         {outside_continue, "ERR082 - Failed to parse condition of for-loop", outside_continue,
          "ERR084 - Failed to parse incrementor of for-loop"}},
        {"repeat x += 1; until (break[x + 1])",
         {outside_break, "ERR071 - Failed to parse condition for repeat until loop"}},
        {"repeat x += 1; until (continue)",
         {outside_continue, "ERR071 - Failed to parse condition for repeat until loop"}},
    });
}

// With the sequence check off, "(" may be followed by ";": every header
// section of a for-loop may then be empty.
TEST(LoopStatements, AllHeaderSectionsMayBeEmpty)
{
    // The settings go into the parser's constructor, so this test builds its own parser, table and
    // expression for each text, with n starting at 0 every time.
    parser_settings settings;
    settings.sequence_check_enabled = false;
    const auto run = [&](const std::string& text, std::vector<std::string> diagnostics, real expected) {
        parser<real> p(settings);
        symbol_table<real> table;
        table.define_variable("n", real(0));
        expression<real> expr;
        expr.register_symbol_table(table);
        const bool compiled = p.compile(text, expr);
        std::vector<std::string> seen;
        // Errors are gathered even when the compile succeeds, so an empty expected list also
        // asserts that nothing was reported.
        for (std::size_t i = 0; i < p.error_count(); ++i)
            seen.push_back(p.get_error(i).diagnostic);
        EXPECT_EQ(seen, diagnostics) << text;
        // A failed compile ends here, which means the expected value passed along with a failing
        // text is not looked at.
        if (!compiled)
            return;
        const real v = expr.value();
        if (isnan(expected))
            EXPECT_TRUE(isnan(v)) << text << " gave " << v;
        else
            EXPECT_EQ(v, expected) << text;
    };
    const real nan = details::numeric::quiet_nan();
    // The break fires when n reaches 6, giving 6 * 2 = 12.
    run("for (;;) { n += 1; if (n >= 6) break[n * 2]; }", {}, real(12));
    run("for (; n < 4;) { n += 1 }; n", {}, real(4));
    // With no initialiser to run, the whole loop is dropped and gives NaN; with one, as in "for (x
    // := 5; 0; ) { }", the value is 0.
    run("for (; 0; ) { n := 1 }", {}, nan);
    // An empty condition is treated like a constant-true one, so without a break the loop is
    // refused.
    run("for (;;) { n := n + 1 }",
        {"ERR253 - Infinite loop condition without 'break' or 'return' not allowed in for-loop",
         "ERR087 - Failed to synthesize 'valid' for-loop"},
        nan);
}

} // namespace
} // namespace ormeca::testing
