#pragma once

#include <cstddef>

// What a GMP or MPFR call cut short by a throw from an allocation leaves
// behind, and giving it back: the blocks it took for its own work (told from
// what it hands to its caller by the MPFR call the program made, found on the
// stack above the allocation: only a call of a known list hands memory to
// its caller), a constant cache half computed, and the exponent range and
// flags MPFR had widened or raised for the call. Process-wide and without a
// lock, like the allocation functions that feed it.
namespace ormeca::details::numeric {

// Watches GMP's blocks from now on, once every call of the list resolved and
// a self-check showed that the stack tells each call's own blocks from what
// it hands to its caller on this build; where it does not (the libraries
// linked in statically, say), nothing is tracked, so nothing is ever freed
// for them. Idempotent.
void track_library_temporaries();
bool library_temporaries_tracked();

// Test hook: the start-up check again, with the given calls in place of the
// library's list of those that hand memory to their caller (the library's
// own list again when calls is null); tracks from then on or not as it
// finds.
void check_library_temporaries_with(const char* const* calls, std::size_t count);

// Blocks GMP or MPFR took inside one of their own calls and still hold:
// the large ones, and the small ones taken while every block is watched.
// Such a block outlives its call only when a throw unwound the call; MPFR's
// caches and pools are the other holders, so mpfr_free_cache() must come
// first.
std::size_t library_temporaries_held();

// Whether a call may be cut: memory is short or a shortage is simulated.
// While it may, every block GMP asks for is checked, whatever its size, and
// none comes from or goes to the value pool's lists. Set to false only where
// no GMP or MPFR call is in progress; once a call was cut that had taken
// blocks unwatched, every block stays watched for good, so that no later cut
// leaves any.
void expect_cut_library_calls(bool may);

// Where no GMP or MPFR call is in progress, as an evaluation or a compile
// starts: MPFR's exponent range and flags are the program's own, and stay
// what a re-arm puts back until the work ends.
void note_program_mpfr_state();
void note_program_work_end();

// The throw about to leave an allocation unwinds a GMP or MPFR call.
void note_cut_library_call();
// Only where no GMP or MPFR call is in progress: after a cut call, frees
// MPFR's caches and what the call held, and gives MPFR back the exponent
// range and flags it had at the last safe point before the cut (the start
// of the evaluation or compile; outside them, a re-arm or a large value
// made).
void give_back_cut_library_calls();

} // namespace ormeca::details::numeric
