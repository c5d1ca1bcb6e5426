#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <gmp.h>
#include <gtest/gtest.h>

#include "ormeca/parser/parser.hpp"
#include "ormeca/session_stack.hpp"
#include "ormeca/symbols/symbol_table.hpp"

namespace ormeca::testing {
namespace {

using real = details::numeric::real;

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

// Any callable: a temporary lambda, a function, a function object called
// in place (what it keeps is read once the thread has ended).
int calls_of_count = 0;
void count() { ++calls_of_count; }

struct counter {
    int calls = 0;
    void operator()() { ++calls; }
};

TEST(SessionStack, AnyCallableIsRun)
{
    bool ran = false;
    EXPECT_TRUE(run_on_own_stack(std::size_t(1) << 20, [&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    calls_of_count = 0;
    EXPECT_TRUE(run_on_own_stack(std::size_t(1) << 20, count));
    EXPECT_TRUE(run_on_own_stack(std::size_t(1) << 20, &count));
    EXPECT_EQ(calls_of_count, 2);
    counter c;
    EXPECT_TRUE(run_on_own_stack(std::size_t(1) << 20, c));
    EXPECT_TRUE(run_on_own_stack(std::size_t(1) << 20, c));
    EXPECT_EQ(c.calls, 2);
}

TEST(SessionStack, TheWorksExceptionIsThrownOnTheCallingThread)
{
    const pthread_t caller = pthread_self();
    try {
        run_on_own_stack(std::size_t(1) << 20, [] { throw std::range_error("from the work"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::range_error& e) {
        EXPECT_TRUE(pthread_equal(pthread_self(), caller));
        EXPECT_EQ(std::string(e.what()), "from the work");
    }
    // And the library's own, from an evaluation too deep for the stack.
    symbol_table<real> t;
    t.define_variable("x", real(1));
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(t);
    std::string text = "x";
    for (int i = 0; i < 8999; ++i)
        text += " + x";
    ASSERT_TRUE(p.compile(text, e));
    EXPECT_THROW(run_on_own_stack(std::size_t(256) << 10, [&e] { e.value(); }), not_enough_stack_exception);
    EXPECT_EQ(e.value(), 9000);
}

// Counts the blocks MPFR holds through GMP's memory functions while it lives.
class mpfr_blocks {
public:
    mpfr_blocks()
    {
        live = 0;
        mp_get_memory_functions(&allocate_, &reallocate_, &free_);
        mp_set_memory_functions(&on_allocate, reallocate_, &on_free);
    }
    ~mpfr_blocks() { mp_set_memory_functions(allocate_, reallocate_, free_); }
    mpfr_blocks(const mpfr_blocks&) = delete;
    mpfr_blocks& operator=(const mpfr_blocks&) = delete;

    long held() const { return live; }

private:
    static void* on_allocate(std::size_t n)
    {
        ++live;
        return allocate_(n);
    }
    static void on_free(void* p, std::size_t n)
    {
        --live;
        free_(p, n);
    }

    static inline long live = 0;
    static inline void* (*allocate_)(std::size_t) = nullptr;
    static inline void* (*reallocate_)(void*, std::size_t, std::size_t) = nullptr;
    static inline void (*free_)(void*, std::size_t) = nullptr;
};

void compile_and_evaluate()
{
    mpfr_set_default_prec(1024);
    symbol_table<real> t;
    t.register_pi();
    parser<real> p;
    expression<real> e;
    e.register_symbol_table(t);
    ASSERT_TRUE(p.compile("pi * 2 + log(3) + exp(0.5)", e));
    EXPECT_TRUE(e.value() > 9);
}

// MPFR keeps caches per thread (its constants, a pool of integers); the
// thread gives them back as it ends, whether the work returned or threw.
TEST(SessionStack, TheThreadGivesMpfrsCachesBack)
{
    // What the library makes once for the process is made here first.
    ASSERT_TRUE(run_on_own_stack(std::size_t(1) << 20, compile_and_evaluate));
    {
        const mpfr_blocks counting;
        ASSERT_TRUE(run_on_own_stack(std::size_t(1) << 20, compile_and_evaluate));
        EXPECT_EQ(counting.held(), 0);
    }
    {
        const mpfr_blocks counting;
        EXPECT_THROW(run_on_own_stack(std::size_t(1) << 20,
                                      [] {
                                          compile_and_evaluate();
                                          throw std::runtime_error("after the evaluation");
                                      }),
                     std::runtime_error);
        EXPECT_EQ(counting.held(), 0);
    }
}

} // namespace
} // namespace ormeca::testing
