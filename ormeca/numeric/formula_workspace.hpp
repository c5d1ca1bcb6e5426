#pragma once

#include <forward_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "ormeca/numeric/formula_terms.hpp"

// The same formulas evaluated into storage a node lends them: the value the
// caller wants the result in and a spare the node keeps. Each step still
// rounds once at the larger of its two precisions, through the same kernels,
// so the value and its precision are bit for bit those of the formula over
// plain terms; only the storage differs. A formula over variables and
// constants then makes no value at all once the lent storage has the
// precisions it needs, and reads the rounding mode once for all its steps.
namespace ormeca::details::numeric::formula {

// The lent storage of one evaluation: the result and a spare, which the
// lender keeps empty until a formula first needs a second intermediate.
// Neither may be an operand of the formula, since steps write them before
// the last operand is read.
class workspace {
public:
    workspace(real& result, std::optional<real>& spare) : rnd_(rounding()), result_(result), spare_(spare) {}
    explicit workspace(real& result) : workspace(result, own_spare_) {}
    workspace(const workspace&) = delete;
    workspace& operator=(const workspace&) = delete;

    mpfr_rnd_t rnd() const { return rnd_; }
    real& result() { return result_; }

    // Storage at precision p for a new intermediate: the result first, then
    // the spare, then (never for the formulas of the tables, which hold at
    // most two intermediates at a time) a value of its own.
    real* take(mpfr_prec_t p)
    {
        if (!result_lent_) {
            result_lent_ = true;
            set_precision(result_, p);
            return &result_;
        }
        if (!spare_lent_ && spare_) {
            spare_lent_ = true;
            set_precision(*spare_, p);
            return &*spare_;
        }
        return take_new(p);
    }
    void give_back(const real* slot)
    {
        if (slot == &result_)
            result_lent_ = false;
        else if (spare_ && slot == &*spare_)
            spare_lent_ = false;
    }

    // p without reallocating when the storage is large enough; the value is
    // set next.
    static void set_precision(real& r, mpfr_prec_t p)
    {
        if (precision_of(r) != p)
            mpfr_set_prec(r.mpfr_ptr(), p);
    }

private:
    [[gnu::noinline]] real* take_new(mpfr_prec_t p)
    {
        if (!spare_lent_) {
            spare_lent_ = true;
            spare_.emplace(result_at(p));
            return &*spare_;
        }
        extra_.push_front(result_at(p));
        return &extra_.front();
    }

    mpfr_rnd_t rnd_;
    real& result_;
    std::optional<real>& spare_;
    bool result_lent_ = false;
    bool spare_lent_ = false;
    std::optional<real> own_spare_;
    std::forward_list<real> extra_;
};

// An operand of a formula evaluated in a workspace, read in place.
struct lent_operand {
    const real& value;
    workspace& ws;
    operator const real&() const { return value; }
};

// A step's result in lent storage.
struct lent_intermediate {
    real* slot;
    workspace* ws;
    // As for intermediate: the word a routed square made, 0 when unknown.
    long word = 0;
    operator const real&() const { return *slot; }
};

namespace detail {

template <typename X>
constexpr bool is_lent = is_lent_term<X>;

// A value the formula owns and hands over: a step may take its storage.
template <typename X>
constexpr bool is_owned_rvalue = !std::is_lvalue_reference_v<X> &&
                                 (std::is_same_v<std::decay_t<X>, intermediate> || std::is_same_v<std::decay_t<X>, real>);

inline const real& read(const lent_operand& t) { return t.value; }
inline const real& read(const lent_intermediate& t) { return *t.slot; }
inline const real& read(const intermediate& t) { return t.value; }
inline const real& read(const real& v) { return v; }

inline real* slot_of(const lent_intermediate& t) { return t.slot; }
template <typename X>
real* slot_of(const X&)
{
    return nullptr;
}

inline long known_word(const lent_intermediate& t) { return t.word; }

inline workspace& workspace_of(const lent_operand& t) { return t.ws; }
inline workspace& workspace_of(const lent_intermediate& t) { return *t.ws; }

template <typename X, typename Y>
workspace& workspace_of(const X& x, const Y& y)
{
    if constexpr (is_lent<X>)
        return workspace_of(x);
    else
        return workspace_of(y);
}

// f(r, a, b) into the storage of a lent side that has the larger precision
// (the result's storage when both have it, so the value need not move at the
// end), else into new lent storage; the storage of a lent side not used is
// given back.
template <typename F, typename X, typename Y>
lent_intermediate lent_combine(F&& f, workspace& ws, const X& x, const Y& y)
{
    const real& a = read(x);
    const real& b = read(y);
    const mpfr_prec_t pa = precision_of(a), pb = precision_of(b);
    real* const sx = slot_of(x);
    real* const sy = slot_of(y);
    const bool x_fits = sx && pa >= pb, y_fits = sy && pb >= pa;
    real* target;
    if (y_fits && (!x_fits || sy == &ws.result()))
        target = sy;
    else if (x_fits)
        target = sx;
    else
        target = ws.take(pa < pb ? pb : pa);
    f(target->mpfr_ptr(), a.mpfr_srcptr(), b.mpfr_srcptr());
    if (sx && sx != target)
        ws.give_back(sx);
    if (sy && sy != target)
        ws.give_back(sy);
    return lent_intermediate{target, &ws};
}

// A lent operand beside a value the formula hands over takes the ordinary
// step, which reuses the handed-over storage; every other pairing stays in
// the workspace.
template <typename X, typename Y>
constexpr bool takes_ordinary_step = (std::is_same_v<std::decay_t<X>, lent_operand> && is_owned_rvalue<Y>) ||
                                     (is_owned_rvalue<X> && std::is_same_v<std::decay_t<Y>, lent_operand>);

template <typename X>
decltype(auto) as_ordinary(X&& x)
{
    if constexpr (std::is_same_v<std::decay_t<X>, lent_operand>)
        return operand{x.value};
    else
        return std::forward<X>(x);
}

template <typename X, typename Y>
using if_lent = std::enable_if_t<is_lent<X> || is_lent<Y>, int>;

} // namespace detail

template <kernel F, typename X, typename Y>
auto lent_step(X&& x, Y&& y)
{
    if constexpr (detail::takes_ordinary_step<X, Y>) {
        return step<F>(detail::as_ordinary(std::forward<X>(x)), detail::as_ordinary(std::forward<Y>(y)));
    } else {
        workspace& ws = detail::workspace_of(x, y);
        const mpfr_rnd_t rnd = ws.rnd();
        return detail::lent_combine([rnd](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { F(r, a, b, rnd); }, ws, x, y);
    }
}

template <typename X, typename Y, detail::if_lent<X, Y> = 0>
auto operator+(X&& x, Y&& y)
{
    return lent_step<mpfr_add>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y, detail::if_lent<X, Y> = 0>
auto operator-(X&& x, Y&& y)
{
    return lent_step<mpfr_sub>(std::forward<X>(x), std::forward<Y>(y));
}

template <typename X, typename Y, detail::if_lent<X, Y> = 0>
auto operator%(X&& x, Y&& y)
{
    return lent_step<numeric::fmod>(std::forward<X>(x), std::forward<Y>(y));
}

// As over plain terms: a product keeps the word a routed square computed.
template <typename X, typename Y, detail::if_lent<X, Y> = 0>
auto operator*(X&& x, Y&& y)
{
    if constexpr (detail::takes_ordinary_step<X, Y>) {
        return detail::as_ordinary(std::forward<X>(x)) * detail::as_ordinary(std::forward<Y>(y));
    } else {
        workspace& ws = detail::workspace_of(x, y);
        const mpfr_rnd_t rnd = ws.rnd();
        long word = 0;
        lent_intermediate result = detail::lent_combine(
            [rnd, &word](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mul_to_word(r, a, b, rnd, word); }, ws, x, y);
        result.word = word;
        return result;
    }
}

// As over plain terms: a division by an intermediate of known word skips
// the detection.
template <typename X, typename Y, detail::if_lent<X, Y> = 0>
auto operator/(X&& x, Y&& y)
{
    if constexpr (detail::takes_ordinary_step<X, Y>) {
        return detail::as_ordinary(std::forward<X>(x)) / detail::as_ordinary(std::forward<Y>(y));
    } else {
        long divisor = 0;
        if constexpr (std::is_same_v<std::decay_t<Y>, lent_intermediate> || std::is_same_v<std::decay_t<Y>, intermediate>)
            divisor = y.word;
        if (divisor == 0)
            return lent_step<numeric::div>(std::forward<X>(x), std::forward<Y>(y));
        workspace& ws = detail::workspace_of(x, y);
        const mpfr_rnd_t rnd = ws.rnd();
        return detail::lent_combine(
            [rnd, divisor](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { div_by_word(r, a, b, divisor, rnd); }, ws, x,
            y);
    }
}

// The formula's value into the workspace's result, which takes it together
// with its precision: exactly what converting the value to real gives.
inline void settle(workspace& ws, const lent_intermediate& v)
{
    if (v.slot != &ws.result())
        mpfr_swap(ws.result().mpfr_ptr(), v.slot->mpfr_ptr());
}

inline void settle(workspace& ws, intermediate&& v) { ws.result() = std::move(v.value); }
inline void settle(workspace& ws, real&& v) { ws.result() = std::move(v); }

// A selected operand: an exact copy at its own precision.
inline void settle(workspace& ws, const lent_operand& v)
{
    workspace::set_precision(ws.result(), precision_of(v.value));
    mpfr_set(ws.result().mpfr_ptr(), v.value.mpfr_srcptr(), MPFR_RNDN);
}

// 1 or 0 at the default precision, as a truth value becomes a real.
inline void settle(workspace& ws, const truth_value& t)
{
    real& r = ws.result();
    workspace::set_precision(r, mpfr_get_default_prec());
    if (t.holds)
        mpfr_set(r.mpfr_ptr(), one_bit_one(), MPFR_RNDN);
    else
        mpfr_set_zero(r.mpfr_ptr(), 1);
}

} // namespace ormeca::details::numeric::formula
