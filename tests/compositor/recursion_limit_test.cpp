#include "tests/compositor/compositor_test_support.hpp"

#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/session_stack.hpp"
#include "ormeca/stack_room.hpp"

namespace ormeca::testing {
namespace {

// The stack check measures the stack of the thread the call runs on: on a
// thread with far less stack than the tests' own, endless recursion stops
// with the stack's own error before that stack runs out, and the next
// evaluation on it runs.
TEST(RecursionLimit, TheStackCheckMeasuresTheCallingThreadsStack)
{
    const std::size_t reserve = details::body_stack_reserve(1);
    const std::size_t bytes = std::size_t(1) << 20;
    composing k;
    ASSERT_TRUE(k.define("endless", {"n"}, "{ endless(n + 1) }"));
    ASSERT_TRUE(k.define("s", {"n"}, "{ if (n < 1) 0; else n + s(n - 1); }"));
    std::size_t left = 0;
    bool stopped = false;
    real after;
    std::size_t calls_after = 1;
    auto work = [&] {
        left = details::stack_left();
        try {
            k.value("endless(0)");
        } catch (const not_enough_stack_exception&) {
            stopped = true;
        }
        calls_after = details::per_thread::calls_in_progress;
        after = k.value("s(100)");
    };
    ASSERT_TRUE(run_on_own_stack(bytes, work));
    EXPECT_LE(left, bytes);
    EXPECT_GT(left, reserve);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(after, 5050);
    EXPECT_EQ(calls_after, 0u);
}

} // namespace
} // namespace ormeca::testing
