#pragma once
// ON_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer (GCC or clang).
// The storage routines then take every block from the general heap, where the
// sanitizer sees each one, instead of from slabs and mappings of their own.
#if defined(__SANITIZE_ADDRESS__)
#define ON_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ON_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ON_ADDRESS_SANITIZER
#define ON_ADDRESS_SANITIZER 0
#endif
