#pragma once

#include <cstddef>

#include <mpfr.h>

#include "ormeca/numeric/allocation_hooks.hpp"

// Running out of memory inside GMP or MPFR. Their allocation functions cannot
// report a failure and unwinding through them is outside their contract, so
// a failed request is served by giving up an emergency reserve: the call in
// progress finishes, and this system's own code decides at its next safe
// point (a loop round, a user-function call, a vector or string made, a
// token read by the parser, the end of an evaluation) whether the work goes
// on: it does when a reserve can be made again, else std::bad_alloc ends it.
// Under an address-space limit the reserve takes at most half of what the
// limit leaves, so that the reserve itself does not end work that fits.
//
// A policy of GMP's allocation functions (allocation_hooks.hpp): it replaces
// GMP's allocator for the whole process and its state is process-wide
// without a lock, so it is for single-threaded programs only, and the
// library never turns it on by itself.
namespace ormeca::details::numeric {

namespace process_wide {
// Set when the reserve was given up; read by check_memory() alone.
inline bool reserve_spent = false;
} // namespace process_wide

[[noreturn]] void throw_out_of_memory();
// The reserve was given up: goes on if one can be made again, else throws.
void settle_spent_reserve();

// A safe point: nothing of GMP or MPFR is in progress.
inline void check_memory()
{
    if (process_wide::reserve_spent) [[unlikely]]
        settle_spent_reserve();
}

// The reserve wanted for values of the given precision: what one MPFR call
// may allocate at that precision, with room to spare.
std::size_t memory_reserve_bytes(mpfr_prec_t precision);

// Keeps a reserve from now on, sized for the largest default precision seen.
// Idempotent.
void use_memory_reserve();
// After a line of work, where no GMP or MPFR call is in progress: gives back
// what an allocation that threw left behind inside GMP or MPFR, and makes
// the reserve again (or larger, for a larger default precision).
void rearm_memory_reserve();

enum class reserve_state {
    // use_memory_reserve() was never called: a failed allocation throws.
    not_kept,
    held,
    // Kept but not held: given up, or the address-space limit leaves no room
    // for it. A failed allocation then throws from inside GMP, and the next
    // rearm_memory_reserve() frees what the interrupted call had taken.
    none_held,
};
reserve_state memory_reserve_state();
// The size of the reserve held now (0 when none is).
std::size_t memory_reserve_held();

// For the allocation functions, when malloc failed with the reserve kept:
// gives up the reserve and tries again, or throws std::bad_alloc. A
// simulated failure keeps memory short until the next rearm.
void* serve_failed_request(std::size_t size, bool simulated);

} // namespace ormeca::details::numeric
