#include "ormeca/rtl/vecops.hpp"
#include "ormeca/rtl/vecops_support.hpp"

namespace ormeca::rtl::vecops {

namespace {

using details::numeric::is_true;

// Walks the values a truth test sees, in order, until visit says stop:
// every element, a range of elements, or the scalar arguments. False for an
// invalid range.
template <typename Visit>
bool visit_values(std::size_t prototype, const parameter_list& a, Visit visit)
{
    if (prototype == 2) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!visit(scalar_argument(a, i)))
                break;
        return true;
    }
    index_range r;
    if (!call_range(prototype == 1, a, 1, a[0].size, r))
        return false;
    const real* v = vector_argument(a, 0);
    for (std::uint64_t i = r.r0; i <= r.r1; ++i)
        if (!visit(v[i]))
            break;
    return true;
}

// The result of a test that stops at the first value whose truth is
// stop_on: found_result then, else the other truth.
real first_of(std::size_t prototype, const parameter_list& a, bool stop_on, bool found_result)
{
    bool found = false;
    const bool valid = visit_values(prototype, a, [&](const real& x) {
        found = is_true(x) == stop_on;
        return !found;
    });
    if (!valid)
        return result_nan();
    return real((found ? found_result : !found_result) ? 1 : 0);
}

} // namespace

// The four tests that stop at the first value of one truth.
#define ORMECA_FIRST_OF(name, stop_on, found_result)                  \
    template <typename T>                                             \
    T name##_call(std::size_t prototype, parameter_list& a)           \
    {                                                                 \
        return first_of(prototype, a, stop_on, found_result);         \
    }
ORMECA_FIRST_OF(all_true, false, false)
ORMECA_FIRST_OF(all_false, true, false)
ORMECA_FIRST_OF(any_true, true, true)
ORMECA_FIRST_OF(any_false, false, true)
#undef ORMECA_FIRST_OF

template <typename T>
T count_call(std::size_t prototype, parameter_list& a)
{
    std::uint64_t n = 0;
    const bool valid = visit_values(prototype, a, [&](const real& x) {
        n += is_true(x) ? 1 : 0;
        return true;
    });
    return valid ? result_of(n) : result_nan();
}

ORMECA_VECOP_INSTANCE(all_true)
ORMECA_VECOP_INSTANCE(all_false)
ORMECA_VECOP_INSTANCE(any_true)
ORMECA_VECOP_INSTANCE(any_false)
ORMECA_VECOP_INSTANCE(count)

} // namespace ormeca::rtl::vecops
