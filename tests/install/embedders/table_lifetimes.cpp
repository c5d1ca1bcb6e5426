// An embedder that clears or drops symbol tables while expressions compiled
// against them live on: each tree still evaluates to its value afterwards
// and is freed cleanly (the sanitized build checks both), and a variable
// imported through two tables is one variable in all three.
#include <cstddef>
#include <cstdio>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;
using table = ormeca::symbol_table<real>;
using compositor = ormeca::function_compositor<real>;

namespace {

using install_checks::check;

// A generic function over one vector: ten times the sum of its elements
// plus their count.
struct weigh final : ormeca::igeneric_function<real> {
    weigh() : ormeca::igeneric_function<real>("V") {}
    real operator()(ormeca::parameter_list& p) override
    {
        const real* elements = static_cast<const real*>(p[0].data);
        real sum = 0;
        for (std::size_t i = 0; i < p[0].size; ++i)
            sum += elements[i];
        return 10 * sum + static_cast<long>(p[0].size);
    }
};

struct shape {
    const char* text;
    long value; // over v = {1, 2, 3} and i = 1
};

const shape shapes[] = {
    {"v[i] + sum(v)", 8},
    {"weigh(v)", 63},
    {"v[i]", 2},
    {"var z[3] := v; z[0] + 10 * z[1] + 100 * z[2]", 321},
};

// Compiled against a table that is cleared before the tree is evaluated,
// or before it is destroyed unevaluated.
void cleared_before_use(const shape& s, bool evaluate)
{
    real data[3] = {1, 2, 3};
    weigh w;
    table t;
    t.define_vector("v", data, 3);
    t.define_variable("i", 1);
    t.register_generic_function("weigh", &w);
    ormeca::parser<real> p;
    bool compiled = false;
    real value = 0;
    {
        ormeca::expression<real> e;
        e.register_symbol_table(t);
        compiled = p.compile(s.text, e);
        t.clear_symbol_table();
        if (compiled && evaluate)
            value = e.value();
    }
    if (evaluate)
        check(compiled && value == s.value, std::string("clear, then evaluate ") + s.text + ": " + value.toString());
    else
        check(compiled, std::string("clear, then destroy unevaluated ") + s.text);
}

// A user function whose body reads a vector of the compositor's auxiliary
// table, called after that table was cleared.
void body_over_an_auxiliary_vector(bool evaluate)
{
    real data[3] = {1, 2, 3};
    table variables, functions;
    variables.define_vector("v", data, 3);
    bool compiled = false;
    real value = 0;
    {
        compositor c(functions);
        c.add_auxiliary_symbol_table(variables);
        ormeca::parser<real> p;
        ormeca::expression<real> e;
        e.register_symbol_table(functions);
        compiled = c.add(compositor::function("f", "v[x] + sum(v)", {"x"}), true) && p.compile("f(2)", e);
        variables.clear_symbol_table();
        if (compiled && evaluate)
            value = e.value();
    }
    if (evaluate)
        check(compiled && value == 9, "a body over an auxiliary table's vector, clear, then f(2): " + value.toString());
    else
        check(compiled, "a body over an auxiliary table's vector, clear, then destroy unevaluated");
}

real value_through(table& t, const std::string& text)
{
    ormeca::parser<real> p;
    ormeca::expression<real> e;
    e.register_symbol_table(t);
    return p.compile(text, e) ? e.value() : real(-1);
}

void three_level_import()
{
    table a, b, c;
    a.define_variable("x", 5);
    b.import_variables(a);
    c.import_variables(b);
    const real through_c = value_through(c, "x");
    check(through_c == 5, "x imported from a through b into c reads " + through_c.toString());
    value_through(c, "x := 7");
    const real in_a = value_through(a, "x"), in_b = value_through(b, "x");
    check(in_a == 7 && in_b == 7, "x := 7 through c: a reads " + in_a.toString() + ", b reads " + in_b.toString());
    value_through(a, "x := 8");
    const real in_c = value_through(c, "x");
    check(in_c == 8 && value_through(b, "x") == 8, "x := 8 through a: c reads " + in_c.toString());
    a.clear_symbol_table();
    b.reset();
    check(value_through(c, "x := x + 1") == 9, "c keeps x when a is cleared and b dropped");
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(1024);
    for (const shape& s : shapes) {
        cleared_before_use(s, true);
        cleared_before_use(s, false);
    }
    body_over_an_auxiliary_vector(true);
    body_over_an_auxiliary_vector(false);
    three_level_import();
    mpfr_free_cache();
    return install_checks::finish();
}
