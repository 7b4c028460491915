#pragma once
// What a fuzz target does when the code under test breaks a promise that no
// sanitizer sees: it says which one and stops, so the input is kept as a crash.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                         \
    do {                                                                                                    \
        if (!(condition)) {                                                                                 \
            std::fprintf(stderr, "%s:%d: broken promise: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (0)
