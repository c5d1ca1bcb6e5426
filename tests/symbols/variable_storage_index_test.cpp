#include <string>

#include <gtest/gtest.h>

#include "ormeca/symbols/symbol_table.hpp"

// A table finds the variable that holds a value from the value's address,
// through every way a variable comes in or goes: a definition, a constant,
// a deferred constant, an import, and clearing.
namespace ormeca {
namespace {

using real = details::numeric::real;
using table = symbol_table<real>;

// The name of the entry over the value of name's variable in t, as t's
// index has it; "" when the index has none.
std::string found_over(const table& t, const table& holder, const std::string& name)
{
    const details::variable_slot<real>* slot = holder.variable_slot(name);
    if (!slot)
        return "no variable " + name;
    const auto* entry = t.data()->variables.entry_over(&slot->node_identity()->const_value_ref());
    return entry ? entry->first : "";
}

TEST(VariableStorageIndex, EachVariableIsFoundByItsValueUntilItIsCleared)
{
    table t;
    ASSERT_TRUE(t.define_variable("Speed", real(3)));
    ASSERT_TRUE(t.define_constant("c", real(2)));
    ASSERT_TRUE(t.register_pi());
    for (const char* name : {"Speed", "c", "pi"})
        EXPECT_EQ(found_over(t, t, name), name);
    // A refused definition leaves the first in place.
    EXPECT_FALSE(t.define_variable("SPEED", real(1)));
    EXPECT_EQ(found_over(t, t, "speed"), "Speed");
    real elsewhere(5);
    EXPECT_EQ(t.data()->variables.entry_over(&elsewhere), nullptr);

    // A value read through an import is the source's: each table finds its
    // own entry over it.
    table other;
    other.import_variables(t);
    EXPECT_EQ(found_over(other, t, "speed"), "Speed");
    EXPECT_EQ(found_over(t, other, "speed"), "Speed");
    EXPECT_EQ(other.data()->variables.entry_over(&other.variable_node("c")->const_value_ref())->second.second,
              other.variable_slot("c"));

    // A cleared table finds nothing, and a new variable of the name anew.
    const real* old_value = &t.variable_node("Speed")->const_value_ref();
    t.clear_variables();
    EXPECT_EQ(t.data()->variables.entry_over(old_value), nullptr);
    EXPECT_EQ(found_over(other, other, "speed"), "Speed");
    ASSERT_TRUE(t.define_variable("speed", real(4)));
    EXPECT_EQ(found_over(t, t, "speed"), "speed");
    t.clear_symbol_table();
    EXPECT_EQ(t.data()->variables.by_storage.size(), 0u);
}

} // namespace
} // namespace ormeca
