/*
 * Checks how names in an expression are turned into nodes: looked up in the registered tables,
 * handed to a resolver when unknown, or refused with a diagnostic. Tests compare the root's kind
 * or address to tell a copied constant from a variable's own node. Resolver tests first enable
 * unknown-symbol resolution and attach a resolver the test owns; what it adds to the table stays
 * for later compiles. The remaining tests cover assignment, immutable tables, clearing a table and
 * dropping statements without effect.
 */
#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

TEST(Symbols, ConstantsCompileToACopyAndVariablesToTheirNode)
{
    compiler cc;
    cc.table.register_pi();
    cc.table.define_variable("x", real(3));
    ASSERT_TRUE(cc.compile("pi"));
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_literal);
    ASSERT_TRUE(cc.compile("X"));
    // The root is the very node the table holds, so the tree follows later changes to x. The
    // capital X also shows that lookup ignores case.
    EXPECT_EQ(cc.expr.root(), cc.table.variable_node("x"));
    EXPECT_EQ(cc.value("x(2)"), 6);
    // A bracket of any of the three shapes after a variable means multiplication: 3 * 2 + 3 * 1 =
    // 9.
    EXPECT_EQ(cc.value("x[2] + x{1}"), 9);
}

TEST(Symbols, AConstantInALaterTableWinsOverAPlainVariable)
{
    compiler cc;
    symbol_table<real> second;
    cc.table.define_variable("v", real(1));
    second.define_constant("v", real(2));
    cc.expr.register_symbol_table(second);
    ASSERT_TRUE(cc.compile("v"));
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_literal);
    // The constant in the second table makes the result a literal, but the value copied is the 1
    // found in the first table, not the 2 of the constant.
    EXPECT_EQ(cc.expr.value(), 1);
}

TEST(Symbols, ABracketAfterAVariableIsRefusedWithoutImpliedMultiplication)
{
    compiler cc;
    // With the setting on, as in the first test, x(2) is a product and gives 6.
    cc.p.settings.commutative_check_enabled = false;
    cc.table.define_variable("x", real(3));
    EXPECT_FALSE(cc.compile("x(2)"));
    // The sequence check sees «x (» first only when the inserter is on; here the
    // symbol parser refuses the bracket itself.
    EXPECT_EQ(cc.first_error(), "ERR222 - Invalid sequence of variable 'x' and bracket");
}

TEST(Symbols, WithoutTablesAnUnknownNameIsReportedAsSuch)
{
    parser<real> p;
    // No table is registered with this expression, which is why the message is ERR233 and not the
    // ERR232 given when tables exist but lack the name.
    expression<real> e;
    EXPECT_FALSE(p.compile("y + 1", e));
    EXPECT_EQ(p.get_error(0).diagnostic,
              "ERR233 - Unknown variable or function encountered. Symbol table(s) is either invalid or does not "
              "contain symbol: 'y'");
}

TEST(Symbols, TheDefaultResolverMakesAVariableOfValueZero)
{
    compiler cc;
    cc.p.unknown_symbol_resolution = true;
    parser<real>::unknown_symbol_resolver resolver;
    cc.p.symbol_resolver = &resolver;
    // The resolver creates y with value 0, so the sum is 0 + 0 + 1.
    EXPECT_EQ(cc.value("y + y + 1"), 1);
    ASSERT_NE(cc.table.variable_node("y"), nullptr);
    // The created symbol is an ordinary variable that can be assigned to in later expressions.
    EXPECT_EQ(cc.value("y := 4; y * 2"), 8);

    // Disabling the function does not free its name: while reserved symbols are unresolvable, the
    // resolver may not turn sin into a variable.
    cc.p.settings.reserved_symbols_unresolvable = true;
    cc.p.settings.disabled_functions.insert("sin");
    EXPECT_FALSE(cc.compile("sin"));
    EXPECT_EQ(cc.first_error(), "ERR232 - Undefined symbol: 'sin'");
}

// Resolves a name by defining it in the table as the constant 7, or refuses with a reason,
// depending on the flag. Passing extended_mode to the base is what makes the parser call
// resolve_into_table.
class table_resolver : public parser<real>::unknown_symbol_resolver {
public:
    explicit table_resolver(bool succeed) : unknown_symbol_resolver(extended_mode), succeed_(succeed) {}
    bool resolve_into_table(const std::string& name, symbol_table<real>& table, std::string& error) override
    {
        if (!succeed_) {
            error = "not today";
            return false;
        }
        return table.define_constant(name, real(7));
    }

private:
    bool succeed_;
};

TEST(Symbols, ExtendedResolversAddToTheTableThemselves)
{
    compiler cc;
    cc.p.unknown_symbol_resolution = true;
    table_resolver adds(true), refuses(false);
    cc.p.symbol_resolver = &adds;
    EXPECT_EQ(cc.value("seven * 2"), 14);
    cc.p.symbol_resolver = &refuses;
    EXPECT_FALSE(cc.compile("eight"));
    // The resolver's own text is appended to the parser's message after the dash.
    EXPECT_EQ(cc.first_error(), "ERR231 - Failed to resolve symbol: 'eight' - not today");

    parser<real>::unknown_symbol_resolver other(2);
    cc.p.symbol_resolver = &other;
    EXPECT_FALSE(cc.compile("nine"));
    // That resolver's mode is not consulted: the statement itself fails.
    EXPECT_EQ(cc.p.error_count(), 1u);
    EXPECT_EQ(cc.first_error(), "ERR009 - Invalid expression encountered");
}

// Says yes to every name; defines the name given, if any, whatever it was asked.
class careless_resolver : public parser<real>::unknown_symbol_resolver {
public:
    explicit careless_resolver(std::string defines)
        : unknown_symbol_resolver(extended_mode), defines_(std::move(defines))
    {
    }
    bool resolve_into_table(const std::string&, symbol_table<real>& table, std::string&) override
    {
        // Counted before anything else, so the tests can tell whether the parser asks again about
        // a name that is still undefined.
        ++asks;
        if (!defines_.empty())
            table.define_variable(defines_, real(3));
        return true;
    }
    int asks = 0;

private:
    std::string defines_;
};

TEST(Symbols, AResolverThatSaysYesWithoutDefiningTheNameIsRefusedOnce)
{
    // Covers defining nothing, defining another name and defining the name asked for. Success is
    // reported each time, so the parser must look in the table itself, and only the last case
    // compiles, giving 3 + 1 = 4.
    for (const char* defines : {"", "w", "u"}) {
        compiler cc;
        cc.p.unknown_symbol_resolution = true;
        careless_resolver resolver(defines);
        cc.p.symbol_resolver = &resolver;
        const bool found = std::string(defines) == "u";
        EXPECT_EQ(cc.compile("u + 1"), found) << defines;
        EXPECT_EQ(resolver.asks, 1) << defines;
        if (found)
            EXPECT_EQ(cc.expr.value(), 4);
        else
            EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{"ERR231 - Failed to resolve symbol: 'u'"}) << defines;
    }
    // A name it does define is asked about once: later uses find it in the table.
    compiler cc;
    cc.p.unknown_symbol_resolution = true;
    careless_resolver resolver("z");
    cc.p.symbol_resolver = &resolver;
    EXPECT_EQ(cc.value("z * z"), 9);
    EXPECT_EQ(resolver.asks, 1);
}

TEST(Symbols, AssignmentToATableVariable)
{
    compiler cc;
    cc.table.define_variable("x", real(1));
    // The collectors must be on before the compile, since it is the compile that fills them.
    cc.p.usage.collect_assignments = true;
    cc.p.usage.collect_variables = true;
    ASSERT_TRUE(cc.compile("X := 5; x + 1"));
    EXPECT_EQ(cc.expr.value(), 6);
    EXPECT_EQ(cc.table.variable_node("x")->evaluate(), 5);
    symbol_usage_collector::entry_list assigned, used;
    EXPECT_EQ(cc.p.usage.export_assignments(assigned), 1u);
    // The target was written as X but is listed under the name the table knows it by.
    EXPECT_EQ(assigned[0], std::make_pair(std::string("x"), 1));
    // x occurs twice, once in each letter case, yet makes a single entry.
    EXPECT_EQ(cc.p.usage.export_symbols(used), 1u);
}

TEST(Symbols, AnImmutableTableRefusesAssignment)
{
    parser<real> p;
    symbol_table<real> t;
    t.define_variable("frozen", real(1));
    t.set_mutability(details::tm_immutable);
    expression<real> e;
    e.register_symbol_table(t);
    EXPECT_FALSE(p.compile("frozen := 2", e));
    EXPECT_EQ(p.get_error(0).diagnostic, "ERR265 - Symbol 'frozen' cannot be assigned-to as it is immutable.");
    EXPECT_EQ(p.get_error(0).mode, em_parser);
    // Reading from an immutable table is still allowed, and the same parser and expression work
    // again after the refused compile.
    ASSERT_TRUE(p.compile("frozen + 1", e));
    EXPECT_EQ(e.value(), 2);
}

TEST(Symbols, ACompiledTreeKeepsItsVariablesThroughAClearOfTheTable)
{
    compiler cc;
    cc.table.define_variable("x", real(2));
    ASSERT_TRUE(cc.compile("x * 21"));
    cc.table.clear_variables();
    // Evaluated after the table has dropped x, so 2 * 21 can come out only if the tree kept the
    // node alive.
    EXPECT_EQ(cc.expr.value(), 42);
}

TEST(Symbols, StatementsWithoutEffectAreDropped)
{
    compiler cc;
    cc.table.define_variable("x", real(0));
    cc.table.define_variable("y", real(9));
    ASSERT_TRUE(cc.compile("1; 2; x := 3"));
    // Only the assignment is left, so it becomes the root itself instead of a sequence of three
    // statements.
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_binary);
    EXPECT_EQ(cc.expr.value(), 3);
    ASSERT_TRUE(cc.compile("x; y"));
    // The unused x is dropped, and what remains is the table's own node for y.
    EXPECT_EQ(cc.expr.root(), cc.table.variable_node("y"));
    ASSERT_TRUE(cc.compile("x := 1; y := 2; x + y"));
    // Both assignments have effects and must stay, so the root is a sequence, whose value is that
    // of its last statement, 1 + 2.
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_vararg);
    EXPECT_EQ(cc.expr.value(), 3);
}

} // namespace
} // namespace ormeca::testing
