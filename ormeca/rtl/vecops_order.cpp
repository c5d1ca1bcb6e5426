#include <algorithm>
#include <cctype>
#include <vector>

#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// NaN compares false with everything, which is no ordering at all; placed
// after every number it makes one.
struct ascending_nan_last {
    bool operator()(const real& x, const real& y) const
    {
        mpfr_srcptr a = x.mpfr_srcptr(), b = y.mpfr_srcptr();
        return !mpfr_nan_p(a) && (mpfr_nan_p(b) || mpfr_less_p(a, b));
    }
};

// The whole word, in any case.
bool spells(const parameter_list& a, std::size_t i, const char* word, std::size_t length)
{
    if (a[i].size != length)
        return false;
    const char* text = string_argument(a, i);
    for (std::size_t k = 0; k < length; ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) != word[k])
            return false;
    return true;
}

// Sorts first .. last with the NaNs after every number, in both directions.
// The numbers are ordered through pointers by a merge sort, which compares
// less than an in-place introsort and moves no value while it works; the
// values then go to their places by exchanges along the cycles of the
// permutation, so each keeps its precision. Everything that can fail to
// allocate does so before the first exchange.
template <typename Before>
void sort_range(real* first, real* last, Before before)
{
    const std::size_t length = static_cast<std::size_t>(last - first);
    std::vector<const real*> order(length);
    std::vector<std::size_t> source(length);
    real* numbers_end = std::partition(first, last, [](const real& x) { return !mpfr_nan_p(x.mpfr_srcptr()); });
    const std::size_t n = static_cast<std::size_t>(numbers_end - first);
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = first + i;
    std::stable_sort(order.begin(), order.end(), [&](const real* a, const real* b) { return before(*a, *b); });
    // Position i is to receive the element now at source[i].
    for (std::size_t i = 0; i < n; ++i)
        source[i] = static_cast<std::size_t>(order[i] - first);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = i;
        while (source[j] != i) {
            const std::size_t k = source[j];
            mpfr_swap(first[j].mpfr_ptr(), first[k].mpfr_ptr());
            source[j] = j;
            j = k;
        }
        source[j] = j;
    }
}

struct ascending {
    bool operator()(const real& x, const real& y) const { return mpfr_cmp(x.mpfr_srcptr(), y.mpfr_srcptr()) < 0; }
};
struct descending {
    bool operator()(const real& x, const real& y) const { return mpfr_cmp(x.mpfr_srcptr(), y.mpfr_srcptr()) > 0; }
};

} // namespace

template <typename T>
T sort_call(std::size_t prototype, parameter_list& a)
{
    index_range r;
    const bool ranged = prototype == 1 || prototype == 3;
    if (!call_range(ranged, a, prototype == 1 ? 1 : 2, a[0].size, r))
        return T(0);
    bool down = false;
    if (prototype >= 2) {
        down = spells(a, 1, "descending", 10);
        if (!down && !spells(a, 1, "ascending", 9))
            return T(0);
    }
    real* v = vector_argument(a, 0);
    if (down)
        sort_range(v + r.r0, v + r.r1 + 1, descending());
    else
        sort_range(v + r.r0, v + r.r1 + 1, ascending());
    return T(1);
}

template <typename T>
T nthelement_call(std::size_t prototype, parameter_list& a)
{
    std::uint64_t n;
    if (!read_range_bound(scalar_argument(a, 1), n))
        return T(0);
    index_range r;
    if (!call_range(prototype == 1, a, 2, a[0].size, r))
        return result_nan();
    // Position r0 + n must lie within the range to be selected.
    if (n > r.length())
        return T(0);
    if (n < r.length()) {
        real* v = vector_argument(a, 0);
        std::nth_element(v + r.r0, v + r.r0 + n, v + r.r1 + 1, ascending_nan_last());
    }
    return T(1);
}

ORMECA_VECOP_INSTANCE(sort)
ORMECA_VECOP_INSTANCE(nthelement)

} // namespace ormeca::rtl::vecops
