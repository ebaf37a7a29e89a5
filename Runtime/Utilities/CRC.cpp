#include "Runtime/Utilities/CRC.h"

#include <array>

#include "Runtime/Utilities/LittleEndian.h"

namespace
{
// table[0] is the standard byte-at-a-time table; table[k][b] is the CRC contribution of byte b
// followed by k zero bytes, which lets the main loop fold eight bytes per step ("slicing by
// eight"). The result is bit for bit that of the byte-at-a-time loop.
using CRCTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CRCTables MakeCRCTables()
{
    CRCTables tables{};
    for (uint32_t b = 0; b < 256; ++b)
    {
        uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        tables[0][b] = c;
    }
    for (uint32_t b = 0; b < 256; ++b)
    {
        for (int k = 1; k < 8; ++k)
            tables[k][b] = tables[0][tables[k - 1][b] & 0xFFu] ^ (tables[k - 1][b] >> 8);
    }
    return tables;
}

constexpr CRCTables kCRCTables = MakeCRCTables();

inline uint32_t FeedByte(uint32_t crc, uint8_t byte)
{
    return kCRCTables[0][(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}
}

uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (p == nullptr)
        return crc;

    while (length >= 8)
    {
        const uint64_t word = LoadLittleEndian64(p) ^ crc;
        crc = kCRCTables[7][word & 0xFF] ^ kCRCTables[6][(word >> 8) & 0xFF] ^
              kCRCTables[5][(word >> 16) & 0xFF] ^ kCRCTables[4][(word >> 24) & 0xFF] ^
              kCRCTables[3][(word >> 32) & 0xFF] ^ kCRCTables[2][(word >> 40) & 0xFF] ^
              kCRCTables[1][(word >> 48) & 0xFF] ^ kCRCTables[0][(word >> 56) & 0xFF];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        crc = FeedByte(crc, *p++);
    return crc;
}
