// The benchmark workloads written directly on mpfr_t at 1024 bits, to set
// the calculator's times against. Prints the sum as the calculator does.
#include <cstdio>
#include <cstring>

#include <mpfr.h>

namespace {

constexpr mpfr_prec_t precision = 1024;
constexpr mpfr_rnd_t rnd = MPFR_RNDN;

// s = sum of 1 / (i * i), i = 1 .. 200000, in the faster of the two generic
// forms: a full-precision one divided by the square, and i counted up by it.
void w1(mpfr_t s)
{
    mpfr_t i, t, one;
    mpfr_inits2(precision, i, t, one, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(one, 1, rnd);
    mpfr_set_ui(s, 0, rnd);
    for (mpfr_set_ui(i, 1, rnd); mpfr_cmp_ui(i, 200000) <= 0; mpfr_add(i, i, one, rnd)) {
        mpfr_mul(t, i, i, rnd);
        mpfr_div(t, one, t, rnd);
        mpfr_add(s, s, t, rnd);
    }
    mpfr_clears(i, t, one, static_cast<mpfr_ptr>(nullptr));
}

// The same sum in the form with word routines for the constants.
void w1_word_constants(mpfr_t s)
{
    mpfr_t i, t;
    mpfr_inits2(precision, i, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(s, 0, rnd);
    for (mpfr_set_ui(i, 1, rnd); mpfr_cmp_ui(i, 200000) <= 0; mpfr_add_ui(i, i, 1, rnd)) {
        mpfr_mul(t, i, i, rnd);
        mpfr_ui_div(t, 1, t, rnd);
        mpfr_add(s, s, t, rnd);
    }
    mpfr_clears(i, t, static_cast<mpfr_ptr>(nullptr));
}

// s = sum of sin(i) * exp(-i / 20000) + sqrt(i), i = 1 .. 20000
void w2(mpfr_t s)
{
    mpfr_t i, a, b;
    mpfr_inits2(precision, i, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(s, 0, rnd);
    for (mpfr_set_ui(i, 1, rnd); mpfr_cmp_ui(i, 20000) <= 0; mpfr_add_ui(i, i, 1, rnd)) {
        mpfr_sin(a, i, rnd);
        mpfr_neg(b, i, rnd);
        mpfr_div_ui(b, b, 20000, rnd);
        mpfr_exp(b, b, rnd);
        mpfr_mul(a, a, b, rnd);
        mpfr_sqrt(b, i, rnd);
        mpfr_add(a, a, b, rnd);
        mpfr_add(s, s, a, rnd);
    }
    mpfr_clears(i, a, b, static_cast<mpfr_ptr>(nullptr));
}

// v = 1, 2, ... and w = 0.5, 0.75, ... (10000 elements each), then 100
// passes of v[k] = v[k] * 1.000001 + w[k]; the value is v[9999].
void w4(mpfr_t s)
{
    constexpr int n = 10000;
    mpfr_t* v = new mpfr_t[n];
    mpfr_t* w = new mpfr_t[n];
    mpfr_t factor, t;
    mpfr_inits2(precision, factor, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_str(factor, "1.000001", 10, rnd);
    for (int k = 0; k < n; ++k) {
        mpfr_init2(v[k], precision);
        mpfr_init2(w[k], precision);
        mpfr_set_ui(v[k], static_cast<unsigned long>(k) + 1, rnd);
        mpfr_set_d(w[k], 0.5 + 0.25 * k, rnd);
    }
    for (int pass = 0; pass < 100; ++pass) {
        for (int k = 0; k < n; ++k) {
            mpfr_mul(t, v[k], factor, rnd);
            mpfr_add(v[k], t, w[k], rnd);
        }
    }
    mpfr_set(s, v[n - 1], rnd);
    for (int k = 0; k < n; ++k) {
        mpfr_clear(v[k]);
        mpfr_clear(w[k]);
    }
    mpfr_clears(factor, t, static_cast<mpfr_ptr>(nullptr));
    delete[] v;
    delete[] w;
}

// s = sum of (i + y) / z, y = 0.5, z = 3, i = 1 .. 200000
void w5(mpfr_t s)
{
    mpfr_t i, y, z, t;
    mpfr_inits2(precision, i, y, z, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(s, 0, rnd);
    mpfr_set_d(y, 0.5, rnd);
    mpfr_set_ui(z, 3, rnd);
    for (mpfr_set_ui(i, 1, rnd); mpfr_cmp_ui(i, 200000) <= 0; mpfr_add_ui(i, i, 1, rnd)) {
        mpfr_add(t, i, y, rnd);
        mpfr_div(t, t, z, rnd);
        mpfr_add(s, s, t, rnd);
    }
    mpfr_clears(i, y, z, t, static_cast<mpfr_ptr>(nullptr));
}

// s = sum of (i * 2) + (y * 3), y = 0.5, i = 1 .. 200000
void w6(mpfr_t s)
{
    mpfr_t i, y, two, three, a, b;
    mpfr_inits2(precision, i, y, two, three, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(s, 0, rnd);
    mpfr_set_d(y, 0.5, rnd);
    mpfr_set_ui(two, 2, rnd);
    mpfr_set_ui(three, 3, rnd);
    for (mpfr_set_ui(i, 1, rnd); mpfr_cmp_ui(i, 200000) <= 0; mpfr_add_ui(i, i, 1, rnd)) {
        mpfr_mul(a, i, two, rnd);
        mpfr_mul(b, y, three, rnd);
        mpfr_add(a, a, b, rnd);
        mpfr_add(s, s, a, rnd);
    }
    mpfr_clears(i, y, two, three, a, b, static_cast<mpfr_ptr>(nullptr));
}

// fib(n) by the naive recursion. Each call makes its own 1024-bit result,
// as a function returning a value does; the caller frees it.
void fib(mpfr_t r, long n)
{
    mpfr_init2(r, precision);
    if (n < 2) {
        mpfr_set_si(r, n, rnd);
        return;
    }
    mpfr_t t;
    fib(r, n - 1);
    fib(t, n - 2);
    mpfr_add(r, r, t, rnd);
    mpfr_clear(t);
}

// s = fib(27)
void w3(mpfr_t s)
{
    mpfr_t f;
    fib(f, 27);
    mpfr_set(s, f, rnd);
    mpfr_clear(f);
}

struct workload {
    const char* name;
    void (*run)(mpfr_t);
};

constexpr workload workloads[] = {{"w1", w1}, {"w1_word_constants", w1_word_constants}, {"w2", w2}, {"w3", w3},
                                  {"w4", w4}, {"w5", w5}, {"w6", w6}};

} // namespace

int main(int argc, char** argv)
{
    const workload* chosen = nullptr;
    for (const workload& w : workloads)
        if (argc == 2 && std::strcmp(argv[1], w.name) == 0)
            chosen = &w;
    if (!chosen) {
        std::fprintf(stderr, "usage: %s w1|w1_word_constants|w2|w3|w4|w5|w6\n", argv[0]);
        return 2;
    }
    mpfr_t s;
    mpfr_init2(s, precision);
    chosen->run(s);
    mpfr_printf("\nresult: %.310RNg\n", s);
    mpfr_clear(s);
    return 0;
}
