// The vector algorithms called from compiled expressions against the same
// steps written on mpfr_t arrays, at 1024 bits over 100,000 elements:
// copy(m, v); sort(v); sumk(v) and dot(m, m). Both sides print their sums,
// which must agree. The two sides run in turn, several times, and each
// ratio is of their best runs, so that a busy machine slows both alike.
#include <mpreal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ormeca/numeric/value_pool.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/vecops.hpp"

namespace {

using real = mpfr::mpreal;

constexpr std::size_t elements = 100000;
constexpr mpfr_prec_t precision = 1024;
constexpr int rounds = 9;
constexpr mpfr_rnd_t rnd = MPFR_RNDN;

// m[i - 1] = frac(i × 0.6180339887498949), i = 1 .. elements
void fill(mpfr_ptr (*element)(std::size_t, void*), void* data)
{
    mpfr_t g;
    mpfr_init2(g, precision);
    mpfr_set_str(g, "0.6180339887498949", 10, rnd);
    for (std::size_t i = 1; i <= elements; ++i) {
        mpfr_ptr x = element(i - 1, data);
        mpfr_mul_ui(x, g, i, rnd);
        mpfr_frac(x, x, rnd);
    }
    mpfr_clear(g);
}

std::string text(mpfr_srcptr x)
{
    char* s = nullptr;
    mpfr_asprintf(&s, "%.310RNg", x);
    std::string t(s);
    mpfr_free_str(s);
    return t;
}

template <typename F>
double seconds_of(F run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct measured {
    double seconds;
    std::string sum;
};

// The calculator's way: two registered vectors, the package, compiled text.
struct expression_side {
    expression_side() : m(elements, real(0)), v(elements, real(0))
    {
        fill([](std::size_t i, void* d) { return (*static_cast<std::vector<real>*>(d))[i].mpfr_ptr(); }, &m);
        table.define_vector("m", m.data(), elements);
        table.define_vector("v", v.data(), elements);
        package.register_functions(table);
    }

    // The compiled text, or false with the reason printed.
    bool compile(const char* text_of_expression, ormeca::expression<real>& e)
    {
        e.register_symbol_table(table);
        if (compiler.compile(text_of_expression, e))
            return true;
        std::printf("%s: does not compile: %s\n", text_of_expression,
                    compiler.error_count() ? compiler.get_error(0).diagnostic.c_str() : "");
        return false;
    }

    std::vector<real> m, v;
    ormeca::symbol_table<real> table;
    ormeca::rtl::vecops::vecops_bundle<real> package;
    ormeca::parser<real> compiler;
};

int compare_elements(const void* a, const void* b)
{
    return mpfr_cmp(static_cast<const __mpfr_struct*>(a), static_cast<const __mpfr_struct*>(b));
}

// The same steps by hand.
struct mpfr_side {
    mpfr_side() : m(new mpfr_t[elements]), v(new mpfr_t[elements])
    {
        for (std::size_t i = 0; i < elements; ++i) {
            mpfr_init2(m[i], precision);
            mpfr_init2(v[i], precision);
        }
        fill([](std::size_t i, void* d) { return static_cast<mpfr_ptr>(static_cast<mpfr_t*>(d)[i]); }, m);
    }
    ~mpfr_side()
    {
        for (std::size_t i = 0; i < elements; ++i) {
            mpfr_clear(m[i]);
            mpfr_clear(v[i]);
        }
        delete[] m;
        delete[] v;
    }

    // copy, qsort, then the compensated loop: y = x - c; t = s + y; c = (t - s) - y; s = t
    void sort_and_sum(mpfr_ptr s)
    {
        for (std::size_t i = 0; i < elements; ++i)
            mpfr_set(v[i], m[i], rnd);
        std::qsort(v, elements, sizeof(mpfr_t), compare_elements);
        mpfr_t c, y, t;
        mpfr_inits2(precision, c, y, t, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_zero(s, 1);
        mpfr_set_zero(c, 1);
        for (std::size_t i = 0; i < elements; ++i) {
            mpfr_sub(y, v[i], c, rnd);
            mpfr_add(t, s, y, rnd);
            mpfr_sub(c, t, s, rnd);
            mpfr_sub(c, c, y, rnd);
            mpfr_swap(s, t);
        }
        mpfr_clears(c, y, t, static_cast<mpfr_ptr>(nullptr));
    }

    void dot(mpfr_ptr s)
    {
        mpfr_t p;
        mpfr_init2(p, precision);
        mpfr_set_zero(s, 1);
        for (std::size_t i = 0; i < elements; ++i) {
            mpfr_mul(p, m[i], m[i], rnd);
            mpfr_add(s, s, p, rnd);
        }
        mpfr_clear(p);
    }

    mpfr_t* m;
    mpfr_t* v;
};

// Runs both sides in turn and reports their best times and their sums.
bool compare(const char* label, expression_side& calc, const char* expression_text, mpfr_side& loop,
             void (mpfr_side::*step)(mpfr_ptr))
{
    ormeca::expression<real> e;
    if (!calc.compile(expression_text, e))
        return false;
    real result;
    mpfr_t s;
    mpfr_init2(s, precision);
    measured a{0, ""}, b{0, ""};
    for (int r = 0; r < rounds; ++r) {
        const double ta = seconds_of([&] { result = e.value(); });
        const double tb = seconds_of([&] { (loop.*step)(s); });
        a.seconds = r == 0 || ta < a.seconds ? ta : a.seconds;
        b.seconds = r == 0 || tb < b.seconds ? tb : b.seconds;
    }
    a.sum = text(result.mpfr_srcptr());
    b.sum = text(s);
    mpfr_clear(s);
    std::printf("%s\n  expression %s\n  mpfr_t     %s\n", label, a.sum.c_str(), b.sum.c_str());
    if (a.sum != b.sum) {
        std::printf("%s: the sums differ\n", label);
        return false;
    }
    std::printf("%s: expression %.3f s, mpfr_t %.3f s, ratio %.2f (goal <= 1.3)\n", label, a.seconds, b.seconds,
                a.seconds / b.seconds);
    return true;
}

} // namespace

int main()
{
    mpfr_set_default_prec(precision);
    // As the calculator runs.
    ormeca::use_value_pool();
    expression_side calc;
    mpfr_side loop;
    bool ok = compare("copy, sort, sumk", calc, "copy(m, v); sort(v); sumk(v)", loop, &mpfr_side::sort_and_sum);
    ok = compare("dot", calc, "dot(m, m)", loop, &mpfr_side::dot) && ok;
    return ok ? 0 : 1;
}
