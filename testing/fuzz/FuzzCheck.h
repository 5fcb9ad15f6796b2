#pragma once
#include <cstdio>
#include <cstdlib>

// A property that every input must keep. A broken one ends the run like a
// crash, so that libFuzzer keeps the input that broke it.
inline void fuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}
