#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/rtl/file_io.hpp"
#include "ormeca/rtl/io.hpp"
#include "ormeca/rtl/polynomials.hpp"
#include "ormeca/rtl/vecops.hpp"
#include "support/allocation_shortage.hpp"
#include "support/default_precision.hpp"
#include "support/language_corpus.hpp"
#include "support/value_checks.hpp"

namespace ormeca::testing {
namespace {

using real = details::numeric::real;

// print and println write to standard output: not to the test's log. The
// descriptor is put aside before the run and back after it, so that its
// allocations are not the run's.
class quiet_output {
public:
    quiet_output()
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~quiet_output()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// What an embedder sets up: the packages and two user functions in tables
// every expression sees, and the memory reserve, so that memory running out
// inside MPFR ends the line with std::bad_alloc rather than the process.
struct language {
    symbol_table<real> variables;
    symbol_table<real> functions;
    function_compositor<real> compositor{functions};
    rtl::io::file::file_io_bundle<real> files;
    rtl::vecops::vecops_bundle<real> vecops;
    rtl::io::io_bundle<real> io;
    polynomial_set<real> polynomials;
    parser<real> p;

    language()
    {
        use_memory_reserve();
        files.register_functions(variables);
        vecops.register_functions(variables);
        io.register_functions(variables);
        polynomials.register_functions(variables);
        compositor.add_auxiliary_symbol_table(variables);
        EXPECT_TRUE(compositor.add(function_compositor<real>::function("sq", "{ x * x }", {"x"}), false));
        EXPECT_TRUE(compositor.add(function_compositor<real>::function("twice", "{ 2 * n }", {"n"}), false));
        // The first cut call makes the re-arm's lists of what such calls
        // hold, small blocks and large: they stay, and are no run's.
        default_precision wide(1 << 18);
        real value;
        allocation_shortage shortage(40, allocation_shortage::lasting, shortage_reach::every_allocation);
        EXPECT_THROW(run("atan(0.5) + log(3)", value), std::bad_alloc);
        rearm_memory_reserve();
    }

    void close_files() { close_left(files.handles); }
    open_file_closer close_left;

    // Compiles and evaluates text; false when it does not compile.
    bool run(const std::string& text, real& value)
    {
        quiet_output quiet;
        expression<real> e;
        e.register_symbol_table(variables);
        e.register_symbol_table(functions);
        if (!p.compile(text, e))
            return false;
        value = e.value();
        return true;
    }
};

// Every allocation from the n-th on fails, for one allocation or for good,
// n from 0 until the line runs through: each run either gives the value the
// line gives with memory to spare or lets std::bad_alloc out; afterwards
// the next line runs and every block the run took is back.
void sweep(language& l, const std::string& text)
{
    real clean;
    ASSERT_TRUE(l.run(text, clean)) << text << ": " << (l.p.error_count() ? l.p.get_error(0).diagnostic : "");
    l.close_files();
    for (const long failures : {1L, allocation_shortage::lasting}) {
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 100000) << text << ": never ran through";
            real check;
            ASSERT_TRUE(l.run("sqrt(16) + 1", check));
            const long blocks = live_blocks_without_mpfr_caches();
            real value;
            bool compiled = false, thrown = false, met = false;
            {
                allocation_shortage shortage(n, failures, shortage_reach::every_allocation);
                try {
                    compiled = l.run(text, value);
                } catch (const std::bad_alloc&) {
                    thrown = true;
                }
                met = shortage.met();
            }
            rearm_memory_reserve();
            l.close_files();
            const bool next_runs = l.run("sqrt(16) + 1", check) && check == 5;
            // Before the messages below take blocks of their own.
            const long kept = live_blocks_without_mpfr_caches() - blocks;
            const std::string at = text + " with allocation " + std::to_string(n) +
                                   (failures == 1 ? " failing" : " on failing");
            EXPECT_TRUE(thrown || compiled) << at << ": " << (l.p.error_count() ? l.p.get_error(0).diagnostic : "");
            if (compiled && !thrown) {
                EXPECT_TRUE(same_value(value, clean)) << at << ": " << show(value) << " for " << show(clean);
            }
            ASSERT_TRUE(next_runs) << at;
            EXPECT_EQ(kept, 0) << at;
            if (!met)
                break;
        }
    }
}

struct EveryLineOutOfMemory : ::testing::TestWithParam<std::size_t> {
    static language& shared()
    {
        static language* l = new language();
        return *l;
    }
    static const std::vector<std::string>& lines()
    {
        static const std::vector<std::string> all = [] {
            parser<real> p;
            return language_corpus(p);
        }();
        return all;
    }
};

TEST_P(EveryLineOutOfMemory, GivesItsValueOrBadAllocAndKeepsNothing)
{
    sweep(shared(), lines()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Corpus, EveryLineOutOfMemory,
                         ::testing::Range<std::size_t>(0, EveryLineOutOfMemory::lines().size()));

// At 2^14 bits the folded values take blocks of MPFR's own.
TEST(EveryLineOutOfMemory, WideFoldsGiveTheirValueOrBadAllocAndKeepNothing)
{
    default_precision wide(1 << 14);
    for (const std::string& text : wide_folds())
        sweep(EveryLineOutOfMemory::shared(), text);
}

} // namespace
} // namespace ormeca::testing
