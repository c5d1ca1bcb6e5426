#include "ormeca/session_stack.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/parser/parser_settings.hpp"
#include "ormeca/stack_room.hpp"

namespace ormeca {

namespace {

// What runs beneath the session's walks (the front end, the call that
// starts them), and the few hundred levels nested brackets allow.
constexpr std::size_t session_stack_base = std::size_t(1) << 20;

} // namespace

std::size_t session_stack_bytes()
{
    return session_stack_base + parser_settings().max_node_depth * details::evaluation_stack_per_level +
           details::recursion_stack_bytes;
}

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

} // namespace ormeca
