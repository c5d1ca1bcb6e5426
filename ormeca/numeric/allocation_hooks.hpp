#pragma once

#include <cstddef>

// GMP's (and so MPFR's) allocation functions, which replace malloc for every
// value of the process. This module alone installs them; what they do beyond
// malloc and free is asked for from above: the value pool's free lists
// (value_pool_lists.hpp, inline here), a watch over the blocks malloc gives
// GMP, and a handler for a request malloc refuses. Nothing in the library
// asks for any of them by itself: a program opts in, and only a
// single-threaded one may, since they keep process-wide state without
// locks. Blocks stay malloc blocks, so the functions may be installed after
// values already exist.
namespace ormeca::details::numeric {

// Turns the value pool's free lists on, for good.
void pool_gmp_blocks();
// Whether GMP allocates through here with the lists on.
bool gmp_blocks_pooled();

// Called with each block malloc gave GMP, and with each block before it goes
// back to free (the pool's blocks stay out of sight while they are pooled).
// A block the watch has no room to note is freed and the request refused,
// as if malloc had refused it.
struct block_watch {
    bool (*obtained)(void* block, std::size_t size);
    void (*given_back)(void* block, std::size_t size);
};
void watch_gmp_blocks(block_watch watch);
// While on, and while an announced shortage is coming, no block is served
// from or kept in the pool's lists, so that the watch sees every block.
void watch_every_gmp_block(bool on);
bool every_gmp_block_watched();

// Whether not every block was watched at some time since the last safe
// point noted here, so that GMP may have been given blocks unseen (from the
// pool's lists, say).
void note_gmp_safe_point();
bool gmp_blocks_unwatched_since_safe_point();

// Called when malloc refused one of GMP's requests, like a new handler: true
// when it freed something so that the request may be tried again, false to
// have it throw std::bad_alloc from inside GMP.
using refused_request_handler = bool (*)();
void handle_refused_gmp_requests(refused_request_handler handler);
bool refused_gmp_requests_handled();

// Test hook, at a safe point: the mallocs that come after this many more are
// refused, as if memory had run out, until this is called with a negative
// count. Meanwhile the pool's lists are bypassed, so that every allocation
// counts, and every block is watched: the shortage is announced, as an
// address-space limit that leaves no room for the reserve announces it.
void simulate_allocation_failure_after(std::ptrdiff_t successes);
// The same shortage unannounced, as an allocator that refuses brings it:
// the pool's lists stay in use and nothing is watched on its account.
void simulate_unannounced_allocation_failure_after(std::ptrdiff_t successes);
// Until either is called again with a negative count: each malloc is
// refused that refuse says to refuse, the shortage announced.
using malloc_refusal = bool (*)();
void simulate_allocation_failures(malloc_refusal refuse);

} // namespace ormeca::details::numeric
