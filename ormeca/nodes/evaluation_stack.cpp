#include "ormeca/nodes/evaluation_stack.hpp"

#include <sys/resource.h>

namespace ormeca::details {

bool reserve_evaluation_stack(std::size_t max_node_depth, std::size_t nested_bytes)
{
    const rlim_t wanted = evaluation_stack_bytes(max_node_depth) + nested_bytes;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return true;
    const bool capped = limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted;
    limit.rlim_cur = capped ? limit.rlim_max : wanted;
    return setrlimit(RLIMIT_STACK, &limit) == 0 && !capped;
}

} // namespace ormeca::details
