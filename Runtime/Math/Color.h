#pragma once

#include <cstdint>
#include <cstring>

// The engine's two colour value types. Value types without shared state: any thread.
//
// Serialization (with the serialization module): ColorRGBAf transfers its four floats "r", "g",
// "b", "a"; ColorRGBA32 is version 2 with one field "rgba" of type "unsigned int" whose four
// bytes stay r, g, b, a in memory order in both byte orders (a byte-swapping reader swaps the
// value back after reading).

// A float in nominally [0, 1] to a byte, rounded to nearest: 255 above 1, 0 at or below 0 (and
// for NaN).
inline std::uint8_t NormalizedToByte(float c)
{
    const float v = c > 0.0f ? c : 0.0f;
    if (v > 1.0f)
        return 255;
    return (std::uint8_t)(unsigned)(v * 255.0f + 0.5f);
}

// The same rule on 16 bits, used for normalised times.
inline std::uint16_t NormalizedToWord(float c)
{
    const float v = c > 0.0f ? c : 0.0f;
    if (v > 1.0f)
        return 65535;
    return (std::uint16_t)(unsigned)(v * 65535.0f + 0.5f);
}

inline float ByteToNormalized(std::uint8_t b)
{
    return (float)b / 255.0f;
}

struct ColorRGBAf
{
    float r, g, b, a;

    constexpr ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    void Set(float inR, float inG, float inB, float inA) { r = inR; g = inG; b = inB; a = inA; }

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    ColorRGBAf& operator+=(const ColorRGBAf& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    ColorRGBAf& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats shared with script code");

inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
inline ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
inline ColorRGBAf operator*(float s, const ColorRGBAf& c) { return c * s; }

inline ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t)
{
    return to * t + from * (1.0f - t);
}

// r, g, b, a bytes in that memory order: read as one little-endian 32-bit value, r is the low
// byte and a the high byte.
struct ColorRGBA32
{
    std::uint8_t r, g, b, a;

    constexpr ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA) {}
    explicit ColorRGBA32(const ColorRGBAf& c) { Set(c); }

    // Each channel by the rounding rule of NormalizedToByte.
    void Set(const ColorRGBAf& c)
    {
        r = NormalizedToByte(c.r);
        g = NormalizedToByte(c.g);
        b = NormalizedToByte(c.b);
        a = NormalizedToByte(c.a);
    }

    void Set(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA) { r = inR; g = inG; b = inB; a = inA; }

    // The four bytes as they lie in memory, read as one native 32-bit value.
    std::uint32_t GetUInt32() const
    {
        std::uint32_t v;
        std::memcpy(&v, &r, sizeof(v));
        return v;
    }

    static ColorRGBA32 FromUInt32(std::uint32_t v)
    {
        ColorRGBA32 c;
        std::memcpy(&c.r, &v, sizeof(v));
        return c;
    }

    // Each channel divided by 255.
    ColorRGBAf ToColorRGBAf() const
    {
        return ColorRGBAf(ByteToNormalized(r), ByteToNormalized(g), ByteToNormalized(b), ByteToNormalized(a));
    }
    explicit operator ColorRGBAf() const { return ToColorRGBAf(); }

    std::uint8_t& operator[](int i) { return (&r)[i]; }
    const std::uint8_t& operator[](int i) const { return (&r)[i]; }

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");
