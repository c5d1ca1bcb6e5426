#pragma once

#include <cstddef>
#include <cstdint>

#include "ormeca/rtl/arguments.hpp"

// What the vector algorithms share: their index ranges, their results and
// the step of compensated summation.
namespace ormeca::rtl::vecops {

using details::numeric::real;

// An inclusive range of indexes, r0 <= r1.
struct index_range {
    std::uint64_t r0 = 0;
    std::uint64_t r1 = 0;
    std::uint64_t length() const { return r1 - r0 + 1; }
    // Both ends are indexes of a vector of that size.
    bool within(std::size_t size) const { return size != 0 && r1 < size; }
};

// The whole of a vector of that size; false when it has no elements.
inline bool whole_range(std::size_t size, index_range& r)
{
    if (size == 0)
        return false;
    r.r0 = 0;
    r.r1 = size - 1;
    return true;
}

// r0 and r1 from the scalar arguments at first and first + 1, which must
// name indexes of a vector of the governing size.
inline bool read_range(const parameter_list& a, std::size_t first, std::size_t size, index_range& r)
{
    return read_range_bound(scalar_argument(a, first), r.r0) && read_range_bound(scalar_argument(a, first + 1), r.r1) &&
           r.r0 <= r.r1 && r.within(size);
}

// The default range over the governing size, or the one at first when the
// prototype carries one.
inline bool call_range(bool given, const parameter_list& a, std::size_t first, std::size_t size, index_range& r)
{
    return given ? read_range(a, first, size, r) : whole_range(size, r);
}

// Visits r0, r0 + step, ... while within the range. Compared as a distance,
// so no index passes the largest integer.
template <typename Visit>
void for_each_step(const index_range& r, std::uint64_t step, Visit visit)
{
    std::uint64_t i = r.r0;
    visit(i);
    while (r.r1 - i >= step) {
        i += step;
        visit(i);
    }
}

inline std::size_t smaller(std::size_t a, std::size_t b) { return a < b ? a : b; }

inline real result_nan() { return details::numeric::quiet_nan(); }
inline real result_of(std::uint64_t n) { return real(static_cast<unsigned long>(n)); }

// Gives x a precision, discarding its value, only when it has another.
inline void prepare(real& x, mpfr_prec_t precision)
{
    if (mpfr_get_prec(x.mpfr_srcptr()) != precision)
        mpfr_set_prec(x.mpfr_ptr(), precision);
}

// Writes a new value of the default precision into an element.
inline void set_default_zero(real& x)
{
    prepare(x, mpfr_get_default_prec());
    mpfr_set_zero(x.mpfr_ptr(), 1);
}

inline void set_default_nan(real& x)
{
    prepare(x, mpfr_get_default_prec());
    mpfr_set_nan(x.mpfr_ptr());
}

// target = x op y, at the larger of the two precisions.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)>
inline void set_larger(real& target, const real& x, const real& y)
{
    prepare(target, details::numeric::larger_precision(x, y));
    F(target.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), details::numeric::rounding());
}

// A running compensated sum: sum and compensation start as zeros of the
// default precision; each step is rounded at the larger precision of its
// two operands, so sum and compensation take the precisions of their steps.
class compensated_sum {
public:
    compensated_sum() : sum_(0), c_(0) {}

    // y = x - c; t = sum + y; c = (t - sum) - y; sum = t
    void add(const real& x)
    {
        set_larger<mpfr_sub>(y_, x, c_);
        set_larger<mpfr_add>(t_, sum_, y_);
        set_larger<mpfr_sub>(u_, t_, sum_);
        set_larger<mpfr_sub>(c_, u_, y_);
        mpfr_swap(sum_.mpfr_ptr(), t_.mpfr_ptr());
    }
    const real& sum() const { return sum_; }

private:
    real sum_, c_, y_, t_, u_;
};

// The one instance of an algorithm, compiled in the file that defines it.
#define ORMECA_VECOP_INSTANCE(name) template real name##_call<real>(std::size_t, parameter_list&);

} // namespace ormeca::rtl::vecops
