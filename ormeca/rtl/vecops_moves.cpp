/*
 * Moves elements within a vector or from one to another. Apart from copy, each algorithm turns its
 * checked range of argument 0 into a span and lets std::rotate or std::reverse exchange the
 * elements; the shifts are rotations followed by zeroing. Counts and ranges are checked before the
 * first write, and a refusal gives 0.
 */
#include <algorithm>

#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// The elements of v's range as an iterator pair.
struct span {
    real* first;
    real* last; // one past the range
};

span span_of(const parameter_list& a, const index_range& r)
{
    real* v = vector_argument(a, 0);
    // r1 is the last position included, so the end pointer is one beyond it.
    return {v + r.r0, v + r.r1 + 1};
}

// Reads n, then the range, of a moving algorithm's (v, n) or (v, n, r0, r1).
bool read_count_and_range(std::size_t prototype, const parameter_list& a, std::uint64_t& n, index_range& r)
{
    return read_range_bound(scalar_argument(a, 1), n) && call_range(prototype == 1, a, 2, a[0].size, r);
}

// Rotations exchange elements, so each keeps its precision.
void rotate_left(span s, std::uint64_t k) { std::rotate(s.first, s.first + k, s.last); }
void rotate_right(span s, std::uint64_t k, std::uint64_t length)
{
    // Turning right by k is turning left by length - k: with k = 2, 1 2 3 4 5 becomes 4 5 1 2 3.
    // The last remainder takes k = 0 to 0. k must not exceed length, or the unsigned difference
    // wraps; callers reduce it first.
    std::rotate(s.first, s.first + (length - k) % length, s.last);
}

} // namespace

template <typename T>
T copy_call(std::size_t prototype, parameter_list& a)
{
    // The ranged form gives x and its two bounds, then y and its two, so y moves from argument 1
    // to 3.
    const std::size_t target = prototype == 0 ? 1 : 3;
    index_range from, to;
    if (prototype == 0) {
        const std::size_t n = smaller(a[0].size, a[1].size);
        // An inclusive range cannot express zero elements, and n - 1 would wrap at n = 0, so empty
        // vectors get a placeholder and return below.
        from = {0, n ? n - 1 : 0};
        to = from;
        if (n == 0)
            return T(0);
    } else if (!read_range(a, 1, a[0].size, from) || !read_range(a, 4, a[3].size, to)) {
        return T(0);
    }
    // The shorter range decides: from 2..6 to 0..2 copies 3 elements, and the result is made from
    // that count.
    const std::uint64_t n = std::min(from.length(), to.length());
    const real* x = vector_argument(a, 0);
    real* y = vector_argument(a, target);
    for (std::uint64_t k = 0; k < n; ++k) {
        real& d = y[to.r0 + k];
        const real& s = x[from.r0 + k];
        if (&d != &s)
            d = s;
    }
    return result_of(n);
}

template <typename T>
T rol_call(std::size_t prototype, parameter_list& a)
{
    std::uint64_t n;
    index_range r;
    if (!read_count_and_range(prototype, a, n, r))
        return T(0);
    // A count beyond the length goes round again: n = 7 over 5 elements turns by 2.
    rotate_left(span_of(a, r), n % r.length());
    return T(1);
}

template <typename T>
T ror_call(std::size_t prototype, parameter_list& a)
{
    std::uint64_t n;
    index_range r;
    if (!read_count_and_range(prototype, a, n, r))
        return T(0);
    rotate_right(span_of(a, r), n % r.length(), r.length());
    return T(1);
}

template <typename T>
T reverse_call(std::size_t prototype, parameter_list& a)
{
    index_range r;
    if (!call_range(prototype == 1, a, 1, a[0].size, r))
        return T(0);
    const span s = span_of(a, r);
    std::reverse(s.first, s.last);
    return T(1);
}

// A shift rotates by n, n at most L, then gives the n vacated positions
// new zeros of the default precision.
real shift(std::size_t prototype, const parameter_list& a, bool left)
{
    std::uint64_t n;
    index_range r;
    // Unlike a rotation, a shift refuses a count above the length. A count equal to it is
    // accepted: the rotation is then by 0 and every position is zeroed.
    if (!read_count_and_range(prototype, a, n, r) || n > r.length())
        return real(0);
    const span s = span_of(a, r);
    if (left)
        rotate_left(s, n % r.length());
    else
        rotate_right(s, n % r.length(), r.length());
    // The rotation has carried the elements shifted out into the vacated places. Left by 2, 1 2 3
    // 4 5 becomes 3 4 5 1 2, then 3 4 5 0 0; right by 2 it ends as 0 0 1 2 3.
    real* vacated = left ? s.last - n : s.first;
    for (std::uint64_t k = 0; k < n; ++k)
        set_default_zero(vacated[k]);
    return real(1);
}

template <typename T>
T shift_left_call(std::size_t prototype, parameter_list& a)
{
    return shift(prototype, a, true);
}

template <typename T>
T shift_right_call(std::size_t prototype, parameter_list& a)
{
    return shift(prototype, a, false);
}

ORMECA_VECOP_INSTANCE(copy)
ORMECA_VECOP_INSTANCE(rol)
ORMECA_VECOP_INSTANCE(ror)
ORMECA_VECOP_INSTANCE(reverse)
ORMECA_VECOP_INSTANCE(shift_left)
ORMECA_VECOP_INSTANCE(shift_right)

} // namespace ormeca::rtl::vecops
