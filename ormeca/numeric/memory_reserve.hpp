#pragma once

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
// only, and the library never turns it on by itself. What the library itself
// reads of it is in memory_reserve_state.hpp.
namespace ormeca {

// Keeps a reserve from now on, sized for the largest default precision seen.
// Idempotent.
void use_memory_reserve();
// To call after catching std::bad_alloc: gives back what the failed call
// took inside GMP and MPFR (but, once in the process, the blocks under 32
// KiB a call cut with the reserve whole took before memory ran out; every
// block is watched from then on), puts MPFR's exponent range and flags back
// as they were when the expression's value() or the parser's compile() began
// (for arithmetic of the program's own outside them: at the last re-arm or
// value of 32 KiB or more made), and makes the reserve again (larger, for a
// larger default precision).
void rearm_memory_reserve();

} // namespace ormeca
