#pragma once

#include <cstddef>

// Evaluation is a recursive walk, one call per tree level, and the parser's
// node-depth limit bounds the levels. These give the walk the stack it needs.
namespace ormeca::details {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORMECA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORMECA_ADDRESS_SANITIZER 1
#endif

// The stack one level of evaluate may take, with room for node families to
// come. The deepest frames measured per level of a long chain (an operator
// over a branch and a variable or another branch, a short-circuit "&", the
// conditionals of an else-if chain, a string concatenation, an element-wise
// vector operation) take up to about 225 bytes optimised and 450 in the
// sanitizer build.
#if defined(ORMECA_ADDRESS_SANITIZER) || !defined(NDEBUG)
constexpr std::size_t evaluation_stack_per_level = 1024;
#else
constexpr std::size_t evaluation_stack_per_level = 512;
#endif

// What runs beneath the walk (the front end, the call that starts it), and
// the few hundred levels nested brackets allow, whose calls of up to twenty
// arguments take about 1 KiB a level.
constexpr std::size_t evaluation_stack_base = std::size_t(1) << 20;

// The stack an evaluation of a tree of max_node_depth levels needs.
constexpr std::size_t evaluation_stack_bytes(std::size_t max_node_depth)
{
    return evaluation_stack_base + max_node_depth * evaluation_stack_per_level;
}

// The stack of a thread that evaluates trees of max_node_depth levels, with
// nested_bytes more for evaluations that nest (user functions calling each
// other).
constexpr std::size_t evaluation_thread_stack_bytes(std::size_t max_node_depth, std::size_t nested_bytes = 0)
{
    return evaluation_stack_bytes(max_node_depth) + nested_bytes;
}

// Runs work(argument) on a new thread with a stack of stack_bytes while the
// calling thread waits for it to end. The stack is reserved when the thread
// starts and committed as it is used, whatever the process's stack limit.
// False, with work not run, when no such thread can be made.
bool run_on_own_stack(std::size_t stack_bytes, void (*work)(void*), void* argument);

template <typename Work>
bool run_on_own_stack(std::size_t stack_bytes, Work& work)
{
    return run_on_own_stack(stack_bytes, [](void* w) { (*static_cast<Work*>(w))(); }, &work);
}

// For a host that must evaluate on the main thread (a fuzzing driver's):
// raises the soft stack limit of the process, never past the hard limit and
// never lowering it, so that the main thread, whose stack grows up to that
// limit, gets the stack evaluation_thread_stack_bytes gives. Call it early
// in main. True when the limit now allows that stack.
bool reserve_evaluation_stack(std::size_t max_node_depth, std::size_t nested_bytes = 0);

} // namespace ormeca::details
