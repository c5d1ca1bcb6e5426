#include "ormeca/numeric/fast_exp.hpp"

#include "ormeca/numeric/real.hpp"

namespace ormeca::details::numeric {

template <typename T, unsigned N>
T fast_exp<T, N>::apply(T x)
{
    static_assert(N >= 3 && N <= 60, "fast_exp covers the exponents 1 to 60");
    // The groupings are fixed: N = 6 squares the rounded cube, N = 10 the
    // rounded fifth power, and so on.
    if constexpr (N == 3) {
        const T s = x * x;
        return s * x;
    } else if constexpr (N == 4) {
        const T s = x * x;
        return s * s;
    } else if constexpr (N == 6 || N == 8 || N == 10) {
        const T t = fast_exp<T, N / 2>::apply(x);
        return t * t;
    } else if constexpr (N <= 9) {
        return fast_exp<T, N - 1>::apply(x) * x;
    } else {
        T r(1);
        unsigned k = N;
        for (;;) {
            if (k & 1U) {
                mpfr_mul(r.mpfr_ptr(), r.mpfr_srcptr(), x.mpfr_srcptr(), rounding());
                --k;
            }
            mpfr_sqr(x.mpfr_ptr(), x.mpfr_srcptr(), rounding());
            const unsigned k_old = k;
            k /= 2;
            if (k_old <= 1)
                break;
        }
        return r;
    }
}

#define ORMECA_INSTANTIATE_FAST_EXP(N) template struct fast_exp<real, N>;
ORMECA_FAST_EXP_EXPONENTS(ORMECA_INSTANTIATE_FAST_EXP)
#undef ORMECA_INSTANTIATE_FAST_EXP

} // namespace ormeca::details::numeric
