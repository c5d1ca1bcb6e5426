/*
 * Checks local definitions in the expression language, written with "var" and "const var", by
 * compiling short program texts and comparing either the value they give or the diagnostics they
 * leave. Most tests are tables of cases handed to one of two helpers, which build a new compiler
 * for each row so that no local or error carries over. Tests about state kept between runs, or
 * about collected symbols, drive one compiler directly instead. The names y and k exist before
 * each text is compiled, so they serve both as operands and as names that a definition may not
 * take.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

struct value_case {
    std::string text;
    real expected;
};

// A table holding y = 2 and the constant k = 3 beside the locals.
struct definitions_compiler : compiler {
    definitions_compiler()
    {
        table.define_variable("y", real(2));
        table.define_constant("k", real(3));
    }
};

// The comparison is exact, so cases stay with small whole numbers. A text that fails to compile
// ends this helper and skips the remaining rows, but the calling test goes on after it.
void expect_values(const std::vector<value_case>& cases)
{
    for (const value_case& c : cases) {
        definitions_compiler cc;
        ASSERT_TRUE(cc.compile(c.text)) << c.text << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.value(), c.expected) << c.text;
    }
}

void expect_errors(const std::vector<diagnostic_case>& cases, bool definitions_disabled = false)
{
    for (const diagnostic_case& c : cases) {
        definitions_compiler cc;
        // The setting has to be in place before the text is compiled, which happens inside
        // expect_diagnostics.
        cc.p.settings.disable_variable_definitions = definitions_disabled;
        expect_diagnostics(cc, c);
    }
}

TEST(Definitions, VariablesAndConstants)
{
    // In the last row x starts as 2 and becomes 3 while y stays 2, so 2 * 10 + 3 = 23 shows that
    // the local holds a copy. The row with c = -2 gives 4 + 3 = 7, so the sign belongs to the
    // constant before it is squared.
    expect_values({
        {"var x; x", real(0)},
        {"var x := 3; x * 2", real(6)},
        // The definition is an assignment: its value is the new value.
        {"var x := y + 1", real(3)},
        {"var x := 2; var z := x ^ 10; z", real(1024)},
        {"var x {}; x + 1", real(1)},
        {"const var c := 2 * 3; c", real(6)},
        {"const var c := -2; c ^ 2 + k", real(7)},
        {"CONST VAR c := 5; Var z := c + 1; z", real(6)},
        // A definition may end at ")", left for the enclosing group.
        {"(var x := 3) + x", real(6)},
        {"var x := y; x := x + 1; y * 10 + x", real(23)},
    });
}

TEST(Definitions, ABlockEndsItsLocals)
{
    // Each result packs two readings into digits: 57 is 5 from the first block, times ten, plus 7
    // from the second. In the last row the second "var u {}" assigns nothing and finds the 4 left
    // by the first block, hence 4 * 10 + 4 = 44, where a reset would give 40.
    expect_values({
        {"var s := 0; ~{ var t := 5; s := t + 1 }; s", real(6)},
        // A later definition in a new block takes the old element up again.
        {"var r := 0; ~{ var x := 5; r := x }; ~{ var x := 7; r := r * 10 + x }; r", real(57)},
        {"var r := 0; ~{ const var c := 1; r := c }; ~{ const var c := 2; r := r * 10 + c }; r", real(12)},
        {"var r := 0; ~{ var u {}; u := 4; r := u }; ~{ var u {}; r := r * 10 + u }; r", real(44)},
    });
    // Outside its block the name is unknown again, and the lookup leaves a single record.
    definitions_compiler cc;
    EXPECT_FALSE(cc.compile("~{ var t := 5 }; t"));
    EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{"ERR232 - Undefined symbol: 't'"});
}

TEST(Definitions, ShadowingAndReactivationAmongManyLocals)
{
    // Other names between the definitions of one name change nothing about
    // which element a lookup finds.
    std::string many;
    // Each local is initialised to its own number, so a lookup that found the wrong element would
    // change the sum: 0 + 150 + 299 = 449.
    for (int i = 0; i < 300; ++i)
        many += "var v" + std::to_string(i) + " := " + std::to_string(i) + "; ";
    // In the second row r becomes 2, then the innermost w, given no value, reads 2 as well: 2 * 10
    // + 2 = 22. Picking up the w that was set to 1 would give 21. In the third row the block
    // yields 4 and V7 finds v7, so 4 + 7 = 11.
    expect_values({
        {many + "v0 + v150 + v299", real(449)},
        // An uninitialised definition takes up the first earlier element of
        // its name in view, with the value that element holds.
        {"var r := 0; " + many + "~{ ~{ var w := 1; } }; ~{ var w := 2; r := w }; ~{ ~{ ~{ var w {}; r := r * 10 + w } } }; r",
         real(22)},
        // A name differing in case only is the same name to the lookups.
        {many + "~{ var Ab := 1; }; ~{ var aB := 2; }; ~{ ~{ var AB := 4; AB } } + V7", real(11)},
        {many + "~{ var u := 7; }; ~{ var u {}; u } + v1", real(8)},
    });
    // The same spelling is caught by the clash test even from an inner block. A spelling that
    // differs in case gets past that test and is refused later, under another number.
    expect_errors({
        {many + "~{ var v5 := 1 }", {"ERR178 - Illegal redefinition of local variable: 'v5'"}},
        {many + "var V5 := 1", {"ERR182 - Failed to add new local variable 'V5' to SEM"}},
    });
}

TEST(Definitions, AnUninitialisedVariableKeepsItsValueBetweenRuns)
{
    // "var n {}" generates no assignment, so the runs give 1, 2 and 3. The plain "var n" compiled
    // afterwards assigns zero at the start of each run, so the result stays 1.
    definitions_compiler cc;
    ASSERT_TRUE(cc.compile("var n {}; n := n + 1")) << cc.first_error();
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(cc.expr.value(), run);
    ASSERT_TRUE(cc.compile("var n; n := n + 1")) << cc.first_error();
    for (int run = 1; run <= 3; ++run)
        EXPECT_EQ(cc.expr.value(), 1);
}

TEST(Definitions, LocalsAreCollectedAsLocalVariables)
{
    definitions_compiler cc;
    // Collection happens during compilation, so it must be switched on first and exported
    // afterwards. The sum is 1 + 2 + 0, as c starts at zero.
    cc.p.usage.collect_variables = true;
    ASSERT_TRUE(cc.compile("var a := 1; const var b := 2; var c {}; a + b + c")) << cc.first_error();
    EXPECT_EQ(cc.expr.value(), 3);
    symbol_usage_collector::entry_list symbols;
    cc.p.usage.export_symbols(symbols);
    EXPECT_EQ(symbols, (symbol_usage_collector::entry_list{{"a", uk_local_variable},
                                                           {"b", uk_local_variable},
                                                           {"c", uk_local_variable}}));
}

TEST(Definitions, VariableErrors)
{
    // Reserved words are matched without regard to case, as WHILE shows. When the initialiser
    // itself fails, its own record comes first and the definition's record follows, so the order
    // in the lists matters.
    expect_errors({
        {"var 1", {"ERR175 - Expected a symbol for variable definition"}},
        {"var sin := 1", {"ERR176 - Illegal redefinition of reserved keyword: 'sin'"}},
        {"var WHILE := y + 1", {"ERR176 - Illegal redefinition of reserved keyword: 'WHILE'"}},
        {"var y := y + 1", {"ERR177 - Illegal redefinition of variable 'y'"}},
        {"var k", {"ERR177 - Illegal redefinition of variable 'k'"}},
        {"var x := 1; var x := 2", {"ERR178 - Illegal redefinition of local variable: 'x'"}},
        // A local never shadows an active local.
        {"var x := 1; ~{ var x := y + 2 }", {"ERR178 - Illegal redefinition of local variable: 'x'"}},
        {"var x := nope + 1", {"ERR232 - Undefined symbol: 'nope'", "ERR179 - Failed to parse initialisation expression"}},
        {"var x := y + 1 until", {"ERR180 - Expected ';' after variable definition"}},
        // Defined inside its own initialiser.
        {"var x := (var x := y + 1) + 1", {"ERR181 - Illegal redefinition of local variable: 'x'"}},
        // Differing only in case passes the clash test but not the scope manager.
        {"var x := 1; var X := y + 2", {"ERR182 - Failed to add new local variable 'X' to SEM"}},
        {"var x {1}", {"ERR194 - Expected a '{}' for uninitialised var definition"}},
        {"(var x {}) + 1", {"ERR195 - Expected ';' after uninitialised variable definition"}},
        {"var x := 1; var x {}", {"ERR178 - Illegal redefinition of local variable: 'x'"}},
        {"var x {}; var X {}", {"ERR197 - Failed to add new local variable 'X' to SEM"}},
    });
}

TEST(Definitions, ConstantErrors)
{
    // A constant needs an initialiser that is already a literal once parsed. A bare variable such
    // as y is refused just like y + 1, although both have a value at run time.
    expect_errors({
        {"const x := 1", {"ERR185 - Expected 'var' keyword for const-variable definition"}},
        {"const var 1", {"ERR186 - Expected a symbol for const-variable definition"}},
        {"const var cos := 1", {"ERR187 - Illegal redefinition of reserved keyword: 'cos'"}},
        {"const var y := 1", {"ERR188 - Illegal redefinition of variable 'y'"}},
        {"var c := 1; const var c := 2", {"ERR189 - Illegal redefinition of local variable: 'c'"}},
        {"const var c", {"ERR190 - Failed to parse initialisation expression for const-variable: 'c'"}},
        {"const var c; c", {"ERR190 - Failed to parse initialisation expression for const-variable: 'c'"}},
        {"const var c := nope * 2",
         {"ERR232 - Undefined symbol: 'nope'",
          "ERR190 - Failed to parse initialisation expression for const-variable: 'c'"}},
        {"const var c := y + 1",
         {"ERR191 - initialisation expression for const-variable: 'c' must be a constant/literal"}},
        {"const var c := y", {"ERR191 - initialisation expression for const-variable: 'c' must be a constant/literal"}},
        {"const var c := (const var c := 1) + 1", {"ERR192 - Illegal redefinition of local variable: 'c'"}},
        {"const var c := 1; const var C := 2", {"ERR193 - Failed to add new local const-variable 'C' to SEM"}},
    });
}

TEST(Definitions, DisabledDefinitions)
{
    // The setting refuses all forms of "var" with the same record, also after a valid first
    // statement. A "const var" has a number of its own.
    expect_errors({
        {"var x := 1", {"ERR174 - Illegal variable definition"}},
        {"var x {}", {"ERR174 - Illegal variable definition"}},
        {"var v[3]", {"ERR174 - Illegal variable definition"}},
        {"y + 1; var x", {"ERR174 - Illegal variable definition"}},
        {"const var c := 1", {"ERR183 - Illegal const variable definition"}},
    },
                  true);
}

} // namespace
} // namespace ormeca::testing
