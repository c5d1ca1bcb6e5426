#include "tests/compositor/compositor_test_support.hpp"

#include <new>

#include "ormeca/numeric/allocation_hooks.hpp"
#include "ormeca/numeric/memory_reserve.hpp"

namespace ormeca::testing {
namespace {

namespace numeric = details::numeric;

// Digits of this many bits never come from the value pool's lists, so every
// value made asks malloc, where the failure is simulated.
constexpr mpfr_prec_t unpooled = 40000;

// Memory that runs out in the middle of a line ends it with std::bad_alloc;
// what the line built is freed (the sanitizer build
// checks), and the same definitions serve the next line.
struct out_of_memory : ::testing::Test {
    default_precision precision{unpooled};
    composing c;

    void SetUp() override { use_memory_reserve(); }
    void TearDown() override
    {
        numeric::simulate_allocation_failure_after(-1);
        rearm_memory_reserve();
    }
};

TEST_F(out_of_memory, ARecursionWhoseFramesHoldAVectorStopsAndRunsAgain)
{
    ASSERT_TRUE(c.define("deep", {"n"}, "var v[200] := [n]; if (n > 0) deep(n - 1) + v[0]; else v[199];"));
    expression<real> e = c.compile("deep(30)");
    // Some frames down, as each frame saves 200 values.
    numeric::simulate_allocation_failure_after(2000);
    EXPECT_THROW(e.value(), std::bad_alloc);
    compositor::base_func* deep = c.composed("deep", 1);
    EXPECT_EQ(deep->active_calls(), 0u);
    EXPECT_EQ(deep->kept_frames(), 0u);
    EXPECT_EQ(details::per_thread::calls_in_progress, 0u);

    rearm_memory_reserve();
    EXPECT_EQ(e.value(), 30 * 31 / 2);
    EXPECT_EQ(c.value("deep(4)"), 10);
}

TEST_F(out_of_memory, ALoopStopsAtItsNextRound)
{
    const std::string text = "var s := 0; for (var i := 0; i < 1000; i += 1) { s += abs(i) }; s";
    expression<real> e = c.compile(text);
    numeric::simulate_allocation_failure_after(50);
    EXPECT_THROW(e.value(), std::bad_alloc);
    rearm_memory_reserve();
    EXPECT_EQ(e.value(), 999 * 1000 / 2);
}

TEST_F(out_of_memory, ACompileStopsAndFreesWhatItBuilt)
{
    std::string text = "0";
    for (int i = 1; i <= 200; ++i)
        text += " + " + std::to_string(i) + ".5 * x";
    c.variables.define_variable("x", real(1));
    expression<real> e;
    e.register_symbol_table(c.variables);
    numeric::simulate_allocation_failure_after(40);
    EXPECT_THROW(c.p.compile(text, e), std::bad_alloc);

    rearm_memory_reserve();
    ASSERT_TRUE(c.p.compile(text, e));
    EXPECT_EQ(e.value(), 200 * 201 / 2 + 100);
}

} // namespace
} // namespace ormeca::testing
