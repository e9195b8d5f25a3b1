#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer with a finding when a promise of the code under test does not hold.
inline void fuzzCheck(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}
