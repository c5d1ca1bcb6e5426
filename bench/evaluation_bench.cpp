// Evaluation speed of a hand-built tree against the same loop written
// directly on mpfr_t, at 1024 bits: s = sum of 1/(i*i) for i = 1 .. 200000.
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "ormeca/nodes/assignment_nodes.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/loop_nodes.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/numeric/binary_operators.hpp"
#include "ormeca/numeric/value_pool.hpp"

namespace {

using namespace ormeca::details;
using real = numeric::real;
using node = expression_node<real>;

constexpr unsigned long terms = 200000;

node* lit(unsigned long v) { return create_node<literal_node<real>>(real(v)); }

void tree_loop(benchmark::State& state)
{
    real s, i;
    variable_node<real> s_node(s), i_node(i);
    // for (i := 1; i <= terms; i += 1) s += 1 / (i * i)
    node* root = create_node<for_loop_node<real>>(
        create_node<assignment_node<real>>(op_assign, &i_node, lit(1)),
        create_node<binary_node<real>>(op_lte, &i_node, lit(terms)),
        create_node<assignment_op_node<real, add_op<real>>>(op_addass, &i_node, lit(1)),
        create_node<assignment_op_node<real, add_op<real>>>(
            op_addass, &s_node,
            create_node<binary_node<real>>(op_div, lit(1), create_node<binary_node<real>>(op_mul, &i_node, &i_node))));
    for (auto _ : state) {
        s = 0;
        benchmark::DoNotOptimize(root->evaluate());
    }
    state.counters["sum"] = s.toDouble();
    release_node(root);
}

// The faster of the generic forms, as in mpfr_loops.cpp: a full-precision
// one divided by the square, and i counted up by it.
void mpfr_loop(benchmark::State& state)
{
    mpfr_t s, i, t, one;
    const mpfr_prec_t p = mpfr_get_default_prec();
    mpfr_inits2(p, s, i, t, one, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(one, 1, MPFR_RNDN);
    for (auto _ : state) {
        mpfr_set_ui(s, 0, MPFR_RNDN);
        for (mpfr_set_ui(i, 1, MPFR_RNDN); mpfr_cmp_ui(i, terms) <= 0; mpfr_add(i, i, one, MPFR_RNDN)) {
            mpfr_mul(t, i, i, MPFR_RNDN);
            mpfr_div(t, one, t, MPFR_RNDN);
            mpfr_add(s, s, t, MPFR_RNDN);
        }
        benchmark::DoNotOptimize(s);
    }
    state.counters["sum"] = mpfr_get_d(s, MPFR_RNDN);
    mpfr_clears(s, i, t, one, static_cast<mpfr_ptr>(nullptr));
}

BENCHMARK(tree_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(mpfr_loop)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run, so the ratio can be printed.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    mpfr::mpreal::set_default_prec(1024);
    // As the calculator runs.
    ormeca::use_value_pool();
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* a, const char* b, const char* label) {
        const auto x = reporter.seconds.find(a), y = reporter.seconds.find(b);
        if (x != reporter.seconds.end() && y != reporter.seconds.end() && y->second > 0)
            std::printf("%s: %.3f\n", label, x->second / y->second);
    };
    ratio("tree_loop", "mpfr_loop", "tree / mpfr time ratio (goal <= 1.3)");
    ratio("compile_sum/4000", "compile_sum/1000", "compile time ratio, 4000 / 1000 terms");
    benchmark::Shutdown();
    return 0;
}
