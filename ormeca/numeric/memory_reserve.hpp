#pragma once

#include <cstddef>

#include <mpfr.h>

#include "ormeca/numeric/cut_library_calls.hpp"

// Running out of memory inside GMP or MPFR. Their allocation functions cannot
// report a failure, so a request malloc refuses ends in std::bad_alloc
// thrown from inside their call, and what the cut call leaves behind is
// given back afterwards (cut_library_calls.hpp). A reserve of memory is kept
// so that memory running out always finds room to be handled in: a refused
// request (or operator new) gives up the reserve and is tried again, so the
// reserve never takes memory from the work; only a request that fails with
// the reserve given up ends the work.
//
// It replaces GMP's allocator and the new handler for the whole process, and
// its state is process-wide without a lock: for single-threaded programs
// only, and the library never turns it on by itself.
namespace ormeca {

// Keeps a reserve from now on, sized for the largest default precision seen.
// Idempotent.
void use_memory_reserve();
// To call after catching std::bad_alloc: gives back what the failed call
// took inside GMP and MPFR, puts MPFR's exponent range and flags back as they
// were when the expression's value() or the parser's compile() began (for
// arithmetic of the program's own outside them: at the last re-arm or value
// of 32 KiB or more made), and makes the reserve again (larger, for a larger
// default precision).
void rearm_memory_reserve();

} // namespace ormeca

namespace ormeca::details::numeric {

namespace process_wide {
// The reserve's own flags, read here and written by memory_reserve.cpp alone.
extern const bool& reserve_kept;
extern const bool& reserve_spent;
} // namespace process_wide

// Whether the reserve was given up since it was last made.
inline bool memory_reserve_spent() { return process_wide::reserve_spent; }

// The reserve was given up: makes it again if there is room.
void remake_spent_reserve();

// A safe point: nothing of GMP or MPFR is in progress. The work goes on
// whether or not the reserve could be made again.
inline void check_memory()
{
    // __builtin_expect: [[unlikely]] draws a warning before C++20.
    if (__builtin_expect(memory_reserve_spent(), false))
        remake_spent_reserve();
}

// As an evaluation or a compile starts, where nothing of GMP or MPFR is in
// progress: the range and flags then are what a re-arm puts back after a
// cut call.
inline void note_work_start()
{
    if (process_wide::reserve_kept)
        note_program_mpfr_state();
}

// The reserve wanted for values of the given precision: what one MPFR call
// may allocate at that precision, with room to spare.
std::size_t memory_reserve_bytes(mpfr_prec_t precision);

enum class reserve_state {
    // use_memory_reserve() was never called: nothing is given back after a
    // failed allocation.
    not_kept,
    held,
    // Kept but not held: given up, or the address-space limit leaves no room
    // for it.
    none_held,
};
reserve_state memory_reserve_state();
// The size of the reserve held now (0 when none is).
std::size_t memory_reserve_held();

} // namespace ormeca::details::numeric
