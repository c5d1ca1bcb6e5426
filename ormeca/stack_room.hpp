#pragma once

#include <cstddef>

#include "ormeca/evaluation_exceptions.hpp"
#include "ormeca/stack_budget.hpp"

// How much stack the calling thread has left, and the check each recursion
// of compiling and evaluating makes against the figures of stack_budget.hpp
// before it goes deeper: it throws rather than running off the stack's end.
namespace ormeca::details {

namespace per_thread {
// The lowest address the thread's stack may grow down to; found on first use.
inline thread_local const char* stack_floor = nullptr;
// The calls of user functions running on the thread, each body on this
// stack above the last (counted by composed_call_scope, recursion_limit.hpp).
inline thread_local std::size_t calls_in_progress = 0;
} // namespace per_thread

// The floor of the calling thread's stack; the lowest non-null address when
// the bounds cannot be found, so that nothing is refused for want of stack.
const char* find_stack_floor();

// Bytes of stack below the caller's frame; the largest value when the
// thread's stack bounds cannot be found.
inline std::size_t stack_left()
{
    // __builtin_expect rather than [[unlikely]]: public headers stay C++17.
    const char*& floor = per_thread::stack_floor;
    if (__builtin_expect(!floor, 0))
        floor = find_stack_floor();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    return here > floor ? static_cast<std::size_t>(here - floor) : 0;
}

[[noreturn]] void throw_not_enough_stack(std::size_t needed);

// Throws not_enough_stack_exception unless needed bytes of stack are left.
inline void ensure_stack(std::size_t needed)
{
    if (__builtin_expect(stack_left() < needed, 0))
        throw_not_enough_stack(needed);
}

} // namespace ormeca::details
