#pragma once

#include <cstddef>

// GMP's (and so MPFR's) allocation functions, which replace malloc for every
// value of the process. This module alone installs them; the value pool
// (value_pool.hpp) and the memory reserve (memory_reserve.hpp) are policies
// it applies. Nothing in the library turns a policy on by itself: a program
// opts in, and only a single-threaded one may, since the policies keep
// process-wide state without locks. Blocks stay malloc blocks, so the
// functions may be installed after values already exist.
namespace ormeca::details::numeric {

enum class allocation_policy : unsigned {
    // Small limb blocks recycled by exact size.
    value_pool = 1,
    // A failed request ends the line of work instead of the program, and the
    // blocks GMP and MPFR allocate for themselves are tracked, so that those
    // an interrupted call leaves behind can be given back.
    memory_reserve = 2,
};

// Turns a policy on (for good) and makes sure GMP allocates through here.
void enable_allocation_policy(allocation_policy policy);
bool allocation_policy_enabled(allocation_policy policy);

// Large blocks that GMP or MPFR took inside one of their own calls (not for
// a value this system's code made) and that are still held. Such a block
// outlives its call only when an exception thrown from an allocation
// unwound the call; MPFR's caches and pools are the other holders, so
// mpfr_free_cache() must come first.
std::size_t library_temporaries_held();
// Frees them all. Only where no GMP or MPFR call is in progress.
void release_library_temporaries();

// Test hook: the malloc that comes after this many more behaves once as if
// memory had run out; a negative count turns it off.
void simulate_allocation_failure_after(std::ptrdiff_t successes);

} // namespace ormeca::details::numeric
