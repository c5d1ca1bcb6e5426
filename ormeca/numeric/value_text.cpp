#include "ormeca/numeric/value_text.hpp"

#include <cmath>

namespace ormeca::details::numeric {

std::string value_text(const real& value)
{
    const mpfr_prec_t precision = precision_of(value);
    const int digits = static_cast<int>(std::floor(static_cast<double>(precision) * 0.3010299956639812)) + 2;
    char* s = nullptr;
    if (mpfr_asprintf(&s, "%.*RNg", digits, value.mpfr_srcptr()) < 0 || !s)
        return std::string();
    std::string text(s);
    mpfr_free_str(s);
    return text;
}

} // namespace ormeca::details::numeric
