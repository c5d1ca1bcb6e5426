#pragma once

#include <type_traits>
#include <utility>

#include "ormeca/numeric/real.hpp"
#include "ormeca/numeric/word_arithmetic.hpp"

// The arithmetic the formulas of binary_operators.def and
// special_functions.def are written in. Their operands are terms; + - * /
// and % (fmod) on terms each round once, at the larger of the two
// precisions, through the word-aware kernels. A step's result is an
// intermediate, whose storage the next step reuses when it already has the
// result's precision, as it does the storage of an operand the caller hands
// over; so a formula allocates only where a precision grows. A term converts
// to const real& for every other function a formula calls.
namespace ormeca::details::numeric::formula {

// An operand read in place; never written.
struct operand {
    const real& value;
    operator const real&() const { return value; }
};

// An operand the caller no longer needs: the first step that uses it may
// take its storage, so a formula names it once.
struct reusable {
    real& value;
    operator const real&() const { return value; }
};

// A step's result, owned by the formula.
struct intermediate {
    real value;
    operator real() && { return std::move(value); }
    operator const real&() const& { return value; }
};

inline operand term(const real& v) { return operand{v}; }
inline reusable term(real&& v) { return reusable{v}; }

// Whether a formula's value is true, without making a value of a truth.
inline bool holds(const truth_value& t) { return t.holds; }
inline bool holds(const real& v) { return is_true(v); }

using kernel = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

namespace detail {

// Each side as a value to read (const real&) or storage to take (real&&).
inline const real& held(const operand& t) { return t.value; }
inline real&& held(const reusable& t) { return std::move(t.value); }
inline real&& held(intermediate&& t) { return std::move(t.value); }
inline const real& held(const intermediate& t) { return t.value; }
inline real&& held(real&& v) { return std::move(v); }
inline const real& held(const real& v) { return v; }

template <kernel F>
real combine(const real& x, const real& y)
{
    return at_larger_precision<F>(x, y);
}

template <kernel F>
real combine(real&& x, const real& y)
{
    if (precision_of(x) < precision_of(y))
        return at_larger_precision<F>(x, y);
    F(x.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rounding());
    return std::move(x);
}

template <kernel F>
real combine(const real& x, real&& y)
{
    if (precision_of(y) < precision_of(x))
        return at_larger_precision<F>(x, y);
    F(y.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), rounding());
    return std::move(y);
}

template <kernel F>
real combine(real&& x, real&& y)
{
    if (precision_of(x) < precision_of(y))
        return combine<F>(static_cast<const real&>(x), std::move(y));
    return combine<F>(std::move(x), static_cast<const real&>(y));
}

template <typename X>
constexpr bool is_term =
    std::is_same_v<std::decay_t<X>, operand> || std::is_same_v<std::decay_t<X>, reusable>
    || std::is_same_v<std::decay_t<X>, intermediate>;

template <typename X, typename Y>
using if_terms = std::enable_if_t<is_term<X> || is_term<Y>, intermediate>;

} // namespace detail

// One step of a formula.
template <kernel F, typename X, typename Y>
intermediate step(X&& x, Y&& y)
{
    return intermediate{detail::combine<F>(detail::held(std::forward<X>(x)), detail::held(std::forward<Y>(y)))};
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator+(X&& x, Y&& y)
{
    return step<mpfr_add>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator-(X&& x, Y&& y)
{
    return step<mpfr_sub>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator*(X&& x, Y&& y)
{
    return step<numeric::mul>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator/(X&& x, Y&& y)
{
    return step<numeric::div>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator%(X&& x, Y&& y)
{
    return step<numeric::fmod>(std::forward<X>(x), std::forward<Y>(y));
}

} // namespace ormeca::details::numeric::formula
