#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"

// A fixed-point lookup table of a gradient, for per-particle colour evaluation with integer
// arithmetic only. Made by GradientNEW::InitializeOptimized; read-only afterwards, so any
// number of threads may evaluate one table.
struct OptimizedGradient
{
    static constexpr int kMaxEntries = 16;

    ColorRGBA32 colors[kMaxEntries];
    std::uint32_t times[kMaxEntries];         // 0..65535 spans the gradient's 0..1
    std::uint32_t inverseSpans[kMaxEntries];  // entry i >= 1: 2^24 / (times[i] - times[i-1]) + 1
    std::uint32_t count;

    OptimizedGradient();

    // The colour at a normalised time (clamped into the table's range); opaque white for a
    // table of fewer than two entries.
    ColorRGBA32 Evaluate(float normalizedTime) const;
};

// A colour gradient of up to eight colour keys and eight alpha keys over a normalised time of
// 0..1, stored compactly: colour key i owns r, g, b of m_Keys[i], alpha key i owns its a. Times
// are 16-bit (0..65535). A value type; not thread-safe while being edited.
//
// Serialization (with the serialization module): "key0" .. "key7" (type "ColorRGBA", version 2,
// one "rgba" of type "unsigned int" each, bytes r, g, b, a in both byte orders), "ctime0" ..
// "ctime7" and "atime0" .. "atime7" ("UInt16"), "m_NumColorKeys" and "m_NumAlphaKeys" ("UInt8"),
// then alignment to 4 bytes; reading ends with ValidateColorKeys and ValidateAlphaKeys. The
// transfer member belongs at the marked place in the class below.
class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    struct ColorKey
    {
        ColorRGBAf color;   // alpha ignored
        float time;         // 0..1
        ColorKey() : time(0.0f) {}
        ColorKey(const ColorRGBAf& inColor, float inTime) : color(inColor), time(inTime) {}
    };

    struct AlphaKey
    {
        float alpha;
        float time;         // 0..1
        AlphaKey() : alpha(0.0f), time(0.0f) {}
        AlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
    };

    // Two opaque white colour keys and two alpha keys of 255, at times 0 and 65535.
    GradientNEW();

    // At most eight keys are used; they are sorted by time (stable). Fewer than two are repaired
    // to two keys of the first key's value at times 0 and 1.
    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);
    // Colour keys first, then alpha keys.
    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);

    // Repair after reading: a count below 2 becomes two keys of key 0's value at times 0 and
    // 65535; a count above 8 (corrupt data) is cut to 8.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // The gradient's value at a 16-bit time, interpolated in 8.8 fixed point.
    ColorRGBA32 EvaluateFixed(std::uint32_t time16) const;
    // The same at a normalised time (converted to 16 bits by the rounding rule).
    ColorRGBA32 Evaluate(float normalizedTime) const;

    void InitializeOptimized(OptimizedGradient& out) const;

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    ColorKey GetColorKey(int index) const;
    AlphaKey GetAlphaKey(int index) const;

    // Raw storage, for serialization and tests.
    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }
    ColorRGBA32& GetKey(int index) { return m_Keys[index]; }
    std::uint16_t GetColorTime(int index) const { return m_ColorTime[index]; }
    std::uint16_t GetAlphaTime(int index) const { return m_AlphaTime[index]; }
    void SetColorTime(int index, std::uint16_t time) { m_ColorTime[index] = time; }
    void SetAlphaTime(int index, std::uint16_t time) { m_AlphaTime[index] = time; }
    void SetNumColorKeys(int count) { m_NumColorKeys = (std::uint8_t)count; }
    void SetNumAlphaKeys(int count) { m_NumAlphaKeys = (std::uint8_t)count; }

    bool operator==(const GradientNEW& other) const;
    bool operator!=(const GradientNEW& other) const { return !(*this == other); }

    // Transfer (serialization module): template<class TransferFunction> void Transfer(TransferFunction&);

private:
    void SortColorKeys();
    void SortAlphaKeys();

    ColorRGBA32 m_Keys[kMaxKeys];
    std::uint16_t m_ColorTime[kMaxKeys];
    std::uint16_t m_AlphaTime[kMaxKeys];
    std::uint8_t m_NumColorKeys;
    std::uint8_t m_NumAlphaKeys;
};
