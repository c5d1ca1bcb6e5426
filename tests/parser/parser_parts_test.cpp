#include <gtest/gtest.h>

#include <climits>

#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

TEST(ErrorLocation, LinesAndColumns)
{
    // Columns count from the start of the line, and a position equal to the text's length is still
    // found: 11 in the second text lies just past its last character, and less the 4 characters of
    // the first line gives column 7. A lone carriage return restarts the column and the line's
    // text but does not count as a new line. Empty text has no position at all, not even 0.
    const struct { const char* text; std::size_t position; bool found; std::size_t line, column; const char* error_line; } cases[] = {
        {"1 + 2 + x", 8, true, 0, 8, "1 + 2 + x"},
        {"1 +\n2 + 3 +", 11, true, 1, 7, "2 + 3 +"},
        {"a\nb\nc d", 4, true, 2, 0, "c d"},
        {"a\r\nb x", 5, true, 1, 2, "b x"},
        {"a\rb x\nz", 4, true, 0, 2, "b x"},
        {"\nab", 2, true, 1, 1, "ab"},
        {"abc", 4, false, 0, 0, ""},
        {"", 0, false, 0, 0, ""},
        {"abc", details::no_position, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Only the token's position is filled in; the line, column and text of the line all come
        // from the call. When the position is not found they must read 0, 0 and empty.
        parse_error_entry e;
        e.token.position = c.position;
        EXPECT_EQ(e.locate_error_line(c.text), c.found) << c.text;
        EXPECT_EQ(e.line_no, c.line) << c.text;
        EXPECT_EQ(e.column_no, c.column) << c.text;
        EXPECT_EQ(e.error_line, c.error_line) << c.text;
    }
}

TEST(ErrorText, IntegersAsText)
{
    EXPECT_EQ(details::int_to_text(0), "0");
    EXPECT_EQ(details::int_to_text(-45), "-45");
    EXPECT_EQ(details::int_to_text(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in int, so a conversion that simply negated its argument
    // first would overflow here.
    EXPECT_EQ(details::int_to_text(INT_MIN), "-2147483648");
}

TEST(UsageExport, LowerCasedSortedAndWithoutRepeats)
{
    symbol_usage_collector c;
    c.collect_variables = true;
    // "Zeta" and both "zeta" entries fall together once lower-cased, while "a" stays twice because
    // its kinds differ. "a1" comes before "a_1" because digits sort before the underscore.
    c.symbols = {{"Zeta", 1}, {"zeta", 1}, {"a_1", 1}, {"a1", 1}, {"a", 1}, {"a", 6}, {"zeta", 1}};
    symbol_usage_collector::entry_list out;
    EXPECT_EQ(c.export_symbols(out), 5u);
    const symbol_usage_collector::entry_list expected = {{"a", 1}, {"a", 6}, {"a1", 1}, {"a_1", 1}, {"zeta", 1}};
    EXPECT_EQ(out, expected);
    // Exporting appends to the list it is given and returns that list's whole size, not the number
    // added. Repeats are removed within one export only, so a second one brings 5 to 10.
    EXPECT_EQ(c.export_symbols(out), 10u);

    symbol_usage_collector off;
    off.symbols = {{"x", 1}};
    symbol_usage_collector::entry_list untouched = {{"keep", 1}};
    // With collecting switched off the result is 0 although the list already holds an entry, so 0
    // here means that nothing was exported, not that the list is empty.
    EXPECT_EQ(off.export_symbols(untouched), 0u);
    EXPECT_EQ(off.export_assignments(untouched), 0u);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(UsageExport, CollectorKeepsItsListAsMet)
{
    // Through a compile, so the list is the parser's own record.
    testing::compiler cc;
    cc.define("Zed", 1);
    cc.define("alpha", 2);
    cc.p.usage.collect_variables = true;
    cc.p.usage.collect_assignments = true;
    ASSERT_TRUE(cc.compile("Zed + alpha * Zed; alpha := Zed"));
    // Each use is noted in reading order, repeats and letter case included, and the assignment's
    // target counts as a use as well.
    const symbol_usage_collector::entry_list met = {{"Zed", 1}, {"alpha", 1}, {"Zed", 1}, {"alpha", 1}, {"Zed", 1}};
    ASSERT_EQ(cc.p.usage.symbols, met);
    const symbol_usage_collector::entry_list assigned = cc.p.usage.assignments;
    symbol_usage_collector::entry_list out;
    EXPECT_EQ(cc.p.usage.export_symbols(out), 2u);
    // The total is 3: two symbols from the call before and one assignment. "alpha" therefore
    // stands in the list twice, since the two exports are not merged.
    EXPECT_EQ(cc.p.usage.export_assignments(out), 3u);
    const symbol_usage_collector::entry_list expected = {{"alpha", 1}, {"zed", 1}, {"alpha", 1}};
    EXPECT_EQ(out, expected);
    // Sorting and lower-casing must happen on a copy, or exporting would spoil the parser's own
    // record for whoever reads it next.
    EXPECT_EQ(cc.p.usage.symbols, met);
    EXPECT_EQ(cc.p.usage.assignments, assigned);
}

TEST(UsageCollector, OnlyTheCollectedKindsAreNoted)
{
    symbol_usage_collector c;
    // Each switch counts at the moment of noting: "f" and the target "x" come before theirs is on
    // and are lost. Vector elements are left out of both lists even when collecting is on.
    c.note_symbol("f", uk_function);
    c.collect_variables = true;
    c.note_symbol("e", uk_vector_element);
    c.note_symbol("v", uk_local_vector);
    c.note_assignment_target("x", uk_variable);
    c.collect_assignments = true;
    c.note_assignment_target("e", uk_vector_element);
    c.note_assignment_target("s", uk_string);
    EXPECT_EQ(c.symbols, (symbol_usage_collector::entry_list{{"v", uk_local_vector}}));
    EXPECT_EQ(c.assignments, (symbol_usage_collector::entry_list{{"s", uk_string}}));
}

TEST(ScopeManager, VisibilityAndClashes)
{
    std::size_t depth = 1;
    // The manager follows this variable rather than a copy of its value, so changing depth below
    // is how the test enters and leaves blocks.
    details::local_scope_manager<real> scopes(depth);
    details::scope_element<real> x;
    x.name = "x";
    x.depth = 1;
    x.kind = details::sek_variable;
    x.active = true;
    x.ref_count = 1;
    x.data = new real(3);
    x.var_node = new details::variable_node<real>(*static_cast<real*>(x.data));
    ASSERT_TRUE(scopes.add_scope_element(x));

    details::scope_element<real> upper = x;
    upper.name = "X";
    // The copy would share x's value and node, so both pointers are cleared before it is offered
    // as an element of its own.
    upper.data = nullptr;
    upper.var_node = nullptr;
    // Adding ignores letter case, so "X" is refused beside "x" in the same block. The clash query
    // on the next lines does tell them apart.
    EXPECT_FALSE(scopes.add_scope_element(upper));
    EXPECT_FALSE(scopes.local_name_clashes("X"));
    EXPECT_TRUE(scopes.local_name_clashes("x"));

    // Deactivation comes before the decrement, because it works on the block that depth names at
    // the time of the call.
    scopes.deactivate_scope();
    --depth;
    EXPECT_EQ(scopes.find_scope_element("x").name, "???"); // deeper than the current block
    ++depth;
    // Back at depth 1 the inactive element is found again whatever the letter case, but only by
    // the general lookup; the active one passes it over.
    EXPECT_EQ(scopes.find_scope_element("X").name, "x");
    EXPECT_EQ(scopes.find_active_scope_element("x").name, "???");

    details::scope_element<real> released;
    scopes.release_scope_element(released); // kind 0: untouched
    EXPECT_EQ(released.kind, details::sek_released);
    // Released twice on purpose: the repeat must not free the element's value and node a second
    // time.
    scopes.release_scope_element(scopes.elements().front());
    scopes.release_scope_element(scopes.elements().front());
    EXPECT_EQ(scopes.elements().front().name, "???");
}

// An element of kind 2 that owns no storage, for the lookup tests.
details::scope_element<real> local(const std::string& name, std::size_t depth, bool active,
                                   std::size_t definition_number = 0)
{
    details::scope_element<real> e;
    e.name = name;
    e.depth = depth;
    e.kind = details::sek_variable;
    e.active = active;
    e.ref_count = 1;
    e.definition_number = definition_number;
    return e;
}

TEST(ScopeManager, LookupsTakeTheFirstByDefinitionNumberDepthIndexAndName)
{
    std::size_t depth = 3;
    details::local_scope_manager<real> scopes(depth);
    ASSERT_TRUE(scopes.add_scope_element(local("x", 2, false)));
    ASSERT_TRUE(scopes.add_scope_element(local("x", 1, false)));
    // The element at depth 1 was added last and still comes first, so lookup order does not follow
    // the order of adding. At depth 0 both lie too deep to be seen.
    EXPECT_EQ(scopes.find_scope_element("x").depth, 1u);
    depth = 1;
    EXPECT_EQ(scopes.find_scope_element("X").depth, 1u);
    depth = 0;
    EXPECT_EQ(scopes.find_scope_element("x").name, "???");

    // An uninitialised definition sorts after every initialised one.
    depth = 3;
    ASSERT_TRUE(scopes.add_scope_element(local("y", 0, false, 1)));
    ASSERT_TRUE(scopes.add_scope_element(local("Y", 3, false)));
    // The definition number outweighs depth: "Y" with number 0 at depth 3 comes before "y" with
    // number 1 at depth 0.
    EXPECT_EQ(scopes.find_scope_element("y").name, "Y");
    EXPECT_EQ(scopes.find_active_scope_element("y").name, "???");

    // A reactivated element keeps its place until the next definition sorts
    // the list again.
    ASSERT_TRUE(scopes.add_scope_element(local("z", 1, false)));
    ASSERT_TRUE(scopes.add_scope_element(local("z", 2, false)));
    const details::scope_element<real>& first = scopes.find_scope_element("z");
    ASSERT_EQ(first.depth, 1u);
    ASSERT_TRUE(scopes.reactivate_scope_element(first));
    // Taking an element up moves it to the current depth and raises its count from 1 to 2. Its
    // place in the lookup order is now out of date: it stands at 3 but still comes before the "z"
    // at 2.
    EXPECT_EQ(first.depth, 3u);
    EXPECT_EQ(first.ref_count, 2u);
    EXPECT_EQ(&scopes.find_scope_element("z"), &first);
    // Adding any name sorts again, so the "z" at depth 2 now comes first. The reference held in
    // first stays good, because sorting does not move the elements themselves.
    ASSERT_TRUE(scopes.add_scope_element(local("w", 0, true)));
    EXPECT_EQ(scopes.find_scope_element("z").depth, 2u);
    EXPECT_EQ(&scopes.find_active_scope_element("z"), &first);

    // Leaving a block deactivates what became active in it, and only that.
    scopes.deactivate_scope();
    EXPECT_FALSE(first.active);
    EXPECT_TRUE(scopes.find_scope_element("w").active);

    // One taken up in a deeper block, with no definition since to sort it,
    // is left with that block as well.
    ++depth;
    const details::scope_element<real>& old = scopes.find_scope_element("Y");
    ASSERT_FALSE(old.active);
    ASSERT_TRUE(scopes.reactivate_scope_element(old));
    EXPECT_EQ(old.depth, depth);
    EXPECT_EQ(&scopes.find_active_scope_element("y"), &old);
    scopes.deactivate_scope();
    --depth;
    EXPECT_FALSE(old.active);

    // Only what the manager holds is taken up: a copy or the null element is not.
    const details::scope_element<real> copy = old;
    // The copy agrees in every field, so what counts is the element's address, not its contents.
    EXPECT_FALSE(scopes.reactivate_scope_element(copy));
    EXPECT_FALSE(scopes.reactivate_scope_element(scopes.find_scope_element("none")));
    EXPECT_FALSE(old.active);

    // A released element is no longer found under its name.
    ASSERT_EQ(&scopes.find_scope_element("x"), &scopes.elements()[1]);
    // elements() keeps the order of adding, so index 1 is the "x" at depth 1, though lookups put
    // it first. Once it is released, the one at depth 2 takes its place.
    scopes.release_scope_element(scopes.elements()[1]);
    EXPECT_EQ(scopes.find_scope_element("x").depth, 2u);
}

// An element of kind 4 reading one value of a vector's storage.
details::scope_element<real> element_over(real& value, const std::string& name, std::size_t index,
                                          std::size_t depth)
{
    // data is left unset because the value belongs to the caller's storage; only the node is made
    // for the element.
    details::scope_element<real> e;
    e.name = name;
    e.index = index;
    e.depth = depth;
    e.kind = details::sek_vector_element;
    e.active = true;
    e.ref_count = 1;
    e.var_node = new details::variable_node<real>(value);
    return e;
}

TEST(ScopeManager, AVectorElementIsFoundByItsStorageWhateverBlockMadeIt)
{
    // Both vectors' values are declared before the manager, so they outlive the nodes that refer
    // to them.
    real first[2] = {real(3), real(5)};
    real second(7);
    std::size_t depth = 1;
    details::local_scope_manager<real> scopes(depth);
    ASSERT_TRUE(scopes.add_scope_element(element_over(first[0], "u", 0, 1)));
    scopes.deactivate_scope();

    // Taken up inside a block nested in a later one: it goes with that block.
    depth = 2;
    // The lookup goes by the address of the value, not by name. An inactive element becomes active
    // at the current depth, here 2 instead of 1, and its count stays 1, unlike with
    // reactivate_scope_element.
    const details::scope_element<real>& u0 = scopes.take_up_vector_element(&first[0]);
    ASSERT_EQ(u0.name, "u");
    EXPECT_TRUE(u0.active);
    EXPECT_EQ(u0.depth, 2u);
    EXPECT_EQ(u0.ref_count, 1u);
    // No element was made for the second value, and taking up does not make one.
    EXPECT_EQ(scopes.take_up_vector_element(&first[1]).name, "???");
    scopes.deactivate_scope();
    EXPECT_FALSE(u0.active);

    // So the element of another vector of that name has room at depth 1,
    // and stays with its own block when a nested one takes it up.
    depth = 1;
    ASSERT_TRUE(scopes.add_scope_element(element_over(second, "u", 0, 1)));
    depth = 2;
    const details::scope_element<real>& other = scopes.take_up_vector_element(&second);
    ASSERT_NE(&other, &u0);
    // An element that is still active keeps its depth when taken up. Moved to 2, it would be
    // deactivated with the nested block while its own block still runs.
    EXPECT_EQ(other.depth, 1u);
    scopes.deactivate_scope();
    EXPECT_TRUE(other.active);

    // Active or not, each variable node is found by the value it reads.
    details::scope_element<real> x;
    x.name = "x";
    x.depth = 1;
    x.kind = details::sek_variable;
    x.ref_count = 1;
    x.data = new real(1);
    x.var_node = new details::variable_node<real>(*static_cast<real*>(x.data));
    ASSERT_TRUE(scopes.add_scope_element(x));
    // u0 is inactive by now and its node is still found, since this lookup asks only which value a
    // node reads.
    EXPECT_EQ(scopes.variable_node_over(&first[0]), u0.var_node);
    EXPECT_EQ(scopes.variable_node_over(&second), other.var_node);
    EXPECT_EQ(scopes.variable_node_over(static_cast<real*>(x.data)), x.var_node);
    EXPECT_EQ(scopes.variable_node_over(&first[1]), nullptr);
    // A variable is no vector element.
    EXPECT_EQ(scopes.take_up_vector_element(static_cast<real*>(x.data)).name, "???");

    // A released element reads nothing any more.
    ASSERT_EQ(&u0, &scopes.elements()[0]);
    scopes.release_scope_element(scopes.elements()[0]);
    EXPECT_EQ(scopes.variable_node_over(&first[0]), nullptr);
    EXPECT_EQ(scopes.take_up_vector_element(&first[0]).name, "???");
}

TEST(ScopeManager, ManyNamesAreEachFoundWhileTheIndexGrows)
{
    // Names that differ in case only meet; each keeps its elements in
    // lookup order however many other names come between.
    std::size_t depth = 2;
    details::local_scope_manager<real> scopes(depth);
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(scopes.add_scope_element(local("v" + std::to_string(i), 1 + i % 2, true)));
    // Every seventh name gets an inactive upper-case twin at depth 0, which sorts before its
    // lower-case partner at depth 1 or 2.
    for (int i = 0; i < 3000; i += 7)
        ASSERT_TRUE(scopes.add_scope_element(local("V" + std::to_string(i), 0, false)));
    for (int i = 0; i < 3000; ++i) {
        // The upper-case spelling is asked for throughout: "V7" finds its own element, while "V8"
        // has none and falls back to "v8". The active lookup below must step over the twin and
        // give "v7".
        const details::scope_element<real>& e = scopes.find_scope_element("V" + std::to_string(i));
        if (i % 7 == 0)
            EXPECT_EQ(e.name, "V" + std::to_string(i)) << i;
        else
            EXPECT_EQ(e.name, "v" + std::to_string(i)) << i;
        EXPECT_EQ(scopes.find_active_scope_element("v" + std::to_string(i)).name, "v" + std::to_string(i)) << i;
    }
    EXPECT_EQ(scopes.find_scope_element("v3000").name, "???");
    // "v1" was added at depth 1 + 1 % 2 = 2, so at depth 0 it is out of sight although still
    // active.
    depth = 0;
    EXPECT_EQ(scopes.find_active_scope_element("v1").name, "???");
}

TEST(ParserSettings, DisabledOperatorQueries)
{
    parser_settings s;
    EXPECT_FALSE(s.arithmetic_operator_disabled(details::op_add));
    s.disabled_arithmetic_operators.insert("+");
    EXPECT_TRUE(s.arithmetic_operator_disabled(details::op_add));
    // Each query looks only in the set of its own group, so "+" disables neither the compound
    // assignment nor anything asked of the inequality set.
    EXPECT_FALSE(s.assignment_operator_disabled(details::op_addass));
    EXPECT_FALSE(s.inequality_operator_disabled(details::op_add));
    // The sets hold operators as they are spelled, so switching off "<>" leaves the other
    // not-equal operator working.
    s.disabled_inequality_operators.insert("<>");
    EXPECT_FALSE(s.inequality_operator_disabled(details::op_ne));
    EXPECT_TRUE(s.inequality_operator_disabled(details::op_nequal));
}

TEST(ParserTables, BuiltInsAndOperatorMaps)
{
    parser<real> p;
    for (const char* name : {"abs", "ABS", "Abs"}) {
        const auto it = p.base_operation_map.find(name);
        ASSERT_NE(it, p.base_operation_map.end()) << name;
        EXPECT_EQ(it->second, std::make_pair(static_cast<int>(details::op_abs), 1));
    }
    // The sizes are fixed here so that a built-in added to or lost from a table shows up; a
    // deliberate change must update them.
    EXPECT_EQ(p.base_operation_map.size(), 52u);
    EXPECT_EQ(p.unary_operator_map.size(), 40u);
    EXPECT_EQ(p.unary_operator_map.count(details::op_atan), 1u);
    EXPECT_EQ(p.unary_operator_map.count(details::op_logn), 0u);
    EXPECT_EQ(p.binary_operator_map.count(details::op_equal), 0u);
    // Each operator must lead back to the token it came from, which also rules out two tokens
    // sharing one operator, as the inverse map could return only one of them.
    for (const auto& entry : p.binary_operator_map)
        EXPECT_EQ(p.inverse_operator_map.at(entry.second), entry.first);
}

} // namespace
} // namespace ormeca::testing
