#include <cstddef>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ormeca/address_sanitizer.hpp"
#if defined(ORMECA_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "ormeca/numeric/allocation_hooks.hpp"
#include "ormeca/numeric/cut_library_calls.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/parser/parser.hpp"
#include "support/default_precision.hpp"
#include "support/heap_in_use.hpp"

namespace ormeca::details::numeric {
namespace {

// An expression over x = 1/2 at the default precision, compiled once.
struct compiled {
    symbol_table<real> table;
    parser<real> p;
    expression<real> e;
    explicit compiled(const std::string& text)
    {
        table.define_variable("x", real(1) / 2);
        e.register_symbol_table(table);
        EXPECT_TRUE(p.compile(text, e)) << text;
    }
};

// A line over x at a precision, and the allocations that succeed before it
// is cut short.
struct cut_case {
    mpfr_prec_t bits;
    const char* failing;
    std::ptrdiff_t successes;
    std::string what() const
    {
        return std::string(failing) + " at " + std::to_string(bits) + " bits, cut after " +
               std::to_string(successes) + " allocations: ";
    }
};

// Sixteen rounds of a line cut short by a lasting shortage, each followed by
// a line that fits: what the cut calls held (MPFR's blocks of any size among
// them) comes back at each re-arm, so the heap in use stays where the first
// round left it.
TEST(CutCalls, WhatACutCallHeldComesBackAtEveryRearm)
{
    use_memory_reserve();
    const cut_case cases[] = {
        {1 << 16, "atan(x) + exp(x)", 12},   {1 << 16, "atan(x) + exp(x)", 60},
        {1 << 16, "atan(x) + log(x + 2)", 200}, {1 << 18, "log(x + 2)", 40},
        {1 << 22, "atan(x) + log(x + 2)", 20},
    };
    for (const cut_case& c : cases) {
        const std::string at = c.what();
        testing::default_precision precision(c.bits);
        compiled failing(c.failing), fitting("sqrt(x) < 1");
        rearm_memory_reserve();
        std::size_t after_first = 0;
        for (int round = 1; round <= 16; ++round) {
            simulate_allocation_failure_after(c.successes);
            EXPECT_THROW(failing.e.value(), std::bad_alloc) << at << "round " << round;
            rearm_memory_reserve();
            EXPECT_EQ(library_temporaries_held(), 0u) << at << "round " << round;
            EXPECT_EQ(fitting.e.value(), 1) << at << "round " << round;
            if (round == 1)
                after_first = testing::heap_in_use();
        }
        EXPECT_LE(testing::heap_in_use(), after_first + 64 * 1024) << at << "the heap grew over 15 rounds";
    }
}

// An allocator that refuses (every malloc from the n-th on, until switched
// off) brings no warning: the reserve is held and the pool's lists are in
// use when the first refusal comes, so the blocks the first cut call took
// before it are not known. Values too wide for the pool's lists, so that
// the refusal comes. From that failure on every block is watched:
// whatever the count of failures, the heap in use stays where the second
// round left it.
TEST(CutCalls, AfterTheFirstRefusalNoRearmLeavesAnything)
{
    use_value_pool();
    use_memory_reserve();
    const cut_case cases[] = {
        {1 << 16, "atan(x) + exp(x)", 30},
        {1 << 16, "atan(x) + exp(x)", 200},
        {1 << 20, "atan(x) + log(x + 2)", 20},
    };
    for (const cut_case& c : cases) {
        const std::string at = c.what();
        testing::default_precision precision(c.bits);
        compiled failing(c.failing), fitting("sqrt(x) < 1");
        const real expected = failing.e.value();
        rearm_memory_reserve();
        std::size_t after_second = 0;
        for (int round = 1; round <= 200; ++round) {
            {
#if defined(ORMECA_ADDRESS_SANITIZER)
                // What the first cut call took before the refusal stays, by
                // design: LeakSanitizer checks the rounds after it.
                std::optional<__lsan::ScopedDisabler> first_round;
                if (round == 1)
                    first_round.emplace();
#endif
                simulate_unannounced_allocation_failure_after(c.successes);
                EXPECT_THROW(failing.e.value(), std::bad_alloc) << at << "round " << round;
                rearm_memory_reserve();
            }
            ASSERT_EQ(fitting.e.value(), 1) << at << "round " << round;
            if (round == 2)
                after_second = testing::heap_in_use();
        }
        EXPECT_LE(testing::heap_in_use(), after_second + 1024) << at << "the heap grew over 198 rounds";
        EXPECT_EQ(failing.e.value(), expected) << at;
    }
}

// A shortage from every allocation on, at each n until the work runs
// through: wherever the call is cut, the re-arm puts back the exponent range
// and flags the program set before the work began, also the flags that
// operations finished in the same work raised.
template <typename Work>
void sweep_cut_points(const char* what, Work&& work)
{
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    int cuts = 0, wrong = 0;
    for (std::ptrdiff_t n = 0;; ++n) {
        const mpfr_exp_t bound = 1000 + 5 * (n % 64);
        ASSERT_EQ(mpfr_set_emin(-bound), 0);
        ASSERT_EQ(mpfr_set_emax(bound), 0);
        const mpfr_flags_t flags = n % 2 ? MPFR_FLAGS_DIVBY0 : MPFR_FLAGS_ERANGE;
        mpfr_flags_restore(flags, MPFR_FLAGS_ALL);
        simulate_allocation_failure_after(n);
        bool done = false;
        try {
            done = work();
        } catch (const std::bad_alloc&) {
            ++cuts;
        }
        rearm_memory_reserve();
        // Work that ran through keeps the flags it raised.
        if ((mpfr_get_emin() != -bound || mpfr_get_emax() != bound || (!done && mpfr_flags_save() != flags)) &&
            wrong++ == 0)
            ADD_FAILURE() << what << " cut after " << n << " allocations: range [" << mpfr_get_emin() << ", "
                          << mpfr_get_emax() << "], flags " << mpfr_flags_save() << " where the program set ["
                          << -bound << ", " << bound << "] and " << flags;
        if (done)
            break;
    }
    EXPECT_GT(cuts, 100) << what;
    EXPECT_EQ(wrong, 0) << what << ": of " << cuts << " cuts";
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear_flags();
}

TEST(CutCalls, TheRearmPutsBackTheRangeAndFlagsAnEvaluationBeganWithAtEveryCut)
{
    testing::default_precision precision(1 << 16);
    use_memory_reserve();
    compiled c("atan(x) + exp(x)");
    sweep_cut_points("atan(x) + exp(x) at 2^16 bits", [&] { return c.e.value() > 0; });
}

TEST(CutCalls, TheRearmPutsBackTheRangeAndFlagsACompileBeganWithAtEveryCut)
{
    testing::default_precision precision(1 << 16);
    use_memory_reserve();
    sweep_cut_points("a compile of atan(0.5) + log(3) at 2^16 bits", [] {
        parser<real> p;
        expression<real> e;
        return p.compile("atan(0.5) + log(3)", e);
    });
}

// Tracking is on only with every call of the list found in libmpfr and
// every call the self-check tries telling its caller's blocks from its own;
// with tracking off nothing is ever freed for a cut call, and a refused
// request still ends the work with std::bad_alloc.
TEST(CutCalls, TrackingIsOffUnlessEveryListedCallResolvesAndTheSelfCheckPasses)
{
    testing::default_precision precision(1 << 12);
    use_memory_reserve();
    ASSERT_TRUE(library_temporaries_tracked());
    const char* unknown_name[] = {"mpfr_init2", "mpfr_init", "mpfr_set_prec", "mpfr_prec_round",
                                  "mpfr_get_str", "mpfr_asprintf", "__gmpfr_vasprintf", "mpfr_vasnprintf_aux",
                                  "mpfr_no_such_call"};
    // Each leaves out a call whose block the self-check keeps.
    const char* without_text[] = {"mpfr_init2", "mpfr_set_prec", "mpfr_prec_round", "mpfr_asprintf",
                                  "__gmpfr_vasprintf", "mpfr_vasnprintf_aux"};
    const char* without_printing[] = {"mpfr_init2", "mpfr_set_prec", "mpfr_prec_round", "mpfr_get_str"};
    const char* without_resizing[] = {"mpfr_init2", "mpfr_get_str", "mpfr_asprintf", "__gmpfr_vasprintf",
                                      "mpfr_vasnprintf_aux"};
    const struct {
        const char* what;
        const char* const* calls;
        std::size_t count;
        bool tracked;
    } lists[] = {
        {"the library's own list", nullptr, 0, true},
        {"a name that does not resolve", unknown_name, std::size(unknown_name), false},
        {"no mpfr_get_str", without_text, std::size(without_text), false},
        {"no asprintf family", without_printing, std::size(without_printing), false},
        {"no mpfr_set_prec or mpfr_prec_round", without_resizing, std::size(without_resizing), false},
    };
    for (const auto& list : lists) {
        check_library_temporaries_with(list.calls, list.count);
        EXPECT_EQ(library_temporaries_tracked(), list.tracked) << list.what;
        EXPECT_EQ(library_temporaries_held(), 0u) << list.what;
        rearm_memory_reserve();
        const real third = real(1) / 3;
        simulate_allocation_failure_after(0);
        EXPECT_THROW(real(2) + third, std::bad_alloc) << list.what;
        rearm_memory_reserve();
        EXPECT_EQ(third * 3, 1) << list.what;
    }
    check_library_temporaries_with(nullptr, 0);
    EXPECT_TRUE(library_temporaries_tracked());
}

} // namespace
} // namespace ormeca::details::numeric
