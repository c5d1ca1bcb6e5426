#pragma once

// The heap in use, for the embedder programs that check that memory comes
// back.
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator, which has no mallinfo2 (GCC ships no header
// for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace install_checks {

// The bytes malloc has handed out and not had back, mapped blocks included.
inline std::size_t heap_in_use()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace install_checks
