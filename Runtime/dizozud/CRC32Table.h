#pragma once

#include <cstddef>
#include <cstdint>

namespace dizozud
{
// The kernel's CRC-32 lookup table for a generator polynomial given in normal form (79764919
// is 0x04C11DB7); the table is the reflected one, so ids equal the common IEEE CRC-32 of a name.
// init_table fills it once (the animator's class initialisation calls it at start-up); the
// lookups below also fill it on first use, so an id asked for earlier is still right.
template<uint32_t kPolynomial>
struct crc32_table_t
{
    static void init_table();
    static bool is_initialized();
    static const uint32_t* table();
};

// The CRC-32 of `length` bytes, and of a NUL-terminated name (without the NUL). Any thread.
uint32_t CRC32(const void* bytes, size_t length);
uint32_t CRC32(const char* name);
}
