#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser/parser_test_support.hpp"
#include "support/mpfr_allocations.hpp"

namespace ormeca::testing {
namespace {

using resolver_base = parser<real>::unknown_symbol_resolver;

// Ten times its argument; with an action, runs it first (a function folded
// at compile time runs it inside the compile).
class tenfold : public ifunction<real> {
public:
    explicit tenfold(std::function<void()> action = nullptr) : ifunction<real>(1), action_(std::move(action))
    {
        side_effects = !action_;
    }
    real operator()(const real& a) override
    {
        if (action_)
            action_();
        return 10 * a;
    }

private:
    std::function<void()> action_;
};

// A table with one entry of each kind a compile takes: variables x = 2 and
// y = 5, a constant c = 3, a vector v = {1, 2, 3}, a string s = "abc" and a
// function f (ten times).
struct world {
    real data[3] = {1, 2, 3};
    std::string s_text = "abc";
    tenfold f;
    compiler cc;

    world()
    {
        cc.table.define_variable("x", real(2));
        cc.table.define_variable("y", real(5));
        cc.table.define_constant("c", real(3));
        cc.table.define_vector("v", data, 3);
        cc.table.data()->strings.add("s", new details::string_slot<real>(s_text), false);
        cc.table.register_function("f", &f);
    }
    void clear(bool whole)
    {
        if (whole)
            cc.table.clear_symbol_table();
        else
            cc.table.clear_variables();
    }
};

// What first compiles and evaluations make for good is made before the
// values are counted: each world that compiles and goes must leave none.
void make_lasting_state(const std::vector<std::string>& texts)
{
    world w;
    for (const std::string& text : texts)
        if (w.cc.compile(text))
            w.cc.expr.value();
}

// Clears the table at the n-th ask.
class clearing_check : public compilation_check_hook {
public:
    clearing_check(world& w, int n) : w_(w), n_(n) {}
    bool continue_compilation(std::string&) override
    {
        if (++asks == n_)
            w_.clear(true);
        return true;
    }
    int asks = 0;

private:
    world& w_;
    int n_;
};

// Each ask of the check clears the table in turn. The ask before the last
// operand comes after every name was taken: that compile must succeed, and
// every compile that succeeds must give the value.
TEST(ClearsDuringCompile, TheCompilationCheckClearsAfterEachKindOfEntryWasTaken)
{
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"x + 1", 3},
        {"-(-x) + 1", 3},
        {"c + 1", 4},
        {"v[1] + sum(v) + 1", 9},
        {"f(x) + 1", 21},
        {"(s == 'abc') + 1", 2},
        {"s := 'xy'; (s == 'xy') + 1", 2},
        {"x <=> y; x + 1", 6},
        {"x := x + y; x * 1", 7},
    };
    for (const auto& c : cases) {
        make_lasting_state({c.text});
        int cleared_and_compiled = 0;
        for (int n = 1;; ++n) {
            const mpfr_allocations values;
            {
                world w;
                clearing_check hook(w, n);
                w.cc.p.compilation_check = &hook;
                const bool compiled = w.cc.compile(c.text);
                if (hook.asks < n) {
                    ASSERT_TRUE(compiled) << c.text << ": " << w.cc.first_error();
                    EXPECT_EQ(w.cc.expr.value(), c.value) << c.text;
                    break;
                }
                if (compiled) {
                    ++cleared_and_compiled;
                    EXPECT_EQ(w.cc.expr.value(), c.value) << c.text << ", cleared at ask " << n;
                }
            }
            EXPECT_EQ(values.bytes_held(), 0) << c.text << ", cleared at ask " << n;
        }
        EXPECT_GT(cleared_and_compiled, 0) << c.text;
    }
}

// Clears the table, then defines u = 7; refuses every other name.
class clearing_resolver : public resolver_base {
public:
    clearing_resolver(world& w, int mode, bool whole) : resolver_base(mode), w_(w), whole_(whole) {}
    bool resolve_into_table(const std::string& name, symbol_table<real>& table, std::string&) override
    {
        if (name != "u")
            return false;
        w_.clear(whole_);
        return table.define_variable("u", real(7));
    }
    bool resolve_symbol(const std::string& name, int& kind, real& value, std::string&) override
    {
        if (name != "u")
            return false;
        w_.clear(whole_);
        kind = variable_kind;
        value = 7;
        return true;
    }

private:
    world& w_;
    bool whole_;
};

TEST(ClearsDuringCompile, AResolverInEitherModeClearsAfterEntriesWereTaken)
{
    const std::string taken = "x + c + v[1] + sum(v) + f(x) + (s == 'abc')"; // 2 + 3 + 2 + 6 + 20 + 1
    for (const int mode : {resolver_base::default_mode, resolver_base::extended_mode}) {
        for (const bool whole : {true, false}) {
            // The second text fails after the clear, on w: the entries taken are let go.
            for (const char* rest : {" + u", " + u + w"}) {
                const std::string text = taken + rest;
                make_lasting_state({taken + " + x"});
                const mpfr_allocations values;
                {
                    world w;
                    clearing_resolver resolver(w, mode, whole);
                    w.cc.p.unknown_symbol_resolution = true;
                    w.cc.p.symbol_resolver = &resolver;
                    const bool compiled = w.cc.compile(text);
                    EXPECT_EQ(compiled, std::string(rest) == " + u") << mode << whole << text;
                    if (compiled) {
                        EXPECT_EQ(w.cc.expr.value(), 41) << mode << whole;
                    }
                    EXPECT_EQ(w.cc.table.variable_node("x"), nullptr);
                    EXPECT_NE(w.cc.table.variable_node("u"), nullptr);
                }
                EXPECT_EQ(values.bytes_held(), 0) << mode << whole << text;
            }
        }
    }
}

TEST(ClearsDuringCompile, AFunctionFoldedAtCompileTimeClearsTheTable)
{
    for (const bool whole : {true, false}) {
        world w;
        int folds = 0;
        tenfold g([&] {
            ++folds;
            w.clear(whole);
        });
        g.side_effects = false;
        w.cc.table.register_function("g", &g);
        ASSERT_TRUE(w.cc.compile("x + c + v[1] + f(x) + (s == 'abc') + g(1)")) << w.cc.first_error();
        EXPECT_EQ(folds, 1);
        EXPECT_EQ(w.cc.expr.value(), 2 + 3 + 2 + 20 + 1 + 10);
    }
}

// A string a finished tree reads outlives a clear of its table, as variables
// and vectors do.
TEST(ClearsDuringCompile, AFinishedTreeKeepsItsTableStrings)
{
    world w;
    ASSERT_TRUE(w.cc.compile("s := s + 'd'; s == 'abcd'"));
    w.cc.table.clear_symbol_table();
    EXPECT_EQ(w.cc.expr.value(), 1);
    EXPECT_EQ(w.s_text, "abcd");
}

TEST(ClearsDuringCompile, WithLocalsButNoTableAResolverGivesErr233)
{
    for (const int mode : {resolver_base::default_mode, resolver_base::extended_mode}) {
        for (const char* text : {"var a := 1; a + u", "var t := 'z'; u"}) {
            parser<real> p;
            resolver_base resolver(mode);
            p.unknown_symbol_resolution = true;
            p.symbol_resolver = &resolver;
            expression<real> e;
            EXPECT_FALSE(p.compile(text, e)) << text;
            ASSERT_EQ(p.error_count(), 1u) << text;
            EXPECT_EQ(p.get_error(0).diagnostic,
                      "ERR233 - Unknown variable or function encountered. Symbol table(s) is either invalid or does "
                      "not contain symbol: 'u'")
                << mode << text;
            EXPECT_EQ(p.get_error(0).mode, em_symbol);
        }
    }
}

} // namespace
} // namespace ormeca::testing
