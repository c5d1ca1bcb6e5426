#pragma once

// What every embedder program of the install test reports: a line per
// check, and "all checks passed" at the end when each held.
#include <cstdio>
#include <string>

namespace install_checks {

inline int failures = 0;

inline void check(bool good, const std::string& what)
{
    std::printf("%s: %s\n", good ? "ok" : "FAILED", what.c_str());
    failures += good ? 0 : 1;
}

// The exit status: the number of failed checks.
inline int finish()
{
    if (failures == 0)
        std::printf("all checks passed\n");
    return failures;
}

} // namespace install_checks
