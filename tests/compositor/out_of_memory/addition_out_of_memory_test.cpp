#include <new>
#include <optional>
#include <string>
#include <vector>

#include "support/allocation_shortage.hpp"
#include "support/mpfr_allocations.hpp"
#include "compositor/compositor_test_support.hpp"

namespace ormeca::testing {
namespace {

struct addition {
    const char* name;
    std::vector<std::string> parameters;
    const char* body;
    const char* call;
    int value;
};

// The user functions that the bodies below call, defined before each addition.
const addition callees[] = {
    {"sq", {"x"}, "x * x", "sq(3)", 9},
    {"cube", {"x"}, "x * x * x", "cube(2)", 8},
};

// A body with a loop and locals; one that calls itself and returns, which
// is compiled a second time as a function that hands values back; bodies
// that call one, two and the same user function twice, each call a share
// of the callee that the caller takes.
const addition additions[] = {
    {"f", {"x"}, "var s := 0; for (var i := 0; i < 3; i += 1) { s += i * x; }; s", "f(2)", 6},
    {"g", {"n"}, "if (n > 1) return [n * g(n - 1)]; 1", "g(4)", 24},
    {"one", {"a"}, "sq(a) + 1", "one(3)", 10},
    {"two", {"a"}, "sq(a) + cube(a)", "two(2)", 12},
    {"same", {"a"}, "sq(a) * sq(a + 1)", "same(2)", 36},
};

// Adds the function, with memory short from the n-th allocation on (and,
// when twice and the first threw, adds it again while memory is still out):
// an addition that failed on it (threw std::bad_alloc or returned false)
// leaves the name free, none keeps a block, and the same addition then
// succeeds. False once the addition met no shortage.
bool add_short_of_memory(const addition& a, bool twice, long n)
{
    composing k;
    for (const addition& callee : callees)
        EXPECT_TRUE(k.define(callee.name, callee.parameters, callee.body)) << callee.name;
    // Blocks are counted after an addition, a call and a removal: the
    // first makes what the parsers keep from one compile to the next.
    const auto add_call_and_remove = [&] {
        EXPECT_TRUE(k.define(a.name, a.parameters, a.body)) << a.name << " " << n;
        EXPECT_EQ(k.value(a.call), a.value) << a.name << " " << n;
        k.c.remove_function(a.name, a.parameters.size());
    };
    add_call_and_remove();
    const long blocks = live_blocks();
    bool met = false, added = false;
    {
        allocation_shortage shortage(n);
        for (int attempt = 0; attempt < (twice ? 2 : 1); ++attempt) {
            try {
                added = k.define(a.name, a.parameters, a.body);
                break;
            } catch (const std::bad_alloc&) {
            }
        }
        met = shortage.met();
    }
    if (!met) {
        EXPECT_TRUE(added) << a.name;
        EXPECT_EQ(k.value(a.call), a.value) << a.name;
        return false;
    }
    // A refusal the compile gives up on (a check a debug build makes)
    // may be the last allocation the addition asks for.
    if (!added) {
        EXPECT_EQ(k.composed(a.name, a.parameters.size()), nullptr) << a.name << " " << n;
        EXPECT_FALSE(k.functions.is_symbol_defined(a.name, false)) << a.name << " " << n;
    }
    add_call_and_remove();
    EXPECT_EQ(live_blocks(), blocks) << a.name << " " << n;
    for (const addition& callee : callees)
        EXPECT_EQ(k.value(callee.call), callee.value) << a.name << " " << n << ": " << callee.name;
    return true;
}

// n swept until the addition meets no shortage; each time the compositor,
// its functions and what their bodies share, the callees included, are all
// gone with it.
void sweep(const addition& a, bool twice)
{
    // What the first compiles make for good is made before the counts.
    add_short_of_memory(a, twice, -1);
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 1000000) << a.name << ": the addition never finished";
        const long blocks = live_blocks();
        const mpfr_allocations values;
        const bool met = add_short_of_memory(a, twice, n);
        EXPECT_EQ(live_blocks(), blocks) << a.name << " " << n << ": blocks kept once the compositor went";
        EXPECT_EQ(values.bytes_held(), 0) << a.name << " " << n << ": values kept once the compositor went";
        if (!met)
            return;
    }
}

TEST(AdditionOutOfMemory, MemoryThatStaysShortLeavesNoFunction)
{
    for (const addition& a : additions)
        sweep(a, false);
}

TEST(AdditionOutOfMemory, AnAdditionTriedAgainAfterAFailedOneLeavesNoFunction)
{
    for (const addition& a : additions)
        sweep(a, true);
}

} // namespace
} // namespace ormeca::testing
