// An embedder's program: it includes the public header alone and checks
// what it gets from the library. Prints one line per check and "all
// checks passed" at the end; the exit status is the number of failures.
#include <cstdio>
#include <string>
#include <thread>

#include <ormeca/ormeca.hpp>

#include "../embedders/checks.hpp"

using real = mpfr::mpreal;

namespace {

using install_checks::check;

// A C++ function that expressions call: x cubed.
struct cube final : ormeca::ifunction<real> {
    cube() : ormeca::ifunction<real>(1) {}
    real operator()(const real& x) override { return x * x * x; }
};

// One parser and one expression serve three compiles in a row, each replacing what e held before.
// The table, x and f are shared by all of them, so x is still 3 when cube is called.
void compiled_once_evaluated_often()
{
    ormeca::symbol_table<real> table;
    table.define_variable("x", real(0));
    // A reference into the table's own storage: assigning to x below changes what the compiled
    // tree reads, with no second compile.
    real& x = table.variable_node("x")->value_ref();
    cube f;
    table.register_function("cube", &f);
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    ormeca::parser<real> parser;
    check(parser.compile("x^2 + sin(x)", e), "x^2 + sin(x) compiles");
    x = 3;
    check(e.value() == 9 + mpfr::sin(real(3)), "x^2 + sin(x) at x = 3");
    // 3 * 3 * 3 + 1 = 28; the && keeps a failed compile from being evaluated.
    check(parser.compile("cube(x) + 1", e) && e.value() == 28, "a C++ function: cube(3) + 1");
    const bool compiled = parser.compile("x +", e);
    // rfind with position 0 tests for a prefix, and the count is tested first so that get_error(0)
    // is read only when an error exists.
    check(!compiled && parser.error_count() > 0 && parser.get_error(0).diagnostic.rfind("ERR", 0) == 0,
          "x + is refused with a numbered error: " + (parser.error_count() ? parser.get_error(0).diagnostic : ""));
}

void user_function_on_a_small_thread()
{
    real twice = 0;
    std::string error;
    auto work = [&] {
        // MPFR keeps the default precision per thread when built thread-safe, so the value set in
        // main does not reach this thread.
        mpfr::mpreal::set_default_prec(1024);
        ormeca::symbol_table<real> functions;
        ormeca::function_compositor<real> compositor(functions);
        compositor.add(ormeca::function_compositor<real>::function("twice", "{ 2 * a }", {"a"}), true);
        ormeca::expression<real> e;
        e.register_symbol_table(functions);
        ormeca::parser<real> parser;
        try {
            if (parser.compile("twice(21)", e))
                twice = e.value();
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
    };
    // 1 << 20 is 1,048,576 bytes. The work has to run before twice is compared; a failed compile
    // leaves twice at 0 and so fails the check.
    check(ormeca::run_on_own_stack(std::size_t(1) << 20, work) && twice == 42 && error.empty(),
          "twice(21) on a thread of 1 MiB " + error);
}

// Compiles and evaluates pi again and again at this thread's precision.
void pi_at(mpfr_prec_t precision, int times, int& wrong)
{
    // Set before the table is filled, so that numbers created below take this thread's precision.
    mpfr::mpreal::set_default_prec(precision);
    ormeca::symbol_table<real> table;
    table.register_pi();
    ormeca::parser<real> parser;
    const real expected = mpfr::const_pi(precision);
    for (int i = 0; i < times; ++i) {
        ormeca::expression<real> e;
        e.register_symbol_table(table);
        // Equality alone would not show the precision of the result, so that is compared as well.
        const bool good = parser.compile("pi", e) && e.value() == expected && e.value().getPrecision() == precision;
        wrong += good ? 0 : 1;
    }
    // MPFR's cache of constants such as pi can be per thread, so each thread frees its own before
    // it ends.
    mpfr_free_cache();
}

void two_threads_at_their_own_precisions()
{
    int wrong_a = 0, wrong_b = 0;
    // std::thread copies its arguments, hence std::ref. Each thread has its own counter, read only
    // after both joins, so no lock is needed.
    std::thread a(pi_at, 200, 2000, std::ref(wrong_a));
    std::thread b(pi_at, 3000, 2000, std::ref(wrong_b));
    a.join();
    b.join();
    check(wrong_a == 0 && wrong_b == 0, "pi compiled 2,000 times on each of two threads, at 200 and 3000 bits (" +
                                            std::to_string(wrong_a + wrong_b) + " wrong)");
}

} // namespace

int main()
{
    mpfr::mpreal::set_default_prec(1024);
    check(std::string(ORMECA_VERSION_STRING) == std::to_string(ORMECA_VERSION_MAJOR) + "." +
                                                    std::to_string(ORMECA_VERSION_MINOR) + "." +
                                                    std::to_string(ORMECA_VERSION_PATCH),
          std::string("version ") + ORMECA_VERSION_STRING);
    compiled_once_evaluated_often();
    user_function_on_a_small_thread();
    two_threads_at_their_own_precisions();
    return install_checks::finish();
}
