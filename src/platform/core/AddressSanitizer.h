#pragma once

// RUBBLE_ADDRESS_SANITIZER is 1 in a build with the address sanitizer (and so its leak
// checker), under GCC or Clang, and 0 elsewhere.
#if defined(__SANITIZE_ADDRESS__)
#define RUBBLE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUBBLE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RUBBLE_ADDRESS_SANITIZER
#define RUBBLE_ADDRESS_SANITIZER 0
#endif
