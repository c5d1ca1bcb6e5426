#pragma once

// ORMECA_ADDRESS_SANITIZER is defined when the code is built under
// AddressSanitizer; GCC and Clang say so in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define ORMECA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORMECA_ADDRESS_SANITIZER 1
#endif
#endif
