#pragma once

#include <cstddef>
#include <stdexcept>

#include "ormeca/stack_room.hpp"

// How deep user functions may recurse. Each call of a composed function
// evaluates its body on the thread's stack, so recursion without end would
// exhaust it; past the limits below the call throws instead: the count of
// calls with recursion_limit_exception, the stack with
// not_enough_stack_exception (stack_room.hpp).
namespace ormeca {

// Thrown by a call of a user function when it would pass the recursion
// limit. No node catches it: it leaves the evaluation (expression::value),
// and every function it passes restores its call frame on the way.
class recursion_limit_exception : public std::runtime_error {
public:
    recursion_limit_exception() : std::runtime_error("recursion depth limit reached") {}
};

// An embedder's bound on the work of user functions (a sandbox's or a
// fuzzer's budget of calls): while one is set for the thread, each call of a
// user function asks it first, and a refusal ends the evaluation as the
// recursion limit does, with recursion_limit_exception.
class call_check_hook {
public:
    // True lets the call happen.
    virtual bool permit_call() = 0;
    virtual ~call_check_hook() = default;
};

namespace details {

inline thread_local call_check_hook* call_check = nullptr;

} // namespace details

// Sets the calling thread's hook; null removes it. The hook must outlive
// every evaluation that runs while it is set.
inline void set_call_check_hook(call_check_hook* hook) { details::call_check = hook; }

namespace details {

// User-function calls that may be in progress at once, all functions of all
// compositors of the thread together.
constexpr std::size_t max_calls_in_progress = 10000;

inline thread_local std::size_t calls_in_progress = 0;

// The stack one call of a small body takes, with room to spare. Measured
// over ten thousand calls in progress: about 300 bytes for a conditional
// sum and 680 with a loop or a return around the call, optimised; 850 and
// 2100 in the sanitizer build. The calculator's session gives evaluation
// the stack of max_calls_in_progress such calls on top of the deepest tree.
constexpr std::size_t call_stack_per_call = large_frames ? 4096 : 2048;
constexpr std::size_t recursion_stack_bytes = max_calls_in_progress * call_stack_per_call;

// What a call must find left on the stack: its own frames and the walk of
// a body of the given depth. A call the body makes checks again.
constexpr std::size_t body_stack_reserve(std::size_t body_depth)
{
    return call_stack_per_call + evaluation_stack_need(body_depth);
}

[[noreturn]] void throw_recursion_limit();

// One call of a user function in progress, for as long as the object
// lives. Making it throws recursion_limit_exception when max_calls_in_progress
// calls are already running or when the thread's call_check_hook refuses,
// and not_enough_stack_exception when less than stack_reserve bytes of
// stack are left for the body.
class composed_call_scope {
public:
    explicit composed_call_scope(std::size_t stack_reserve)
    {
        if (calls_in_progress >= max_calls_in_progress)
            throw_recursion_limit();
        ensure_stack(stack_reserve);
        // Counted before the hook is asked: a hook that itself evaluates
        // user functions meets the same limit.
        ++calls_in_progress;
        bool permitted = true;
        try {
            permitted = !call_check || call_check->permit_call();
        } catch (...) {
            --calls_in_progress;
            throw;
        }
        if (!permitted) {
            --calls_in_progress;
            throw_recursion_limit();
        }
    }
    ~composed_call_scope() { --calls_in_progress; }
    composed_call_scope(const composed_call_scope&) = delete;
    composed_call_scope& operator=(const composed_call_scope&) = delete;
};

} // namespace details

} // namespace ormeca
