#include "ormeca/stack_room.hpp"

#include <pthread.h>

#include <cstdint>

namespace ormeca::details {

const char* find_stack_floor()
{
    const char* unknown = reinterpret_cast<const char*>(std::uintptr_t(1));
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return unknown;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool found = pthread_attr_getstack(&attributes, &lowest, &size) == 0 && lowest;
    pthread_attr_destroy(&attributes);
    // For the main thread the size is the soft stack limit at this moment,
    // cut where the next mapping begins.
    return found ? static_cast<const char*>(lowest) : unknown;
}

void throw_not_enough_stack(std::size_t needed) { throw not_enough_stack_exception(needed, stack_left()); }

} // namespace ormeca::details
