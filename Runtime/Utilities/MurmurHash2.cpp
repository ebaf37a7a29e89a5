#include "Runtime/Utilities/MurmurHash2.h"

#include "Runtime/Utilities/LittleEndian.h"

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;

    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);

    const size_t blockCount = length / 8;
    for (size_t i = 0; i < blockCount; ++i, p += 8)
    {
        uint64_t k = LoadLittleEndian64(p);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    const size_t tail = length & 7;
    if (tail != 0)
    {
        // Bytes i of the tail go to bits 8*i; same as the published fall-through switch.
        for (size_t i = tail; i > 0; --i)
            h ^= static_cast<uint64_t>(p[i - 1]) << (8 * (i - 1));
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
