#include <new>
#include <string>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"
#include "support/allocation_shortage.hpp"

// Lines whose blocks take locals of ended blocks up again, one of them a
// vector defined again inside the scope of another of its name. Memory runs
// out at each allocation of the compile in turn, once or for good: the
// compile fails, lets std::bad_alloc out or succeeds, every block it took
// and holds no more comes back, and the parser compiles again.
namespace ormeca::testing {
namespace {

struct valued_line {
    const char* text;
    long value;
};

const valued_line lines[] = {
    {"~{ var y[2] := {1,2} }; ~{ var y[3] := {3,4,5}; y[0]; ~{ var y[2] := {7,8}; y[0] } }", 7},
    {"var r := 0; ~{ const var c := 1; var w := 2; r := c + w }; ~{ const var c := 3; var w := 4; "
     "r := r * 10 + c * w }; r",
     3 * 10 + 3 * 4},
};

TEST(ScopeTakeUpOutOfMemory, EachAllocationFailingOnceOrForGoodLeavesNothingTaken)
{
    for (const valued_line& line : lines) {
        for (const long failures : {1L, allocation_shortage::lasting}) {
            // Compiled once first, so that what the parser keeps from one
            // compile to the next has grown as far as this line takes it.
            compiler cc;
            ASSERT_TRUE(cc.compile(line.text)) << line.text << ": " << cc.first_error();
            ASSERT_EQ(cc.expr.value(), line.value) << line.text;
            for (long n = 0;; ++n) {
                ASSERT_LT(n, 1000000) << "the compile never finished";
                ASSERT_TRUE(cc.compile("40 + 1"));
                const long blocks = live_blocks();
                const std::size_t heap = heap_in_use();
                bool compiled = false, thrown = false, met = false;
                {
                    allocation_shortage shortage(n, failures);
                    try {
                        compiled = cc.compile(line.text);
                    } catch (const std::bad_alloc&) {
                        thrown = true;
                    }
                    met = shortage.met();
                }
                if (!met) {
                    EXPECT_TRUE(compiled) << line.text;
                    EXPECT_EQ(cc.expr.value(), line.value) << line.text;
                    break;
                }
                EXPECT_EQ(cc.expr.value(), compiled ? line.value : 41) << n << (thrown ? " (thrown)" : "");
                ASSERT_TRUE(cc.compile("40 + 1")) << n;
                EXPECT_EQ(live_blocks(), blocks) << line.text << " " << n;
                EXPECT_EQ(heap_in_use(), heap) << line.text << " " << n;
            }
        }
    }
}

} // namespace
} // namespace ormeca::testing
