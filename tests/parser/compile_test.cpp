/*
 * Runs whole compiles and checks what comes out: values, error records with position and mode,
 * depth limits, disabled operators and switched-off token passes. It also checks that an
 * expression keeps its last good tree when a compile fails or an exception leaves it. For the
 * latter, a hook, a resolver and a function that throw are attached to the parser, which calls
 * them in the middle of its work; the test then reads the old value and compiles again. Settings
 * and attached objects stay with the parser between compiles, so the order of steps inside a test
 * matters.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

TEST(Compile, ValuesOfTheArithmeticRoad)
{
    // Several rows pin down grouping: 2 ^ 3 ^ 2 is 2 ^ 9 = 512, so powers group to the right,
    // while 3 > 2 > 1 is 1 > 1 = 0, so comparisons group to the left. In -2^2 the power comes
    // before the sign. -7 % 3 keeps the sign of the left operand, and of several statements the
    // last gives the value.
    const struct { const char* text; double expected; } cases[] = {
        {"1 - 2 - 3", -4}, {"2 ^ 3 ^ 2", 512}, {"3 > 2 > 1", 0}, {"-2^2", -4}, {"+2^2", 4}, {"-2*3", -6},
        {"2^-1", 0.5},     {"-7 % 3", -1},     {"2(3)", 6},       {"(2)3", 6},  {"(2)(3)", 6}, {"[1](2)", 2},
        {"{1}[2]", 2},     {"1 + - 2", -1},    {"TRUE + false", 1}, {"1 AND 0", 0}, {"0 xor 0", 0},
        {"1 Or 0", 1},     {"1 XNOR 0", 0},    {"1 nand 1", 0},   {"2 <> 2", 0}, {"2 = 2", 1},
        {"1 + 2 < 4 and 1 or 0", 1},           {"1;2;3", 3},      {"1 + 2;", 3}, {"null + 1", 1},
    };
    for (const auto& c : cases) {
        compiler cc;
        const real v = cc.value(c.text);
        if (std::isnan(c.expected))
            EXPECT_TRUE(details::numeric::is_nan(v)) << c.text;
        else
            EXPECT_EQ(v, c.expected) << c.text << ": " << cc.first_error();
    }
}

TEST(Compile, ANumberIsConvertedAtTheDefaultPrecision)
{
    compiler cc;
    ASSERT_TRUE(cc.compile("1/3"));
    // The comparison is exact, so it holds only if both quotients are rounded at the same
    // precision; a third rounded to a double would differ.
    EXPECT_EQ(cc.expr.value(), real(1) / real(3));
    EXPECT_EQ(cc.expr.value().getPrecision(), 1024);
}

TEST(Compile, EmptyTextsGiveOneRecordEach)
{
    compiler cc;
    EXPECT_FALSE(cc.compile(""));
    EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{"ERR001 - Empty expression!"});
    // Comments alone leave no token, which has a code of its own, apart from the one for a text
    // without characters. With no token to point at, the record has no position.
    EXPECT_FALSE(cc.compile("  /* only a comment */ # and another"));
    EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{"ERR002 - Empty expression!"});
    EXPECT_EQ(cc.p.get_error(0).token.position, details::no_position);
}

TEST(Compile, GetErrorRefusesAnIndexPastTheRecords)
{
    compiler cc;
    // A successful compile leaves no records, so index 0 is already out of range.
    ASSERT_TRUE(cc.compile("1"));
    try {
        cc.p.get_error(0);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "parser::get_error() - Invalid error index specified");
    }
}

TEST(Compile, AFailedCompileLeavesTheExpressionAsItWas)
{
    compiler cc;
    ASSERT_TRUE(cc.compile("40 + 2"));
    EXPECT_FALSE(cc.compile("40 +"));
    EXPECT_EQ(cc.expr.value(), 42);
}

// Not derived from std::exception and thrown by the check below alone, so catching this type
// proves whose exception came through.
struct hook_stop {};

// Throws at its stop-th call (0: never); counts its calls.
class stopping_check final : public compilation_check_hook {
public:
    explicit stopping_check(int stop) : stop_(stop) {}
    bool continue_compilation(std::string&) override
    {
        // The count is raised before the comparison, so the first call is number 1, a stop of 0
        // does not match, and the throwing call is counted too.
        if (++calls == stop_)
            throw hook_stop{};
        return true;
    }
    int calls = 0;

private:
    int stop_;
};

// Locals of every kind, a loop, a switch and a return: what the parse holds
// when the exception leaves it.
const char* const busy_text =
    "var s := 'abc'; var q[3] := {1, 2, 3}; var k := 2; "
    "for (var i := 0; i < 3; i += 1) { q[i] += i * x; if (q[i] > 4) break; }; "
    "switch { case k > 1 : k += s[]; default : k -= 1; }; "
    "if (k > 100) return [k, s]; q[1] + x * 2 + k + (s + 'd')[]";

TEST(Compile, AnExceptionFromTheCheckHookLeavesTheExpressionAsItWas)
{
    compiler cc;
    cc.define("x", 1);
    // A first compile with a check that lets everything pass counts the asks; the loop then breaks
    // off one compile at each of them.
    stopping_check counter(0);
    cc.p.compilation_check = &counter;
    ASSERT_TRUE(cc.compile(busy_text)) << cc.first_error();
    // Taken now, because counter is still attached when the loop first compiles "40 + x" and would
    // go on counting.
    const int calls = counter.calls;
    ASSERT_GT(calls, 12);
    // q = {1, 3, 5} (the loop breaks after q[2]), k = 5: 3 + 2 + 5 + 4.
    EXPECT_EQ(cc.expr.value(), 14);
    for (int stop = 1; stop <= calls; ++stop) {
        // Puts a tree with another value in place, 41 against the 14 of busy_text, so a replaced
        // tree would show.
        ASSERT_TRUE(cc.compile("40 + x"));
        stopping_check hook(stop);
        cc.p.compilation_check = &hook;
        EXPECT_THROW(cc.compile(busy_text), hook_stop) << stop;
        EXPECT_EQ(hook.calls, stop);
        EXPECT_EQ(cc.expr.value(), 41) << stop;
        // hook ends with this round of the loop, so it is detached before the next compile could
        // ask through a dangling pointer.
        cc.p.compilation_check = nullptr;
        ASSERT_TRUE(cc.compile(busy_text)) << stop << ": " << cc.first_error();
        EXPECT_EQ(cc.expr.value(), 14) << stop;
    }
}

// Throws std::bad_alloc, as memory that runs out would, for the name "b".
class failing_resolver final : public parser<real>::unknown_symbol_resolver {
public:
    bool resolve_symbol(const std::string& name, int& kind, real& value, std::string& error) override
    {
        // Other unknown names go on to the base class, so c in the test below resolves, with the
        // value 0.
        if (name == "b")
            throw std::bad_alloc();
        return unknown_symbol_resolver::resolve_symbol(name, kind, value, error);
    }
};

// Without side effects, so a call over constants is made while compiling.
class failing_function final : public ifunction<real> {
public:
    failing_function() : ifunction<real>(1) { side_effects = false; }
    real operator()(const real& v) override
    {
        // 13 is the one argument that throws; f(12) folds normally with the same function.
        if (v == 13)
            throw std::runtime_error("unlucky");
        return v;
    }
};

TEST(Compile, AnExceptionFromAnyEmbedderCodeLeavesTheExpressionAsItWas)
{
    compiler cc;
    cc.define("x", 1);
    failing_resolver resolver;
    cc.p.unknown_symbol_resolution = true;
    cc.p.symbol_resolver = &resolver;
    failing_function f;
    cc.table.register_function("f", &f);
    // a[1] is 2 and f(12) folds to 12, which gives the 14 that must survive both exceptions below.
    ASSERT_TRUE(cc.compile("var a[2] := {x, 2}; a[1] + f(12)"));
    EXPECT_EQ(cc.expr.value(), 14);
    // b is met inside the loop body, after a, i and the factor (x + i) were parsed.
    EXPECT_THROW(cc.compile("var a := 2; for (var i := 0; i < 2; i += 1) { a += (x + i) * (b + 1) }"),
                 std::bad_alloc);
    EXPECT_EQ(cc.expr.value(), 14);
    // f(13) has a constant argument, so it is called, and throws, during the compile and not in
    // value().
    EXPECT_THROW(cc.compile("var a[2] := {x, 2}; a[1] * (x + 1) + f(13) * 'ab'[]"), std::runtime_error);
    EXPECT_EQ(cc.expr.value(), 14);
    // c is unknown and resolves to 0, so the sum is 0 + 12 + 1 = 13.
    ASSERT_TRUE(cc.compile("c + f(12) + x"));
    EXPECT_EQ(cc.expr.value(), 13);
}

TEST(Compile, ErrorTextsTokensAndModes)
{
    // Positions count from 0. A premature end points just past the last character (3 for "1 +"), a
    // bad assignment at its operator, and a bad pair of tokens at the first of the two.
    const struct { const char* text; const char* diagnostic; std::size_t position; int mode; } cases[] = {
        {"x", "ERR232 - Undefined symbol: 'x'", 0, em_syntax},
        {"1 +", "ERR239 - Premature end of expression[1]", 3, em_syntax},
        {"1 + )", "ERR005 - Mismatched brackets: ')'", 4, em_token},
        {"1 2", "ERR007 - Invalid token sequence: '1' and '2'", 0, em_token},
        {"1.2.3", "ERR004 - Invalid numeric token: 1.2", 0, em_lexer},
        {"return", "ERR208 - Expected '[' at start of return statement", 6, em_syntax},
        {"1 := 2", "ERR266 - Cannot assign value to const variable", 2, em_syntax},
        {"y + 1 := 3", "ERR267 - Invalid branches for assignment operator ':='", 6, em_syntax},
        {"pi := 3", "ERR266 - Cannot assign value to const variable", 3, em_syntax},
        {"1 not 2", "ERR016 - General parsing error at token: 'not'", 2, em_syntax},
        {"and", "ERR229 - Invalid use of reserved symbol 'and'", 0, em_syntax},
    };
    for (const auto& c : cases) {
        compiler cc;
        // pi and y are defined, so their rows fail for the assignment and not for an unknown name;
        // x is not defined, which the first row needs.
        cc.table.register_pi();
        cc.table.define_variable("y", real(1));
        EXPECT_FALSE(cc.compile(c.text)) << c.text;
        ASSERT_GE(cc.p.error_count(), 1u) << c.text;
        const parse_error_entry e = cc.p.get_error(0);
        EXPECT_EQ(e.diagnostic, c.diagnostic) << c.text;
        EXPECT_EQ(e.token.position, c.position) << c.text;
        EXPECT_EQ(e.mode, c.mode) << c.text;
        // rfind with start 0 can match at the front alone, so this tests for a prefix.
        EXPECT_EQ(e.source_location.rfind("ormeca:", 0), 0u) << c.text;
    }
}

TEST(Compile, ErrInvalidExpressionIsOnlyEverTheSoleRecord)
{
    compiler cc;
    EXPECT_FALSE(cc.compile("1 )"));
    for (const std::string& d : cc.diagnostics())
        EXPECT_EQ(d.find("ERR003"), std::string::npos);
}

TEST(Compile, StackDepthLimit)
{
    compiler cc;
    // 199 levels still fit into the limit of 400 and the 200th leads to 401, so a nested level
    // costs about two levels of the parser's stack.
    EXPECT_EQ(cc.value(nested(199, "1")), 1);
    EXPECT_FALSE(cc.compile(nested(200, "1")));
    EXPECT_EQ(cc.first_error(), "ERR000 - Current stack depth 401 exceeds maximum allowed stack depth of 400");
    EXPECT_EQ(cc.p.get_error(0).mode, em_parser);
}

TEST(Compile, NodeDepthLimit)
{
    parser_settings s;
    // Low enough for short texts to reach. Three x make depth 1 and each further one adds 1, so
    // seven x are 5 deep and pass, while eight are 6 deep and fail.
    s.max_node_depth = 5;
    compiler cc;
    cc.p.settings = s;
    EXPECT_TRUE(cc.compile("-(-(-(-1)))"));
    cc.table.define_variable("x", real(1));
    // x+x+x is one node; each further "+ x" wraps the sum in one more.
    EXPECT_TRUE(cc.compile("x+x+x+x+x+x+x"));
    EXPECT_FALSE(cc.compile("x+x+x+x+x+x+x+x"));
    EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{
                                    "ERR017 - Expression depth of 6 exceeds maximum allowed expression depth of 5"});
}

TEST(Compile, DisabledOperators)
{
    compiler cc;
    // Nothing takes these entries out again, so they add up over the test and the later texts
    // avoid the operators disabled before.
    cc.p.settings.disabled_arithmetic_operators.insert("*");
    EXPECT_FALSE(cc.compile("2 * 3"));
    EXPECT_EQ(cc.first_error(), "ERR012 - Invalid or disabled arithmetic operation '*'");
    EXPECT_EQ(cc.p.get_error(0).token.position, 2u);
    EXPECT_EQ(cc.value("2 + 3"), 5);

    // This entry has no effect: the = in the text is looked up as ==, so 1 = 1 is refused only
    // once "==" is entered.
    cc.p.settings.disabled_inequality_operators.insert("=");
    EXPECT_EQ(cc.value("1 = 1"), 1);
    cc.p.settings.disabled_inequality_operators.insert("==");
    EXPECT_FALSE(cc.compile("1 = 1"));
    EXPECT_EQ(cc.first_error(), "ERR013 - Invalid inequality operation '=='");

    // Matched without regard to case: the entry AND refuses the word and, which the message quotes
    // as written.
    cc.p.settings.disabled_logic_operators.insert("AND");
    EXPECT_FALSE(cc.compile("1 and 1"));
    EXPECT_EQ(cc.first_error(), "ERR011 - Invalid or disabled logic operation 'and'");

    cc.table.define_variable("x", real(1));
    cc.p.settings.disabled_assignment_operators.insert(":=");
    EXPECT_FALSE(cc.compile("x := 2"));
    EXPECT_EQ(cc.first_error(), "ERR014 - Invalid or disabled assignment operation ':='");
}

TEST(Compile, TokenPassesCanBeSwitchedOff)
{
    parser_settings s;
    s.replacer_enabled = s.joiner_enabled = s.numeric_check_enabled = s.bracket_check_enabled =
        s.sequence_check_enabled = s.commutative_check_enabled = false;
    parser<real> p(s);
    symbol_table<real> t;
    expression<real> e;
    e.register_symbol_table(t);
    // true stays a symbol; the end of the text closes the group.
    EXPECT_FALSE(p.compile("true", e));
    EXPECT_EQ(p.get_error(0).diagnostic, "ERR229 - Invalid use of reserved symbol 'true'");
    ASSERT_TRUE(p.compile("(1 + 2", e));
    EXPECT_EQ(e.value(), 3);
    // With the commutative pass on, the brackets are multiplied; here they stay side by side and
    // the parser refuses them.
    EXPECT_FALSE(p.compile("(1)(2)", e));
    EXPECT_EQ(p.get_error(0).diagnostic, "ERR223 - Invalid sequence of brackets");
}

} // namespace
} // namespace ormeca::testing
