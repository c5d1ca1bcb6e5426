#include <algorithm>
#include <cctype>

#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

// NaN compares false with everything, which is no ordering at all; placed
// after every number, in both directions, it makes one.
struct ascending_nan_last {
    bool operator()(const real& x, const real& y) const
    {
        mpfr_srcptr a = x.mpfr_srcptr(), b = y.mpfr_srcptr();
        return !mpfr_nan_p(a) && (mpfr_nan_p(b) || mpfr_less_p(a, b));
    }
};

struct descending_nan_last {
    bool operator()(const real& x, const real& y) const
    {
        mpfr_srcptr a = x.mpfr_srcptr(), b = y.mpfr_srcptr();
        return !mpfr_nan_p(a) && (mpfr_nan_p(b) || mpfr_greater_p(a, b));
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

} // namespace

template <typename T>
T sort_call(std::size_t prototype, parameter_list& a)
{
    index_range r;
    const bool ranged = prototype == 1 || prototype == 3;
    if (!call_range(ranged, a, prototype == 1 ? 1 : 2, a[0].size, r))
        return T(0);
    bool descending = false;
    if (prototype >= 2) {
        descending = spells(a, 1, "descending", 10);
        if (!descending && !spells(a, 1, "ascending", 9))
            return T(0);
    }
    real* v = vector_argument(a, 0);
    if (descending)
        std::sort(v + r.r0, v + r.r1 + 1, descending_nan_last());
    else
        std::sort(v + r.r0, v + r.r1 + 1, ascending_nan_last());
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
