#pragma once

#include <cstddef>

#include <mpfr.h>

// Running out of memory inside GMP or MPFR. Their allocation functions cannot
// report a failure and unwinding through them is outside their contract, so
// a failed request is served by giving up an emergency reserve: the call in
// progress finishes, the flag below is set, and this system's own code throws
// std::bad_alloc at its next safe point (a loop round, a user-function call,
// a vector or string made, a token read by the parser, the end of an
// evaluation). Process-wide, like the value pool.
namespace ormeca::details::numeric {

// Set when the reserve was given up; cleared when it is made again.
inline bool memory_exhausted = false;

[[noreturn]] void throw_out_of_memory();

// A safe point: nothing of GMP or MPFR is in progress.
inline void check_memory()
{
    if (memory_exhausted) [[unlikely]]
        throw_out_of_memory();
}

// The reserve kept for values of the given precision: what one MPFR call may
// allocate at that precision, with room to spare.
std::size_t memory_reserve_bytes(mpfr_prec_t precision);

// Keeps a reserve from now on, sized for the largest default precision seen;
// routes GMP's allocations through the failure path below unless the value
// pool (which does so itself) is installed. Idempotent.
void use_memory_reserve();
// After a line of work: clears the flag and makes the reserve again (or
// larger, for a larger default precision) where one is kept.
void rearm_memory_reserve();
// Whether a reserve is held now, and its size.
std::size_t memory_reserve_held();

// GMP's allocations go through this instead of malloc: on failure it gives
// up the reserve and tries again. With no reserve left (or none kept) it
// throws std::bad_alloc from inside the allocation, the one way left that is
// not an abort.
void* allocate_or_use_reserve(std::size_t size);

// Test hook: the malloc that comes after this many more behaves once as if
// memory had run out; a negative count turns it off.
void simulate_allocation_failure_after(std::ptrdiff_t successes);

} // namespace ormeca::details::numeric
