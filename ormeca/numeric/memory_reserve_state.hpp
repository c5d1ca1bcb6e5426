#pragma once

#include <cstddef>

#include <mpfr.h>

#include "ormeca/numeric/cut_library_calls.hpp"
#include "ormeca/numeric/memory_reserve.hpp"

// The memory reserve as the library reads it: the safe points where it is
// made again and where MPFR's state is noted, and its state for the tests.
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
// cut call, until the work ends or is dropped.
inline void note_work_start()
{
    if (process_wide::reserve_kept)
        note_program_mpfr_state();
}

// As an evaluation or a compile ends: the program's own arithmetic comes
// next.
inline void note_work_end()
{
    if (process_wide::reserve_kept)
        note_program_work_end();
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
