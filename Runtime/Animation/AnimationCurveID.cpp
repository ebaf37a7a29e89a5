#include "Runtime/Animation/AnimationCurveID.h"

#include <cstring>

namespace
{
// Bytes are taken as signed chars, so texts with bytes above 127 hash as they always have.
uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        h = (h << 4) + (uint32_t)(int32_t)(signed char)*c;
        const uint32_t g = h & 0xF0000000u;
        h ^= g;
        h ^= g >> 24;
    }
    return h;
}
}

void CurveID::CalculateHash()
{
    hash = ElfHash(path) ^ ElfHash(attribute) ^ 4u;
    if (hash == 0 || hash == 1)
        hash = 2;
}

bool operator==(const CurveID& a, const CurveID& b)
{
    return a.hash == b.hash && a.classID == b.classID && std::strcmp(a.path, b.path) == 0 &&
           std::strcmp(a.attribute, b.attribute) == 0 && a.script == b.script;
}
