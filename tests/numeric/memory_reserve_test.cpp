#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/numeric/allocation_hooks.hpp"
#include "ormeca/numeric/cut_library_calls.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"
#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/parser/parser.hpp"
#include "support/default_precision.hpp"

namespace ormeca::details::numeric {
namespace {

// Digits of this many bits are never served by the value pool's lists, so
// each value made asks malloc.
constexpr mpfr_prec_t unpooled = 40000;
// Digits of this many bits make blocks large enough to be tracked when MPFR
// asks for them for its own work.
constexpr mpfr_prec_t tracked = 1 << 20;

// An address-space limit of what is mapped now plus the given room, for one
// scope. AddressSanitizer's shadow memory rules such limits out.
class address_space_room {
public:
    explicit address_space_room(std::size_t room)
    {
        getrlimit(RLIMIT_AS, &before_);
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limited = before_;
        limited.rlim_cur = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
        set_ = pages != 0 && setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~address_space_room() { setrlimit(RLIMIT_AS, &before_); }
    address_space_room(const address_space_room&) = delete;
    address_space_room& operator=(const address_space_room&) = delete;
    bool set() const { return set_; }

private:
    rlimit before_{};
    bool set_ = false;
};

constexpr std::size_t mib = std::size_t{1} << 20;
// The bits of a value whose digits take this many bytes.
constexpr mpfr_prec_t bits_of(std::size_t bytes) { return static_cast<mpfr_prec_t>(bytes * 8); }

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
    simulate_allocation_failure_after(-1);
    EXPECT_NO_THROW(check_memory());
    EXPECT_EQ(real(5, unpooled) - 2, 3);
}

// Under a limit the reserve takes half of what is left; a value or a vector
// that fits in what the limit leaves without it is made, and the work goes
// on with a reserve made again from what is left then.
TEST(MemoryReserve, ARequestThatFitsWithoutTheReserveIsServed)
{
    if (!value_pool_available)
        GTEST_SKIP() << "AddressSanitizer maps its shadow memory, so no address-space limit";
    use_memory_reserve();
    for (const bool by_new : {false, true}) {
        address_space_room room(256 * mib);
        ASSERT_TRUE(room.set());
        // Less than the 385 MiB the reserve wants at this precision.
        testing::default_precision precision(1 << 24);
        rearm_memory_reserve();
        ASSERT_EQ(memory_reserve_state(), reserve_state::held);
        const std::size_t held = memory_reserve_held();
        ASSERT_GE(held, 100 * mib);
        // More than the limit leaves beside the reserve, less than without
        // it; more than a malloc arena's heap, so that it is mapped anew.
        const std::size_t wanted = held + 8 * mib;
        if (by_new) {
            std::vector<char> bytes(wanted, 'x');
            EXPECT_EQ(memory_reserve_state(), reserve_state::none_held);
            EXPECT_NO_THROW(check_memory());
            EXPECT_EQ(bytes[wanted - 1], 'x');
        } else {
            real wide(3, bits_of(wanted));
            EXPECT_EQ(memory_reserve_state(), reserve_state::none_held);
            EXPECT_NO_THROW(check_memory());
            EXPECT_EQ(mpfr_cmp_ui(wide.mpfr_srcptr(), 3), 0);
        }
        // Made again from the room the value or vector leaves.
        EXPECT_EQ(memory_reserve_state(), reserve_state::held);
        EXPECT_LE(memory_reserve_held(), held / 2);
    }
}

// Short of memory with the reserve given up, the allocation throws; the
// re-arm makes the reserve again, and the values held meanwhile are intact.
TEST(MemoryReserve, ARequestThatDoesNotFitThrowsAndTheRearmMakesTheReserveAgain)
{
    testing::default_precision precision(unpooled);
    use_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(unpooled));
    const real third = real(1) / 3;

    simulate_allocation_failure_after(0);
    EXPECT_THROW(real(2), std::bad_alloc);
    EXPECT_EQ(memory_reserve_state(), reserve_state::none_held);
    EXPECT_EQ(memory_reserve_held(), 0u);
    EXPECT_THROW(third * 3, std::bad_alloc);

    rearm_memory_reserve();
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(unpooled));
    EXPECT_EQ(third * 3, 1);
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

TEST(MemoryReserve, OnThisBuildFramesTellLibraryBlocksFromValues)
{
    use_memory_reserve();
    EXPECT_TRUE(library_temporaries_tracked()) << "GMP and MPFR are linked as shared libraries here";
}

// What a call cut short by the throw had taken comes back at the re-arm.
TEST(MemoryReserve, AFailedCallGivesBackWhatItTook)
{
    testing::default_precision precision(tracked);
    use_memory_reserve();
    const real x = real(1) / 2;
    const real expected = atan(x);
    ASSERT_EQ(library_temporaries_held(), 0u);

    // Some way into the series, past the first temporaries of its own.
    simulate_allocation_failure_after(6);
    EXPECT_THROW(atan(x), std::bad_alloc);
    EXPECT_GT(library_temporaries_held(), 0u);

    rearm_memory_reserve();
    EXPECT_EQ(library_temporaries_held(), 0u);
    EXPECT_EQ(memory_reserve_state(), reserve_state::held);
    // The values held meanwhile are intact, and the call runs again.
    EXPECT_EQ(x * 2, 1);
    EXPECT_EQ(atan(x), expected);
    mpfr_free_cache();
    EXPECT_EQ(library_temporaries_held(), 0u);
}

// A call cut inside MPFR's widened exponent range leaves it widened; the
// re-arm puts back the range and flags the program had before the call,
// also when the program set them after asking for the reserve or after an
// evaluation ended.
TEST(MemoryReserve, TheRearmPutsBackTheProgramsExponentRangeAndFlags)
{
    testing::default_precision precision(tracked);
    use_memory_reserve();
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    parser<real> p;
    expression<real> sum;
    ASSERT_TRUE(p.compile("1 + 2", sum));
    for (const mpfr_exp_t narrowed : {-1000, -5000}) {
        ASSERT_EQ(sum.value(), 3);
        ASSERT_EQ(mpfr_set_emin(narrowed), 0);
        ASSERT_EQ(mpfr_set_emax(4000), 0);
        mpfr_clear_flags();
        mpfr_set_divby0();
        const real x = real(1) / 2;
        simulate_allocation_failure_after(6);
        EXPECT_THROW(atan(x), std::bad_alloc);
        ASSERT_EQ(mpfr_get_emin(), mpfr_get_emin_min()) << "the cut call left the widened range";
        rearm_memory_reserve();
        EXPECT_EQ(mpfr_get_emin(), narrowed);
        EXPECT_EQ(mpfr_get_emax(), 4000);
        EXPECT_EQ(mpfr_flags_save(), MPFR_FLAGS_DIVBY0);
    }
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear_flags();
}

// Under an address-space limit the reserve takes at most half of what the
// limit leaves.
TEST(MemoryReserve, TheReserveIsSizedToWhatTheLimitLeaves)
{
    if (!value_pool_available)
        GTEST_SKIP() << "AddressSanitizer maps its shadow memory, so no address-space limit";
    use_memory_reserve();
    rearm_memory_reserve();
    const std::size_t free_reserve = memory_reserve_held();
    {
        testing::default_precision precision(1 << 24);
        std::size_t held = 0;
        {
            // Far less than the reserve of 2^24 bits (385 MiB) wants.
            address_space_room room(64 * mib);
            ASSERT_TRUE(room.set());
            rearm_memory_reserve();
            held = memory_reserve_held();
        }
        EXPECT_EQ(memory_reserve_state(), reserve_state::held);
        EXPECT_GE(held, free_reserve);
        EXPECT_LE(held, 64 * mib / 2 + free_reserve);
        rearm_memory_reserve();
        EXPECT_EQ(memory_reserve_held(), memory_reserve_bytes(1 << 24));
    }
}

// Only what GMP and MPFR take for their own work inside a call may ever be
// given back for them; the digits of a value this system made, wherever it
// is kept, never count, however they were made or resized, and nor does the
// text of a value. Large blocks are always checked; small ones while a cut
// may come (here a shortage far off).
TEST(AllocationHooks, TheDigitsOfValuesNeverCountAsLibraryTemporaries)
{
    use_memory_reserve();
    for (const bool small_blocks_checked : {false, true}) {
        testing::default_precision precision(small_blocks_checked ? 1 << 12 : 1 << 20);
        if (small_blocks_checked)
            simulate_allocation_failure_after(std::ptrdiff_t{1} << 40);
        ASSERT_EQ(every_gmp_block_watched(), small_blocks_checked);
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
        // Every digit of the value's precision.
        const std::string digits = kept[1].toString();
        EXPECT_EQ(digits.substr(0, 6), "0.3333");
        EXPECT_GT(digits.size(), 1000u);
        mpfr_free_cache();
        EXPECT_EQ(library_temporaries_held(), 0u);
        rearm_memory_reserve();
        EXPECT_FALSE(every_gmp_block_watched());
        EXPECT_EQ(kept[4] * 8, 1);
        EXPECT_EQ(kept[6], sqrt(real(2, 1 << 21)));
    }
}

} // namespace
} // namespace ormeca::details::numeric
