#pragma once

#include <cstddef>
#include <functional>
#include <utility>

// A thread with the stack a whole calculator session needs, whatever the
// stack limit of the process: the deepest tree the parser accepts, with as
// many user-function calls in progress as may be (stack_budget.hpp).
namespace ormeca {

// The stack of such a thread (about 26 MiB in an optimised build; pages
// are committed only as they are used).
std::size_t session_stack_bytes();

// Runs work(argument) on a new thread with a stack of stack_bytes while the
// calling thread waits for it to end. The stack is reserved when the thread
// starts and committed as it is used, whatever the process's stack limit.
// The thread gives MPFR's caches of its own back as it ends
// (mpfr_free_cache), and an exception that leaves work is thrown again on
// the calling thread. False, with work not run, when no such thread can be
// made.
bool run_on_own_stack(std::size_t stack_bytes, void (*work)(void*), void* argument);

// The same for any callable that takes no argument: a lambda, temporary or
// not, a function, a function object.
template <typename Work>
bool run_on_own_stack(std::size_t stack_bytes, Work&& work)
{
    // The callable is called where it is, not copied: the caller reads what
    // it kept once the thread has ended.
    struct held_work {
        Work&& callable;
    } held{std::forward<Work>(work)};
    return run_on_own_stack(
        stack_bytes, [](void* data) { std::invoke(std::forward<Work>(static_cast<held_work*>(data)->callable)); },
        &held);
}

// For a host that must compile and evaluate on the main thread (a fuzzing
// driver's): raises the soft stack limit of the process, never past the
// hard limit and never lowering it, so that the main thread, whose stack
// grows up to that limit, gets session_stack_bytes(). Call it early in
// main, before anything measures the stack. True when the limit now allows
// that stack.
bool reserve_session_stack();

} // namespace ormeca
