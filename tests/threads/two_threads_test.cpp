#include "ormeca/compositor/composed_functions.hpp"
#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/symbols/symbol_table.hpp"
#include "support/mpfr_allocations.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ormeca {
namespace {

using real = details::numeric::real;
using compositor = function_compositor<real>;

// The user function each thread defines, and its value at x = 2 built from
// MPFR's own pi and e: 2 * pi is exact, so the sum rounds once.
const char* const body = "x * pi + e";

struct expected_values {
    mpfr_prec_t precision;
    real pi, e, f_of_2;
};

expected_values expected_at(mpfr_prec_t precision)
{
    expected_values v{precision, real(0, precision), real(0, precision), real(0, precision)};
    mpfr_const_pi(v.pi.mpfr_ptr(), MPFR_RNDN);
    mpfr_set_ui(v.e.mpfr_ptr(), 1, MPFR_RNDN);
    mpfr_exp(v.e.mpfr_ptr(), v.e.mpfr_srcptr(), MPFR_RNDN);
    mpfr_mul_2ui(v.f_of_2.mpfr_ptr(), v.pi.mpfr_srcptr(), 1, MPFR_RNDN);
    mpfr_add(v.f_of_2.mpfr_ptr(), v.f_of_2.mpfr_srcptr(), v.e.mpfr_srcptr(), MPFR_RNDN);
    return v;
}

// One thread's work: its own tables, compositor and parser, and precisions
// of its own in turn, more of them than the constants' cache keeps. Each
// round redefines the function (its body compiled at the round's precision)
// and compiles and evaluates pi, e and a call. Failures are kept for the
// main thread to report.
struct thread_work {
    std::vector<mpfr_prec_t> precisions;
    int rounds = 0;
    std::vector<std::string> failures;

    void run()
    {
        std::vector<expected_values> expected;
        for (const mpfr_prec_t p : precisions)
            expected.push_back(expected_at(p));
        {
            symbol_table<real> variables;
            symbol_table<real> functions;
            variables.register_pi();
            variables.register_e();
            compositor c(functions);
            c.add_auxiliary_symbol_table(variables);
            parser<real> p;
            for (int round = 0; round < rounds; ++round) {
                const expected_values& want = expected[static_cast<std::size_t>(round) % expected.size()];
                mpfr_set_default_prec(want.precision);
                if (!c.add(compositor::function("f", body, {"x"}), true)) {
                    fail(round, "f", "not defined");
                    continue;
                }
                check(round, p, variables, functions, "pi", want.pi);
                check(round, p, variables, functions, "e", want.e);
                check(round, p, variables, functions, "f(2)", want.f_of_2);
            }
        }
        // MPFR keeps caches of its own per thread.
        mpfr_free_cache();
    }

    void check(int round, parser<real>& p, symbol_table<real>& variables, symbol_table<real>& functions,
               const char* text, const real& want)
    {
        expression<real> e;
        e.register_symbol_table(variables);
        e.register_symbol_table(functions);
        if (!p.compile(text, e)) {
            fail(round, text, "not compiled");
            return;
        }
        const real got = e.value();
        if (mpfr_get_prec(got.mpfr_srcptr()) != mpfr_get_prec(want.mpfr_srcptr()) ||
            mpfr_equal_p(got.mpfr_srcptr(), want.mpfr_srcptr()) == 0)
            fail(round, text, got.toString("%.20RNg") + " at " + std::to_string(mpfr_get_prec(got.mpfr_srcptr())) +
                                  " bits");
    }

    void fail(int round, const char* text, const std::string& what)
    {
        if (failures.size() < 10)
            failures.push_back("round " + std::to_string(round) + " at " +
                               std::to_string(mpfr_get_default_prec()) + " bits: " + text + ": " + what);
    }
};

// Every thread with a large stack: a user-function call asks for room for
// the deepest body below it.
constexpr std::size_t thread_stack_bytes = std::size_t(64) << 20;

bool run_together(std::vector<thread_work>& works)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool made = pthread_attr_setstacksize(&attributes, thread_stack_bytes) == 0;
    std::vector<pthread_t> threads;
    for (thread_work& work : works) {
        pthread_t thread;
        if (!made ||
            pthread_create(&thread, &attributes, [](void* w) -> void* { static_cast<thread_work*>(w)->run(); return nullptr; },
                           &work) != 0) {
            made = false;
            break;
        }
        threads.push_back(thread);
    }
    for (const pthread_t thread : threads)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return made;
}

TEST(TwoThreads, EachCompilesAndEvaluatesPiEAndAUserFunctionAtItsOwnPrecisions)
{
    if (!mpfr_buildopt_tls_p())
        GTEST_SKIP() << "this MPFR keeps one default precision for the whole process";
    const auto run = [] {
        std::vector<thread_work> works(2);
        works[0].precisions = {2, 53, 113, 1024, 3, 200, 4096, 64};
        works[1].precisions = {1, 24, 100, 2048, 7, 333, 777, 256, 5};
        for (thread_work& work : works)
            work.rounds = 2000;
        ASSERT_TRUE(run_together(works));
        for (const thread_work& work : works)
            for (const std::string& failure : work.failures)
                ADD_FAILURE() << failure;
    };
    // What the threads made and dropped at once all went: a second run
    // keeps no value.
    run();
    const testing::mpfr_allocations values;
    run();
    EXPECT_EQ(values.bytes_held(), 0);
}

} // namespace
} // namespace ormeca
