#include "tests/compositor/compositor_test_support.hpp"

#include <vector>

namespace ormeca::testing {
namespace {

// b * 10 + a: the order of its arguments shows in the digits.
struct digits_function final : ivararg_function<real> {
    real operator()(const std::vector<real>& arguments) override { return arguments[1] * 10 + arguments[0]; }
};

// Records the stack left at each call, deepest last.
struct stack_mark final : ifunction<real> {
    stack_mark() : ifunction<real>(1) {}
    real operator()(const real& x) override
    {
        left.push_back(details::stack_left());
        return x;
    }
    std::vector<std::size_t> left;
};

TEST(Reentry, AReenteredVarargCallGivesTheOuterCallItsOwnValues)
{
    composing k;
    digits_function digits;
    k.variables.data()->vararg_functions.add("digits", &digits, false);
    ASSERT_TRUE(k.define("r", {"n"}, "{ if (n < 1) 0; else digits(n, r(n - 1)); }"));
    EXPECT_EQ(k.value("r(3)"), 123);
    EXPECT_EQ(k.value("r(5)"), 12345);
}

// Each body's inner call changes what the outer call's string nodes hold:
// a local string, a concatenation's result, a range start resolved before
// the inner call runs in the end bound, the length a string variable's node
// saw before the inner call ran in the other operand.
TEST(Reentry, StringNodesGiveTheOuterCallItsOwnStrings)
{
    struct string_case {
        const char* body;
        const char* call;
        int expected;
    };
    const string_case cases[] = {
        {"{ var s := 'ab'; if (n > 0) { s := 'wxyz'; f(n - 1); }; s[] }", "f(2)", 4},
        {"{ var s := 'a'; if (n > 1) { s := 'aaaa'; 0 }; if (n < 1) 0; else ((s + 'b')[0 : f(n - 1) + 9])[]; }",
         "f(2)", 5},
        {"{ var s := 'abcdefgh'; if (n < 1) 0; else (s[n : f(n - 1) + 3] + '')[]; }", "f(2)", 5},
        {"{ var s := 'ab'; if (n > 1) { s := 'abcd'; 0 }; if (n < 1) 0; else (s + (f(n - 1) >= 0 ? 'x' : 'y'))[]; }",
         "f(2)", 5},
    };
    for (const string_case& c : cases) {
        composing k;
        ASSERT_TRUE(k.define("f", {"n"}, c.body)) << c.body << ": " << (k.c.error_count() ? k.c.get_error(0).diagnostic : "");
        EXPECT_EQ(k.value(c.call), c.expected) << c.body;
    }
}

// A local vector, and the result block a chain of vector operations
// computes into, are the outer call's again after the inner call.
TEST(Reentry, VectorNodesGiveTheOuterCallItsOwnElements)
{
    composing k;
    ASSERT_TRUE(k.define("g", {"n"}, "{ var v[2] := {n, n}; var r := 0; if (n > 0) { r := sum((v * 10) + g(n - 1)) }; r }"));
    // g(n) = 2 (10 n + g(n - 1)).
    EXPECT_EQ(k.value("g(3)"), 220);
    ASSERT_TRUE(k.define("h", {"n"}, "{ var v[2] := {n, 2 * n}; if (n > 0) h(n - 1); v[0] + v[1] }"));
    EXPECT_EQ(k.value("h(3)"), 9);
    ASSERT_TRUE(k.define("c", {"n"}, "{ var v[3] := [n]; var w[3] := [-n]; if (n < 1) 0; else ((c(n - 1) >= 0 ? v : w) + c(n - 1))[2]; }"));
    // c(n) = n + c(n - 1).
    EXPECT_EQ(k.value("c(3)"), 6);
}

// A table vector is nobody's frame: what an inner call writes into it stays,
// also when an assignment made an operation compute into its elements.
TEST(Reentry, TableVectorsAreNotRestored)
{
    composing k;
    real w[2] = {real(1), real(1)};
    ASSERT_TRUE(k.variables.define_vector("w", w, 2));
    ASSERT_TRUE(k.define("f", {"n"}, "{ w := w * 2; if (n > 0) f(n - 1); w[0] }"));
    EXPECT_EQ(k.value("f(2)"), 8);
    EXPECT_EQ(w[1], 8);
}

TEST(Reentry, FunctionsThatCallEachOtherSaveTheirOwnFrames)
{
    composing k;
    ASSERT_TRUE(k.define("down", {"n"}, "{ var t := n * 2; if (n < 1) 0; else t + down(n - 1); }"));
    ASSERT_TRUE(k.define("up", {"n"}, "{ var u := n; if (n < 1) 0; else down(u) + up(n - 1) * 0 + u; }"));
    // down(n) = n (n + 1); up(n) = down(n) + n.
    EXPECT_EQ(k.value("up(4)"), 4 * 5 + 4);
    EXPECT_EQ(k.composed("up", 1)->active_calls(), 0u);
    EXPECT_EQ(k.composed("down", 1)->active_calls(), 0u);
}

// Ten thousand calls of a small body may be in progress, all functions
// together; the next one ends the evaluation, and every function is idle
// afterwards.
TEST(Reentry, TenThousandCallsMayBeInProgress)
{
    composing k;
    ASSERT_TRUE(k.define("s", {"n"}, "{ if (n < 1) 0; else n + s(n - 1); }"));
    ASSERT_TRUE(k.define("t", {"n"}, "{ s(n - 1) }"));
    EXPECT_EQ(k.value("s(9999)"), 9999 * 10000 / 2);
    EXPECT_THROW(k.value("s(10000)"), recursion_limit_exception);
    // t's call counts too.
    EXPECT_THROW(k.value("t(10000)"), recursion_limit_exception);
    EXPECT_EQ(k.value("t(9999)"), 9998 * 9999 / 2);
    EXPECT_EQ(k.composed("s", 1)->active_calls(), 0u);
    EXPECT_EQ(k.composed("t", 1)->active_calls(), 0u);
    EXPECT_EQ(details::per_thread::calls_in_progress, 0u);
    EXPECT_EQ(k.value("s(10)"), 55);
}

// An embedder's call budget ends the evaluation like the depth limit, at
// any depth, and the frames it passes are whole again: a later call, with
// the hook gone, sees only its own values.
TEST(Reentry, ARefusingCallCheckEndsTheEvaluationAndRestoresEveryFrame)
{
    struct budget final : call_check_hook {
        bool permit_call() override
        {
            if (left == 0)
                return false;
            --left;
            return true;
        }
        std::size_t left = 0;
    };
    composing k;
    ASSERT_TRUE(k.define("g", {"n"}, "{ var v[2] := {n, n}; var r := 0; if (n > 0) { r := sum((v * 10) + g(n - 1)) }; r }"));
    budget calls;
    set_call_check_hook(&calls);
    for (const std::size_t allowed : {0u, 1u, 2u, 3u}) {
        calls.left = allowed;
        EXPECT_THROW(k.value("g(3)"), recursion_limit_exception) << allowed;
        EXPECT_EQ(k.composed("g", 1)->active_calls(), 0u);
        EXPECT_EQ(details::per_thread::calls_in_progress, 0u);
    }
    calls.left = 4;
    EXPECT_EQ(k.value("g(3)"), 220);
    set_call_check_hook(nullptr);
    EXPECT_EQ(k.value("g(3)"), 220);
}

// The loop check and the limits an embedder gives the compositor reach the
// bodies it compiles afterwards.
TEST(Reentry, BodiesCompileWithTheEmbeddersLoopCheckAndLimits)
{
    struct cap final : details::loop_check_hook {
        cap()
        {
            loop_set = details::lk_while;
            max_loop_iterations = 5;
        }
    };
    composing k;
    cap loops;
    k.c.set_loop_check_hook(&loops);
    k.c.body_settings().max_local_vector_size = 3;
    ASSERT_TRUE(k.define("w", {"n"}, "{ var i := 0; while (i < n) { i += 1 }; i }"));
    EXPECT_EQ(k.value("w(100)"), 5);
    EXPECT_FALSE(k.define("big", {"n"}, "{ var v[4] := [n]; v[0] }"));
    EXPECT_TRUE(k.define("small", {"n"}, "{ var v[3] := [n]; v[0] }"));
}

// What one call of a small recursive body takes of the stack: the front end
// sizes its stack for max_calls_in_progress of them.
TEST(Reentry, ACallOfASmallBodyFitsItsStackBudget)
{
    composing k;
    stack_mark mark;
    k.variables.register_function("mark", &mark);
    ASSERT_TRUE(k.define("s", {"n"}, "{ mark(n); if (n < 1) 0; else n + s(n - 1); }"));
    constexpr int depth = 200;
    EXPECT_EQ(k.value("s(" + std::to_string(depth) + ")"), depth * (depth + 1) / 2);
    ASSERT_EQ(mark.left.size(), depth + 1u);
    const std::size_t per_call = (mark.left.front() - mark.left.back()) / depth;
    RecordProperty("stack_bytes_per_call", static_cast<int>(per_call));
    std::printf("stack per call: %zu bytes\n", per_call);
    EXPECT_LE(per_call, details::call_stack_per_call);
}

} // namespace
} // namespace ormeca::testing
