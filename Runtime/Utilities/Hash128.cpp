/*
 * Converts hashes to and from hexadecimal text by walking their bytes in memory order. The word
 * and string overloads forward to the byte-based ones.
 */
#include "Runtime/Utilities/Hash128.h"

#include <cstring>

#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/Word.h"

std::string Hash128ToString(const Hash128& hash)
{
    return BytesToHexString(hash.hashData.bytes, sizeof(hash.hashData.bytes));
}

std::string Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
{
    Hash128 hash;
    // On a little-endian machine d0 = 1 gives text starting "01000000".
    hash.hashData.u32[0] = d0;
    hash.hashData.u32[1] = d1;
    hash.hashData.u32[2] = d2;
    hash.hashData.u32[3] = d3;
    return Hash128ToString(hash);
}

Hash128 StringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    if (text == nullptr)
        return hash;
    // Halving drops an odd last digit: length 5 fills 2 bytes and the rest stay zero.
    const size_t byteCount = (length < 32 ? length : 32) / 2;
    for (size_t i = 0; i < byteCount; ++i)
    {
        // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
        hash.hashData.bytes[i] = static_cast<uint8_t>((hexdigits::Value(text[2 * i]) << 4) |
                                                      hexdigits::Value(text[2 * i + 1]));
    }
    return hash;
}

Hash128 StringToHash128(const std::string& text)
{
    return StringToHash128(text.data(), text.size());
}
