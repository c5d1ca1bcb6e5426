#pragma once

#include <cstddef>
#include <vector>

#include <gmp.h>

#include "ormeca/numeric/real.hpp"

// Values kept compactly while a call is suspended. Each value keeps its
// precision, sign and exponent, and of its significand only the limbs from
// the highest down to the lowest nonzero one; a run of zeros (or of
// infinities or NaNs) of one precision and sign takes one entry. A saved
// local vector of mostly small or zero values then costs a few words per
// value rather than a value and its digits each.
namespace ormeca::details::numeric {

// Appends count values to packed.
void pack_values(std::vector<mp_limb_t>& packed, const real* values, std::size_t count);

// Sets count values from what pack_values wrote at position at, each to its
// saved precision and value; returns the position after them.
std::size_t unpack_values(const std::vector<mp_limb_t>& packed, std::size_t at, real* values,
                          std::size_t count);

} // namespace ormeca::details::numeric
