// An embedder that registers a reset table handle with an expression, and
// one whose resolver resets the table it is handed: every lookup passes over
// the handle without a table, as if it were not in the list.
#include <cstdio>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;
using table = ormeca::symbol_table<real>;
using resolver_base = ormeca::parser<real>::unknown_symbol_resolver;

namespace {

using install_checks::check;

struct line {
    const char* text;
    long value; // over w = {4, 5, 6} and x = 3
};

const line lines[] = {{"w", 4}, {"w[0]", 4}, {"w[]", 3}, {"x + w[2]", 9}};

std::string first_error(const ormeca::parser<real>& p)
{
    return p.error_count() ? p.get_error(0).diagnostic : std::string("no error");
}

void reset_table_first(const line& l)
{
    real data[3] = {4, 5, 6};
    table first, second;
    first.reset();
    second.define_vector("w", data, 3);
    second.define_variable("x", 3);
    ormeca::expression<real> e;
    e.register_symbol_table(first);
    e.register_symbol_table(second);
    ormeca::parser<real> p;
    const bool compiled = p.compile(l.text, e);
    check(compiled && e.value() == l.value,
          std::string("a reset first table: ") + l.text + " is " + std::to_string(l.value) + " (" +
              (compiled ? "compiled" : first_error(p)) + ")");
}

// Resets the handle it is handed and defines w in the table it was given.
class moving_resolver final : public resolver_base {
public:
    explicit moving_resolver(table& elsewhere) : resolver_base(extended_mode), elsewhere_(elsewhere) {}

    bool resolve_into_table(const std::string& name, table& handed, std::string&) override
    {
        handed.reset();
        return name == "w" && elsewhere_.define_vector("w", data_, 3);
    }

private:
    table& elsewhere_;
    real data_[3] = {4, 5, 6};
};

void reset_by_the_resolver(const line& l)
{
    table first, second;
    second.define_variable("x", 3);
    ormeca::expression<real> e;
    e.register_symbol_table(first);
    e.register_symbol_table(second);
    ormeca::parser<real> p;
    moving_resolver resolver(second);
    p.unknown_symbol_resolution = true;
    p.symbol_resolver = &resolver;
    const bool compiled = p.compile(l.text, e);
    check(compiled && e.value() == l.value,
          std::string("a resolver that resets its table: ") + l.text + " is " + std::to_string(l.value) + " (" +
              (compiled ? "compiled" : first_error(p)) + ")");
    check(first.valid(), "the embedder's own handle keeps its table");
}

// A function body sees the tables the compositor was given, a reset one
// among them.
void reset_auxiliary_table()
{
    table functions, reset, variables;
    reset.reset();
    variables.define_variable("x", 3);
    ormeca::function_compositor<real> c(functions);
    c.add_auxiliary_symbol_table(reset);
    c.add_auxiliary_symbol_table(variables);
    check(c.add(ormeca::function_compositor<real>::function("f", "a * x", {"a"}), false),
          "a body reads x past a reset auxiliary table");
    ormeca::expression<real> e;
    e.register_symbol_table(functions);
    ormeca::parser<real> p;
    check(p.compile("f(2)", e) && e.value() == 6, "f(2) is 6");
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(1024);
    for (const line& l : lines) {
        reset_table_first(l);
        reset_by_the_resolver(l);
    }
    reset_auxiliary_table();
    return install_checks::finish();
}
