#include "Runtime/Settings/SettingsTransfer.h"

namespace
{
uint64_t ReadLittleEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
}

bool Hash128KeyLess(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = ReadLittleEndian64(a.hashData.bytes);
    const uint64_t b0 = ReadLittleEndian64(b.hashData.bytes);
    if (a0 != b0)
        return a0 < b0;
    return ReadLittleEndian64(a.hashData.bytes + 8) < ReadLittleEndian64(b.hashData.bytes + 8);
}
