#pragma once

#include <string>

#include "ormeca/numeric/real.hpp"

namespace ormeca::details::numeric {

// The decimal text of a value at its own precision: floor(bits × log10 2) + 2
// significant digits, rounded to nearest; empty when MPFR fails.
std::string value_text(const real& value);

} // namespace ormeca::details::numeric
