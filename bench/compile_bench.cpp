// The cost of compiling long sums: it should grow about linearly with the
// number of terms.
#include <string>

#include <benchmark/benchmark.h>

#include "ormeca/parser/parser.hpp"

namespace {

using real = ormeca::details::numeric::real;

std::string sum_of_terms(int terms)
{
    std::string text = "x*1.5";
    for (int i = 1; i < terms; ++i)
        text += " + x*1.5";
    return text;
}

void compile_sum(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    table.define_variable("x", real(2));
    const std::string text = sum_of_terms(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ormeca::expression<real> expr;
        expr.register_symbol_table(table);
        if (!parser.compile(text, expr))
            state.SkipWithError("compile failed");
        benchmark::DoNotOptimize(expr.root());
    }
}

BENCHMARK(compile_sum)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
