#include "front_end/console_functions.hpp"

#include <cstdio>
#include <cstdlib>

namespace ormeca::calc {

namespace {

// Toward zero; out of range gives the nearest limit and NaN gives 0. The
// narrowing to int keeps the low 32 bits.
template <typename T>
int to_int(const T& x)
{
    return static_cast<int>(mpfr_get_si(x.mpfr_srcptr(), MPFR_RNDZ));
}

} // namespace

template <typename T>
T putch<T>::operator()(const T& x)
{
    std::putchar(to_int(x));
    return T(0);
}

template <typename T>
T putint<T>::operator()(const T& x)
{
    std::printf("%d", to_int(x));
    return T(0);
}

template <typename T>
T rnd_01<T>::operator()()
{
    T r(0);
    mpfr_si_div(r.mpfr_ptr(), std::rand(), T(2147483648.0).mpfr_srcptr(), mpfr_get_default_rounding_mode());
    return r;
}

using real = details::numeric::real;

template class putch<real>;
template class putint<real>;
template class rnd_01<real>;

} // namespace ormeca::calc
