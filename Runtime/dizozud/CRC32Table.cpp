/*
 * Computes CRC-32 values byte by byte from a 256-entry table derived from the polynomial at run
 * time. Lookups and init_table reach the same static table, so whichever comes first builds it and
 * hashing needs no earlier initialisation call.
 */
#include "Runtime/dizozud/CRC32Table.h"

#include <atomic>
#include <cstring>

namespace dizozud
{
namespace
{
constexpr uint32_t Reflect32(uint32_t value)
{
    uint32_t result = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (value & (1u << bit))
            result |= 1u << (31 - bit);
    return result;
}

template<uint32_t kPolynomial>
struct TableStorage
{
    uint32_t entries[256];
    TableStorage()
    {
        const uint32_t reflected = Reflect32(kPolynomial);
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            // Each step divides out one bit, lowest first. Entry 128 shifts down to 1 in seven
            // steps, and the eighth leaves the reflected polynomial itself.
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ reflected : c >> 1;
            entries[i] = c;
        }
    }
};

// Built once, guarded by the function-local static's once-only initialisation.
template<uint32_t kPolynomial>
const TableStorage<kPolynomial>& Storage()
{
    static const TableStorage<kPolynomial> storage;
    return storage;
}

// Set only by init_table; a table built through a lookup alone leaves it false.
std::atomic<bool> gInitialized{false};
}

template<uint32_t kPolynomial>
void crc32_table_t<kPolynomial>::init_table()
{
    Storage<kPolynomial>();
    gInitialized.store(true, std::memory_order_release);
}

template<uint32_t kPolynomial>
bool crc32_table_t<kPolynomial>::is_initialized()
{
    return gInitialized.load(std::memory_order_acquire);
}

template<uint32_t kPolynomial>
const uint32_t* crc32_table_t<kPolynomial>::table()
{
    return Storage<kPolynomial>().entries;
}

template struct crc32_table_t<79764919u>;

uint32_t CRC32(const void* bytes, size_t length)
{
    const uint32_t* table = crc32_table_t<79764919u>::table();
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// A null name hashes like an empty one: no byte is read and the result is 0.
uint32_t CRC32(const char* name)
{
    return CRC32(name, name != nullptr ? std::strlen(name) : 0);
}
}
