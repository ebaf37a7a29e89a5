#include "Runtime/Utilities/SpookyV2.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "SpookyHash values are defined by little-endian word loads");

namespace
{
// memcpy loads keep unaligned input well-defined; on x86 they compile to plain moves.
inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConst;
    uint64_t d = kConst;

    if (length > 15)
    {
        // 32 bytes per ShortMix round, then one more 16-byte half round when it fits.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length; the fall-throughs are those of the published code.
    d += static_cast<uint64_t>(length) << 56;
    switch (remainder)
    {
        case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
        case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
        case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
        case 12: d += Load32(p + 8); c += Load64(p); break;
        case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
        case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
        case 9: d += static_cast<uint64_t>(p[8]); [[fallthrough]];
        case 8: c += Load64(p); break;
        case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
        case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
        case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
        case 4: c += Load32(p); break;
        case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
        case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
        case 1: c += static_cast<uint64_t>(p[0]); break;
        case 0: c += kConst; d += kConst; break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11;
    h0 = h3 = h6 = h9 = *hash1;
    h1 = h4 = h7 = h10 = *hash2;
    h2 = h5 = h8 = h11 = kConst;

    const uint8_t* p = static_cast<const uint8_t*>(message);
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    uint64_t block[kNumVars];
    for (; p < end; p += kBlockSize)
    {
        std::memcpy(block, p, kBlockSize);
        Mix(block, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
    }

    // The last partial block, zero-padded, with its byte count in the final byte.
    const size_t remainder = length - (end - static_cast<const uint8_t*>(message));
    std::memcpy(block, end, remainder);
    std::memset(reinterpret_cast<uint8_t*>(block) + remainder, 0, kBlockSize - remainder);
    reinterpret_cast<uint8_t*>(block)[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(block, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
    *hash1 = h0;
    *hash2 = h1;
}

uint64_t SpookyHash::Hash64(const void* message, size_t length, uint64_t seed)
{
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    Hash128(message, length, &hash1, &hash2);
    return hash1;
}

uint32_t SpookyHash::Hash32(const void* message, size_t length, uint32_t seed)
{
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    Hash128(message, length, &hash1, &hash2);
    return static_cast<uint32_t>(hash1);
}

void SpookyHash::Init(uint64_t seed1, uint64_t seed2)
{
    m_Length = 0;
    m_Remainder = 0;
    m_State[0] = seed1;
    m_State[1] = seed2;
}

void SpookyHash::Update(const void* message, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(message);
    const size_t newLength = length + m_Remainder;
    uint8_t* buffer = reinterpret_cast<uint8_t*>(m_Data);

    // Too little for two blocks yet: keep it.
    if (newLength < kBufferSize)
    {
        std::memcpy(buffer + m_Remainder, p, length);
        m_Length += length;
        m_Remainder = static_cast<uint8_t>(newLength);
        return;
    }

    uint64_t h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11;
    if (m_Length < kBufferSize)
    {
        h0 = h3 = h6 = h9 = m_State[0];
        h1 = h4 = h7 = h10 = m_State[1];
        h2 = h5 = h8 = h11 = kConst;
    }
    else
    {
        h0 = m_State[0]; h1 = m_State[1]; h2 = m_State[2];   h3 = m_State[3];
        h4 = m_State[4]; h5 = m_State[5]; h6 = m_State[6];   h7 = m_State[7];
        h8 = m_State[8]; h9 = m_State[9]; h10 = m_State[10]; h11 = m_State[11];
    }
    m_Length += length;

    // Complete the held bytes to two whole blocks and mix them first.
    if (m_Remainder != 0)
    {
        const size_t prefix = kBufferSize - m_Remainder;
        std::memcpy(buffer + m_Remainder, p, prefix);
        Mix(m_Data, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
        Mix(m_Data + kNumVars, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
        p += prefix;
        length -= prefix;
    }

    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    const size_t remainder = length - (end - p);
    uint64_t block[kNumVars];
    for (; p < end; p += kBlockSize)
    {
        std::memcpy(block, p, kBlockSize);
        Mix(block, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
    }

    m_Remainder = static_cast<uint8_t>(remainder);
    std::memcpy(buffer, end, remainder);

    m_State[0] = h0; m_State[1] = h1; m_State[2] = h2;   m_State[3] = h3;
    m_State[4] = h4; m_State[5] = h5; m_State[6] = h6;   m_State[7] = h7;
    m_State[8] = h8; m_State[9] = h9; m_State[10] = h10; m_State[11] = h11;
}

void SpookyHash::Final(uint64_t* hash1, uint64_t* hash2)
{
    if (m_Length < kBufferSize)
    {
        *hash1 = m_State[0];
        *hash2 = m_State[1];
        Short(m_Data, m_Length, hash1, hash2);
        return;
    }

    uint64_t h0 = m_State[0], h1 = m_State[1], h2 = m_State[2],   h3 = m_State[3];
    uint64_t h4 = m_State[4], h5 = m_State[5], h6 = m_State[6],   h7 = m_State[7];
    uint64_t h8 = m_State[8], h9 = m_State[9], h10 = m_State[10], h11 = m_State[11];

    // Final works on a copy so that the instance's held bytes stay as they were.
    uint64_t data[2 * kNumVars];
    std::memcpy(data, m_Data, sizeof(data));
    uint64_t* last = data;
    size_t remainder = m_Remainder;
    if (remainder >= kBlockSize)
    {
        Mix(last, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
        last += kNumVars;
        remainder -= kBlockSize;
    }

    uint8_t* lastBytes = reinterpret_cast<uint8_t*>(last);
    std::memset(lastBytes + remainder, 0, kBlockSize - remainder);
    lastBytes[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(last, h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11);
    *hash1 = h0;
    *hash2 = h1;
}
