#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "ormeca/session_stack.hpp"
#include "ormeca/stack_room.hpp"
#include "tests/compositor/compositor_test_support.hpp"

namespace ormeca::testing {
namespace {

constexpr std::size_t kib = 1024;

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Runs work on a thread of its own with the given stack, at the tests'
// precision (MPFR's default belongs to each thread); fails the test when no
// such thread can be made.
template <typename Work>
void on_stack(std::size_t bytes, Work work)
{
    const mpfr_prec_t precision = mpfr_get_default_prec();
    ASSERT_TRUE(run_on_own_stack(bytes, [&] {
        mpfr_set_default_prec(precision);
        work();
    })) << bytes;
}

// A call asks for the stack its own body needs, so small bodies run on the
// stacks threads get by default and smaller ones, in every build.
TEST(StackRoom, SmallBodiesRunOnOrdinaryThreads)
{
    composing k;
    ASSERT_TRUE(k.define("twice", {"a"}, "{ 2 * a }"));
    ASSERT_TRUE(k.define("s", {"n"}, "{ if (n < 1) 0; else n + s(n - 1); }"));
    for (const std::size_t bytes : {256 * kib, 1024 * kib, 4096 * kib}) {
        real twice, sum;
        on_stack(bytes, [&] {
            twice = k.value("twice(21)");
            sum = k.value("s(100)");
        });
        EXPECT_EQ(twice, 42) << bytes;
        EXPECT_EQ(sum, 5050) << bytes;
    }
}

// The ten thousand calls the recursion limit allows fit a thread of 8 MiB,
// the main thread's usual stack, where frames are optimised; where they are
// not (debug and sanitizer builds) the last calls may find the stack short,
// and then say so.
TEST(StackRoom, TenThousandCallsFitEightMebibytes)
{
    composing k;
    ASSERT_TRUE(k.define("r", {"n"}, "{ if (n < 1) 0; else n + r(n - 1); }"));
    bool value_right = false;
    bool stack_short = false;
    on_stack(8192 * kib, [&] {
        try {
            value_right = k.value("r(9999)") == 9999 * 10000 / 2;
        } catch (const not_enough_stack_exception&) {
            stack_short = true;
        }
    });
    if (details::large_frames)
        EXPECT_TRUE(value_right || stack_short);
    else
        EXPECT_TRUE(value_right);
    EXPECT_EQ(details::per_thread::calls_in_progress, 0u);
    EXPECT_EQ(k.composed("r", 1)->active_calls(), 0u);
}

// A tree deeper than the thread's stack allows compiles (the parser builds
// long chains without recursion), and its evaluation is refused before it
// starts, with the stack's own error; on a larger stack the same
// expression gives its value.
TEST(StackRoom, AnEvaluationTooDeepForTheStackIsRefusedBeforeItStarts)
{
    composing k;
    k.variables.define_variable("x", real(2));
    const std::string sum = "x" + repeated(" + x", 8999);
    std::string message;
    bool compiled = false;
    on_stack(256 * kib, [&] {
        expression<real> e = k.compile(sum);
        compiled = k.p.error_count() == 0;
        try {
            e.value();
        } catch (const not_enough_stack_exception& error) {
            message = error.what();
        }
    });
    EXPECT_TRUE(compiled);
    EXPECT_EQ(message.rfind("not enough stack", 0), 0u) << message;
    real value;
    on_stack(session_stack_bytes(), [&] { value = k.value(sum); });
    EXPECT_EQ(value, 2 * 9000);
}

// Nesting up to the deepest the parser's limit allows, on threads from too
// small for it to roomy: the compile either succeeds, and the value is right, or
// reports the short stack as its error; never does it run off the stack.
TEST(StackRoom, DeepNestingCompilesOrReportsTheShortStack)
{
    for (const int nesting : {150, 199}) {
        const std::string text = repeated("sin(", nesting) + "1" + repeated(")", nesting);
        real expected = 1;
        for (int i = 0; i < nesting; ++i)
            expected = sin(expected);
        composing k;
        bool refused_somewhere = false;
        for (const std::size_t bytes : {96 * kib, 128 * kib, 192 * kib, 256 * kib, session_stack_bytes()}) {
            std::string diagnostic;
            real value;
            on_stack(bytes, [&] {
                expression<real> e;
                e.register_symbol_table(k.variables);
                if (k.p.compile(text, e))
                    value = e.value();
                else
                    diagnostic = k.p.get_error(0).diagnostic;
            });
            if (diagnostic.empty()) {
                EXPECT_EQ(value, expected) << nesting << " on " << bytes;
            } else {
                EXPECT_EQ(diagnostic.rfind("ERR000 - Not enough stack to parse past stack depth", 0), 0u)
                    << diagnostic;
                refused_somewhere = true;
            }
            if (bytes == session_stack_bytes()) {
                EXPECT_TRUE(diagnostic.empty()) << diagnostic;
            }
        }
        EXPECT_TRUE(refused_somewhere) << nesting;
    }
}

// The stack's error is not the recursion limit's: an embedder tells them
// apart by type, and the message says which.
TEST(StackRoom, TheStackErrorIsItsOwn)
{
    const not_enough_stack_exception error(2048 * kib, 100 * kib);
    EXPECT_EQ(std::string(error.what()), "not enough stack: 2048 KiB needed, 100 KiB left on this thread");
    EXPECT_EQ(dynamic_cast<const recursion_limit_exception*>(static_cast<const std::exception*>(&error)), nullptr);
}

} // namespace
} // namespace ormeca::testing
