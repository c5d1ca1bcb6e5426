/*
 * Compiles short expressions against one small symbol table, then checks the returned value and
 * the state left in the variables, or the exact diagnostic when a compile is refused. Most tests
 * go through a fixture holding pi, x = 1 and y = 2. Compiling only builds the tree, and side
 * effects happen when value() runs it, so x is read after that call. Where one fixture serves
 * several compiles, changes to x, y and the parser settings carry over from one to the next.
 */
#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

// Case tables below assume x = 1 and y = 2 at the start, so a fresh instance is made wherever a
// case changes them.
struct values {
    compiler cc;
    values()
    {
        cc.table.register_pi();
        cc.table.define_variable("x", real(1));
        cc.table.define_variable("y", real(2));
    }
    // Reads x through the table instead of the compiled tree, which shows that an assignment
    // reached the variable itself.
    real x() { return cc.table.variable_node("x")->evaluate(); }
};

TEST(CompoundAssignment, EveryOperatorUpdatesTheVariable)
{
    // Expected results start from x = 1, so x -= 4 gives -3. The chained form groups from the
    // right: y += 1 makes y 3, then x becomes 1 + 3 = 4.
    const struct { const char* text; double x; } cases[] = {
        {"x += 4", 5}, {"x -= 4", -3}, {"x *= 4", 4}, {"x /= 4", 0.25}, {"x := 7; x %= 4", 3}, {"x += y += 1", 4},
    };
    for (const auto& c : cases) {
        values v;
        ASSERT_TRUE(v.cc.compile(c.text)) << c.text << ": " << v.cc.first_error();
        EXPECT_EQ(v.cc.expr.value(), c.x) << c.text;
        EXPECT_EQ(v.x(), c.x) << c.text;
    }
}

TEST(CompoundAssignment, RefusedTargets)
{
    values v;
    EXPECT_FALSE(v.cc.compile("3 += x"));
    EXPECT_EQ(v.cc.first_error(), "ERR243 - Invalid branch pair for assignment operator '+='");
    EXPECT_FALSE(v.cc.compile("pi *= 2"));
    EXPECT_EQ(v.cc.first_error(), "ERR243 - Invalid branch pair for assignment operator '*='");
    EXPECT_FALSE(v.cc.compile("(x + 1) -= 2"));
    EXPECT_EQ(v.cc.first_error(), "ERR243 - Invalid branch pair for assignment operator '-='");
    // This comes last because the setting stays with the parser for later compiles in the test.
    v.cc.p.settings.disabled_assignment_operators.insert("+=");
    EXPECT_FALSE(v.cc.compile("x += 1"));
    EXPECT_EQ(v.cc.first_error(), "ERR014 - Invalid or disabled assignment operation '+='");
}

TEST(Swap, TheOperatorAndTheStatement)
{
    values v;
    ASSERT_TRUE(v.cc.compile("x <=> y"));
    // Evaluating performs the swap. The result 1 is the value y has afterwards, and x now holds 2.
    EXPECT_EQ(v.cc.expr.value(), 1);
    EXPECT_EQ(v.x(), 2);
    // Swaps back, again with a keyword in capitals: x = 1 and y = 2 give 12, where an omitted swap
    // would give 21.
    ASSERT_TRUE(v.cc.compile("SWAP(x, y); 10 * x + y"));
    EXPECT_EQ(v.cc.expr.value(), 12);

    const struct { const char* text; const char* error; } refusals[] = {
        {"x <=> 2", "Only variables, strings, vectors or vector elements can be swapped"},
        {"x <=> pi", "Only variables, strings, vectors or vector elements can be swapped"},
        {"swap x, y", "ERR198 - Expected '(' at start of swap statement"},
        {"swap(1, y)", "ERR199 - Expected a symbol for variable or vector element definition"},
        {"swap(pi, x)", "ERR201 - First parameter to swap is an invalid variable: 'pi'"},
        {"swap(x y)", "ERR202 - Expected ',' between parameters to swap"},
        {"swap(x, 2)", "ERR203 - Expected a symbol for variable or vector element definition"},
        {"swap(x, pi)", "ERR205 - Second parameter to swap is an invalid variable: 'pi'"},
        {"swap(x, y + 1)", "ERR206 - Expected ')' at end of swap statement"},
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(v.cc.compile(r.text)) << r.text;
        EXPECT_EQ(v.cc.first_error(), r.error) << r.text;
    }
    // The constants were never touched.
    ASSERT_TRUE(v.cc.compile("pi"));
    // The comparison is exact, with no tolerance, against pi computed at 1024 bits.
    EXPECT_EQ(v.cc.expr.value(), mpfr::const_pi(1024));
}

TEST(Swap, AnImmutableTableIsNeverWritten)
{
    // Each text has one operand from the immutable table, on either side. In the last one the
    // index is computed: y - 5 is 0 while y is 5.
    const char* texts[] = {"x <=> y", "y <=> x", "swap(x, y)", "swap(y, x)", "v[0] <=> y", "y <=> v[1]",
                           "swap(v[1], y)", "v <=> w", "w <=> v", "v[y - 5] <=> y"};
    for (const char* text : texts) {
        // Arrays and tables are made anew for each text, so a stray write shows up under the text
        // that caused it. Being declared before the expression, they are destroyed after it.
        real v[2] = {1, 2};
        real w[2] = {8, 9};
        symbol_table<real> fixed, free;
        fixed.define_variable("x", real(1));
        fixed.define_vector("v", v, 2);
        // The other table stays writable, so a refusal can come only from the x or v operand.
        fixed.set_mutability(details::tm_immutable);
        free.define_variable("y", real(5));
        free.define_vector("w", w, 2);
        expression<real> e;
        e.register_symbol_table(fixed);
        e.register_symbol_table(free);
        parser<real> p;
        EXPECT_FALSE(p.compile(text, e)) << text;
        ASSERT_GT(p.error_count(), 0u) << text;
        // Compares just the nine characters of the code, as the rest of the message is not needed
        // to recognise the refusal.
        EXPECT_EQ(p.get_error(0).diagnostic.substr(0, 9), "ERR265 - ") << text;
        EXPECT_EQ(fixed.variable_node("x")->evaluate(), 1) << text;
        EXPECT_EQ(free.variable_node("y")->evaluate(), 5) << text;
        EXPECT_TRUE(v[0] == 1 && v[1] == 2 && w[0] == 8 && w[1] == 9) << text;
    }
}

TEST(ShortCircuit, ConstantsDecideButEffectsStay)
{
    // NaN counts as true, hence (0/0) | 0 is 1. A deciding left side skips the right one, so x
    // stays 1 in 0 & (x := 9). A deciding constant on the right still lets the left assignment
    // run, so (x := 5) & 0 gives 0 and leaves x at 5.
    const struct { const char* text; double value; double x; } cases[] = {
        {"1 & 1", 1, 1},          {"(0/0) | 0", 1, 1},        {"0 & (x := 9)", 0, 1},
        {"1 | (x := 9)", 1, 1},   {"(x := 5) & 0", 0, 5},     {"(x := 5) | 1", 1, 5},
        {"x & 0", 0, 1},          {"(x := 0) & (y := 9); y", 2, 0}, {"(x := 3) | (y := 9); y", 2, 3},
    };
    for (const auto& c : cases) {
        values v;
        ASSERT_TRUE(v.cc.compile(c.text)) << c.text << ": " << v.cc.first_error();
        EXPECT_EQ(v.cc.expr.value(), c.value) << c.text;
        EXPECT_EQ(v.x(), c.x) << c.text;
    }
}

TEST(NullOperands, ComparisonsAndArithmetic)
{
    // Null equals NaN as well as itself. In arithmetic the other operand comes back unchanged, so
    // null - x is 1 and not -1. Ordering against null gives 0, yet an assignment on the left still
    // runs and leaves x at 4.
    const struct { const char* text; double value; double x; } cases[] = {
        {"null == null", 1, 1}, {"null != null", 0, 1},  {"x == null", 0, 1},      {"x != null", 1, 1},
        {"(0/0) == null", 1, 1}, {"x + null", 1, 1},     {"null - x", 1, 1},       {"x < null", 0, 1},
        {"(x := 4) < null", 0, 4}, {"(x := 4) and null", 0, 4},
    };
    for (const auto& c : cases) {
        values v;
        ASSERT_TRUE(v.cc.compile(c.text)) << c.text << ": " << v.cc.first_error();
        EXPECT_EQ(v.cc.expr.value(), c.value) << c.text;
        EXPECT_EQ(v.x(), c.x) << c.text;
    }
    values v;
    ASSERT_TRUE(v.cc.compile("null + null"));
    // With null on both sides the tree itself stays a null node, so its kind is checked instead of
    // a value.
    EXPECT_EQ(v.cc.expr.root()->node_type(), details::nk_null);
}

class recording_hook : public details::assert_check_hook {
public:
    void handle_assert(const details::assert_context& context) override { seen.push_back(context); }
    std::vector<details::assert_context> seen;
};

TEST(Assert, WithoutAHookTheConditionIsCheckedButNeverRun)
{
    values v;
    // If the condition ran, x would become 9 and the result would be 9 instead of 1.
    ASSERT_TRUE(v.cc.compile("assert((x := 9) > 20); x"));
    EXPECT_EQ(v.cc.expr.value(), 1);
    const struct { const char* text; const char* error; } refusals[] = {
        {"assert 1", "ERR213 - Expected '(' at start of assert statement"},
        {"assert(1 2)", "ERR007 - Invalid token sequence: '1' and '2'"},
        {"assert(1; 2)", "ERR215 - Expected ',' between condition and message for assert statement"},
        {"assert(1, 2)", "ERR216 - Expected string for assert message"},
        {"assert(assert(1))", "ERR212 - Assert statement within an assert statement is not allowed"},
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(v.cc.compile(r.text)) << r.text;
        EXPECT_EQ(v.cc.first_error(), r.error) << r.text;
    }
}

TEST(Assert, AHookReceivesTheConditionAsWritten)
{
    values v;
    recording_hook hook;
    // The parser receives a plain pointer and the test keeps ownership, so the hook must outlive
    // the evaluations below.
    v.cc.p.assert_check_hook = &hook;
    ASSERT_TRUE(v.cc.compile("assert(x  >  1 ); 7"));
    EXPECT_EQ(v.cc.expr.value(), 7);
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].condition, "x  >  1 ");
    // The offset counts from the start of the text: the seven characters of "assert(" come before
    // the condition, whose inner and trailing spaces are kept.
    EXPECT_EQ(hook.seen[0].offset, 7u);
    ASSERT_TRUE(v.cc.compile("assert(x < 2)"));
    v.cc.expr.value();
    // With x = 1 this condition holds, so the hook is not called and the count stays at 1.
    EXPECT_EQ(hook.seen.size(), 1u);
}

} // namespace
} // namespace ormeca::testing
