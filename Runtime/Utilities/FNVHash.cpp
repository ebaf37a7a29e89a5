/*
 * Hashes a C string byte by byte, then mixes the state with shifts and adds.
 */
#include "Runtime/Utilities/FNVHash.h"

uint32_t FNVHash(const char* text)
{
    const uint32_t kOffsetBasis = 0x811C9DC5u;
    const uint32_t kPrime = 16777619u;

    uint32_t h = kOffsetBasis;
    if (text != nullptr)
    {
        for (const char* p = text; *p != '\0'; ++p)
        {
            // Byte 0x80 becomes 0xFFFFFF80. The explicit signed char keeps this the same where
            // plain char is unsigned.
            const int32_t signExtended = static_cast<signed char>(*p);
            h = (h ^ static_cast<uint32_t>(signExtended)) * kPrime;
        }
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
