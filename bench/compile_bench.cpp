// The cost of compiling long texts: long sums, many local definitions, long
// short-circuit chains, long joins of string literals, long implied products
// and many user functions. Each should grow about linearly with the length.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ormeca/compositor/composed_functions.hpp"
#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/parser/parser.hpp"

namespace {

using real = ormeca::details::numeric::real;

// first, then piece repeated count times, then last.
std::string repeated_text(const char* first, const char* piece, int count, const char* last)
{
    std::string text = first;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text + last;
}

// Compiles text into a fresh expression over table at every iteration; the
// expression and its tree are freed inside the measured loop too.
void compile_each_iteration(benchmark::State& state, ormeca::parser<real>& parser, const std::string& text,
                            const ormeca::symbol_table<real>& table)
{
    for (auto _ : state) {
        ormeca::expression<real> expr;
        expr.register_symbol_table(table);
        if (!parser.compile(text, expr))
            state.SkipWithError("compile failed");
        benchmark::DoNotOptimize(expr.root());
    }
}

// Growth benchmarks compare two lengths on a shared machine: each is run
// several times and judged by its fastest run, the one least disturbed.
void best_of_repetitions(benchmark::internal::Benchmark* b)
{
    b->Repetitions(5)->DisplayAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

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
    compile_each_iteration(state, parser, sum_of_terms(static_cast<int>(state.range(0))), table);
}

BENCHMARK(compile_sum)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// «var v0 := 0; var v1 := 1; ...; vN»: every definition looks its name up
// among the locals and adds one.
void compile_definitions(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    const int count = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "var v" + std::to_string(i) + " := " + std::to_string(i) + "; ";
    text += "v" + std::to_string(count - 1);
    compile_each_iteration(state, parser, text, table);
}

BENCHMARK(compile_definitions)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// «~{ var y[2] := {0, 1}; -y[0] }; ~{ var y[3] := {0, 1}; -y[0] }; ...; 1»:
// blocks of one vector name whose sizes take turns, so each name keeps many
// elements, or with one name per block as a yardstick.
std::string vector_blocks(int count, bool one_name)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string y = one_name ? "y" : "y" + std::to_string(i);
        text += "~{ var " + y + "[" + std::to_string(2 + i % 3) + "] := {0, 1}; -" + y + "[0] }; ";
    }
    return text + "1";
}

void compile_vector_blocks_one_name(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    compile_each_iteration(state, parser, vector_blocks(static_cast<int>(state.range(0)), true), table);
}

BENCHMARK(compile_vector_blocks_one_name)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

void compile_vector_blocks_distinct_names(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    compile_each_iteration(state, parser, vector_blocks(static_cast<int>(state.range(0)), false), table);
}

BENCHMARK(compile_vector_blocks_distinct_names)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// «var u[N] := [1 : 1]; -u[0]; -u[1]; ...; 1»: each element of one long
// vector is named once, negated.
void compile_vector_elements(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    const int count = static_cast<int>(state.range(0));
    std::string text = "var u[" + std::to_string(count) + "] := [1 : 1]; ";
    for (int i = 0; i < count; ++i)
        text += "-u[" + std::to_string(i) + "]; ";
    compile_each_iteration(state, parser, text + "1", table);
}

BENCHMARK(compile_vector_elements)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// «y & y & ... & 1»: each new "&" node checks its validity. The depth limit
// is raised above the chain, so the whole tree is built, installed and freed.
void compile_short_circuit_chain(benchmark::State& state)
{
    ormeca::parser<real> parser;
    const int terms = static_cast<int>(state.range(0));
    parser.settings.max_node_depth = static_cast<std::size_t>(terms) + 1;
    ormeca::symbol_table<real> table;
    table.define_variable("y", real(1));
    compile_each_iteration(state, parser, repeated_text("", "y & ", terms - 1, "1"), table);
}

BENCHMARK(compile_short_circuit_chain)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// «('a' + 'a' + ... + 'a')[]»: each join of two literals is made at compile
// time, into one literal.
void compile_literal_join(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    const int literals = static_cast<int>(state.range(0));
    compile_each_iteration(state, parser, repeated_text("('a'", " + 'a'", literals - 1, ")[]"), table);
}

BENCHMARK(compile_literal_join)->Arg(200000)->Arg(800000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// «2(2)(2)...(2)»: the parser supplies a "*" before every group but the
// first, which the token pass gives.
void compile_implied_products(benchmark::State& state)
{
    ormeca::parser<real> parser;
    ormeca::symbol_table<real> table;
    const int groups = static_cast<int>(state.range(0));
    compile_each_iteration(state, parser, repeated_text("2", "(2)", groups, ""), table);
}

BENCHMARK(compile_implied_products)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

// One-line definitions «fI(x) { x + I }» registered one after the other, as
// a script file hands them over; every body sees all the earlier functions.
void register_definitions(benchmark::State& state)
{
    using compositor = ormeca::function_compositor<real>;
    const int count = static_cast<int>(state.range(0));
    std::vector<compositor::function> definitions;
    for (int i = 0; i < count; ++i)
        definitions.emplace_back("f" + std::to_string(i), "{ x + " + std::to_string(i) + " }",
                                 std::vector<std::string>{"x"});
    for (auto _ : state) {
        ormeca::symbol_table<real> functions;
        compositor c(functions);
        for (const compositor::function& f : definitions)
            if (!c.add(f, true))
                state.SkipWithError("definition refused");
    }
}

BENCHMARK(register_definitions)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(best_of_repetitions);

} // namespace
