/*
 * Folds the input into a running hash one 4-byte block at a time through Mix, then adds tail and
 * length and scrambles the bits.
 */
#include "Runtime/Shaders/MurmurHash2A.h"

#include <cstring>

namespace
{
constexpr uint32_t kM = 0x5bd1e995u;
constexpr int kR = 24;

inline void Mix(uint32_t& h, uint32_t k)
{
    k *= kM;
    k ^= k >> kR;
    k *= kM;
    h *= kM;
    h ^= k;
}
} // namespace

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const unsigned char* bytes = (const unsigned char*)data;
    uint32_t h = seed;
    uint32_t total = (uint32_t)length;
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, bytes, 4);
        Mix(h, k);
        bytes += 4;
        length -= 4;
    }
    // Gathers the 1 to 3 leftover bytes, lowest first; with none left it stays 0 and is still
    // mixed in.
    uint32_t t = 0;
    switch (length)
    {
    case 3: t ^= (uint32_t)bytes[2] << 16; [[fallthrough]];
    case 2: t ^= (uint32_t)bytes[1] << 8; [[fallthrough]];
    case 1: t ^= bytes[0]; break;
    default: break;
    }
    Mix(h, t);
    Mix(h, total);
    h ^= h >> 13;
    h *= kM;
    h ^= h >> 15;
    return h;
}
