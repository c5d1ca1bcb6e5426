#include "ormeca/numeric/value_text.hpp"

#include <cmath>

namespace ormeca::details::numeric {

std::string value_text(const real& value)
{
    const mpfr_prec_t precision = precision_of(value);
    const int digits = static_cast<int>(std::floor(static_cast<double>(precision) * 0.3010299956639812)) + 2;
    // The digits, a sign, a point, up to four zeros after it, and an
    // exponent of up to 20 digits with its sign.
    return printed_text(static_cast<std::size_t>(digits) + 32, "%.*RNg", digits, value.mpfr_srcptr());
}

} // namespace ormeca::details::numeric
