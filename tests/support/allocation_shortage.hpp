#pragma once

#include <cstddef>

// The process's operator new, replaced (allocation_shortage.cpp) so that a
// test can make memory run out from a given allocation on, for good or for
// a few allocations, and count the blocks it gives that are not yet back.
namespace ormeca::testing {

// What a shortage reaches: operator new alone, or every allocation, the
// mallocs GMP asks for MPFR's values too (through the library's allocation
// functions, which must be in place: use_memory_reserve() puts them there).
// Both kinds then count in one sequence.
enum class shortage_reach { operator_new, every_allocation };

class allocation_shortage {
public:
    static constexpr long lasting = -1;

    // The `failures` allocations after the next `successes` fail (all of
    // them while this lives, when lasting); the others succeed. A refused
    // operator new calls the new handler, when there is one, and tries
    // again, as the standard one does.
    explicit allocation_shortage(long successes, long failures = lasting,
                                 shortage_reach reach = shortage_reach::operator_new);
    ~allocation_shortage();
    allocation_shortage(const allocation_shortage&) = delete;
    allocation_shortage& operator=(const allocation_shortage&) = delete;

    // Whether an allocation has failed since this began.
    bool met() const;
};

// Blocks from operator new not yet deleted.
long live_blocks();
// The same once MPFR's caches are dropped: their blocks are no run's, yet
// the lists of what a cut call holds may note them while every block is
// watched.
long live_blocks_without_mpfr_caches();
// Bytes malloc has handed out and not had back (operator new's and the
// MPFR values' alike).
std::size_t heap_in_use();

} // namespace ormeca::testing
