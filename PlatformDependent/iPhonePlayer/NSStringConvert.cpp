/*
 * Validates UTF-8 and converts strings in both directions behind that one check, so a string that
 * fails it crosses as empty and not in part. The validator steps over whole sequences, and the
 * converters run it over the full length before they copy a byte.
 */
#include "PlatformDependent/iPhonePlayer/NSStringConvert.h"

#include <cstring>

bool IsValidUTF8(const char* bytes, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length;)
    {
        const unsigned char b = s[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        // The sequence's length, and the range its second byte must fall in (which is what rules
        // out overlong forms, surrogates and code points past U+10FFFF).
        size_t n = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            n = 2;
        else if (b >= 0xE0 && b <= 0xEF)
        {
            n = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            n = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        }
        else
            return false;
        // The length test comes first, so a cut-off sequence is refused before s[i + 1] is read:
        // with E6 98 left at the end, length - i is 2 and n is 3. As i is below length here, the
        // subtraction cannot wrap.
        if (length - i < n || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (size_t k = 2; k < n; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

DerudStr MakeString(const std::string* platformString)
{
    // The length comes from size(), so a NUL inside the platform string counts as an ordinary
    // ASCII byte and does not end the check.
    if (platformString == nullptr || !IsValidUTF8(platformString->data(), platformString->size()))
        return DerudStr();
    return DerudStr(platformString->data(), platformString->size());
}

std::string MakeNSString(const char* string)
{
    if (string == nullptr)
        return std::string();
    const size_t length = std::strlen(string);
    return IsValidUTF8(string, length) ? std::string(string, length) : std::string();
}

std::string MakeNSString(const DerudStr& string) { return MakeNSString(string.c_str()); }
