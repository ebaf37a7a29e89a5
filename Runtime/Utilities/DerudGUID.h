#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The asset identifier: 128 bits as four 32-bit words. Its text form (GUIDToString) is what
// serialized data and paths store, so that form must never change.
struct DerudGUID
{
    uint32_t data[4];

    DerudGUID() { data[0] = data[1] = data[2] = data[3] = 0; }
    DerudGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        data[0] = a;
        data[1] = b;
        data[2] = c;
        data[3] = d;
    }

    // Fills the words with a new random (version 4) UUID: its 16 bytes copied in order.
    // Any thread.
    void Init();

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    friend bool operator==(const DerudGUID& a, const DerudGUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
    friend bool operator!=(const DerudGUID& a, const DerudGUID& b) { return !(a == b); }
    friend bool operator<(const DerudGUID& a, const DerudGUID& b)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        }
        return false;
    }
};

static_assert(sizeof(DerudGUID) == 16, "DerudGUID is stored as 16 bytes");

constexpr int kGUIDStringLength = 32;

// 32 lowercase hex digits: 8 per word in word order, each word from its least significant
// nibble to its most significant (0x12345678 gives "87654321"). The buffer form writes exactly
// 32 characters and no terminator.
void GUIDToString(const DerudGUID& guid, char* buffer);
std::string GUIDToString(const DerudGUID& guid);

// The inverse of GUIDToString. Text that is not exactly 32 hex digits gives false and a zero
// GUID.
bool StringToGUID(const char* text, size_t length, DerudGUID& guid);
DerudGUID StringToGUID(const std::string& text);
