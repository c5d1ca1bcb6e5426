// An embedder that runs its work on a thread of the stack it asks for:
// inline lambdas, an exception that reaches the calling thread (the work's
// own and the library's), and a compile and evaluation whose MPFR caches
// the thread gives back (the sanitized build's leak check would report
// them at exit).
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <ormeca/ormeca.hpp>

#include "checks.hpp"

using real = mpfr::mpreal;

namespace {

using install_checks::check;

constexpr std::size_t mebibyte = std::size_t(1) << 20;

void a_throwing_lambda()
{
    std::string caught;
    try {
        ormeca::run_on_own_stack(mebibyte, [] { throw std::invalid_argument("thrown on the thread"); });
    } catch (const std::invalid_argument& e) {
        caught = e.what();
    }
    check(caught == "thrown on the thread", "the work's exception is caught on the calling thread: " + caught);
}

void constants_and_functions()
{
    real value;
    const bool ran = ormeca::run_on_own_stack(mebibyte, [&value] {
        mpfr::mpreal::set_default_prec(1024);
        ormeca::symbol_table<real> table;
        table.register_pi();
        ormeca::parser<real> parser;
        ormeca::expression<real> e;
        e.register_symbol_table(table);
        if (parser.compile("pi * 2 + log(3) + exp(0.5)", e))
            value = e.value();
    });
    // The same sum from MPFR itself, each term rounded once at 1024 bits.
    const real two_pi = mpfr::const_pi(1024) * 2;
    const real expected = two_pi + mpfr::log(real(3, 1024)) + mpfr::exp(real(0.5, 1024));
    check(ran && mpfr::abs(value - expected) <= mpfr::ldexp(expected, -1020),
          "pi * 2 + log(3) + exp(0.5) on a thread of 1 MiB: " + value.toString(20));
}

void not_enough_stack_reaches_the_caller()
{
    mpfr::mpreal::set_default_prec(1024);
    ormeca::symbol_table<real> table;
    table.define_variable("x", real(2));
    ormeca::parser<real> parser;
    ormeca::expression<real> e;
    e.register_symbol_table(table);
    std::string sum = "x";
    for (int i = 1; i < 9000; ++i)
        sum += " + x";
    std::string caught;
    if (parser.compile(sum, e)) {
        try {
            ormeca::run_on_own_stack(256 << 10, [&e] { e.value(); });
        } catch (const ormeca::not_enough_stack_exception& error) {
            caught = error.what();
        }
    }
    check(caught.rfind("not enough stack", 0) == 0,
          "a tree too deep for a thread of 256 KiB: not_enough_stack_exception on the caller: " + caught);
    real value;
    const bool ran = ormeca::run_on_own_stack(ormeca::session_stack_bytes(), [&] { value = e.value(); });
    check(ran && value == 18000, "the same tree on a session's stack: " + value.toString(10));
}

int calls = 0;
void count_a_call() { ++calls; }

void a_function_and_a_function_object()
{
    struct counter {
        int calls = 0;
        void operator()() { ++calls; }
    } c;
    const bool ran = ormeca::run_on_own_stack(mebibyte, count_a_call) && ormeca::run_on_own_stack(mebibyte, c);
    check(ran && calls == 1 && c.calls == 1, "a function and a function object, called in place");
}

} // namespace

int main()
{
    a_throwing_lambda();
    constants_and_functions();
    not_enough_stack_reaches_the_caller();
    a_function_and_a_function_object();
    mpfr_free_cache();
    return install_checks::finish();
}
