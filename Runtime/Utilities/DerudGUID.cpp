/*
 * Creates random identifiers and converts them to and from their 32-digit text. Both directions
 * treat the first digit of a group as the word's lowest nibble, so a round trip gives back the
 * same words.
 */
#include "Runtime/Utilities/DerudGUID.h"

#include <cstring>

#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/RandomBytes.h"

void DerudGUID::Init()
{
    uint8_t bytes[16];
    FillRandomBytes(bytes, sizeof(bytes));
    // The version and variant bits of an RFC 4122 random UUID, as the platform's UUIDs carry.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to binary 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(data, bytes, sizeof(bytes));
}

void GUIDToString(const DerudGUID& guid, char* buffer)
{
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        for (int nibble = 0; nibble < 8; ++nibble)
        {
            buffer[word * 8 + nibble] = hexdigits::kLowercase[value & 0xF];
            value >>= 4;
        }
    }
}

std::string GUIDToString(const DerudGUID& guid)
{
    // Sized in full first, because the buffer form writes into existing characters.
    std::string text(kGUIDStringLength, '0');
    GUIDToString(guid, text.data());
    return text;
}

bool StringToGUID(const char* text, size_t length, DerudGUID& guid)
{
    guid = DerudGUID();
    if (text == nullptr || length != static_cast<size_t>(kGUIDStringLength))
        return false;
    // All digits are checked before any word is stored, so a failure leaves no partly filled GUID.
    for (int i = 0; i < kGUIDStringLength; ++i)
    {
        if (!hexdigits::IsDigit(text[i]))
            return false;
    }
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = 0;
        // Runs backwards because the last digit is the most significant: "87654321" is read as 1,
        // 2, up to 8 and gives 0x12345678.
        for (int nibble = 7; nibble >= 0; --nibble)
            value = (value << 4) | hexdigits::Value(text[word * 8 + nibble]);
        guid.data[word] = value;
    }
    return true;
}

DerudGUID StringToGUID(const std::string& text)
{
    DerudGUID guid;
    // The result can be ignored, since a failure has already left the GUID zero.
    StringToGUID(text.data(), text.size(), guid);
    return guid;
}
