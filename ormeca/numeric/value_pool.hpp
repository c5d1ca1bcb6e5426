#pragma once

namespace ormeca::details::numeric {

// False under AddressSanitizer (GCC and Clang say so in different ways):
// recycled blocks would hide a use after free or an overrun of MPFR limbs
// from it, so there every limb stays a malloc block of its own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool value_pool_available = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool value_pool_available = false;
#else
inline constexpr bool value_pool_available = true;
#endif
#else
inline constexpr bool value_pool_available = true;
#endif

// Routes GMP's (and so MPFR's) allocations through size-class free lists, so
// that the temporaries every evaluation creates and drops are recycled rather
// than returned to malloc each time. Process-wide and meant for a
// single-threaded program; blocks stay malloc blocks, so it may be installed
// after values already exist. A malloc that fails goes to the memory reserve
// (memory_reserve.hpp). Idempotent; installs nothing where the pool is
// not available.
void use_value_pool();
// Whether GMP allocates through the pool now.
bool value_pool_in_use();

} // namespace ormeca::details::numeric
