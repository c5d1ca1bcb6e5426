// The benchmark workloads written directly on mpfr_t at 1024 bits, to set
// the calculator's times against. Prints the sum as the calculator does.
#include <cstdio>
#include <cstring>

#include <mpfr.h>

namespace {

constexpr mpfr_prec_t precision = 1024;
constexpr mpfr_rnd_t rnd = MPFR_RNDN;

// s = sum of 1 / (i * i), i = 1 .. 200000
void w1(mpfr_t s)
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

struct workload {
    const char* name;
    void (*run)(mpfr_t);
};

constexpr workload workloads[] = {{"w1", w1}, {"w2", w2}, {"w5", w5}};

} // namespace

int main(int argc, char** argv)
{
    const workload* chosen = nullptr;
    for (const workload& w : workloads)
        if (argc == 2 && std::strcmp(argv[1], w.name) == 0)
            chosen = &w;
    if (!chosen) {
        std::fprintf(stderr, "usage: %s w1|w2|w5\n", argv[0]);
        return 2;
    }
    mpfr_t s;
    mpfr_init2(s, precision);
    chosen->run(s);
    mpfr_printf("\nresult: %.310RNg\n", s);
    mpfr_clear(s);
    return 0;
}
