/*
 * Stands between GMP and malloc. A request goes to the pooled lists while they are in use, then to
 * malloc, with an optional watch, a refusal handler and simulated shortages around it; a returned
 * block is kept by the lists, or reported to the watch and freed. The settings are process-wide
 * and unlocked. Setters that affect list use finish by calling bypass_lists_as_needed, because the
 * allocation path reads the derived flag and not its inputs.
 */
#include "ormeca/numeric/allocation_hooks.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include <gmp.h>

#include "ormeca/numeric/value_pool_lists.hpp"

namespace ormeca::details::numeric {

// Process-wide, like GMP's own allocation functions.
namespace process_wide {
namespace {
bool pooled = false;
block_watch watch{nullptr, nullptr};
refused_request_handler on_refusal = nullptr;
// Successes left before the simulated shortage, plus one; 0 when none is
// coming.
std::size_t failure_countdown = 0;
bool simulated_shortage = false;
bool shortage_announced = false;
malloc_refusal refusal = nullptr;
bool every_block_watched = false;
// Every block watched, or an announced shortage coming or on.
bool lists_bypassed = false;
// Not every block was watched at some time since the last safe point: GMP
// may have been given blocks unseen.
bool unwatched_since_safe_point = true;
// Pooled and not bypassed: the one flag the allocation functions read.
bool lists_in_use = false;
} // namespace
} // namespace process_wide

namespace {

void* try_malloc(std::size_t size)
{
    // With two successes left the countdown starts at 3 and falls to 2, 1 and 0 over the next
    // calls: the third is refused, and simulated_shortage keeps refusing from then on.
    if (process_wide::failure_countdown != 0 && --process_wide::failure_countdown == 0)
        process_wide::simulated_shortage = true;
    if (process_wide::simulated_shortage || (process_wide::refusal && process_wide::refusal()))
        return nullptr;
    return std::malloc(size);
}

void* obtain(std::size_t size)
{
    for (;;) {
        void* p = try_malloc(size);
        // malloc may answer a zero-size request with null, which is not a refusal.
        if (!p && size == 0)
            return p;
        if (p) {
            if (!process_wide::watch.obtained || process_wide::watch.obtained(p, size))
                return p;
            std::free(p);
        }
        if (!process_wide::on_refusal || !process_wide::on_refusal())
            throw std::bad_alloc();
    }
}

void give_back(void* p, std::size_t size)
{
    if (process_wide::watch.given_back)
        process_wide::watch.given_back(p, size);
    std::free(p);
}

void* allocate(std::size_t size)
{
    if (process_wide::lists_in_use)
        if (void* p = take_pooled_block(size))
            return p;
    return obtain(size);
}

void release(void* p, std::size_t size)
{
    if (process_wide::lists_in_use && keep_pooled_block(p, size))
        return;
    give_back(p, size);
}

void* reallocate(void* p, std::size_t old_size, std::size_t new_size)
{
    // The new block is obtained first, so if this throws the old one is still intact. Growing from
    // 16 to 32 bytes copies 16, and shrinking from 32 to 16 also copies 16.
    void* q = allocate(new_size);
    std::memcpy(q, p, old_size < new_size ? old_size : new_size);
    release(p, old_size);
    return q;
}

void bypass_lists_as_needed()
{
    process_wide::lists_bypassed =
        process_wide::every_block_watched ||
        (process_wide::shortage_announced &&
         (process_wide::failure_countdown != 0 || process_wide::simulated_shortage || process_wide::refusal));
    process_wide::lists_in_use = process_wide::pooled && !process_wide::lists_bypassed;
    // This can set the flag but not clear it; clearing is left to note_gmp_safe_point, so a short
    // unwatched spell is still remembered once the lists are bypassed again.
    process_wide::unwatched_since_safe_point |= !process_wide::lists_bypassed;
}

void install() { mp_set_memory_functions(allocate, reallocate, release); }

bool installed()
{
    void* (*current)(std::size_t) = nullptr;
    mp_get_memory_functions(&current, nullptr, nullptr);
    return current == allocate;
}

} // namespace

void pool_gmp_blocks()
{
    process_wide::pooled = true;
    bypass_lists_as_needed();
    install();
}

bool gmp_blocks_pooled() { return installed() && process_wide::pooled; }

void watch_gmp_blocks(block_watch watch)
{
    process_wide::watch = watch;
    install();
}

void handle_refused_gmp_requests(refused_request_handler handler)
{
    process_wide::on_refusal = handler;
    install();
}

void watch_every_gmp_block(bool on)
{
    process_wide::every_block_watched = on;
    bypass_lists_as_needed();
}

// Also true during an announced shortage, even when watch_every_gmp_block is off.
bool every_gmp_block_watched() { return process_wide::lists_bypassed; }

void note_gmp_safe_point() { process_wide::unwatched_since_safe_point = !process_wide::lists_bypassed; }

bool gmp_blocks_unwatched_since_safe_point() { return process_wide::unwatched_since_safe_point; }

bool refused_gmp_requests_handled() { return installed() && process_wide::on_refusal; }

namespace {

void simulate_shortage(std::ptrdiff_t successes, bool announced)
{
    process_wide::simulated_shortage = false;
    process_wide::refusal = nullptr;
    process_wide::shortage_announced = announced;
    // A count of 0 becomes 1, so the very next malloc is refused; a negative count becomes 0,
    // which means no countdown.
    process_wide::failure_countdown = successes < 0 ? 0 : static_cast<std::size_t>(successes) + 1;
    // note_gmp_safe_point reads lists_bypassed, so the recomputation has to come before it.
    bypass_lists_as_needed();
    note_gmp_safe_point();
}

} // namespace

void simulate_allocation_failure_after(std::ptrdiff_t successes) { simulate_shortage(successes, true); }

void simulate_unannounced_allocation_failure_after(std::ptrdiff_t successes) { simulate_shortage(successes, false); }

void simulate_allocation_failures(malloc_refusal refuse)
{
    simulate_shortage(-1, true);
    process_wide::refusal = refuse;
    // The recomputation inside simulate_shortage ran while refusal was still null; this one lets
    // the new refusal bypass the lists.
    bypass_lists_as_needed();
}

} // namespace ormeca::details::numeric
