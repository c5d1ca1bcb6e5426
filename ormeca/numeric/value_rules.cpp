/*
 * Supplies the shared comparison tolerance, divided out once at the first call, and converts
 * decimal text to a real.
 */
#include "ormeca/numeric/real.hpp"

#include <string>

namespace ormeca::details::numeric {

const real& tolerance()
{
    static const real value = real(1.0) / real(1e20);
    return value;
}

bool string_to_real(const char*& begin, const char* end, real& out)
{
    // mpfr_set_str needs a terminated string, so the range is copied first.
    const std::string text(begin, end);
    real value;
    const bool valid = mpfr_set_str(value.mpfr_ptr(), text.c_str(), 10, rounding()) == 0;
    out = std::move(value);
    return valid;
}

} // namespace ormeca::details::numeric
