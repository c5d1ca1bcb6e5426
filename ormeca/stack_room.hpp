#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "ormeca/address_sanitizer.hpp"

// Compiling and evaluating recurse: the parser once per nesting level, the
// evaluation once per tree level and once per user-function call. Each of
// them first checks that the stack it is about to need is left on the
// calling thread, and throws rather than running off the stack's end.
namespace ormeca {

// Thrown by expression::value() and by a user-function call when the
// calling thread's stack is too short for what they are about to do; the
// parser reports the same as an error of the compile instead.
class not_enough_stack_exception : public std::runtime_error {
public:
    not_enough_stack_exception(std::size_t needed, std::size_t left)
        : std::runtime_error("not enough stack: " + std::to_string(needed / 1024) + " KiB needed, " +
                             std::to_string(left / 1024) + " KiB left on this thread")
    {
    }
};

namespace details {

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
constexpr std::size_t evaluation_stack_per_level = large_frames ? 1024 : 512;

// Calls of up to twenty arguments take up to about 900 bytes a level
// optimised; brackets nest them at most a few hundred deep, and so many
// levels count three times.
constexpr std::size_t heavy_levels = 256;

// What the leaves of a walk call on top of it: MPFR's scratch space (it
// takes small temporaries from the stack), a registered function.
constexpr std::size_t leaf_stack_bytes = std::size_t(64) << 10;

// The stack an evaluation of a tree of the given depth must find left.
constexpr std::size_t evaluation_stack_need(std::size_t depth)
{
    const std::size_t heavy = depth < heavy_levels ? depth : heavy_levels;
    return (depth + 2 * heavy) * evaluation_stack_per_level + leaf_stack_bytes;
}

// What one more level of the parser's recursion must find left: its own
// frames down to the next check, and the generator's work (folding
// constants included) at the bottom.
constexpr std::size_t parse_stack_per_level = leaf_stack_bytes + (large_frames ? (16u << 10) : (8u << 10));

// The lowest address the thread's stack may grow down to; found on first use.
inline thread_local const char* stack_floor = nullptr;

// The floor of the calling thread's stack; the lowest non-null address when
// the bounds cannot be found, so that nothing is refused for want of stack.
const char* find_stack_floor();

// Bytes of stack below the caller's frame; the largest value when the
// thread's stack bounds cannot be found.
inline std::size_t stack_left()
{
    if (!stack_floor) [[unlikely]]
        stack_floor = find_stack_floor();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    return here > stack_floor ? static_cast<std::size_t>(here - stack_floor) : 0;
}

[[noreturn]] void throw_not_enough_stack(std::size_t needed);

// Throws not_enough_stack_exception unless needed bytes of stack are left.
inline void ensure_stack(std::size_t needed)
{
    if (stack_left() < needed) [[unlikely]]
        throw_not_enough_stack(needed);
}

} // namespace details

} // namespace ormeca
