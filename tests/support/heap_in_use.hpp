#pragma once

#include <malloc.h>

#include <cstddef>

#include "ormeca/address_sanitizer.hpp"

#if defined(ORMECA_ADDRESS_SANITIZER)
// AddressSanitizer's allocator, which has no mallinfo2 (GCC ships no header
// for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace ormeca::testing {

// The bytes malloc has handed out and not had back, mapped blocks included.
inline std::size_t heap_in_use()
{
#if defined(ORMECA_ADDRESS_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace ormeca::testing
