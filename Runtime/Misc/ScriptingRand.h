#pragma once

#include <cstdint>

// The process-wide random state of the script API: four words drawn from and reseeded by the
// script API's random functions. Seeded once at static initialisation from the calendar time in
// seconds. Main thread only (the script API runs there).
struct ScriptingRandState
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;

    // x = seed; each further word = previous × 1812433253 + 1 (modulo 2^32).
    void SetSeed(uint32_t seed);
};

ScriptingRandState& GetScriptingRand();
