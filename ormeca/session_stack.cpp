#include "ormeca/session_stack.hpp"

#include <cxxabi.h>
#include <mpfr.h>
#include <pthread.h>
#include <sys/resource.h>

#include <exception>

#include "ormeca/parser/parser_settings.hpp"
#include "ormeca/stack_budget.hpp"

namespace ormeca {

std::size_t session_stack_bytes() { return details::session_stack_need(parser_settings().max_node_depth); }

bool reserve_session_stack()
{
    const rlim_t wanted = session_stack_bytes();
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return true;
    const bool capped = limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted;
    limit.rlim_cur = capped ? limit.rlim_max : wanted;
    return setrlimit(RLIMIT_STACK, &limit) == 0 && !capped;
}

namespace {

struct thread_work {
    void (*work)(void*);
    void* argument;
    std::exception_ptr failure;
};

// MPFR's caches (its constants, its pool of integers) are kept per thread
// and would be lost with it.
struct mpfr_cache_release {
    ~mpfr_cache_release() { mpfr_free_cache(); }
};

void* start_work(void* data)
{
    thread_work& w = *static_cast<thread_work*>(data);
    const mpfr_cache_release release;
    try {
        w.work(w.argument);
    } catch (abi::__forced_unwind&) {
        // pthread_exit or a cancellation: the unwinding must go on.
        throw;
    } catch (...) {
        w.failure = std::current_exception();
    }
    return nullptr;
}

} // namespace

bool run_on_own_stack(std::size_t stack_bytes, void (*work)(void*), void* argument)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    thread_work w{work, argument, nullptr};
    pthread_t thread;
    // The stack is one mapping of its own; its pages are committed as the
    // thread first touches them.
    const bool made = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                      pthread_create(&thread, &attributes, start_work, &w) == 0;
    pthread_attr_destroy(&attributes);
    if (!made)
        return false;
    pthread_join(thread, nullptr);
    if (w.failure)
        std::rethrow_exception(w.failure);
    return true;
}

} // namespace ormeca
