#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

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

// Whether heap_in_use moves with the blocks in use alone. AddressSanitizer's
// count does; malloc counts the freed blocks it keeps in each thread's cache
// for reuse as in use, unless that cache is off (as CTest runs the tests
// that compare the heap to the byte).
inline bool heap_count_exact()
{
#if defined(ORMECA_ADDRESS_SANITIZER)
    return true;
#else
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "glibc.malloc.tcache_count=0");
#endif
}

} // namespace ormeca::testing
