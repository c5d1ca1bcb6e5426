#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "ormeca/session_stack.hpp"

namespace ormeca::testing {
namespace {

// The bounds of the calling thread's stack, as the thread library knows them.
struct stack_bounds {
    std::uintptr_t lowest = 0;
    std::size_t size = 0;
};

stack_bounds own_stack()
{
    stack_bounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void* lowest = nullptr;
    if (pthread_attr_getstack(&attributes, &lowest, &bounds.size) == 0)
        bounds.lowest = reinterpret_cast<std::uintptr_t>(lowest);
    pthread_attr_destroy(&attributes);
    return bounds;
}

TEST(SessionStack, WorkRunsOnAThreadWithTheStackAskedFor)
{
    const pthread_t caller = pthread_self();
    for (const std::size_t bytes : {std::size_t(1) << 20, std::size_t(24) << 20}) {
        bool other_thread = false;
        stack_bounds bounds;
        std::uintptr_t here = 0;
        auto work = [&] {
            other_thread = !pthread_equal(pthread_self(), caller);
            bounds = own_stack();
            here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        };
        ASSERT_TRUE(run_on_own_stack(bytes, work)) << bytes;
        EXPECT_TRUE(other_thread) << bytes;
        // The thread library keeps its own few pages at the top.
        EXPECT_GE(bounds.size, bytes - (64u << 10)) << bytes;
        EXPECT_LE(bounds.size, bytes) << bytes;
        EXPECT_GT(here, bounds.lowest) << bytes;
        EXPECT_LE(here, bounds.lowest + bounds.size) << bytes;
    }
}

TEST(SessionStack, AStackThatCannotBeHadRunsNothing)
{
    bool ran = false;
    auto work = [&ran] { ran = true; };
    EXPECT_FALSE(run_on_own_stack(std::size_t(1) << 62, work));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace ormeca::testing
