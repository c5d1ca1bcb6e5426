#pragma once

// An address-space limit for the embedder programs that run out of memory.
#include <sys/resource.h>

#include <cstdio>

namespace install_checks {

// The address space mapped now, plus the given room.
inline bool limit_address_space(rlim_t room)
{
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    const rlim_t mapped = static_cast<rlim_t>(pages) * 4096;
    const rlimit limit{mapped + room, mapped + room};
    return read && setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace install_checks
