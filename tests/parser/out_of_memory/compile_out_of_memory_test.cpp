#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"

namespace {

// The allocations left before one fails; negative: none fails.
long allocations_left = -1;

} // namespace

// Fails the one allocation counted down to, and no other.
void* operator new(std::size_t size)
{
    if (allocations_left >= 0 && allocations_left-- == 0)
        throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace ormeca::testing {
namespace {

// Locals of every kind, a loop, a switch, a return and calls.
const char* const busy_text =
    "var s := 'abc'; var q[3] := {1, 2, 3}; var k := 2; "
    "for (var i := 0; i < 3; i += 1) { q[i] += i * x; if (q[i] > 4) break; }; "
    "switch { case k > 1 : k += s[]; default : k -= 1; }; "
    "if (k > 100) return [k, s]; q[1] + max(x, 2) * 2 + k + (s + 'd')[] + $f00(x, 1, 1) - 3";

// Each allocation of the compile fails in turn, the first to the last: the
// compile lets std::bad_alloc out, or fails, or (where a failure was met
// and given up, as when a freed tree finds no memory for its walk) succeeds;
// what it made and holds no more is freed every time, which the sanitizer
// build checks.
TEST(CompileOutOfMemory, AnAllocationThatFailsAnywhereLeavesTheExpressionAsItWas)
{
    const std::string text = busy_text;
    compiler cc;
    cc.define("x", 1);
    // q = {1, 3, 5} (the loop breaks after q[2]), k = 5, $f00 is (x + 1) / 1:
    // 3 + 4 + 5 + 4 + 2 - 3.
    ASSERT_TRUE(cc.compile(text)) << cc.first_error();
    ASSERT_EQ(cc.expr.value(), 15);
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 1000000) << "the compile never finished";
        ASSERT_TRUE(cc.compile("40 + x"));
        bool compiled = false, thrown = false;
        allocations_left = n;
        try {
            compiled = cc.compile(text);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        const bool failure_met = allocations_left < 0;
        allocations_left = -1;
        if (!failure_met) {
            EXPECT_TRUE(compiled);
            EXPECT_EQ(cc.expr.value(), 15);
            break;
        }
        if (compiled)
            EXPECT_EQ(cc.expr.value(), 15) << n;
        else
            EXPECT_EQ(cc.expr.value(), 41) << n << (thrown ? " (thrown)" : " (failed)");
    }
    ASSERT_TRUE(cc.compile("x * 2 + 1"));
    EXPECT_EQ(cc.expr.value(), 3);
}

} // namespace
} // namespace ormeca::testing
