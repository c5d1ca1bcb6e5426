#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mpfr.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "front_end/directives.hpp"
#include "front_end/expression_runner.hpp"
#include "front_end/repl_context.hpp"
#include "front_end/unit_of_work.hpp"
#include "ormeca/numeric/memory_reserve.hpp"
#include "ormeca/numeric/value_pool.hpp"
#include "support/allocation_shortage.hpp"
#include "support/default_precision.hpp"
#include "support/language_corpus.hpp"

namespace ormeca::testing {
namespace {

using calc::repl_context;

// One unit of work of the prompt: its line, and the lines a block it starts
// reads up to its "$end".
struct input {
    std::string line;
    std::string block;
};

// What the unit prints, as the prompt loop runs it: standard output is a
// file of its own meanwhile, put in place before the unit and back after it,
// so that none of that is the unit's allocation.
class captured_output {
public:
    captured_output()
    {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    // Into out, which takes no block for it while its room lasts.
    void text(std::string& out)
    {
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        out.clear();
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            out += static_cast<char>(c);
        std::fclose(file_);
    }

private:
    std::FILE* file_;
    int saved_;
};

struct shortage {
    long successes;
    long failures;
};

// The calculator as main sets it up, with sq and twice defined.
struct calculator {
    std::optional<repl_context> context;

    calculator()
    {
        mpfr_set_default_prec(1024);
        use_value_pool();
        use_memory_reserve();
        context.emplace();
        run({"$function sq(x) { x * x }", "$end\n"});
        run({"$function twice(n) { 2 * n }", "$end\n"});
        // The first cut call makes the re-arm's lists of what such calls
        // hold, small blocks and large: they stay, and are no run's.
        run({"$set_mpfr_prec 262144", ""});
        std::string out;
        const shortage from_40{40, allocation_shortage::lasting};
        run({"atan(0.5) + log(3)", ""}, out, &from_40);
        run({"$set_mpfr_prec 1024", ""});
    }

    // What the unit prints. With a shortage, its allocations fail from the
    // given one on, and met tells whether one did. What the test itself
    // needs is made before the shortage begins and read after it ends.
    std::string run(const input& in)
    {
        std::string out;
        run(in, out);
        return out;
    }
    void run(const input& in, std::string& out, const shortage* short_of = nullptr, bool* met = nullptr)
    {
        std::istringstream block(in.block);
        std::streambuf* keyboard = std::cin.rdbuf(block.rdbuf());
        captured_output captured;
        {
            std::optional<allocation_shortage> on;
            if (short_of)
                on.emplace(short_of->successes, short_of->failures, shortage_reach::every_allocation);
            calc::run_unit_of_work([&] {
                if (in.line[0] == '$') {
                    calc::process_directive(*context, in.line);
                } else {
                    std::string text = in.line;
                    calc::run_expression(*context, text);
                }
            });
            if (met)
                *met = on && on->met();
        }
        std::cin.rdbuf(keyboard);
        std::cin.clear();
        captured.text(out);
    }

    void close_files() { close_left(context->file_package.handles); }
    open_file_closer close_left;
};

calculator& shared()
{
    static calculator* c = new calculator();
    return *c;
}

const std::string out_of_memory = "\nERROR - Out of memory\n";

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A definition echoes the place its function takes among the definitions,
// which a block that replaced only some of its functions changes.
std::string without_places(std::string text)
{
    for (std::size_t at = 0; (at = text.find("Function[", at)) != std::string::npos; at += 9)
        text.erase(at + 9, text.find(']', at) - at - 9);
    return text;
}

// Every allocation from the n-th on fails, for one allocation or for good,
// n from 0 until the unit runs through: each run prints what the unit
// prints with memory to spare, or the start of that and then "ERROR - Out
// of memory"; afterwards the unit runs again as it did, the next line runs,
// and every block the run took is back. Blocks are counted after the unit
// and two lines have run with memory to spare, before and after: what a unit
// keeps for its next run (a function's frames) or a line for the next line
// (its error records) is then the same both times.
void sweep(const input& in)
{
    calculator& c = shared();
    // The second run: a definition made again is echoed where it then goes.
    c.run(in);
    const std::string clean = c.run(in);
    c.close_files();
    ASSERT_EQ(clean.find("rror"), std::string::npos) << in.line << ":\n" << clean;
    const input next{"sqrt(16) + 1", ""};
    std::string printed, after;
    printed.reserve(1 << 16);
    after.reserve(1 << 16);
    for (const long failures : {1L, allocation_shortage::lasting}) {
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 100000) << in.line << ": never ran through";
            c.run(in, after);
            c.run(next, after);
            c.run(next, after);
            const long blocks = live_blocks_without_mpfr_caches();
            bool met = false;
            const shortage from_n{n, failures};
            c.run(in, printed, &from_n, &met);
            c.close_files();
            c.run(in, after);
            c.close_files();
            const bool runs_again = without_places(after) == without_places(clean);
            c.run(next, after);
            const bool next_runs = after == "\nresult: 5\n";
            c.run(next, after);
            // Before the messages below take blocks of their own.
            const long kept = live_blocks_without_mpfr_caches() - blocks;
            const std::string at = in.line + " with allocation " + std::to_string(n) +
                                   (failures == 1 ? " failing" : " on failing");
            const bool cut = printed.size() >= out_of_memory.size() &&
                             printed.compare(printed.size() - out_of_memory.size(), out_of_memory.size(),
                                             out_of_memory) == 0 &&
                             starts_with(clean, printed.substr(0, printed.size() - out_of_memory.size()));
            EXPECT_TRUE(printed == clean || cut) << at << ":\n" << printed;
            EXPECT_TRUE(runs_again) << at;
            EXPECT_TRUE(next_runs) << at;
            EXPECT_EQ(kept, 0) << at;
            if (!met)
                break;
        }
    }
}

struct EveryLineOutOfMemory : ::testing::TestWithParam<std::size_t> {
    static const std::vector<std::string>& lines()
    {
        static const std::vector<std::string> all = [] {
            parser<details::numeric::real> p;
            return language_corpus(p);
        }();
        return all;
    }
};

TEST_P(EveryLineOutOfMemory, PrintsItsValueOrOutOfMemoryAndKeepsNothing)
{
    sweep({lines()[GetParam()], ""});
}

INSTANTIATE_TEST_SUITE_P(Corpus, EveryLineOutOfMemory,
                         ::testing::Range<std::size_t>(0, EveryLineOutOfMemory::lines().size()));

TEST(EveryDefinitionOutOfMemory, PrintsItsEchoOrOutOfMemoryAndKeepsNothing)
{
    const input definitions[] = {
        {"$function cube(x) { x * x * x }", "$end\n"},
        {"$function fact(n) { if (n < 2) 1; else n * fact(n - 1); }", "$end\n"},
        {"$function half(n) { if (n > 1) return [n / 2, 'half']; var v[2] := {n, 1}; sum(v) }", "$end\n"},
        {"$function hyp(a, b) { sqrt(sq(a) + sq(b)) }", "function hyp2(a, b) { hyp(a, b) * twice(1) }\nhyp2(3, 4)\n$end\n"},
    };
    for (const input& d : definitions)
        sweep(d);
    for (const char* call : {"cube(3) + fact(5)", "half(4)", "half(1) + hyp2(6, 8)"})
        sweep({call, ""});
}

TEST(EveryLineOutOfMemory, ABlockPrintsItsValueOrOutOfMemoryAndKeepsNothing)
{
    sweep({"$begin", "var s := 0;\nfor (var i := 0; i < 4; i += 1) { s += sq(i) };\ns\n$end\n"});
}

TEST(EveryLineOutOfMemory, WideFoldsPrintTheirValueOrOutOfMemoryAndKeepNothing)
{
    shared().run({"$set_mpfr_prec 16384", ""});
    for (const std::string& text : wide_folds())
        sweep({text, ""});
    shared().run({"$set_mpfr_prec 1024", ""});
}

} // namespace
} // namespace ormeca::testing
