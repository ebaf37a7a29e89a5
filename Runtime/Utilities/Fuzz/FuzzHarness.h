#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The libFuzzer side of a harness: every input goes to the entry function (the same one the
// corpus replay test calls); a broken property stops the run with its text, which libFuzzer
// then keeps as a reproducer. Only the fuzz build (cmake/Fuzz.cmake) compiles harnesses.
#define DERUD_FUZZ_HARNESS(entry)                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)         \
    {                                                                               \
        if (const char* failure = entry(data, size))                                \
        {                                                                           \
            std::fprintf(stderr, "fuzz property broken: %s\n", failure);            \
            std::abort();                                                           \
        }                                                                           \
        return 0;                                                                   \
    }
