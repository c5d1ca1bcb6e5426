#pragma once

#include <cstddef>

#include "ormeca/evaluation_exceptions.hpp"
#include "ormeca/stack_room.hpp"

// How deep user functions may recurse. Each call of a composed function
// evaluates its body on the thread's stack, so recursion without end would
// exhaust it; past the limits of stack_budget.hpp the call throws instead:
// the count of calls with recursion_limit_exception, the stack with
// not_enough_stack_exception. No node catches either: they leave the
// evaluation (expression::value), and every function they pass restores its
// call frame on the way.
namespace ormeca {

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

namespace details::per_thread {

inline thread_local call_check_hook* call_check = nullptr;

} // namespace details::per_thread

// Sets the calling thread's hook; null removes it. The hook must outlive
// every evaluation that runs while it is set.
inline void set_call_check_hook(call_check_hook* hook) { details::per_thread::call_check = hook; }

namespace details {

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
        if (per_thread::calls_in_progress >= max_calls_in_progress)
            throw_recursion_limit();
        ensure_stack(stack_reserve);
        // Counted before the hook is asked: a hook that itself evaluates
        // user functions meets the same limit.
        ++per_thread::calls_in_progress;
        bool permitted = true;
        try {
            permitted = !per_thread::call_check || per_thread::call_check->permit_call();
        } catch (...) {
            --per_thread::calls_in_progress;
            throw;
        }
        if (!permitted) {
            --per_thread::calls_in_progress;
            throw_recursion_limit();
        }
    }
    ~composed_call_scope() { --per_thread::calls_in_progress; }
    composed_call_scope(const composed_call_scope&) = delete;
    composed_call_scope& operator=(const composed_call_scope&) = delete;
};

} // namespace details

} // namespace ormeca
