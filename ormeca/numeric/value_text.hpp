#pragma once

#include <cstddef>
#include <string>

#include "ormeca/numeric/real.hpp"

namespace ormeca::details::numeric {

// The decimal text of a value at its own precision: floor(bits × log10 2) + 2
// significant digits, rounded to nearest; empty when MPFR fails.
std::string value_text(const real& value);

// What MPFR's printf format makes of its arguments, written into a string of
// room for bound characters (grown when that is short). MPFR writes into
// the caller's storage and keeps nothing of its own for the caller, as its
// asprintf would: a call cut short by memory that ran out leaves only its
// own blocks, which the re-arm gives back.
template <typename... Arguments>
std::string printed_text(std::size_t bound, const char* format, const Arguments&... arguments)
{
    std::string text(bound + 1, '\0');
    int length = mpfr_snprintf(&text[0], text.size(), format, arguments...);
    if (length >= 0 && static_cast<std::size_t>(length) >= text.size()) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = mpfr_snprintf(&text[0], text.size(), format, arguments...);
    }
    text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return text;
}

} // namespace ormeca::details::numeric
