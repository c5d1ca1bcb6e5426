#include <sys/resource.h>

#include <new>
#include <string>
#include <vector>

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
// Digits of this many bits make blocks large enough to be tracked when MPFR
// asks for them for its own work.
constexpr mpfr_prec_t tracked = 1 << 20;

// First, before any test of the process asks for a reserve.
TEST(MemoryReserve, NothingIsKeptUntilAskedFor)
{
    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::not_kept);
    EXPECT_EQ(memory_reserve_held(), 0u);
    use_value_pool();
    if (!value_pool_in_use())
        GTEST_SKIP() << "no allocation functions of ours without the reserve";
    // No line to end: the allocation itself fails, and nothing is flagged.
    simulate_allocation_failure_after(0);
    EXPECT_THROW(real(5, unpooled), std::bad_alloc);
    EXPECT_NO_THROW(check_memory());
    EXPECT_EQ(real(5, unpooled) - 2, 3);
}

TEST(MemoryReserve, AFailedAllocationIsServedByGivingUpTheReserve)
{
    testing::default_precision precision(unpooled);
    use_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(unpooled));
    EXPECT_NO_THROW(check_memory());

    simulate_allocation_failure_after(0);
    real x(1);
    x /= 3;
    // The call finished with its value; memory stays short, so the next safe
    // point ends the work.
    EXPECT_EQ(x * 3, 1);
    EXPECT_EQ(memory_reserve_state(), reserve_state::none_held);
    EXPECT_EQ(memory_reserve_held(), 0u);
    EXPECT_THROW(check_memory(), std::bad_alloc);

    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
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

TEST(MemoryReserve, WithNoReserveHeldTheAllocationThrows)
{
    testing::default_precision precision(unpooled);
    use_memory_reserve();
    simulate_allocation_failure_after(0);
    real first(1);
    ASSERT_EQ(memory_reserve_state(), reserve_state::none_held);
    // Spent and not made again: the one way left is to throw from the
    // allocation, which a value made from nothing survives.
    simulate_allocation_failure_after(0);
    EXPECT_THROW(real(2), std::bad_alloc);
    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    EXPECT_EQ(real(2) + first, 3);
}

// The path of a precision so high that the limit leaves no room for the
// reserve: what a call cut short by the throw had taken comes back.
TEST(MemoryReserve, WithNoReserveHeldAFailedCallGivesBackWhatItTook)
{
    if (!value_pool_available)
        GTEST_SKIP() << "under AddressSanitizer, whose leak check sees the small blocks the call leaves";
    testing::default_precision precision(tracked);
    use_memory_reserve();
    const real x = real(1) / 2;
    const real expected = atan(x);
    ASSERT_EQ(library_temporaries_held(), 0u);

    simulate_allocation_failure_after(0);
    real spent(1);
    ASSERT_EQ(memory_reserve_state(), reserve_state::none_held);
    // Some way into the series, past the first temporaries of its own.
    simulate_allocation_failure_after(6);
    EXPECT_THROW(atan(x), std::bad_alloc);
    EXPECT_GT(library_temporaries_held(), 0u);

    rearm_memory_reserve();
    EXPECT_EQ(library_temporaries_held(), 0u);
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    // The values held meanwhile are intact, and the call runs again.
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(x * 2, 1);
    EXPECT_EQ(atan(x), expected);
    mpfr_free_cache();
    EXPECT_EQ(library_temporaries_held(), 0u);
}

// Under an address-space limit the reserve takes at most half of what the
// limit leaves, so the work keeps the other half.
TEST(MemoryReserve, TheReserveIsSizedToWhatTheLimitLeaves)
{
    if (!value_pool_available)
        GTEST_SKIP() << "AddressSanitizer maps its shadow memory, so no address-space limit";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    use_memory_reserve();
    rearm_memory_reserve();
    const std::size_t free_reserve = memory_reserve_held();
    {
        testing::default_precision precision(1 << 24);
        rlimit limited = before;
        // Whatever is mapped now, plus 64 MiB: far less than the reserve of
        // 2^24 bits (385 MiB) wants.
        FILE* statm = std::fopen("/proc/self/statm", "r");
        ASSERT_NE(statm, nullptr);
        unsigned long pages = 0;
        ASSERT_EQ(std::fscanf(statm, "%lu", &pages), 1);
        std::fclose(statm);
        limited.rlim_cur = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
        rearm_memory_reserve();
        const std::size_t held = memory_reserve_held();
        ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
        EXPECT_EQ(memory_reserve_state(), reserve_state::held);
        EXPECT_GE(held, free_reserve);
        EXPECT_LE(held, (std::size_t{64} << 20) / 2 + free_reserve);
        rearm_memory_reserve();
        EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(1 << 24));
    }
}

// Only what GMP and MPFR take for their own work inside a call may ever be
// given back for them; the digits of a value this system made, wherever it
// is kept, never count, however they were made or resized.
TEST(AllocationHooks, TheDigitsOfValuesNeverCountAsLibraryTemporaries)
{
    testing::default_precision precision(1 << 20);
    use_memory_reserve();
    mpfr_free_cache();
    ASSERT_EQ(library_temporaries_held(), 0u);
    std::vector<real> kept;
    kept.emplace_back(1);
    kept.emplace_back(kept[0] / 3);
    kept.emplace_back(atan(kept[1]));
    kept.emplace_back(exp(kept[2]) + kept[1]);
    kept.emplace_back("0.125");
    kept.push_back(kept[3]);
    real resized(2, 53);
    resized.setPrecision(1 << 21);
    resized = sqrt(resized);
    kept.push_back(resized);
    const std::string text = kept[1].toString(20);
    EXPECT_EQ(text.substr(0, 6), "0.3333");
    mpfr_free_cache();
    EXPECT_EQ(library_temporaries_held(), 0u);
    rearm_memory_reserve();
    EXPECT_EQ(kept[4] * 8, 1);
    EXPECT_EQ(kept[6], sqrt(real(2, 1 << 21)));
}

} // namespace
} // namespace ormeca::details::numeric
