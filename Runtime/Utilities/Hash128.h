#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A 128-bit content hash. The bytes are the identity: the text form lists them in memory order,
// so a hash written on this (little-endian) machine reads back the same everywhere.
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint64_t u64[2];
        uint32_t u32[4];
    } hashData;

    Hash128() { Reset(); }
    Hash128(uint64_t lo, uint64_t hi)
    {
        hashData.u64[0] = lo;
        hashData.u64[1] = hi;
    }

    void Reset()
    {
        hashData.u64[0] = 0;
        hashData.u64[1] = 0;
    }

    bool IsValid() const { return hashData.u64[0] != 0 || hashData.u64[1] != 0; }

    friend bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.hashData.u64[0] == b.hashData.u64[0] && a.hashData.u64[1] == b.hashData.u64[1];
    }
    friend bool operator!=(const Hash128& a, const Hash128& b) { return !(a == b); }
    friend bool operator<(const Hash128& a, const Hash128& b)
    {
        if (a.hashData.u64[0] != b.hashData.u64[0])
            return a.hashData.u64[0] < b.hashData.u64[0];
        return a.hashData.u64[1] < b.hashData.u64[1];
    }
};

static_assert(sizeof(Hash128) == 16, "Hash128 is stored as 16 bytes");

// 32 lowercase hexadecimal digits, two per byte in memory order.
std::string Hash128ToString(const Hash128& hash);
// The same for four 32-bit words laid out in that order in memory.
std::string Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);

// The inverse: clears the hash, then reads min(length, 32) / 2 bytes from pairs of hexadecimal
// digits of either case. A character that is not a hex digit reads as 0 (no error is reported:
// callers feed it their own output back).
Hash128 StringToHash128(const char* text, size_t length);
Hash128 StringToHash128(const std::string& text);
