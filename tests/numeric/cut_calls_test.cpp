#include <cstddef>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "ormeca/numeric/allocation_hooks.hpp"
#include "ormeca/numeric/cut_library_calls.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"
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

// Sixteen rounds of a line cut short by a lasting shortage, each followed by
// a line that fits: what the cut calls held (MPFR's blocks of any size among
// them) comes back at each re-arm, so the heap in use stays where the first
// round left it.
TEST(CutCalls, WhatACutCallHeldComesBackAtEveryRearm)
{
    use_memory_reserve();
    const struct {
        mpfr_prec_t bits;
        const char* failing;
        std::ptrdiff_t successes;
    } cases[] = {
        {1 << 16, "atan(x) + exp(x)", 12},   {1 << 16, "atan(x) + exp(x)", 60},
        {1 << 16, "atan(x) + log(x + 2)", 200}, {1 << 18, "log(x + 2)", 40},
        {1 << 22, "atan(x) + log(x + 2)", 20},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.failing) + " at " + std::to_string(c.bits) + " bits, cut after " +
                               std::to_string(c.successes) + " allocations: ";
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

// Each round sets its own exponent range and flags after the last re-arm. A
// shortage from any of the first allocations of the evaluation on, at a
// precision where none of MPFR's blocks is large, leaves them as the round
// set them.
TEST(CutCalls, TheRearmPutsBackTheRangeEachRoundSet)
{
    testing::default_precision precision(1 << 16);
    use_memory_reserve();
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    compiled c("atan(x) + exp(x)");
    for (int round = 0; round < 8; ++round) {
        const mpfr_exp_t bound = 1000 + 5 * round;
        ASSERT_EQ(mpfr_set_emin(-bound), 0);
        ASSERT_EQ(mpfr_set_emax(bound), 0);
        const mpfr_flags_t flags = round % 2 ? MPFR_FLAGS_DIVBY0 : MPFR_FLAGS_ERANGE;
        mpfr_flags_restore(flags, MPFR_FLAGS_ALL);
        simulate_allocation_failure_after(round);
        EXPECT_THROW(c.e.value(), std::bad_alloc) << "round " << round;
        rearm_memory_reserve();
        EXPECT_EQ(mpfr_get_emin(), -bound) << "round " << round;
        EXPECT_EQ(mpfr_get_emax(), bound) << "round " << round;
        EXPECT_EQ(mpfr_flags_save(), flags) << "round " << round;
    }
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear_flags();
}

} // namespace
} // namespace ormeca::details::numeric
