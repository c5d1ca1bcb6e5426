/*
 * Gives a deep recursive evaluation enough stack in one of two ways: raising the process's soft
 * limit, or running the work on a thread made with the size asked for.
 */
#include "ormeca/nodes/evaluation_stack.hpp"

#include <pthread.h>
#include <sys/resource.h>

namespace ormeca::details {

bool reserve_evaluation_stack(std::size_t max_node_depth, std::size_t nested_bytes)
{
    const rlim_t wanted = evaluation_thread_stack_bytes(max_node_depth, nested_bytes);
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return true;
    // A hard limit below wanted still lets the soft limit rise as far as allowed, but the call
    // reports failure: wanting 64 MiB under a hard limit of 32 MiB sets 32 and returns false.
    const bool capped = limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted;
    limit.rlim_cur = capped ? limit.rlim_max : wanted;
    return setrlimit(RLIMIT_STACK, &limit) == 0 && !capped;
}

namespace {

struct thread_work {
    void (*work)(void*);
    void* argument;
};

void* start_work(void* data)
{
    const thread_work& w = *static_cast<thread_work*>(data);
    w.work(w.argument);
    return nullptr;
}

} // namespace

bool run_on_own_stack(std::size_t stack_bytes, void (*work)(void*), void* argument)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    // w is a local that the new thread reads, so the join below must come before returning.
    thread_work w{work, argument};
    pthread_t thread;
    // The stack is one mapping of its own; its pages are committed as the
    // thread first touches them.
    const bool made = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                      pthread_create(&thread, &attributes, start_work, &w) == 0;
    pthread_attr_destroy(&attributes);
    if (!made)
        return false;
    pthread_join(thread, nullptr);
    return true;
}

} // namespace ormeca::details
