#include <functional>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "ormeca/symbols/symbol_table.hpp"
#include "support/allocation_shortage.hpp"

namespace ormeca::testing {
namespace {

using real = details::numeric::real;
using table = symbol_table<real>;

struct definition {
    const char* what;
    const char* name;
    std::function<bool(table&)> define;
};

// A variable and a constant from a value, the deferred constants, and the
// calculator's reset before each line, which drops the variables and
// defines the constants again.
const definition definitions[] = {
    {"a variable", "x", [](table& t) { return t.define_variable("x", real(2)); }},
    {"a constant", "c", [](table& t) { return t.define_constant("c", real(3)); }},
    {"pi", "pi", [](table& t) { return t.register_pi(); }},
    {"e", "e", [](table& t) { return t.register_e(); }},
    {"the reset", "inf",
     [](table& t) {
         t.clear_variables();
         if (t.register_pi() && t.register_epsilon())
             t.register_infinity();
         return t.register_e();
     }},
};

// Tries the definition with memory short from the n-th allocation on (and,
// when twice and the first threw, tries it again while memory is still
// out): it either takes effect or throws std::bad_alloc, and once the
// table's variables are dropped every block it took is back.
void define_short_of_memory(const definition& d, bool twice)
{
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100000) << d.what << ": the definition never finished";
        table t;
        const long blocks = live_blocks();
        const std::size_t slots = details::variable_slot<real>::live_count();
        bool met = false;
        {
            allocation_shortage shortage(n);
            for (int attempt = 0; attempt < (twice ? 2 : 1); ++attempt) {
                try {
                    EXPECT_TRUE(d.define(t)) << d.what << " " << n;
                    break;
                } catch (const std::bad_alloc&) {
                }
            }
            met = shortage.met();
        }
        if (!met) {
            EXPECT_TRUE(t.variable_slot(d.name)) << d.what;
            t.clear_variables();
            EXPECT_EQ(live_blocks(), blocks) << d.what;
            return;
        }
        // Usable after the failure: the definition takes effect now.
        EXPECT_TRUE(d.define(t)) << d.what << " " << n;
        EXPECT_TRUE(t.variable_slot(d.name)) << d.what << " " << n;
        t.clear_variables();
        EXPECT_EQ(details::variable_slot<real>::live_count(), slots) << d.what << " " << n;
        EXPECT_EQ(live_blocks(), blocks) << d.what << " " << n;
    }
}

TEST(DefinitionsOutOfMemory, MemoryThatStaysShortLeavesNoSlot)
{
    for (const definition& d : definitions)
        define_short_of_memory(d, false);
}

TEST(DefinitionsOutOfMemory, ADefinitionTriedAgainAfterAFailedOneLeavesNoSlot)
{
    for (const definition& d : definitions)
        define_short_of_memory(d, true);
}

} // namespace
} // namespace ormeca::testing
