#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// What expression::value() throws, besides std::bad_alloc, when an
// evaluation cannot go on; the evaluation's nodes and call frames are
// restored on the way out, so the expression may be evaluated again.
namespace ormeca {

// A call of a user function past the recursion limit (10,000 calls in
// progress on the thread), or one that the thread's call_check_hook refused.
class recursion_limit_exception : public std::runtime_error {
public:
    recursion_limit_exception() : std::runtime_error("recursion depth limit reached") {}
};

// The calling thread's stack is too short for what the evaluation or a
// user-function call is about to do (stack_budget.hpp says what a thread
// needs); the parser reports the same as an error of the compile instead.
class not_enough_stack_exception : public std::runtime_error {
public:
    not_enough_stack_exception(std::size_t needed, std::size_t left)
        : std::runtime_error("not enough stack: " + std::to_string(needed / 1024) + " KiB needed, " +
                             std::to_string(left / 1024) + " KiB left on this thread")
    {
    }
};

} // namespace ormeca
