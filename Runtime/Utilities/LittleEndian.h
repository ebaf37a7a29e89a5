#pragma once

#include <cstdint>
#include <cstring>

// Reads eight bytes as a little-endian word, whatever the machine's byte order; memcpy keeps
// unaligned input legal. For hashes and checksums whose values are defined on little-endian
// words.
inline uint64_t LoadLittleEndian64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}
