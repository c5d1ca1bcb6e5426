#include "front_end/console_functions.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "front_end/expression_runner.hpp"
#include "ormeca/numeric/truncated_integers.hpp"

namespace ormeca::calc {

namespace {

// putch's byte: toward zero; out of range gives the nearest limit and NaN
// gives 0. The narrowing to int keeps the low 32 bits.
template <typename T>
int to_int(const T& x)
{
    return static_cast<int>(details::numeric::truncated_long(x));
}

// Integer parts of up to this many digits are written out in full.
constexpr std::size_t full_integer_digits = 100000;
// 2^332193 > 10^100000, so a larger binary exponent has more digits than that.
constexpr mpfr_exp_t full_integer_exponent = 332193;

// The integer part of x toward zero, all its digits; a longer one as the
// value text of a result.
std::string integer_text(const real& x)
{
    mpfr_srcptr v = x.mpfr_srcptr();
    if (mpfr_nan_p(v))
        return "nan";
    if (mpfr_inf_p(v))
        return mpfr_signbit(v) ? "-inf" : "inf";
    real t(0, mpfr_get_prec(v));
    mpfr_trunc(t.mpfr_ptr(), v);
    // -0.5 truncates to -0, which is written as 0.
    if (mpfr_zero_p(t.mpfr_srcptr()))
        return "0";
    if (mpfr_get_exp(t.mpfr_srcptr()) <= full_integer_exponent) {
        // The digits the exponent allows, with a sign.
        const auto bound = static_cast<std::size_t>(static_cast<double>(mpfr_get_exp(t.mpfr_srcptr())) * 0.30103) + 3;
        const std::string digits = details::numeric::printed_text(bound, "%.0Rf", t.mpfr_srcptr());
        if (!digits.empty() && digits.size() - (digits[0] == '-' ? 1 : 0) <= full_integer_digits)
            return digits;
    }
    return value_text(t);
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
    const std::string text = integer_text(x);
    std::fwrite(text.data(), 1, text.size(), stdout);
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
