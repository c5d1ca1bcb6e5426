// An embedder whose code, run inside a compile, clears the symbol table
// being compiled against after the compile took variables, a constant, a
// vector and a function from it: an unknown-symbol resolver in either mode,
// the compilation check and a C++ function folded at compile time. What the
// compile took stays valid: the tree compiles and evaluates to its value, or
// the compile fails cleanly, and everything is freed (the sanitized build
// checks both). And a resolver with no table to resolve into gives ERR233.
#include <cstddef>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;
using table = ormeca::symbol_table<real>;
using resolver_base = ormeca::parser<real>::unknown_symbol_resolver;

namespace {

using install_checks::check;

// Empties the table the way the embedder chose.
void empty(table& t, bool whole)
{
    if (whole)
        t.clear_symbol_table();
    else
        t.clear_variables();
}

// Ten times its argument; when folded, first empties the table.
struct tenfold final : ormeca::ifunction<real> {
    explicit tenfold(table* cleared = nullptr, bool whole = false) : ormeca::ifunction<real>(1), t(cleared), all(whole)
    {
    }
    real operator()(const real& a) override
    {
        if (t) {
            empty(*t, all);
            ++folds;
        }
        return 10 * a;
    }
    table* t;
    bool all;
    int folds = 0;
};

// x = 2, c = 3 (a constant), v = {1, 2, 3} and f (ten times).
struct world {
    real data[3] = {1, 2, 3};
    tenfold f;
    table t;

    world()
    {
        t.define_variable("x", 2);
        t.define_constant("c", 3);
        t.define_vector("v", data, 3);
        t.register_function("f", &f);
    }
};

// «x + c + v[1] + sum(v) + f(x)» over the world is 2 + 3 + 2 + 6 + 20.
const char* const taken = "x + c + v[1] + sum(v) + f(x)";
const long taken_value = 33;

std::string diagnostics(const ormeca::parser<real>& p)
{
    std::string all;
    for (std::size_t i = 0; i < p.error_count(); ++i)
        all += (i ? " | " : "") + p.get_error(i).diagnostic;
    return all;
}

// Empties the table, then defines u = 7 in it; refuses every other name.
class clearing_extended final : public resolver_base {
public:
    explicit clearing_extended(bool whole) : resolver_base(extended_mode), all_(whole) {}
    bool resolve_into_table(const std::string& name, table& t, std::string&) override
    {
        if (name != "u")
            return false;
        empty(t, all_);
        return t.define_variable("u", 7);
    }

private:
    bool all_;
};

// The same in the default mode, through the embedder's own handle.
class clearing_default final : public resolver_base {
public:
    clearing_default(table& t, bool whole) : t_(t), all_(whole) {}
    bool resolve_symbol(const std::string& name, int& kind, real& value, std::string&) override
    {
        if (name != "u")
            return false;
        empty(t_, all_);
        kind = variable_kind;
        value = 7;
        return true;
    }

private:
    table& t_;
    bool all_;
};

void through_a_resolver(bool extended, bool whole)
{
    const std::string how = std::string(extended ? "an extended" : "a default") + " resolver that " +
                            (whole ? "clears the table" : "clears the variables");
    for (const bool failing : {false, true}) {
        world w;
        clearing_extended ext(whole);
        clearing_default def(w.t, whole);
        ormeca::parser<real> p;
        p.unknown_symbol_resolution = true;
        p.symbol_resolver = extended ? static_cast<resolver_base*>(&ext) : &def;
        ormeca::expression<real> e;
        e.register_symbol_table(w.t);
        // The second text fails after the clear: on w in the extended mode,
        // on a bracket after u in the default one.
        const std::string text = std::string(taken) + (failing ? (extended ? " + u + w" : " + u[1]") : " + u");
        p.settings.commutative_check_enabled = !failing;
        const bool compiled = p.compile(text, e);
        if (failing) {
            check(!compiled && p.error_count() > 0, how + ": " + text + " fails (" + diagnostics(p) + ")");
            continue;
        }
        const real value = compiled ? e.value() : real(-1);
        check(compiled && value == taken_value + 7, how + ": " + text + " is " + value.toString());
        check(!w.t.variable_node("x") && w.t.variable_node("u"), how + ": only u is left in the table");
    }
}

// Empties the table at the n-th time it is asked.
class clearing_check final : public ormeca::compilation_check_hook {
public:
    clearing_check(table& t, int n) : t_(t), n_(n) {}
    bool continue_compilation(std::string&) override
    {
        if (++asks == n_)
            empty(t_, true);
        return true;
    }
    int asks = 0;

private:
    table& t_;
    int n_;
};

// The check clears the table at each of its asks in turn: before the
// names are met the compile fails on them, after it (the ask before the
// last operand, 1) the tree keeps them.
void through_the_compilation_check()
{
    const std::string text = std::string(taken) + " + 1";
    int cleared_and_compiled = 0;
    for (int n = 1;; ++n) {
        world w;
        clearing_check hook(w.t, n);
        ormeca::parser<real> p;
        p.compilation_check = &hook;
        ormeca::expression<real> e;
        e.register_symbol_table(w.t);
        const bool compiled = p.compile(text, e);
        if (hook.asks < n) {
            check(compiled && e.value() == taken_value + 1, "uncleared, " + text + " compiles");
            break;
        }
        if (compiled) {
            ++cleared_and_compiled;
            const real value = e.value();
            if (value != taken_value + 1)
                check(false, "cleared at ask " + std::to_string(n) + ": " + value.toString());
        }
    }
    check(cleared_and_compiled > 0, "cleared by the check after the names were taken, " + text + " compiles " +
                                        std::to_string(cleared_and_compiled) + " time(s), each to its value");
}

void through_a_folded_function(bool whole)
{
    world w;
    tenfold g(&w.t, whole);
    g.side_effects = false;
    w.t.register_function("g", &g);
    ormeca::parser<real> p;
    ormeca::expression<real> e;
    e.register_symbol_table(w.t);
    const std::string text = std::string(taken) + " + g(1)";
    const bool compiled = p.compile(text, e);
    const int folds = g.folds;
    const real value = compiled ? e.value() : real(-1);
    check(compiled && folds == 1 && value == taken_value + 10,
          std::string("a folded function that ") + (whole ? "clears the table" : "clears the variables") + ": " +
              text + " is " + value.toString() + ", folded " + std::to_string(folds) + " time(s)");
}

// A resolver in either mode, locals and no symbol table.
void without_a_table(bool extended)
{
    clearing_extended ext(true);
    resolver_base def;
    ormeca::parser<real> p;
    p.unknown_symbol_resolution = true;
    p.symbol_resolver = extended ? static_cast<resolver_base*>(&ext) : &def;
    ormeca::expression<real> e;
    const bool compiled = p.compile("var a := 1; a + u", e);
    check(!compiled && p.error_count() == 1 &&
              p.get_error(0).diagnostic == "ERR233 - Unknown variable or function encountered. Symbol table(s) is "
                                           "either invalid or does not contain symbol: 'u'",
          std::string("no table, ") + (extended ? "an extended" : "a default") + " resolver: " + diagnostics(p));
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(1024);
    for (const bool extended : {true, false})
        for (const bool whole : {true, false})
            through_a_resolver(extended, whole);
    through_the_compilation_check();
    through_a_folded_function(true);
    through_a_folded_function(false);
    without_a_table(true);
    without_a_table(false);
    mpfr_free_cache();
    return install_checks::finish();
}
