#include <new>
#include <optional>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"
#include "support/allocation_shortage.hpp"

namespace ormeca::testing {
namespace {

// Locals of every kind, a loop, a switch, a return and calls.
const char* const busy_text =
    "var s := 'abc'; var q[3] := {1, 2, 3}; var k := 2; "
    "for (var i := 0; i < 3; i += 1) { q[i] += i * x; if (q[i] > 4) break; }; "
    "switch { case k > 1 : k += s[]; default : k -= 1; }; "
    "if (k > 100) return [k, s]; q[1] + max(x, 2) * 2 + k + (s + 'd')[] + $f00(x, 1, 1) - 3";

struct attempt {
    bool compiled = false;
    bool thrown = false;
};

attempt compile_with_shortage(compiler& cc, const std::string& text)
{
    attempt a;
    try {
        a.compiled = cc.compile(text);
    } catch (const std::bad_alloc&) {
        a.thrown = true;
    }
    return a;
}

struct CompileOutOfMemory : ::testing::Test {
    const std::string text = busy_text;
    compiler cc;

    void SetUp() override
    {
        cc.define("x", 1);
        // q = {1, 3, 5} (the loop breaks after q[2]), k = 5, $f00 is (x + 1) / 1:
        // 3 + 4 + 5 + 4 + 2 - 3.
        ASSERT_TRUE(cc.compile(text)) << cc.first_error();
        ASSERT_EQ(cc.expr.value(), 15);
    }

    // The text compiled while the failures after n successes last (every
    // allocation, when lasting); met: whether one came.
    attempt compile_short_of_memory(long n, long failures, bool& met)
    {
        allocation_shortage shortage(n, failures);
        const attempt a = compile_with_shortage(cc, text);
        met = shortage.met();
        return a;
    }
};

// Each allocation of the compile fails in turn, the first to the last: the
// compile lets std::bad_alloc out, or fails, or (where a failure was met
// and given up, as when a freed tree finds no memory for its walk) succeeds;
// what it made and holds no more is freed every time, which the sanitizer
// build checks.
TEST_F(CompileOutOfMemory, AnAllocationThatFailsAnywhereLeavesTheExpressionAsItWas)
{
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 1000000) << "the compile never finished";
        ASSERT_TRUE(cc.compile("40 + x"));
        bool failure_met = false;
        const attempt a = compile_short_of_memory(n, 1, failure_met);
        if (!failure_met) {
            EXPECT_TRUE(a.compiled);
            EXPECT_EQ(cc.expr.value(), 15);
            break;
        }
        if (a.compiled)
            EXPECT_EQ(cc.expr.value(), 15) << n;
        else
            EXPECT_EQ(cc.expr.value(), 41) << n << (a.thrown ? " (thrown)" : " (failed)");
    }
    ASSERT_TRUE(cc.compile("x * 2 + 1"));
    EXPECT_EQ(cc.expr.value(), 3);
}

// Memory runs out at each allocation of the compile in turn and stays out
// until the compile returns: the expression stays as it was unless the
// compile succeeded, every block it took and holds no more comes back (its
// nodes too, though the sweep of what it made then finds no memory), and
// the parser compiles again once memory is back.
TEST_F(CompileOutOfMemory, MemoryThatStaysShortLeavesNothingTaken)
{
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 1000000) << "the compile never finished";
        ASSERT_TRUE(cc.compile("40 + x"));
        const long blocks = live_blocks();
        const std::size_t heap = heap_in_use();
        bool failure_met = false;
        const attempt a = compile_short_of_memory(n, allocation_shortage::lasting, failure_met);
        if (!failure_met) {
            EXPECT_TRUE(a.compiled);
            EXPECT_EQ(cc.expr.value(), 15);
            break;
        }
        // A refusal the compile gives up on (a check a debug build makes)
        // may be the last allocation it asks for.
        EXPECT_EQ(cc.expr.value(), a.compiled ? 15 : 41) << n << (a.thrown ? " (thrown)" : "");
        ASSERT_TRUE(cc.compile("40 + x")) << n;
        EXPECT_EQ(live_blocks(), blocks) << n;
        EXPECT_EQ(heap_in_use(), heap) << n;
    }
    ASSERT_TRUE(cc.compile("x * 2 + 1"));
    EXPECT_EQ(cc.expr.value(), 3);
}

// Two failed compiles in a row on one parser: the second while memory is
// still out, or after it came back and ran out at the same point again.
// The first leaves nothing the second trips over, and neither keeps a block.
TEST_F(CompileOutOfMemory, ASecondCompileShortOfMemoryAfterAFailedOneLeavesNothingTaken)
{
    for (const bool memory_came_back : {false, true}) {
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 1000000) << "the compile never finished";
            ASSERT_TRUE(cc.compile("40 + x"));
            const long blocks = live_blocks();
            bool failure_met = false, second_met = false;
            attempt first, second;
            {
                std::optional<allocation_shortage> shortage(std::in_place, n);
                first = compile_with_shortage(cc, text);
                failure_met = shortage->met();
                if (!failure_met) {
                    EXPECT_TRUE(first.compiled);
                    break;
                }
                if (memory_came_back) {
                    shortage.reset();
                    shortage.emplace(n);
                }
                second = compile_with_shortage(cc, text);
                second_met = shortage->met();
            }
            const char* const how = memory_came_back ? " (came back)" : " (still out)";
            // The second may need fewer allocations than the first: then it compiles.
            EXPECT_TRUE(second.compiled || second_met) << n << how;
            EXPECT_EQ(cc.expr.value(), first.compiled || second.compiled ? 15 : 41) << n << how;
            ASSERT_TRUE(cc.compile("40 + x")) << n;
            EXPECT_EQ(live_blocks(), blocks) << n << how;
        }
    }
    ASSERT_TRUE(cc.compile(text));
    EXPECT_EQ(cc.expr.value(), 15);
}

} // namespace
} // namespace ormeca::testing
