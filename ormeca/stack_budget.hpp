#pragma once

#include <cstddef>

#include "ormeca/address_sanitizer.hpp"

// What a thread's stack must hold for ormeca, in one place. Compiling
// recurses once per nesting level, evaluating once per tree level and once
// per user-function call in progress; each checks, before going deeper, that
// the figure below is left on the calling thread (stack_room.hpp), and
// fails rather than running off the stack's end: compile with ERR000,
// value() with not_enough_stack_exception. Optimised, a thread of 1 MiB
// runs everyday expressions and small user functions; the deepest tree the
// parser accepts with the most calls in progress needs session_stack_need
// (about 26 MiB optimised, 50 MiB unoptimised; session_stack.hpp).
namespace ormeca::details {

// Frames are larger unoptimised and under the sanitizer's red zones.
#if defined(ORMECA_ADDRESS_SANITIZER) || !defined(NDEBUG)
inline constexpr bool large_frames = true;
#else
inline constexpr bool large_frames = false;
#endif

// The stack one level of evaluate may take, with room for node families to
// come. The deepest frames measured per level of a long chain (an operator
// over a branch and a variable or another branch, a short-circuit "&", the
// conditionals of an else-if chain, a string concatenation, an element-wise
// vector operation) take up to about 225 bytes optimised and 450 in the
// sanitizer build.
inline constexpr std::size_t evaluation_stack_per_level = large_frames ? 1024 : 512;

// Calls of up to twenty arguments take up to about 900 bytes a level
// optimised; brackets nest them at most a few hundred deep, and so many
// levels count three times.
inline constexpr std::size_t heavy_levels = 256;

// What the leaves of a walk call on top of it: MPFR's scratch space (it
// takes small temporaries from the stack), a registered function.
inline constexpr std::size_t leaf_stack_bytes = std::size_t(64) << 10;

// The stack an evaluation of a tree of the given depth must find left.
constexpr std::size_t evaluation_stack_need(std::size_t depth)
{
    const std::size_t heavy = depth < heavy_levels ? depth : heavy_levels;
    return (depth + 2 * heavy) * evaluation_stack_per_level + leaf_stack_bytes;
}

// What one more level of the parser's recursion must find left: its own
// frames down to the next check, and the generator's work (folding
// constants included) at the bottom.
inline constexpr std::size_t parse_stack_per_level = leaf_stack_bytes + (large_frames ? (16u << 10) : (8u << 10));

// User-function calls that may be in progress at once, all functions of all
// compositors of the thread together.
inline constexpr std::size_t max_calls_in_progress = 10000;

// The stack one call of a small body takes, with room to spare. Measured
// over ten thousand calls in progress: about 300 bytes for a conditional
// sum and 680 with a loop or a return around the call, optimised; 850 and
// 2100 in the sanitizer build.
inline constexpr std::size_t call_stack_per_call = large_frames ? 4096 : 2048;
inline constexpr std::size_t recursion_stack_bytes = max_calls_in_progress * call_stack_per_call;

// What a call must find left on the stack: its own frames and the walk of
// a body of the given depth. A call the body makes checks again.
constexpr std::size_t body_stack_reserve(std::size_t body_depth)
{
    return call_stack_per_call + evaluation_stack_need(body_depth);
}

// What runs beneath a session's walks (the front end, the call that starts
// them), and the few hundred levels nested brackets allow the parser.
inline constexpr std::size_t session_stack_base = std::size_t(1) << 20;

// A whole session's stack: the walk of the deepest tree the parser accepts
// (max_node_depth levels) with max_calls_in_progress calls on top of it.
constexpr std::size_t session_stack_need(std::size_t max_node_depth)
{
    return session_stack_base + evaluation_stack_need(max_node_depth) + recursion_stack_bytes;
}

} // namespace ormeca::details
