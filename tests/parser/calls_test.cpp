/*
 * Checks how calls become nodes: argument counts and order, error records, folding of constant
 * calls, depth, and what a refused or throwing call leaves behind. Apart from the special
 * functions, each test enters a function object in the compiler's table by address, compiles a
 * text, and then looks at the tree, the diagnostics or the state the function object kept. Those
 * objects are locals of the test, so they must be in scope whenever a tree that calls them is
 * evaluated. Ordinary functions go in through register_function, variadic ones through the table's
 * data.
 */
#include <gtest/gtest.h>

#include <new>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

// Counts its calls; free of side effects, so constant calls fold.
class square : public ifunction<real> {
public:
    square() : ifunction<real>(1) { side_effects = false; }
    real operator()(const real& x) override
    {
        // Counts the calls made while folding as well as those made by value(), so a test tells
        // them apart by when the number changes.
        ++calls;
        return x * x;
    }
    int calls = 0;
};

class recorder : public ivararg_function<real> {
public:
    real operator()(const std::vector<real>& arguments) override
    {
        // Kept as a copy, so the arguments can be read after the call; a second call replaces
        // them.
        seen = arguments;
        return real(static_cast<long>(arguments.size()));
    }
    std::vector<real> seen;
};

// For n = 3 this gives "1, 2, 3"; with n below 1 the loop does not run and the text is empty.
std::string argument_list(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? ", " : "") + std::to_string(i);
    return s;
}

TEST(Calls, TwentyParameters)
{
    compiler cc;
    twenty f;
    cc.table.register_function("f20", &f);
    // sum of i * i for i = 1 .. 20
    EXPECT_EQ(cc.value("f20(" + argument_list(20) + ")"), 2870);

    // Called in capitals though registered as f20: names match without regard to case, and the
    // messages quote the name as written.
    const std::string nineteen = "F20(" + argument_list(19) + ")";
    EXPECT_FALSE(cc.compile(nineteen));
    EXPECT_EQ(cc.diagnostics(), (std::vector<std::string>{"ERR024 - Invalid number of arguments for function: 'F20'",
                                                          "ERR020 - Failed to generate call to function: 'F20'",
                                                          "ERR224 - Failed to generate node for function: 'F20'"}));
    // The missing twentieth argument is noticed at the closing bracket, the last character of the
    // text.
    EXPECT_EQ(cc.p.get_error(0).token.position, nineteen.size() - 1);

    // One argument too many has its own code, and the record points at the comma found where the
    // closing bracket was due.
    EXPECT_FALSE(cc.compile("f20(" + argument_list(21) + ")"));
    EXPECT_EQ(cc.first_error(), "ERR025 - Invalid number of arguments for function: 'f20'");
    EXPECT_EQ(cc.p.get_error(0).token.text, ",");

    // nope stands twentieth, yet the message says 19: arguments are numbered from 0 there.
    EXPECT_FALSE(cc.compile("f20(" + argument_list(19) + ", nope)"));
    ASSERT_GE(cc.diagnostics().size(), 2u);
    EXPECT_EQ(cc.diagnostics()[0], "ERR232 - Undefined symbol: 'nope'");
    EXPECT_EQ(cc.diagnostics()[1], "ERR023 - Failed to parse argument 19 for function: 'f20'");
}

TEST(Calls, ConstantCallsOfFunctionsWithoutSideEffectsFold)
{
    compiler cc;
    square f;
    cc.table.register_function("sq", &f);
    cc.table.define_variable("x", real(3));
    ASSERT_TRUE(cc.compile("sq(4)"));
    EXPECT_EQ(f.calls, 1);
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_literal);
    EXPECT_EQ(cc.expr.value(), 16);
    // Evaluating the literal makes no further call; the one counted came from the compile.
    EXPECT_EQ(f.calls, 1);

    // x is a variable, so the call cannot be made early: the node stays a function, and the second
    // call comes from value().
    ASSERT_TRUE(cc.compile("sq(x)"));
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_function);
    EXPECT_EQ(cc.expr.value(), 9);
    EXPECT_EQ(f.calls, 2);
}

TEST(Calls, ACallIsOneDeeperThanItsDeepestArgument)
{
    compiler cc;
    square f;
    cc.table.register_function("sq", &f);
    cc.table.define_variable("x", real(1));
    ASSERT_TRUE(cc.compile("sq(x + x + x + x)"));
    EXPECT_EQ(cc.expr.root()->compute_depth(), 3u);

    // x + x + x is one node; each further "+ x" wraps it in one more.
    std::string chain = "x";
    // The chain has 10001 x. The first three make depth 1 and the other 9998 add one each, so the
    // sum is 9999 deep and the call 10000, just at the limit; the "+ 1" outside goes over it.
    for (int i = 0; i < 10000; ++i)
        chain += "+x";
    ASSERT_TRUE(cc.compile("sq(" + chain + ")"));
    EXPECT_EQ(cc.expr.root()->compute_depth(), 10000u);
    EXPECT_FALSE(cc.compile("sq(" + chain + ") + 1"));
    EXPECT_EQ(cc.first_error(), "ERR017 - Expression depth of 10001 exceeds maximum allowed expression depth of 10000");
}

TEST(Calls, VariadicFunctionsReceiveTheirArgumentsInOrder)
{
    compiler cc;
    recorder f;
    cc.table.data()->vararg_functions.add("rec", &f, false);
    cc.table.define_variable("x", real(5));
    ASSERT_TRUE(cc.compile("rec(3, x, x + 1)"));
    // This 3 is the number of arguments, not the first of them, which is also 3.
    EXPECT_EQ(cc.expr.value(), 3);
    EXPECT_EQ(f.seen, (std::vector<real>{real(3), real(5), real(6)}));
}

TEST(Calls, VariadicFunctionCountsAndBrackets)
{
    recorder f;
    f.min_parameter_count = 1;
    f.max_parameter_count = 3;
    // A null error means that the text must compile. The two rec() rows differ in zero_allowed:
    // when false, the empty call is refused as such (ERR125); when true, the lower limit of 1
    // still refuses it (ERR128).
    const struct { const char* text; bool zero_allowed; const char* error; } cases[] = {
        {"rec(1)", false, nullptr},
        {"rec(1,2,3)", false, nullptr},
        {"rec(1,2,3,4)", false, "ERR129 - Invalid number of parameters to call to vararg function: rec, require no more than 3 parameters"},
        {"rec()", false, "ERR125 - Zero parameter call to vararg function: rec not allowed"},
        {"rec()", true, "ERR128 - Invalid number of parameters to call to vararg function: rec, require at least 1 parameters"},
        {"rec + 1", false, "ERR127 - Zero parameter call to vararg function: rec not allowed"},
        {"rec(1:2)", false, "ERR126 - Expected ',' for call to vararg function: rec"},
    };
    for (const auto& c : cases) {
        compiler cc;
        // f is shared by all cases, so the flag is set again before each compile, while the limits
        // 1 and 3 stay.
        f.zero_parameter_call_allowed = c.zero_allowed;
        cc.table.data()->vararg_functions.add("rec", &f, false);
        EXPECT_EQ(cc.compile(c.text), c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_EQ(cc.first_error(), c.error) << c.text;
            EXPECT_EQ(cc.diagnostics().back(), "ERR225 - Failed to generate node for vararg function: 'rec'") << c.text;
        }
    }
}

// Under the sanitizer build these show that every refused call frees what
// it parsed, exactly once.
TEST(Calls, RefusedCallsFreeTheirArguments)
{
    compiler cc;
    twenty f20;
    square sq;
    cc.table.register_function("f20", &f20);
    cc.table.register_function("sq", &sq);
    // x and y are in no table here. Resolving them on the way lets x+1 become a subtree before the
    // call around it is refused; otherwise the name itself would be the error.
    cc.p.unknown_symbol_resolution = true;
    cc.p.symbol_resolver = &cc.p.default_resolver();
    const char* texts[] = {
        "abs(x+1, 2)", "abs(x+1, 2, 3, 4, 5)", "sum(x+1; 2)", " $f12(x+1, 2, 3, 4)", "sq(x+1, 2)",
        "clamp(x+1, x*2, 3, x-1)", "atan2(x+1)", "sq(x+1", "not(x+1, x)", "sum(x+1, y*2, )",
    };
    for (const char* text : texts)
        EXPECT_FALSE(cc.compile(text)) << text;
    std::string args;
    // Makes x+0 to x+20, 21 arguments where f20 takes 20; each holds a variable, so it stays a
    // subtree and does not fold to a literal.
    for (int i = 0; i < 21; ++i)
        args += (i ? ", x+" : "x+") + std::to_string(i);
    EXPECT_FALSE(cc.compile("f20(" + args + ")"));
    args = "x+0";
    // Makes x+0 to x+18, 19 arguments, one short.
    for (int i = 1; i < 19; ++i)
        args += ", x+" + std::to_string(i);
    EXPECT_FALSE(cc.compile("f20(" + args + ")"));
}

// Folding runs the call while the line compiles; a call that runs out of
// memory there must leave nothing behind (the sanitizer tree's leak check).
class out_of_memory : public ifunction<real> {
public:
    // With side effects the call would wait for value(), and the exception would not come out of
    // the compile.
    out_of_memory() : ifunction<real>(1) { side_effects = false; }
    real operator()(const real&) override { throw std::bad_alloc(); }
};

class out_of_memory_vararg : public ivararg_function<real> {
public:
    out_of_memory_vararg() { side_effects = false; }
    real operator()(const std::vector<real>&) override { throw std::bad_alloc(); }
};

TEST(Calls, AFoldThatRunsOutOfMemoryFreesTheCall)
{
    compiler cc;
    out_of_memory f;
    out_of_memory_vararg g;
    cc.table.register_function("f", &f);
    cc.table.data()->vararg_functions.add("g", &g, false);
    // Nothing else is held while these calls fold.
    for (const char* text : {"f(2)", "f(2 * 3)", "g(1, 2, 3)", "g(1, f(2))"})
        EXPECT_THROW(cc.compile(text), std::bad_alloc) << text;
    // The same compiler must still work after four compiles that ended in an exception.
    ASSERT_TRUE(cc.compile("1 + 2"));
    EXPECT_EQ(cc.expr.value(), 3);
}

TEST(Calls, SpecialFunctionsOverVariablesReadThemLive)
{
    compiler cc;
    cc.table.define_variable("a", real(1));
    cc.table.define_variable("b", real(2));
    cc.table.define_variable("c", real(4));
    ASSERT_TRUE(cc.compile("$f00(a, b, c)"));
    EXPECT_EQ(cc.expr.value(), 0.75);
    // Written after the compile: (1 + 2) / 4 = 0.75 becomes (1 + 2) / 3 = 1 without compiling
    // again.
    cc.table.variable_node("c")->value_ref() = 3;
    EXPECT_EQ(cc.expr.value(), 1);
    ASSERT_TRUE(cc.compile("$f00(1, 2, 4)"));
    EXPECT_EQ(cc.expr.root()->node_type(), details::nk_literal);
    EXPECT_FALSE(cc.compile("$f12(1, 2, 3, 4)"));
    EXPECT_EQ(cc.first_error(), "ERR146 - Invalid number of parameters for special function '$f12'");
}

} // namespace
} // namespace ormeca::testing
