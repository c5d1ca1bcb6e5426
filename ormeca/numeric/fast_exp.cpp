#include "ormeca/numeric/fast_exp.hpp"

#include <utility>

namespace ormeca::details::numeric {

namespace {

// a = a * b, at a's precision.
void multiply_into(real& a, const real& b) { mul(a.mpfr_ptr(), a.mpfr_srcptr(), b.mpfr_srcptr(), rounding()); }

void square_in_place(real& a) { sqr(a.mpfr_ptr(), a.mpfr_srcptr(), rounding()); }

} // namespace

template <typename T, unsigned N>
T fast_exp<T, N>::apply(T x)
{
    static_assert(N >= 3 && N <= 60, "fast_exp covers the exponents 1 to 60");
    // The groupings are fixed: N = 6 squares the rounded cube, N = 10 the
    // rounded fifth power, and so on.
    if constexpr (N == 3) {
        T s = result_at(precision_of(x));
        sqr(s.mpfr_ptr(), x.mpfr_srcptr(), rounding());
        multiply_into(s, x);
        return s;
    } else if constexpr (N == 4) {
        square_in_place(x);
        square_in_place(x);
        return x;
    } else if constexpr (N == 6 || N == 8 || N == 10) {
        T t = fast_exp<T, N / 2>::apply(std::move(x));
        square_in_place(t);
        return t;
    } else if constexpr (N <= 9) {
        T p = fast_exp<T, N - 1>::apply(x);
        multiply_into(p, x);
        return p;
    } else {
        // Square and multiply from the low bit, into an accumulator at the
        // default precision. Its first product, 1 * x, is x rounded once to
        // that precision, which is what setting it to x gives.
        T r = result_at(mpfr_get_default_prec());
        bool first = true;
        for (unsigned k = N;;) {
            if (k & 1U) {
                if (first)
                    mpfr_set(r.mpfr_ptr(), x.mpfr_srcptr(), rounding());
                else
                    multiply_into(r, x);
                first = false;
            }
            k /= 2;
            if (k == 0)
                break;
            square_in_place(x);
        }
        return r;
    }
}

#define ORMECA_INSTANTIATE_FAST_EXP(N) template struct fast_exp<real, N>;
ORMECA_FAST_EXP_EXPONENTS(ORMECA_INSTANTIATE_FAST_EXP)
#undef ORMECA_INSTANTIATE_FAST_EXP

} // namespace ormeca::details::numeric
