#include "tests/compositor/compositor_test_support.hpp"

#include <stdexcept>

#include "ormeca/numeric/constants.hpp"
#include "support/mpfr_allocations.hpp"

namespace ormeca::testing {
namespace {

TEST(FunctionCompositor, BracedAndUnbracedBodiesGiveTheSameFunction)
{
    composing braced, bare;
    ASSERT_TRUE(braced.define("f", {"x", "y"}, "{ var t := x * y; t - x / y }"));
    ASSERT_TRUE(bare.define("f", {"x", "y"}, "var t := x * y; t - x / y"));
    for (const char* call : {"f(3, 4)", "f(-2.5, 7)", "f(1, 0)"})
        EXPECT_TRUE(same_value(braced.value(call), bare.value(call))) << call;
    EXPECT_EQ(braced.value("f(3, 4)"), real(12) - real(3) / real(4));
}

TEST(FunctionCompositor, ZeroToSixParametersAreAcceptedAndSevenRefusedWithOneRecord)
{
    composing k;
    EXPECT_TRUE(k.define("k", {}, "{ 7 }"));
    EXPECT_EQ(k.value("k + k()"), 14);
    EXPECT_TRUE(k.define("h6", {"a", "b", "c", "d", "p", "q"}, "{ a * b + c * d + p * q }"));
    EXPECT_EQ(k.value("h6(1, 2, 3, 4, 5, 6)"), 44);

    EXPECT_FALSE(k.define("h7", {"a", "b", "c", "d", "p", "q", "r"}, "{ a }"));
    ASSERT_EQ(k.c.error_count(), 1u);
    const parse_error_entry e = k.c.get_error(0);
    EXPECT_EQ(e.diagnostic, "ERR274 - Function 'h7' is an invalid overload");
    EXPECT_EQ(e.mode, em_parser);
    EXPECT_EQ(e.token.position, details::no_position);
    EXPECT_THROW(k.c.get_error(1), std::invalid_argument);
    EXPECT_EQ(k.functions.data()->functions.get("h7"), nullptr);
}

TEST(FunctionCompositor, ASecondAddWithoutReplacementKeepsTheFirst)
{
    composing k;
    ASSERT_TRUE(k.define("f", {"x"}, "{ x + 1 }"));
    EXPECT_FALSE(k.define("f", {"x"}, "{ x + 2 }", false));
    EXPECT_EQ(k.value("f(1)"), 2);
    EXPECT_TRUE(k.define("f", {"x"}, "{ x + 2 }", true));
    EXPECT_EQ(k.value("f(1)"), 3);
}

TEST(FunctionCompositor, RefusedNamesAndParametersLeaveNoRecord)
{
    composing k;
    struct refused {
        const char* name;
        std::vector<std::string> parameters;
    };
    const refused cases[] = {
        {"pi", {"x"}},        // a constant of the bodies' own table
        {"sin", {"x"}},       // a base function
        {"if", {"x"}},        // a reserved word
        {"2f", {"x"}},        // not a name
        {"f", {"x", "X"}},    // parameters equal ignoring case
        {"f", {"x", "1y"}},   // a parameter that is not a name
        {"f", {"x", "cos"}},  // a reserved parameter
        {"f", {"x", "a}; 1 + {"}}, // text that would change the program
    };
    for (const refused& r : cases) {
        EXPECT_FALSE(k.define(r.name, r.parameters, "{ x }")) << r.name;
        EXPECT_EQ(k.c.error_count(), 0u) << r.name;
    }
    // A failed predeclaration keeps nothing that would refuse the next try,
    // nor anything at all: a second leaves the heap where the first did.
    EXPECT_FALSE(k.define("pi", {"x"}, "{ x }"));
    EXPECT_EQ(k.c.error_count(), 0u);
    mpfr_allocations values;
    EXPECT_FALSE(k.define("pi", {"x"}, "{ x }"));
    EXPECT_EQ(values.bytes_held(), 0);
}

// After a refused definition the name is free: f(x) defined now takes and
// leaves no error.
void expect_name_free(composing& k, const std::string& body, const std::string& call, int value)
{
    EXPECT_EQ(k.composed("f", 1), nullptr);
    k.functions.remove_function("f");
    EXPECT_TRUE(k.define("f", {"x"}, body));
    EXPECT_EQ(k.c.error_count(), 0u);
    EXPECT_EQ(k.value(call), value);
}

TEST(FunctionCompositor, AFailedCompilationReportsTheParserErrorsAndFreesTheName)
{
    composing k;
    EXPECT_FALSE(k.define("f", {"x"}, "{ x + undefined_name }"));
    EXPECT_EQ(k.diagnostics(), std::vector<std::string>{"ERR232 - Undefined symbol: 'undefined_name'"});
    EXPECT_EQ(k.functions.data()->functions.get("f"), nullptr);
    expect_name_free(k, "{ x + 1 }", "f(41)", 42);
}

TEST(FunctionCompositor, AFailedRedefinitionWithAnotherCountLeavesNoObjectBehind)
{
    composing k;
    ASSERT_TRUE(k.define("f", {"x"}, "{ x * 3 }"));
    k.functions.remove_function("f");
    EXPECT_FALSE(k.define("f", {"x", "y"}, "{ x + }"));
    expect_name_free(k, "{ x * 3 }", "f(2)", 6);
}

TEST(FunctionCompositor, AFunctionCallsItselfAndEarlierFunctions)
{
    composing k;
    ASSERT_TRUE(k.define("fact", {"n"}, "{ if (n < 2) 1; else n * fact(n - 1); }"));
    EXPECT_EQ(k.value("fact(20)"), real("2432902008176640000"));
    ASSERT_TRUE(k.define("inc", {"x"}, "{ x + 1 }"));
    ASSERT_TRUE(k.define("twice", {"x"}, "{ inc(inc(x)) }"));
    EXPECT_EQ(k.value("twice(5)"), 7);
    // Later functions are unknown to earlier bodies.
    EXPECT_FALSE(k.define("early", {"x"}, "{ late(x) }"));
}

// A body sees the functions its text names: one defined later is an
// undefined symbol at its place in the generated text, one named in
// another case is found, and a redefinition reaches later bodies only.
TEST(FunctionCompositor, ABodyBindsTheFunctionsItNamesWhenItCompiles)
{
    composing k;
    ASSERT_TRUE(k.define("inc", {"x"}, "{ x + 1 }"));
    const std::string body = "{ INC(x) + late(x) }";
    EXPECT_FALSE(k.define("early", {"x"}, body));
    ASSERT_EQ(k.c.error_count(), 1u);
    const parse_error_entry error = k.c.get_error(0);
    EXPECT_EQ(error.diagnostic, "ERR232 - Undefined symbol: 'late'");
    EXPECT_EQ(error.token.text, "late");
    const std::string generated = " var x{};\n~" + body + ";";
    EXPECT_EQ(error.token.position, generated.find("late"));

    ASSERT_TRUE(k.define("late", {"x"}, "{ x * 10 }"));
    ASSERT_TRUE(k.define("early", {"x"}, body));
    EXPECT_EQ(k.value("early(2)"), 3 + 20);
    k.functions.remove_function("late");
    ASSERT_TRUE(k.define("late", {"x"}, "{ x * 100 }"));
    ASSERT_TRUE(k.define("fresh", {"x"}, body));
    EXPECT_EQ(k.value("early(2)"), 3 + 20);
    EXPECT_EQ(k.value("fresh(2)"), 3 + 200);
}

TEST(FunctionCompositor, ABodysOwnUninitialisedDefinitionIsAnOrdinaryLocal)
{
    composing k;
    ASSERT_TRUE(k.define("m", {"a", "b"}, "{ var t {}; t := a - b; t }"));
    EXPECT_EQ(k.value("m(5, 3)"), 2);
    EXPECT_EQ(k.value("m(3, 5)"), -2);
}

// A body's block may define a vector again inside the scope of another of
// its name, as a prompt line's may: each y[k] reads the innermost y.
TEST(FunctionCompositor, ABodysVectorDefinedAgainInsideAnotherOfItsNameHasElementsOfItsOwn)
{
    composing k;
    ASSERT_TRUE(k.define("f", {"x"},
                         "~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] * x } }"));
    ASSERT_TRUE(k.define("g", {"x"},
                         "~{ var y[1] := {1} }; ~{ var y[2] := {3,4}; -y[0] + ~{ var y[1] := {7}; -y[0] * x } }"));
    EXPECT_EQ(k.value("f(2)"), 7 * 2);
    EXPECT_EQ(k.value("g(2)"), -3 - 7 * 2);
}

TEST(FunctionCompositor, ParametersAndLocalsKeepTheLastCallsValues)
{
    composing k;
    ASSERT_TRUE(k.define("f", {"x"}, "{ var t {}; t += x; t }"));
    EXPECT_EQ(k.value("f(2)"), 2);
    EXPECT_EQ(k.value("f(5)"), 7);
    // A parameter takes its argument's precision, call by call.
    ASSERT_TRUE(k.define("same", {"x"}, "{ x }"));
    const real low = [&] {
        const default_precision at_64(64);
        return k.value("same(1 / 3)");
    }();
    EXPECT_EQ(low.get_prec(), 64);
    EXPECT_EQ(k.value("same(1 / 3)").get_prec(), 1024);
}

TEST(FunctionCompositor, BodiesKeepReadingTheTableVariablesTheyWereCompiledAgainst)
{
    composing k;
    k.variables.define_variable("v", real(5));
    ASSERT_TRUE(k.define("f", {"x"}, "{ x + v }"));
    EXPECT_EQ(k.value("f(1)"), 6);
    // The front end drops the variables before each line; the body keeps
    // its v, and each line's own v goes with the next line.
    const auto line = [&](int v) {
        k.variables.clear_variables();
        k.variables.define_variable("v", real(v));
        return k.value("f(1)");
    };
    EXPECT_EQ(line(100), 6);
    mpfr_allocations values;
    for (int v = 101; v < 200; ++v)
        EXPECT_EQ(line(v), 6);
    EXPECT_EQ(values.bytes_held(), 0);
    // Table constants are copied in when the body compiles.
    ASSERT_TRUE(k.define("g", {"x"}, "{ x * pi }"));
    EXPECT_EQ(k.value("g(2)"), 2 * details::numeric::pi_at(1024));
}

// A round of definitions and removals keeps nothing: the heap stays where
// the first round left it.
TEST(FunctionCompositor, ARemovedOrReplacedCalleeLivesOnForItsCallers)
{
    composing k;
    const auto round = [&] {
        ASSERT_TRUE(k.define("g", {"x"}, "{ x + 1 }"));
        ASSERT_TRUE(k.define("f", {"x"}, "{ g(x) * 10 }"));
        ASSERT_TRUE(k.define("g", {"x"}, "{ x + 2 }"));
        EXPECT_EQ(k.value("f(1)"), 20);
        EXPECT_EQ(k.value("g(1)"), 3);
        k.c.remove_function("g", 1);
        EXPECT_EQ(k.value("f(2)"), 30);
        // The first g goes with f, its last caller.
        k.c.remove_function("f", 1);
        EXPECT_EQ(k.composed("f", 1), nullptr);
    };
    round();
    mpfr_allocations values;
    round();
    EXPECT_EQ(values.bytes_held(), 0);
}

// Each replaced function goes, save the one a caller keeps, and everything
// goes with the compositor.
TEST(FunctionCompositor, RedefinitionsKeepNoValueAndAllGoesWithTheCompositor)
{
    mpfr_allocations values;
    const auto life = [&](int redefinitions) {
        composing k;
        ASSERT_TRUE(k.define("g", {"x"}, "{ x + 1 }"));
        ASSERT_TRUE(k.define("f", {"x"}, "{ if (x > 0) f(x - 1) + g(x); else 0; }"));
        ASSERT_TRUE(k.define("g", {"x"}, "{ x + 2 }"));
        const long held = values.bytes_held();
        for (int i = 0; i < redefinitions; ++i)
            ASSERT_TRUE(k.define("g", {"x"}, "{ x + 2 }"));
        EXPECT_EQ(values.bytes_held(), held);
        EXPECT_EQ(k.value("f(3)"), 3 + 2 + 1 + 3);
        EXPECT_EQ(k.value("g(3)"), 5);
    };
    // The first life makes what lasts for the process.
    life(100);
    const long held = values.bytes_held();
    life(10000);
    EXPECT_EQ(values.bytes_held(), held);
}

TEST(FunctionCompositor, RemovingEveryFunctionClearsTheTable)
{
    composing k;
    const auto round = [&] {
        ASSERT_TRUE(k.define("g", {"x"}, "{ x + 1 }"));
        ASSERT_TRUE(k.define("f", {"x"}, "{ g(x) }"));
        k.c.remove_all_functions();
        EXPECT_EQ(k.functions.data()->functions.count, 0u);
        EXPECT_EQ(k.composed("f", 1), nullptr);
    };
    round();
    mpfr_allocations values;
    round();
    EXPECT_EQ(values.bytes_held(), 0);
    EXPECT_TRUE(k.define("f", {"x"}, "{ x }"));
}

} // namespace
} // namespace ormeca::testing
