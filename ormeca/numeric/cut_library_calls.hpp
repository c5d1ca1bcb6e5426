#pragma once

#include <cstddef>

// What a GMP or MPFR call cut short by a throw from an allocation leaves
// behind, and giving it back: the blocks it took for its own work (told from
// what it hands to its caller by the frames above the allocation), a
// constant cache half computed, and the exponent range and flags MPFR had
// widened or raised for the call. Process-wide and without a lock, like the
// allocation functions that feed it.
namespace ormeca::details::numeric {

// Watches GMP's blocks from now on, once a self-check showed that frames
// tell their own blocks from values on this build; where they do not (the
// libraries linked in statically, say), nothing is tracked, so nothing is
// ever freed for them. Idempotent.
void track_library_temporaries();
bool library_temporaries_tracked();

// Blocks GMP or MPFR took inside one of their own calls and still hold:
// the large ones, and the small ones taken while a cut may come. Such a
// block outlives its call only when a throw unwound the call; MPFR's caches
// and pools are the other holders, so mpfr_free_cache() must come first.
std::size_t library_temporaries_held();

// Whether a call may be cut: memory is short or a shortage is simulated.
// While it may, every block GMP asks for is checked, whatever its size, and
// none comes from or goes to the value pool's lists. Set to false only where
// no GMP or MPFR call is in progress.
void expect_cut_library_calls(bool may);

// Where no GMP or MPFR call is in progress, as an evaluation or a compile
// starts: MPFR's exponent range and flags are the program's own.
void note_program_mpfr_state();

// The throw about to leave an allocation unwinds a GMP or MPFR call.
void note_cut_library_call();
// Only where no GMP or MPFR call is in progress: after a cut call, frees
// MPFR's caches and what the call held, and gives MPFR back the exponent
// range and flags it had at the last safe point before the cut (the start
// of the evaluation or compile, a re-arm, or a large value made).
void give_back_cut_library_calls();

} // namespace ormeca::details::numeric
