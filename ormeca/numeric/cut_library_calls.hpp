#pragma once

#include <cstddef>

// What a GMP or MPFR call cut short by a throw from an allocation leaves
// behind, and giving it back: the large blocks it took for its own work
// (told from the digits of values by the frames above the allocation), a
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

// Large blocks GMP or MPFR took inside one of their own calls and still
// hold. Such a block outlives its call only when a throw unwound the call;
// MPFR's caches and pools are the other holders, so mpfr_free_cache() must
// come first.
std::size_t library_temporaries_held();

// The throw about to leave an allocation unwinds a GMP or MPFR call.
void note_cut_library_call();
// Only where no GMP or MPFR call is in progress: after a cut call, frees
// MPFR's caches and what the call held, and gives MPFR back the exponent
// range and flags it had when the last value was made before the cut.
void give_back_cut_library_calls();

} // namespace ormeca::details::numeric
