#pragma once

#include "ormeca/address_sanitizer.hpp"

namespace ormeca {

// Size-class free lists for GMP's blocks, so that the temporaries every
// evaluation creates and drops are recycled rather than returned to malloc
// each time. It replaces GMP's allocator for the whole process and keeps its
// lists without a lock: for single-threaded programs only, and never turned
// on by the library itself. Idempotent; installs nothing where the pool is
// not available.
void use_value_pool();

} // namespace ormeca

namespace ormeca::details::numeric {

// False under AddressSanitizer: recycled blocks would hide a use after free
// or an overrun of MPFR limbs from it, so there every limb stays a malloc
// block of its own.
#if defined(ORMECA_ADDRESS_SANITIZER)
inline constexpr bool value_pool_available = false;
#else
inline constexpr bool value_pool_available = true;
#endif

// Whether GMP allocates through the pool now.
bool value_pool_in_use();

} // namespace ormeca::details::numeric
