#include "tests/compositor/compositor_test_support.hpp"

#include <string>

namespace ormeca::testing {
namespace {

// Folded wherever its argument is a constant, so it counts the compilations
// of a body that calls it so.
struct compile_counter final : ifunction<real> {
    compile_counter() : ifunction<real>(1) { side_effects = false; }
    real operator()(const real& x) override
    {
        ++calls;
        return x;
    }
    int calls = 0;
};

// 10 b + a over two scalars seen in place.
struct digits_generic final : igeneric_function<real> {
    digits_generic() : igeneric_function<real>("TT") {}
    real operator()(parameter_list& p) override
    {
        return *static_cast<real*>(p[1].data) * 10 + *static_cast<real*>(p[0].data);
    }
};

// Its string argument, as a string result.
struct echo_string final : igeneric_function<real> {
    echo_string() : igeneric_function<real>("S", grk_string) {}
    real operator()(std::string& result, parameter_list& p) override
    {
        result.assign(static_cast<const char*>(p[0].data), p[0].size);
        return real(0);
    }
};

TEST(ComposedReturns, ABodyWithReturnIsCompiledTwiceIntoAReturnValueFunction)
{
    composing k;
    compile_counter counter;
    k.variables.register_function("counter", &counter);
    ASSERT_TRUE(k.define("f", {"x"}, "{ if (x > counter(1)) return [x * 2]; x - 1 }"));
    EXPECT_EQ(counter.calls, 2);
    EXPECT_NE(dynamic_cast<compositor::func_1param_retval*>(k.composed("f", 1)), nullptr);
    // The value of the return that ran, else of the last statement.
    EXPECT_EQ(k.value("f(5)"), 10);
    EXPECT_EQ(k.value("f(0)"), -1);

    ASSERT_TRUE(k.define("g", {"x"}, "{ x * counter(1) }"));
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(dynamic_cast<compositor::func_1param_retval*>(k.composed("g", 1)), nullptr);
}

TEST(ComposedReturns, AReturnMustHandBackAScalarFirst)
{
    composing k;
    EXPECT_FALSE(k.define("s", {"x"}, "{ return ['a', x] }"));
    EXPECT_EQ(k.c.error_count(), 0u);
    EXPECT_FALSE(k.define("v", {"x"}, "{ var w[2] := {x, x}; return [w] }"));
    EXPECT_EQ(k.c.error_count(), 0u);
    EXPECT_FALSE(k.define("e", {"x"}, "{ return [] }"));
    EXPECT_EQ(k.diagnostics(), std::vector<std::string>{"ERR210 - Zero parameter return statement not allowed"});
    // The refused kinds may follow the scalar.
    ASSERT_TRUE(k.define("m", {"x"}, "{ return [x, 'a'] }"));
    EXPECT_EQ(k.value("m(5)"), 5);
    // One refused return does not make later definitions fail.
    EXPECT_TRUE(k.define("n", {"x"}, "{ return [x + 1] }"));
    EXPECT_EQ(k.value("n(5)"), 6);
}

// Each call's return flag describes its own evaluation, and a return's
// values are its own call's.
TEST(ComposedReturns, ANestedCallsReturnDoesNotLeakIntoTheOuterCall)
{
    composing k;
    ASSERT_TRUE(k.define("f", {"n"}, "{ if (n < 1) return [100]; f(n - 1) + 1 }"));
    EXPECT_EQ(k.value("f(3)"), 103);
    ASSERT_TRUE(k.define("r", {"n"}, "{ if (n < 1) return [0]; return [n + 1, r(n - 1)] }"));
    EXPECT_EQ(k.value("r(3)"), 4);
}

TEST(ComposedReturns, ReenteredGenericCallsGiveTheOuterCallItsOwnArguments)
{
    composing k;
    digits_generic digits;
    echo_string echo;
    ASSERT_TRUE(k.variables.register_generic_function("digits", &digits));
    ASSERT_TRUE(k.variables.register_generic_function("echo", &echo));
    // A computed argument waits in the node's cache; a variable is read in place.
    ASSERT_TRUE(k.define("r", {"n"}, "{ if (n < 1) 0; else digits(2 * n, r(n - 1)); }"));
    EXPECT_EQ(k.value("r(4)"), 2468);
    ASSERT_TRUE(k.define("v", {"n"}, "{ if (n < 1) 0; else digits(n, v(n - 1)); }"));
    EXPECT_EQ(k.value("v(4)"), 1234);
    ASSERT_TRUE(k.define(
        "e", {"n"}, "{ var s := 'ab'; if (n > 1) { s := 'cdef'; 0 }; if (n < 1) 0; else (echo(s) + (e(n - 1) >= 0 ? '' : 'zz'))[]; }"));
    EXPECT_EQ(k.value("e(2)"), 4);
}

} // namespace
} // namespace ormeca::testing
