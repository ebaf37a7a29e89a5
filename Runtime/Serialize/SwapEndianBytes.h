#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Byte-order reversal of the values the swapping transfer functions move. Values of 1 byte are
// left alone; 2, 4 and 8-byte values (integers, floats, doubles, enums) are reversed through
// their bit pattern, so a float's bytes are never interpreted before they are in order.

inline uint16_t SwapEndianBytes16(uint16_t v) { return __builtin_bswap16(v); }
inline uint32_t SwapEndianBytes32(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t SwapEndianBytes64(uint64_t v) { return __builtin_bswap64(v); }

template<class T>
inline void SwapEndianBytes(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values are byte-swapped");
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        std::memcpy(&bits, &value, 2);
        bits = SwapEndianBytes16(bits);
        std::memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = SwapEndianBytes32(bits);
        std::memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        bits = SwapEndianBytes64(bits);
        std::memcpy(&value, &bits, 8);
    }
    else
    {
        static_assert(sizeof(T) == 1, "byte swapping handles values of 1, 2, 4 and 8 bytes");
    }
}
