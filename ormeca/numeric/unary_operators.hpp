#pragma once

#include <utility>

#include "ormeca/numeric/error_function.hpp"
#include "ormeca/numeric/formula_terms.hpp"
#include "ormeca/numeric/operator_code.hpp"
#include "ormeca/numeric/real.hpp"

namespace ormeca::details {

namespace numeric {

// Rounding to an integer (ceil, floor, round, trunc): MPFR takes no rounding mode.
template <int (*F)(mpfr_ptr, mpfr_srcptr)>
inline real integral_part(const real& x)
{
    real r(0, precision_of(x));
    F(r.mpfr_ptr(), x.mpfr_srcptr());
    return r;
}

inline real negated(const real& x)
{
    real r(x);
    mpfr_neg(r.mpfr_ptr(), r.mpfr_srcptr(), rounding());
    return r;
}

// The same three on an operand the caller hands over: the result, which
// has the operand's precision, takes its storage.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)>
inline real at_own_precision(const formula::reusable& x)
{
    F(x.value.mpfr_ptr(), x.value.mpfr_srcptr(), rounding());
    return std::move(x.value);
}

template <int (*F)(mpfr_ptr, mpfr_srcptr)>
inline real integral_part(const formula::reusable& x)
{
    F(x.value.mpfr_ptr(), x.value.mpfr_srcptr());
    return std::move(x.value);
}

inline real negated(const formula::reusable& x)
{
    mpfr_neg(x.value.mpfr_ptr(), x.value.mpfr_srcptr(), rounding());
    return std::move(x.value);
}

// The functions behind the non-elementary unary operators.
real sinc(const real& x);
real sgn(const real& x);
real notl(const real& x);
real d2g(const real& x);
real g2d(const real& x);
real ncdf(const real& x);
// x * 180 / pi and x * pi / 180 at the larger of x's precision and 128 bits.
real rad2deg(const real& x);
real deg2rad(const real& x);

} // namespace numeric

// apply reads its operand; apply_forwarded may also take the storage of an
// operand passed as an rvalue, for a node whose branch value dies here.
#define ORMECA_UNARY_OP(name, value)                                          \
    template <typename T>                                                     \
    struct name##_op {                                                        \
        static constexpr operator_code code = op_##name;                      \
        template <typename X>                                                 \
        static T apply_forwarded(X&& x_value)                                 \
        {                                                                     \
            const auto x = numeric::formula::term(std::forward<X>(x_value));  \
            return value;                                                     \
        }                                                                     \
        static T apply(const T& x) { return apply_forwarded(x); }             \
    };
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

// The switch by operator code behind unary_node; NaN for codes that are not
// one of the 40 unary functions.
numeric::real evaluate_unary_by_code(operator_code code, const numeric::real& x);

} // namespace ormeca::details
