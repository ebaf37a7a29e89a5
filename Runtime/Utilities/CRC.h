#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), computed incrementally:
//     uint32_t crc = CRCBegin(); crc = CRCFeed(crc, bytes, n); ...; result = CRCDone(crc);
// Stored files and asset-bundle downloads carry these values, so the result must stay the
// standard one. Pure functions; any thread.
inline uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}

uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t length);

inline uint32_t CRCDone(uint32_t crc)
{
    return ~crc;
}

// One-shot form of the three steps above.
inline uint32_t ComputeCRC32(const void* bytes, size_t length)
{
    return CRCDone(CRCFeed(CRCBegin(), bytes, length));
}
