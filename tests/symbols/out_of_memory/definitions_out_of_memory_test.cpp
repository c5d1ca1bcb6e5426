#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/symbols/expression.hpp"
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
    bool vector = false;
};

real elements[3] = {real(1), real(2), real(3)};

// The table the imports read.
const table& import_source()
{
    static const table source = [] {
        table t;
        t.define_variable("s", real(4));
        t.define_vector("sv", elements, 3);
        return t;
    }();
    return source;
}

// A variable and a constant from a value, the deferred constants, the
// calculator's reset before each line, which drops the variables and
// defines the constants again, a vector, the imports, and a variable that
// a hand-built tree retains.
std::vector<definition> definitions()
{
    return {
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
        {"a vector", "v", [](table& t) { return t.define_vector("v", elements, 3); }, true},
        {"imported variables", "s",
         [](table& t) {
             t.import_variables(import_source());
             return true;
         }},
        {"imported vectors", "sv",
         [](table& t) {
             t.import_vectors(import_source());
             return true;
         },
         true},
        // The tree's share goes with the tree.
        {"a variable a hand-built tree retains", "r",
         [](table& t) {
             if (!t.variable_slot("r") && !t.define_variable("r", real(5)))
                 return false;
             expression<real> e;
             e.set_root_node(details::create_node<details::literal_node<real>>(real(1)));
             e.block()->retain_variable(t.variable_slot("r"));
             return true;
         }},
    };
}

bool defined(const table& t, const definition& d)
{
    return d.vector ? t.data()->vectors.get(d.name) != nullptr : t.variable_slot(d.name) != nullptr;
}

// Tries the definition with memory short from the n-th allocation on (and,
// when twice and the first threw, tries it again while memory is still
// out): it either takes effect or throws std::bad_alloc, and once the
// table is cleared every block it took is back.
void define_short_of_memory(const definition& d, bool twice)
{
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100000) << d.what << ": the definition never finished";
        table t;
        const long blocks = live_blocks();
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
            EXPECT_TRUE(defined(t, d)) << d.what;
            t.clear_symbol_table();
            EXPECT_EQ(live_blocks(), blocks) << d.what;
            return;
        }
        // Usable after the failure: the definition takes effect now.
        EXPECT_TRUE(d.define(t)) << d.what << " " << n;
        EXPECT_TRUE(defined(t, d)) << d.what << " " << n;
        t.clear_symbol_table();
        EXPECT_EQ(live_blocks(), blocks) << d.what << " " << n;
    }
}

// What first uses make for good (the import source, what a tree's deletion
// keeps in reserve) is made before any shortage.
void make_lasting_state()
{
    for (const definition& d : definitions()) {
        table t;
        d.define(t);
    }
}

TEST(DefinitionsOutOfMemory, MemoryThatStaysShortLeavesNoSlot)
{
    make_lasting_state();
    for (const definition& d : definitions())
        define_short_of_memory(d, false);
}

TEST(DefinitionsOutOfMemory, ADefinitionTriedAgainAfterAFailedOneLeavesNoSlot)
{
    make_lasting_state();
    for (const definition& d : definitions())
        define_short_of_memory(d, true);
}

} // namespace
} // namespace ormeca::testing
