#pragma once

#include <cstdint>

// Shared hex-digit helpers of the hash, identifier and text utilities.
namespace hexdigits
{
inline constexpr char kLowercase[] = "0123456789abcdef";

// The value of one hexadecimal digit of either case; other characters read as 0, since the
// callers' formats document "no validation".
inline uint8_t Value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

inline bool IsDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}
