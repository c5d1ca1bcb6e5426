/*
 * Replaces the process's global operator new and delete with versions that count blocks and can be
 * made to fail on cue. Each allocation first asks refused(), which runs down counters shared by
 * the whole file; an allocation_shortage object sets them and its destructor clears them. When the
 * reach is every_allocation, the library's numeric allocations are handed the same refused(), so
 * both draw on one countdown.
 */
#include "support/allocation_shortage.hpp"

#include <cstdlib>
#include <new>

#include <malloc.h>

#include <mpfr.h>

#include "ormeca/numeric/allocation_hooks.hpp"

namespace ormeca::testing {
namespace {

// Allocations left before the shortage; negative: none is coming.
long successes_left = -1;
// Failures left once it came; negative: no end.
long failures_left = 0;
bool short_of_memory = false;
bool values_reached = false;
long blocks_out = 0;

// Whether the allocation asked for now fails.
bool refused()
{
    // With 2 successes and 1 failure, calls see 2, then 1, then 0: the third is refused and the
    // fourth passes. The counter ends at -1, so the shortage starts only once.
    if (successes_left >= 0 && successes_left-- == 0)
        short_of_memory = true;
    // short_of_memory stays true after the failures run out, so met() still reports them.
    if (short_of_memory && failures_left != 0) {
        if (failures_left > 0)
            --failures_left;
        return true;
    }
    return false;
}

void* allocate(std::size_t size)
{
    for (;;) {
        if (!refused()) {
            // malloc(0) may return null, which would look like a failure.
            void* block = std::malloc(size ? size : 1);
            if (!block)
                throw std::bad_alloc();
            ++blocks_out;
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        // Each retry asks refused() again and so uses up one of the failures left.
        handler();
    }
}

void release(void* block) noexcept
{
    // Deleting null is legal and must not lower the count.
    if (!block)
        return;
    --blocks_out;
    std::free(block);
}

} // namespace

allocation_shortage::allocation_shortage(long successes, long failures, shortage_reach reach)
{
    short_of_memory = false;
    successes_left = successes;
    failures_left = failures;
    values_reached = reach == shortage_reach::every_allocation;
    if (values_reached)
        details::numeric::simulate_allocation_failures(refused);
}

allocation_shortage::~allocation_shortage()
{
    successes_left = -1;
    failures_left = 0;
    short_of_memory = false;
    if (values_reached)
        details::numeric::simulate_allocation_failure_after(-1);
    // Cleared last, since the test above reads it.
    values_reached = false;
}

bool allocation_shortage::met() const { return short_of_memory; }

long live_blocks() { return blocks_out; }

long live_blocks_without_mpfr_caches()
{
    mpfr_free_cache2(static_cast<mpfr_free_cache_t>(MPFR_FREE_LOCAL_CACHE | MPFR_FREE_GLOBAL_CACHE));
    return blocks_out;
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

} // namespace ormeca::testing

void* operator new(std::size_t size) { return ormeca::testing::allocate(size); }
void* operator new[](std::size_t size) { return ormeca::testing::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ormeca::testing::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { ormeca::testing::release(block); }
void operator delete[](void* block) noexcept { ormeca::testing::release(block); }
void operator delete(void* block, std::size_t) noexcept { ormeca::testing::release(block); }
void operator delete[](void* block, std::size_t) noexcept { ormeca::testing::release(block); }
