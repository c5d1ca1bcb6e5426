#include "ormeca/numeric/error_function.hpp"

#include <cmath>

namespace ormeca::details::numeric {

namespace {

// MPFR sums erf(x) = 2x/sqrt(pi) * sum_k (-t)^k / (k! (2k+1)), t = x^2, and
// its error bound overflows when a partial sum falls about 2^1000 below the
// term just added; an exactly cancelling sum would fare no better. The
// screen sums the same series at a precision where its own error stays
// near 2^-100, and flags a partial sum within 2^-40 of its last term: a
// margin wide enough for every precision, and hit by chance about once in
// 2^38 arguments. Below t = 2.9 the terms fall from the first, so no partial
// sum comes below 1 - t/3. Beyond e^-t < 2^-(0.7p + 64) erf rounds to +-1
// and erfc(-|x|) to 2 without a series; erfc(|x|) is screened much further
// (its way in MPFR is not documented, and the abort was seen up to t = 475
// at 1100 bits), yet not where a value that small takes an asymptotic
// expansion.
//
// ErrorFunction.RandomAndCancellingArgumentsAreCorrectlyRounded and
// ErrorFunction.OrdinaryArgumentsStayWithMpfr (tests/numeric/
// error_function_test.cpp) check these numbers: every argument near a
// cancelling partial sum (error_function_oracle.py finds them) is flagged
// and rounds right, and ordinary ones are left to MPFR.
constexpr double screen_from = 2.9;
constexpr long flag_margin = 40;
constexpr double bits_per_unit_of_t = 1.4427; // 1 / ln 2, rounded up
// The screen's precision: its guard bits above those that e^t costs, and
// the steps whose rounding its error bound allows for (2^20).
constexpr mpfr_prec_t screen_guard_bits = 128;
constexpr long screen_noise_steps_log2 = 20;
// Where the screen ends, as t <= per_bit * p + offset: erf and erfc(-|x|)
// from where they round to +-1 or 2, erfc(|x|) past the largest t of an
// abort seen, with room to spare.
constexpr double rounds_to_unit_per_bit = 0.7, rounds_to_unit_offset = 64.0;
constexpr double small_complement_per_bit = 2.0, small_complement_offset = 1024.0;

double square_of(const real& x)
{
    const double d = mpfr_get_d(x.mpfr_srcptr(), MPFR_RNDN);
    return d * d;
}

double screen_cap(mpfr_prec_t p, bool small_complement)
{
    const double bits = static_cast<double>(p);
    return small_complement ? small_complement_per_bit * bits + small_complement_offset
                            : rounds_to_unit_per_bit * bits + rounds_to_unit_offset;
}

bool partial_sum_cancels(const real& x, double t_estimate)
{
    const mpfr_prec_t w = screen_guard_bits + static_cast<mpfr_prec_t>(std::ceil(bits_per_unit_of_t * t_estimate));
    real t = result_at(w), power = result_at(w), term = result_at(w), sum = result_at(w), noise = result_at(w);
    real scratch = result_at(w);
    mpfr_sqr(t.mpfr_ptr(), x.mpfr_srcptr(), MPFR_RNDN);
    mpfr_set_ui(power.mpfr_ptr(), 1, MPFR_RNDN);
    mpfr_set_ui(sum.mpfr_ptr(), 1, MPFR_RNDN);
    // The screen's own error: 2^20 steps of w bits on the largest term.
    mpfr_set_ui_2exp(noise.mpfr_ptr(), 1, screen_noise_steps_log2 - w, MPFR_RNDN);
    for (unsigned long k = 1;; ++k) {
        mpfr_mul(power.mpfr_ptr(), power.mpfr_srcptr(), t.mpfr_srcptr(), MPFR_RNDN);
        mpfr_div_ui(power.mpfr_ptr(), power.mpfr_srcptr(), k, MPFR_RNDN);
        mpfr_div_ui(term.mpfr_ptr(), power.mpfr_srcptr(), 2 * k + 1, MPFR_RNDN);
        if (k % 2 == 1)
            mpfr_sub(sum.mpfr_ptr(), sum.mpfr_srcptr(), term.mpfr_srcptr(), MPFR_RNDN);
        else
            mpfr_add(sum.mpfr_ptr(), sum.mpfr_srcptr(), term.mpfr_srcptr(), MPFR_RNDN);
        mpfr_mul_2si(scratch.mpfr_ptr(), term.mpfr_srcptr(), screen_noise_steps_log2 - w, MPFR_RNDN);
        if (mpfr_cmp(scratch.mpfr_srcptr(), noise.mpfr_srcptr()) > 0)
            mpfr_set(noise.mpfr_ptr(), scratch.mpfr_srcptr(), MPFR_RNDN);
        mpfr_mul_2si(scratch.mpfr_ptr(), term.mpfr_srcptr(), -flag_margin, MPFR_RNDN);
        mpfr_add(scratch.mpfr_ptr(), scratch.mpfr_srcptr(), noise.mpfr_srcptr(), MPFR_RNDN);
        if (mpfr_cmpabs(sum.mpfr_srcptr(), scratch.mpfr_srcptr()) <= 0)
            return true;
        // Once the terms fall, every later partial sum stays within the next
        // term of this one; when that term, with the screen's own error, is
        // below half of it, none comes near zero.
        if (static_cast<double>(k) > t_estimate + 1.0) {
            mpfr_add(scratch.mpfr_ptr(), term.mpfr_srcptr(), noise.mpfr_srcptr(), MPFR_RNDN);
            mpfr_mul_2ui(scratch.mpfr_ptr(), scratch.mpfr_srcptr(), 1, MPFR_RNDN);
            if (mpfr_cmpabs(sum.mpfr_srcptr(), scratch.mpfr_srcptr()) > 0)
                return false;
        }
    }
}

// sum_k a (2a^2)^k / (1 * 3 * ... * (2k+1)) for a > 0, every step rounded in
// one direction; the upward sum adds a bound of the tail it leaves out.
real positive_series(const real& a, mpfr_prec_t w, mpfr_rnd_t direction)
{
    real two_t = result_at(w), term = result_at(w), sum = result_at(w);
    mpfr_sqr(two_t.mpfr_ptr(), a.mpfr_srcptr(), direction);
    mpfr_mul_2ui(two_t.mpfr_ptr(), two_t.mpfr_srcptr(), 1, direction);
    const double two_t_above = mpfr_get_d(two_t.mpfr_srcptr(), MPFR_RNDU);
    mpfr_set(term.mpfr_ptr(), a.mpfr_srcptr(), direction);
    mpfr_set(sum.mpfr_ptr(), a.mpfr_srcptr(), direction);
    for (unsigned long k = 1;; ++k) {
        mpfr_mul(term.mpfr_ptr(), term.mpfr_srcptr(), two_t.mpfr_srcptr(), direction);
        mpfr_div_ui(term.mpfr_ptr(), term.mpfr_srcptr(), 2 * k + 1, direction);
        mpfr_add(sum.mpfr_ptr(), sum.mpfr_srcptr(), term.mpfr_srcptr(), direction);
        // From here each term is at most half the one before, so the tail is
        // below the last term, itself below the sum's last bit.
        const bool halving = 2.0 * two_t_above <= static_cast<double>(2 * k + 3);
        if (halving && mpfr_access::get_exp(term.mpfr_srcptr()) < mpfr_access::get_exp(sum.mpfr_srcptr()) - w - 2) {
            if (direction == MPFR_RNDU)
                mpfr_add(sum.mpfr_ptr(), sum.mpfr_srcptr(), term.mpfr_srcptr(), MPFR_RNDU);
            return sum;
        }
    }
}

// 2/sqrt(pi) * e^{-a^2} * the positive series, bounded below or above.
real erf_bound(const real& a, mpfr_prec_t w, mpfr_rnd_t direction)
{
    const mpfr_rnd_t opposite = direction == MPFR_RNDD ? MPFR_RNDU : MPFR_RNDD;
    real root_pi = result_at(w);
    mpfr_const_pi(root_pi.mpfr_ptr(), opposite);
    mpfr_sqrt(root_pi.mpfr_ptr(), root_pi.mpfr_srcptr(), opposite);
    real r = result_at(w);
    mpfr_ui_div(r.mpfr_ptr(), 2, root_pi.mpfr_srcptr(), direction);
    real damping = result_at(w);
    mpfr_sqr(damping.mpfr_ptr(), a.mpfr_srcptr(), opposite);
    mpfr_neg(damping.mpfr_ptr(), damping.mpfr_srcptr(), MPFR_RNDN);
    mpfr_exp(damping.mpfr_ptr(), damping.mpfr_srcptr(), direction);
    mpfr_mul(r.mpfr_ptr(), r.mpfr_srcptr(), damping.mpfr_srcptr(), direction);
    const real sum = positive_series(a, w, direction);
    mpfr_mul(r.mpfr_ptr(), r.mpfr_srcptr(), sum.mpfr_srcptr(), direction);
    return r;
}

enum class wanted { erf, erfc };

// Ziv's way: bound the value below and above, and widen the working
// precision until both bounds round to the same value at x's precision.
// Neither function takes a representable value at a nonzero argument, so
// the loop ends.
real own_series(const real& x, wanted f)
{
    const mpfr_prec_t p = precision_of(x);
    const bool negative = mpfr_sgn(x.mpfr_srcptr()) < 0;
    real a = result_at(p);
    mpfr_abs(a.mpfr_ptr(), x.mpfr_srcptr(), MPFR_RNDN);
    const double t = square_of(x);
    // 1 - erf(a) loses the bits of e^{-t} it cancels.
    const double cancelled = f == wanted::erfc && !negative ? bits_per_unit_of_t * t + 8.0 : 0.0;
    mpfr_prec_t w = p + 64 + static_cast<mpfr_prec_t>(std::ceil(cancelled + std::log2(t + 2.0)));
    for (;;) {
        const real low = erf_bound(a, w, MPFR_RNDD), high = erf_bound(a, w, MPFR_RNDU);
        real lo = result_at(w), hi = result_at(w);
        if (f == wanted::erf && !negative) {
            mpfr_set(lo.mpfr_ptr(), low.mpfr_srcptr(), MPFR_RNDN);
            mpfr_set(hi.mpfr_ptr(), high.mpfr_srcptr(), MPFR_RNDN);
        } else if (f == wanted::erf) {
            mpfr_neg(lo.mpfr_ptr(), high.mpfr_srcptr(), MPFR_RNDN);
            mpfr_neg(hi.mpfr_ptr(), low.mpfr_srcptr(), MPFR_RNDN);
        } else if (!negative) {
            mpfr_ui_sub(lo.mpfr_ptr(), 1, high.mpfr_srcptr(), MPFR_RNDD);
            mpfr_ui_sub(hi.mpfr_ptr(), 1, low.mpfr_srcptr(), MPFR_RNDU);
        } else {
            mpfr_add_ui(lo.mpfr_ptr(), low.mpfr_srcptr(), 1, MPFR_RNDD);
            mpfr_add_ui(hi.mpfr_ptr(), high.mpfr_srcptr(), 1, MPFR_RNDU);
        }
        real r = result_at(p), other = result_at(p);
        mpfr_set(r.mpfr_ptr(), lo.mpfr_srcptr(), rounding());
        mpfr_set(other.mpfr_ptr(), hi.mpfr_srcptr(), rounding());
        if (equal_exactly(r, other))
            return r;
        w += w / 2;
    }
}

// MPFR's widest exponent range for one scope, and the one before put back
// on every way out of it.
class widest_exponents {
public:
    widest_exponents() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax())
    {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~widest_exponents() { restore(); }
    widest_exponents(const widest_exponents&) = delete;
    widest_exponents& operator=(const widest_exponents&) = delete;

    void restore()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    mpfr_exp_t emin() const { return emin_; }

private:
    mpfr_exp_t emin_, emax_;
};

// 2 ln 2, rounded up: e^{-x^2/2} < 2^-n once x^2 >= two_ln2 * n.
constexpr double two_ln2 = 1.3863;
// The first working precision's bits beyond the result's and the error's.
constexpr mpfr_prec_t normal_guard_bits = 20;

// A value strictly between 0.5 and 0.5 + x / sqrt(2 pi), where ncdf(x) lies,
// for |x| < 2^-(p+2): both round alike at p bits in every mode.
real normal_near_zero(const real& x, mpfr_prec_t p)
{
    real quarter = result_at(p);
    mpfr_div_2ui(quarter.mpfr_ptr(), x.mpfr_srcptr(), 2, MPFR_RNDN);
    real r = result_at(p);
    mpfr_set_ui_2exp(r.mpfr_ptr(), 1, -1, MPFR_RNDN);
    mpfr_add(r.mpfr_ptr(), r.mpfr_srcptr(), quarter.mpfr_srcptr(), rounding());
    return r;
}

// 1 - 2^-(p+2), rounded at p: it lies within half a step below 1, as ncdf(x)
// does once e^{-x^2/2} / 2 < 2^-(p+1).
real normal_near_one(mpfr_prec_t p)
{
    real gap = result_at(2);
    mpfr_set_ui_2exp(gap.mpfr_ptr(), 1, -(p + 2), MPFR_RNDN);
    real r = result_at(p);
    mpfr_ui_sub(r.mpfr_ptr(), 1, gap.mpfr_srcptr(), rounding());
    return r;
}

// A positive value below 2^(emin-2), rounded in the current exponent range
// as ncdf(x) is once it lies that far down: 0, or the least positive value
// when rounding up.
real normal_underflow(mpfr_prec_t p, mpfr_exp_t emin)
{
    real r = result_at(p);
    mpfr_set_ui_2exp(r.mpfr_ptr(), 1, emin - 3, rounding());
    return r;
}

} // namespace

real normal_distribution(const real& x)
{
    const mpfr_prec_t p = precision_of(x);
    if (!mpfr_access::regular_p(x.mpfr_srcptr())) {
        real r = result_at(p);
        if (is_nan(x))
            mpfr_set_nan(r.mpfr_ptr());
        else if (is_zero(x))
            mpfr_set_ui_2exp(r.mpfr_ptr(), 1, -1, MPFR_RNDN);
        else if (mpfr_sgn(x.mpfr_srcptr()) > 0)
            mpfr_set_ui(r.mpfr_ptr(), 1, MPFR_RNDN);
        else
            mpfr_set_zero(r.mpfr_ptr(), 1);
        return r;
    }
    widest_exponents range;
    if (mpfr_access::get_exp(x.mpfr_srcptr()) <= -(p + 2))
        return normal_near_zero(x, p);
    const bool negative = mpfr_sgn(x.mpfr_srcptr()) < 0;
    const double t = square_of(x);
    if (!negative && t >= two_ln2 * (static_cast<double>(p) + 2.0))
        return normal_near_one(p);
    if (negative && t >= two_ln2 * (4.0 - static_cast<double>(range.emin()))) {
        range.restore();
        return normal_underflow(p, range.emin());
    }
    // e = erfc(u), u = -x / sqrt(2), each step rounded at w bits. The
    // logarithmic derivative of erfc stays below 2|u| + sqrt(2), so the
    // rounded u moves e by a relative 2^(1-w) (x^2 + |x|), and e is within
    // 2^(2-w) (x^2 + |x| + 1) of erfc(-x / sqrt(2)); two bits more for the
    // estimate of x^2. Ziv's way: widen w until both ends of that interval,
    // halved, round to the same value at p bits.
    const double d = std::fabs(mpfr_get_d(x.mpfr_srcptr(), MPFR_RNDN));
    const mpfr_exp_t error_bits = 4 + static_cast<mpfr_exp_t>(std::ceil(std::log2(t + d + 1.0)));
    mpfr_prec_t w = p + normal_guard_bits + error_bits;
    for (;;) {
        real u = result_at(w);
        mpfr_sqrt_ui(u.mpfr_ptr(), 2, MPFR_RNDN);
        mpfr_div(u.mpfr_ptr(), x.mpfr_srcptr(), u.mpfr_srcptr(), MPFR_RNDN);
        mpfr_neg(u.mpfr_ptr(), u.mpfr_srcptr(), MPFR_RNDN);
        const real e = complementary_error_function(u);
        if (is_zero(e)) {
            range.restore();
            return normal_underflow(p, range.emin());
        }
        real error = result_at(2), low = result_at(w), high = result_at(w);
        mpfr_set_ui_2exp(error.mpfr_ptr(), 1, mpfr_access::get_exp(e.mpfr_srcptr()) - w + error_bits, MPFR_RNDN);
        mpfr_sub(low.mpfr_ptr(), e.mpfr_srcptr(), error.mpfr_srcptr(), MPFR_RNDD);
        mpfr_add(high.mpfr_ptr(), e.mpfr_srcptr(), error.mpfr_srcptr(), MPFR_RNDU);
        real r = result_at(p), other = result_at(p);
        mpfr_div_2ui(r.mpfr_ptr(), low.mpfr_srcptr(), 1, rounding());
        mpfr_div_2ui(other.mpfr_ptr(), high.mpfr_srcptr(), 1, rounding());
        if (mpfr_sgn(low.mpfr_srcptr()) > 0 && equal_exactly(r, other)) {
            if (mpfr_access::get_exp(r.mpfr_srcptr()) >= range.emin())
                return r;
            // Below the caller's range the rounding there needs the side of
            // r the value lies on.
            real twice = result_at(p);
            mpfr_mul_2ui(twice.mpfr_ptr(), r.mpfr_srcptr(), 1, MPFR_RNDN);
            const int side = mpfr_cmp(twice.mpfr_srcptr(), high.mpfr_srcptr()) > 0  ? 1
                           : mpfr_cmp(twice.mpfr_srcptr(), low.mpfr_srcptr()) < 0 ? -1
                                                                                   : 0;
            if (side != 0) {
                range.restore();
                mpfr_check_range(r.mpfr_ptr(), side, rounding());
                return r;
            }
        }
        w += w / 2;
    }
}

bool erf_needs_own_series(const real& x, bool complement)
{
    if (!mpfr_access::regular_p(x.mpfr_srcptr()))
        return false;
    const double t = square_of(x);
    const bool small_complement = complement && mpfr_sgn(x.mpfr_srcptr()) > 0;
    return t > screen_from && t <= screen_cap(precision_of(x), small_complement) && partial_sum_cancels(x, t);
}

real error_function(const real& x)
{
    if (erf_needs_own_series(x, false))
        return own_series(x, wanted::erf);
    return at_own_precision<mpfr_erf>(x);
}

real complementary_error_function(const real& x)
{
    if (erf_needs_own_series(x, true))
        return own_series(x, wanted::erfc);
    return at_own_precision<mpfr_erfc>(x);
}

} // namespace ormeca::details::numeric
