#include "Runtime/Utilities/SHA1.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}
}

void SHA1::Reset()
{
    m_State[0] = 0x67452301u;
    m_State[1] = 0xEFCDAB89u;
    m_State[2] = 0x98BADCFEu;
    m_State[3] = 0x10325476u;
    m_State[4] = 0xC3D2E1F0u;
    m_Length = 0;
    m_Buffered = 0;
}

void SHA1::ProcessBlock(const uint8_t* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t)block[t * 4] << 24 | (uint32_t)block[t * 4 + 1] << 16 | (uint32_t)block[t * 4 + 2] << 8 |
               (uint32_t)block[t * 4 + 3];
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4];
    for (int t = 0; t < 80; ++t)
    {
        uint32_t f, k;
        if (t < 20)
            f = (b & c) | (~b & d), k = 0x5A827999u;
        else if (t < 40)
            f = b ^ c ^ d, k = 0x6ED9EBA1u;
        else if (t < 60)
            f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDCu;
        else
            f = b ^ c ^ d, k = 0xCA62C1D6u;
        const uint32_t temp = RotateLeft(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
    m_State[4] += e;
}

void SHA1::Update(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Length += length;
    if (m_Buffered > 0)
    {
        const size_t take = std::min(length, sizeof(m_Buffer) - m_Buffered);
        memcpy(m_Buffer + m_Buffered, bytes, take);
        m_Buffered += take;
        bytes += take;
        length -= take;
        if (m_Buffered < sizeof(m_Buffer))
            return;
        ProcessBlock(m_Buffer);
        m_Buffered = 0;
    }
    for (; length >= 64; bytes += 64, length -= 64)
        ProcessBlock(bytes);
    memcpy(m_Buffer, bytes, length);
    m_Buffered = length;
}

void SHA1::Finish(uint8_t digest[kDigestSize])
{
    const uint64_t bitLength = m_Length * 8;
    const uint8_t pad = 0x80;
    Update(&pad, 1);
    const uint8_t zero = 0;
    while (m_Buffered != 56)
        Update(&zero, 1);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = (uint8_t)(bitLength >> (56 - 8 * i));
    Update(lengthBytes, 8);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = (uint8_t)(m_State[i] >> (24 - 8 * j));
}

std::string GenerateHash(const void* data, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    SHA1 sha;
    sha.Update(data, length);
    uint8_t digest[SHA1::kDigestSize];
    sha.Finish(digest);
    std::string text(SHA1::kDigestSize * 2, '0');
    for (size_t i = 0; i < SHA1::kDigestSize; ++i)
    {
        text[i * 2] = kHex[digest[i] >> 4];
        text[i * 2 + 1] = kHex[digest[i] & 15];
    }
    return text;
}
