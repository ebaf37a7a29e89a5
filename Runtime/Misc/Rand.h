#pragma once

#include <bit>
#include <cstdint>

// The engine's random generator: xorshift128 over four 32-bit words. The script API's `Random`
// and the particle system draw from it, so one seed gives one sequence everywhere.
struct Rand
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;

    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // x = seed; each further word = previous × 1812433253 + 1 (modulo 2^32).
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits over 8388607, in [0, 1] with both ends reachable: the scale is the float
    // nearest 1 / 8388607 rounded up one unit (0x34000001), so 0x7FFFFF maps to exactly 1.
    float GetFloat() { return ToFloat(Get()); }
    static float ToFloat(uint32_t value) { return (float)(value & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u); }

    // Eight bits for colour blending: bits 15 to 22.
    static uint32_t GetByte(uint32_t value) { return (value >> 15) & 255u; }
};

// The first float of a fresh generator seeded with seed: the per-particle random value rule.
inline float FirstRandomFloat(uint32_t seed)
{
    Rand r(seed);
    return r.GetFloat();
}
