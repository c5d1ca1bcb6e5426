#include "ormeca/parser/parser.hpp"
#include "ormeca/session_stack.hpp"
#include "ormeca/symbols/symbol_table.hpp"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>

namespace ormeca {
namespace {

using real = details::numeric::real;

// Two callers at once, each running work on a stack of its own that
// evaluates and then throws: each gets back its own value and its own
// exception, round after round.
TEST(OwnStackThreads, EachCallerGetsItsOwnWorksException)
{
    constexpr int rounds = 200;
    std::string caught[2];
    int wrong[2] = {0, 0};
    auto caller = [&](int k) {
        for (int round = 0; round < rounds; ++round) {
            real value;
            try {
                run_on_own_stack(std::size_t(1) << 20, [&] {
                    mpfr_set_default_prec(100 + 100 * k);
                    symbol_table<real> t;
                    t.define_variable("x", real(k + 1));
                    parser<real> p;
                    expression<real> e;
                    e.register_symbol_table(t);
                    if (p.compile("x * 10", e))
                        value = e.value();
                    throw std::runtime_error("from caller " + std::to_string(k));
                });
            } catch (const std::runtime_error& e) {
                caught[k] = e.what();
            }
            wrong[k] += value == 10 * (k + 1) && caught[k] == "from caller " + std::to_string(k) ? 0 : 1;
            caught[k].clear();
        }
        mpfr_free_cache();
    };
    std::thread a(caller, 0), b(caller, 1);
    a.join();
    b.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

} // namespace
} // namespace ormeca
