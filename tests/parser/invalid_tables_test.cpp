/*
 * Compiles small expressions against lists of symbol tables in which a handle has been reset, and
 * checks that values, diagnostics, recorded usage and resolver calls come out as if that handle
 * were not listed. A `tables` object fills a holder, arranges the list by `place` and owns the
 * expression and parser; tests build a fresh one for each case, because a compile can define
 * symbols and leave errors behind. Stub functions compute their results from their arguments, so a
 * wrong lookup shows in the value. A recording resolver supplies names that no table holds, notes
 * which table it was handed, and can reset that handle in the middle of a compile.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/nodes/node_kind.hpp"
#include "parser/parser_test_support.hpp"

// A handle without a table (reset) in an expression's list takes part in no
// lookup of any kind: the first table of the list is its first valid one.
namespace ormeca::testing {
namespace {

using resolver_base = parser<real>::unknown_symbol_resolver;
using entry_list = symbol_usage_collector::entry_list;

// Twice its argument.
class twice : public ifunction<real> {
public:
    twice() : ifunction<real>(1) {}
    real operator()(const real& a) override { return 2 * a; }
};

// The sum of its arguments.
class adder : public ivararg_function<real> {
public:
    real operator()(const std::vector<real>& arguments) override
    {
        // Starting from zero makes an empty argument list sum to 0.
        real s(0);
        for (const real& a : arguments)
            s += a;
        return s;
    }
};

// Ten times the count of its arguments; "made" as a string result.
class counter : public igeneric_function<real> {
public:
    counter(const std::string& sequence, int kind) : igeneric_function<real>(sequence, kind) {}
    real operator()(parameter_list& p) override { return 10 * static_cast<long>(p.size()); }
    real operator()(std::string& r, parameter_list& p) override { return made(r, p); }
    // The leading index is ignored here and in the string overload below, so a call gives the same
    // result whichever numeric or string overload is picked.
    real operator()(const std::size_t&, parameter_list& p) override { return 10 * static_cast<long>(p.size()); }
    real operator()(const std::size_t&, std::string& r, parameter_list& p) override { return made(r, p); }

private:
    // The text goes out through `r`, while the returned number is the plain count, not ten times
    // it.
    static real made(std::string& r, parameter_list& p)
    {
        r = "made";
        return static_cast<long>(p.size());
    }
};

// Where the reset handle stands among the valid tables.
enum class place { first, between, last };

std::string place_name(place where)
{
    return where == place::first ? "first" : where == place::between ? "between" : "last";
}

// `holder` holds one symbol of every kind; `empty` is valid and holds
// nothing; `reset` holds no table. The lists: [reset, holder],
// [empty, reset, holder] and [holder, reset].
struct tables {
    // Members are destroyed in reverse order, so the data and function objects, whose addresses
    // the constructor passes to `holder`, must stay declared above it to outlive the tables, the
    // expression and the parser.
    real w_data[3] = {4, 5, 6};
    std::string s_text = "abc";
    twice f;
    adder v;
    counter g{"T", grk_scalar};
    counter t{"T", grk_string};
    // One argument selects the numeric form and two the string form: h(1) is 10, h(1, 2) is
    // 'made'.
    counter h{"T:T|S:TT", grk_overloaded};
    symbol_table<real> holder, empty, reset;
    expression<real> expr;
    parser<real> p;

    explicit tables(place where)
    {
        // A handle starts out with a table of its own, as `empty` shows, so this one has to be
        // reset explicitly.
        reset.reset();
        holder.define_variable("x", real(3));
        holder.define_constant("k", real(5));
        holder.define_vector("w", w_data, 3);
        holder.data()->strings.add("s", new details::string_slot<real>(s_text), false);
        holder.register_function("f", &f);
        holder.data()->vararg_functions.add("v", &v, false);
        holder.register_generic_function("g", &g);
        holder.register_generic_function("t", &t);
        holder.register_generic_function("h", &h);
        const std::vector<symbol_table<real>*> lists[] = {
            {&reset, &holder}, {&empty, &reset, &holder}, {&holder, &reset}};
        // The enumerator's value is the index, so the order of `place` and the order of `lists`
        // must change together: `between` is 1 and picks the list of three.
        for (symbol_table<real>* table : lists[static_cast<int>(where)])
            expr.register_symbol_table(*table);
    }

    // The table that a lookup takes as the list's first.
    const symbol_table<real>& first_valid(place where) const { return where == place::between ? empty : holder; }

    bool compile(const std::string& text) { return p.compile(text, expr); }
    // Only the resolver's address is kept, so the resolver has to stay alive through every later
    // compile with this parser.
    void resolve_with(resolver_base& resolver)
    {
        p.unknown_symbol_resolution = true;
        p.symbol_resolver = &resolver;
    }
    // Gives an empty string when there are no errors, so get_error(0) is asked for only when an
    // entry exists.
    std::string first_error() const { return p.error_count() ? p.get_error(0).diagnostic : std::string(); }
};

const place places[] = {place::first, place::between, place::last};

struct value_case {
    const char* text;
    long value;
};

// One text per kind of lookup, each compiled with the holder's symbol.
const value_case kinds[] = {
    {"x + 1", 4},
    {"-(-x) + 1", 4},
    {"k * 2", 10},
    {"w[1]", 5},
    {"w[]", 3},
    {"w[0] + sum(w)", 19},
    {"(s == 'abc') + (s[1:2] == 'bc')", 2},
    {"f(4)", 8},
    {"v(1, 2, 3)", 6},
    {"g(1)", 10},
    {"t(1) == 'made'", 1},
    {"h(1) + (h(1, 2) == 'made')", 11},
};

TEST(InvalidTables, EveryKindOfSymbolIsFoundPastAResetTable)
{
    for (const place where : places) {
        for (const value_case& c : kinds) {
            tables ts(where);
            const bool compiled = ts.compile(c.text);
            EXPECT_TRUE(compiled) << place_name(where) << ": " << c.text << ": " << ts.first_error();
            // The value means something only after a successful compile; a failed text is reported
            // above and the loop goes on to the remaining cases.
            if (compiled) {
                EXPECT_EQ(ts.expr.value(), c.value) << place_name(where) << ": " << c.text;
            }
        }
    }
}

TEST(InvalidTables, AConstantStaysALiteral)
{
    for (const place where : places) {
        tables ts(where);
        ASSERT_TRUE(ts.compile("k")) << place_name(where);
        // Comparing values would not tell a literal 5 from a variable holding 5, so the node type
        // is checked.
        EXPECT_EQ(ts.expr.root()->node_type(), details::nk_literal) << place_name(where);
    }
}

TEST(InvalidTables, WhatNoValidTableHoldsGivesTheErrorsOfToday)
{
    // The first two texts name something no table holds; the last two redeclare names that
    // `holder` has. A lookup that stopped at the reset handle would miss x and k and let the
    // redeclarations through.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"u + 1", "ERR232 - Undefined symbol: 'u'"},
        {"and", "ERR229 - Invalid use of reserved symbol 'and'"},
        {"var x := 1", "ERR177 - Illegal redefinition of variable 'x'"},
        {"const var k := 1", "ERR188 - Illegal redefinition of variable 'k'"},
    };
    for (const place where : places) {
        for (const auto& c : cases) {
            tables ts(where);
            EXPECT_FALSE(ts.compile(c.text)) << place_name(where) << ": " << c.text;
            EXPECT_EQ(ts.first_error(), c.error) << place_name(where) << ": " << c.text;
        }
    }
}

TEST(InvalidTables, OnlyResetTablesAreAsNoTableAtAll)
{
    const std::string err233 = "ERR233 - Unknown variable or function encountered. Symbol table(s) is either "
                               "invalid or does not contain symbol: 'u'";
    for (const int mode : {resolver_base::default_mode, resolver_base::extended_mode}) {
        // The second text declares a local variable first, showing that `a` works without any
        // table and that the single error concerns `u` alone.
        for (const char* text : {"u", "var a := 1; a + u"}) {
            symbol_table<real> one, two;
            one.reset();
            two.reset();
            expression<real> e;
            e.register_symbol_table(one);
            e.register_symbol_table(two);
            parser<real> p;
            resolver_base resolver(mode);
            // Resolution is switched on, yet no listed handle has a table to define `u` in, so the
            // compile must still fail, with ERR233 and not the ERR232 given when a valid table
            // exists.
            p.unknown_symbol_resolution = true;
            p.symbol_resolver = &resolver;
            EXPECT_FALSE(p.compile(text, e)) << text;
            ASSERT_EQ(p.error_count(), 1u) << text;
            EXPECT_EQ(p.get_error(0).diagnostic, err233) << mode << ": " << text;
        }
    }
}

TEST(InvalidTables, UsageIsRecordedPastAResetTable)
{
    for (const place where : places) {
        tables ts(where);
        ts.p.usage.collect_variables = true;
        ts.p.usage.collect_functions = true;
        ASSERT_TRUE(ts.compile("x + w[0] + (s == 'a') + f(1) + v(1) + g(1) + (t(1) == 'a') + h(1)"))
            << place_name(where) << ": " << ts.first_error();
        // Entries stand in the order the names appear in the text. Plain, variadic and generic
        // functions are all recorded as uk_function.
        const entry_list expected = {{"x", uk_variable},  {"w", uk_vector},   {"s", uk_string},   {"f", uk_function},
                                     {"v", uk_function}, {"g", uk_function}, {"t", uk_function}, {"h", uk_function}};
        EXPECT_EQ(ts.p.usage.symbols, expected) << place_name(where);
    }
}

// Assignment targets are named by the first valid table; the middle list's
// first valid table holds none of them.
TEST(InvalidTables, AssignmentsAreNamedByTheFirstValidTable)
{
    for (const place where : places) {
        tables ts(where);
        ts.p.usage.collect_assignments = true;
        // With x at 3 the first target is w[1]. The trailing x makes the expression's value 1, the
        // value just assigned.
        ASSERT_TRUE(ts.compile("w[x - 2] := 3; x := 1; s := 'b'; w := 2; x"))
            << place_name(where) << ": " << ts.first_error();
        const entry_list named = {{"w", uk_vector}, {"x", uk_variable}, {"s", uk_string}, {"w", uk_vector}};
        // Repeated targets are kept, so w is listed twice, once for its element and once for the
        // whole vector. In the middle list `empty` comes first and names nothing, so no assignment
        // is recorded.
        EXPECT_EQ(ts.p.usage.assignments, where == place::between ? entry_list() : named) << place_name(where);
        // This holds for the middle list too: the assignments still run there, though none is
        // recorded.
        EXPECT_EQ(ts.expr.value(), 1);
    }
}

// Gives u and nw in the table handed to it (nw a vector), and notes the
// table; with `elsewhere` set it resets the handle it was given and
// defines them in that table instead.
class recording_resolver : public resolver_base {
public:
    explicit recording_resolver(int mode, symbol_table<real>* elsewhere = nullptr)
        : resolver_base(mode), elsewhere_(elsewhere)
    {
    }
    bool resolve_symbol(const std::string& name, int& kind, real& value, std::string&) override
    {
        // Only "kc" becomes a constant; every other name becomes a variable, and both kinds get
        // the value 2.
        kind = name == "kc" ? constant_kind : variable_kind;
        value = 2;
        return true;
    }
    bool resolve_into_table(const std::string& name, symbol_table<real>& table, std::string&) override
    {
        // Must come before the reset below, since afterwards the handle no longer refers to the
        // table whose identity is wanted.
        handed.push_back(table.identity());
        // Without `elsewhere_` the target is the handed table itself. With it, the definition must
        // go to the other table, because `table` is emptied before anything is defined.
        symbol_table<real>& target = elsewhere_ ? *elsewhere_ : table;
        if (elsewhere_)
            table.reset();
        if (name == "nw")
            return target.define_vector("nw", nw_data, 2);
        return target.define_variable(name, real(7));
    }

    // One entry for each call, so its size also tells how often the parser asked.
    std::vector<const void*> handed;
    real nw_data[2] = {8, 9};

private:
    symbol_table<real>* elsewhere_;
};

TEST(InvalidTables, TheDefaultResolverDefinesInTheFirstValidTable)
{
    for (const place where : places) {
        tables ts(where);
        recording_resolver resolver(resolver_base::default_mode);
        ts.resolve_with(resolver);
        ASSERT_TRUE(ts.compile("u + kc + x")) << place_name(where) << ": " << ts.first_error();
        // u and kc both resolve to 2 and x is 3, which makes 7.
        EXPECT_EQ(ts.expr.value(), 7) << place_name(where);
        const symbol_table<real>& first = ts.first_valid(where);
        // For the middle list this means `empty`: new symbols go into the first valid table, even
        // though x is found in a later one.
        EXPECT_NE(first.variable_node("u"), nullptr) << place_name(where);
        EXPECT_TRUE(first.is_constant("kc")) << place_name(where);
    }
}

TEST(InvalidTables, TheExtendedResolverIsHandedTheFirstValidTable)
{
    for (const place where : places) {
        tables ts(where);
        recording_resolver resolver(resolver_base::extended_mode);
        ts.resolve_with(resolver);
        ASSERT_TRUE(ts.compile("u + nw[1] + nw[] + x")) << place_name(where) << ": " << ts.first_error();
        EXPECT_EQ(ts.expr.value(), 7 + 9 + 2 + 3) << place_name(where);
        // Two entries, one for u and one for nw: the second use of nw finds the vector already
        // defined and does not ask again.
        const std::vector<const void*> handed(2, ts.first_valid(where).identity());
        EXPECT_EQ(resolver.handed, handed) << place_name(where);
    }
}

// The resolver resets the parser's handle on the first table and defines
// the name in the second; every lookup after it passes over the reset handle.
TEST(InvalidTables, AResolverResetsTheTableItIsHanded)
{
    for (const value_case& c : kinds) {
        for (const char* resolved : {"u", "nw[1] - nw[0] - nw[]"}) {
            // Only the holder and the parser of this object are used; the expression compiled here
            // is `e`, with its own list. A new object for each pair keeps u and nw undefined, so
            // the resolver is really called.
            tables ts(place::last);
            recording_resolver resolver(resolver_base::extended_mode, &ts.holder);
            ts.resolve_with(resolver);
            symbol_table<real> front;
            expression<real> e;
            e.register_symbol_table(front);
            e.register_symbol_table(ts.holder);
            // The parentheses keep the case's own operators together; otherwise the prefix would
            // be added to t(1) before the comparison with 'made'.
            const std::string text = std::string(resolved) + " + (" + c.text + ")";
            const bool compiled = ts.p.compile(text, e);
            EXPECT_TRUE(compiled) << text << ": " << ts.first_error();
            if (!compiled)
                continue;
            // The vector prefix gives 9 - 8 - 2 = -1, so with "x + 1" the two texts yield 11 and
            // 3.
            EXPECT_EQ(e.value(), (resolved[0] == 'u' ? 7 : -1) + c.value) << text;
            EXPECT_EQ(resolver.handed, std::vector<const void*>{front.identity()}) << text;
            // The resolver reset the parser's handle, not this one, so the table is still
            // reachable here.
            EXPECT_TRUE(front.valid()) << text;
            // The parser's next compile takes the expression's handles afresh.
            ts.p.unknown_symbol_resolution = false;
            // With resolution off, this compile succeeds only if the name was really defined in
            // the holder, and the count below confirms that the resolver was not called again.
            ASSERT_TRUE(ts.p.compile(text, e)) << text << ": " << ts.first_error();
            EXPECT_EQ(resolver.handed.size(), 1u) << text;
        }
    }
}

} // namespace
} // namespace ormeca::testing
