#pragma once

#include <cstddef>

// The signals of break and continue, and the optional run-time check that
// counts loop iterations.
namespace ormeca::details {

template <typename T>
struct break_exception {
    T value;
};

struct continue_exception {};

// Bit values, so that one hook can watch several kinds of loop.
enum loop_kind : int { lk_for = 1, lk_while = 2, lk_repeat_until = 4 };

struct loop_violation_context {
    int loop_kind;
    int violation;
};

// Owned by the user of the parser; it must outlive every loop that uses it.
class loop_check_hook {
public:
    // True lets the next body run happen.
    virtual bool check() { return true; }
    virtual void handle_violation(loop_violation_context&) {}
    virtual ~loop_check_hook() = default;

    int loop_set = 0;
    std::size_t max_loop_iterations = 0;
};

class loop_runtime_checker {
public:
    loop_runtime_checker(loop_check_hook* hook, loop_kind kind)
        : check_hook(hook), max_iterations(hook ? &hook->max_loop_iterations : nullptr), loop_type(kind)
    {
    }

    void start(std::size_t count) { iteration_count = count; }

    // The count is tested before the hook is asked, so an iteration beyond
    // the limit never reaches check().
    bool permit() { return ++iteration_count <= *max_iterations && check_hook->check(); }

    void stop()
    {
        loop_violation_context context{loop_type, 1};
        check_hook->handle_violation(context);
    }

    std::size_t iteration_count = 0;
    loop_check_hook* check_hook;
    const std::size_t* max_iterations;
    loop_kind loop_type;
};

// The checker of loops built without a hook.
struct unchecked_loop {
    void start(std::size_t) {}
    bool permit() { return true; }
    void stop() {}
};

} // namespace ormeca::details
