#include <new>

#include <gtest/gtest.h>

#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "support/default_precision.hpp"

namespace ormeca::details::numeric {
namespace {

// Digits of this many bits are never served by the value pool's lists, so
// each value made asks malloc.
constexpr mpfr_prec_t unpooled = 40000;

// First, before any test of the process asks for a reserve.
TEST(MemoryReserve, NothingIsKeptUntilAskedFor)
{
    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_held(), 0u);
    use_value_pool();
    if (!value_pool_in_use())
        GTEST_SKIP() << "no allocation functions of ours without the reserve";
    // No line to end: the allocation itself fails, and nothing is flagged.
    simulate_allocation_failure_after(0);
    EXPECT_THROW(real(5, unpooled), std::bad_alloc);
    EXPECT_FALSE(memory_exhausted);
    EXPECT_EQ(real(5, unpooled) - 2, 3);
}

TEST(MemoryReserve, AFailedAllocationIsServedByGivingUpTheReserve)
{
    testing::default_precision precision(unpooled);
    use_memory_reserve();
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(unpooled));
    EXPECT_FALSE(memory_exhausted);

    simulate_allocation_failure_after(0);
    real x(1);
    x /= 3;
    // The call finished with its value; the next safe point reports it.
    EXPECT_EQ(x * 3, 1);
    EXPECT_TRUE(memory_exhausted);
    EXPECT_EQ(memory_reserve_held(), 0u);
    EXPECT_THROW(check_memory(), std::bad_alloc);

    rearm_memory_reserve();
    EXPECT_FALSE(memory_exhausted);
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(unpooled));
    EXPECT_NO_THROW(check_memory());
}

TEST(MemoryReserve, TheReserveFollowsTheLargestPrecisionInUse)
{
    use_memory_reserve();
    {
        testing::default_precision precision(1 << 20);
        rearm_memory_reserve();
        EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(1 << 20));
    }
    // A value made at the larger precision may still be in use.
    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(1 << 20));
    EXPECT_GT(memory_reserve_bytes(1 << 20), memory_reserve_bytes(1 << 10));
}

TEST(MemoryReserve, WithoutAReserveTheAllocationThrows)
{
    testing::default_precision precision(unpooled);
    use_memory_reserve();
    simulate_allocation_failure_after(0);
    real first(1);
    ASSERT_TRUE(memory_exhausted);
    // Spent and not made again: the one way left is to throw from the
    // allocation, which a value made from nothing survives.
    simulate_allocation_failure_after(0);
    EXPECT_THROW(real(2), std::bad_alloc);
    rearm_memory_reserve();
    EXPECT_EQ(real(2) + first, 3);
}

} // namespace
} // namespace ormeca::details::numeric
