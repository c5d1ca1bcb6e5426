#include <gtest/gtest.h>
#include <mpreal.h>

#include <cstdio>

#include "ormeca/session_stack.hpp"

// Every test runs as the calculator's session does: on a thread with the
// stack it gives the deepest tree its parser accepts and the user-function
// calls that may be in progress, at the precision it uses.
int main(int argc, char** argv)
{
    // A death test's child starts afresh rather than forking beside the
    // waiting main thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    const std::size_t stack_bytes = ormeca::session_stack_bytes();
    int status = 1;
    auto run = [&status] {
        mpfr::mpreal::set_default_prec(1024);
        status = RUN_ALL_TESTS();
    };
    if (!ormeca::run_on_own_stack(stack_bytes, run)) {
        std::fprintf(stderr, "no thread with a stack of %zu KiB for the tests could be made\n", stack_bytes / 1024);
        return 1;
    }
    return status;
}
