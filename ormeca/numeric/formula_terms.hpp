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

struct lent_operand;
struct lent_intermediate;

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

// A step's result, owned by the formula. word is the machine word the value
// equals when a word route computed it exactly, 0 when unknown (no route
// makes a zero), so that a division by it needs no detection.
struct intermediate {
    real value;
    long word = 0;

    operator real() && { return std::move(value); }
    operator const real&() const& { return value; }
};

inline operand term(const real& v) { return operand{v}; }
inline reusable term(real&& v) { return reusable{v}; }

// Whether a formula's value is true, without making a value of a truth.
inline bool holds(const truth_value& t) { return t.holds; }
inline bool holds(const real& v) { return is_true(v); }

namespace detail {

// Each side as a value to read (const real&) or storage to take (real&&).
inline const real& held(const operand& t) { return t.value; }
inline real&& held(const reusable& t) { return std::move(t.value); }
inline real&& held(intermediate&& t) { return std::move(t.value); }
inline const real& held(const intermediate& t) { return t.value; }
inline real&& held(real&& v) { return std::move(v); }
inline const real& held(const real& v) { return v; }

inline long known_word(const intermediate& t) { return t.word; }
template <typename X>
long known_word(const X&)
{
    return 0;
}

// f(r, x, y) computes into r: a new value at the larger precision, or the
// storage of a side handed over that already has it.
template <typename F>
real combine(F&& f, const real& x, const real& y)
{
    real r = result_at(larger_precision(x, y));
    f(r.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr());
    return r;
}

template <typename F>
real combine(F&& f, real&& x, const real& y)
{
    if (precision_of(x) < precision_of(y))
        return combine(f, static_cast<const real&>(x), y);
    f(x.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr());
    return std::move(x);
}

template <typename F>
real combine(F&& f, const real& x, real&& y)
{
    if (precision_of(y) < precision_of(x))
        return combine(f, x, static_cast<const real&>(y));
    f(y.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr());
    return std::move(y);
}

template <typename F>
real combine(F&& f, real&& x, real&& y)
{
    if (precision_of(x) < precision_of(y))
        return combine(f, static_cast<const real&>(x), std::move(y));
    return combine(f, std::move(x), static_cast<const real&>(y));
}

template <typename X>
constexpr bool is_term =
    std::is_same_v<std::decay_t<X>, operand> || std::is_same_v<std::decay_t<X>, reusable>
    || std::is_same_v<std::decay_t<X>, intermediate>;

// The terms of a formula evaluated in lent storage (formula_workspace.hpp)
// have operators of their own.
template <typename X>
constexpr bool is_lent_term =
    std::is_same_v<std::decay_t<X>, lent_operand> || std::is_same_v<std::decay_t<X>, lent_intermediate>;

template <typename X, typename Y>
using if_terms = std::enable_if_t<(is_term<X> || is_term<Y>) && !is_lent_term<X> && !is_lent_term<Y>, intermediate>;

} // namespace detail

using kernel = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// One step of a formula through kernel F.
template <kernel F, typename X, typename Y>
intermediate step(X&& x, Y&& y)
{
    const mpfr_rnd_t rnd = rounding();
    const auto f = [rnd](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return F(r, a, b, rnd); };
    return intermediate{detail::combine(f, detail::held(std::forward<X>(x)), detail::held(std::forward<Y>(y)))};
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

// A product keeps the word a routed square computed.
template <typename X, typename Y>
detail::if_terms<X, Y> operator*(X&& x, Y&& y)
{
    const mpfr_rnd_t rnd = rounding();
    long word = 0;
    const auto f = [rnd, &word](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mul_to_word(r, a, b, rnd, word); };
    intermediate result{detail::combine(f, detail::held(std::forward<X>(x)), detail::held(std::forward<Y>(y)))};
    result.word = word;
    return result;
}

// A division by an intermediate of known word skips the detection.
template <typename X, typename Y>
detail::if_terms<X, Y> operator/(X&& x, Y&& y)
{
    const long divisor = detail::known_word(y);
    if (divisor == 0)
        return step<numeric::div>(std::forward<X>(x), std::forward<Y>(y));
    const mpfr_rnd_t rnd = rounding();
    const auto f = [rnd, divisor](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
        return div_by_word(r, a, b, divisor, rnd);
    };
    return intermediate{detail::combine(f, detail::held(std::forward<X>(x)), detail::held(std::forward<Y>(y)))};
}

template <typename X, typename Y>
detail::if_terms<X, Y> operator%(X&& x, Y&& y)
{
    return step<numeric::fmod>(std::forward<X>(x), std::forward<Y>(y));
}

} // namespace ormeca::details::numeric::formula
