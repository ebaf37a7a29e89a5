#include "Runtime/Math/Gradient.h"

#include <algorithm>
#include <utility>

namespace
{
const std::uint16_t kLastKeyTime = 65535;
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// c0 + floor((c1 - c0) * f / 256) for f in 0..256 (the shift of a negative difference is
// arithmetic, which is the floor).
std::uint8_t InterpolateChannel(std::uint8_t c0, std::uint8_t c1, std::uint32_t f)
{
    const int difference = (int)c1 - (int)c0;
    return (std::uint8_t)((int)c0 + ((difference * (int)f) >> 8));
}

ColorRGBA32 InterpolateColor(const ColorRGBA32& c0, const ColorRGBA32& c1, std::uint32_t f)
{
    return ColorRGBA32(InterpolateChannel(c0.r, c1.r, f), InterpolateChannel(c0.g, c1.g, f),
        InterpolateChannel(c0.b, c1.b, f), InterpolateChannel(c0.a, c1.a, f));
}

int ClampKeyCount(int count)
{
    return std::min(std::max(count, 0), GradientNEW::kMaxKeys);
}

// The segment k (keys k and k + 1) holding t, and t's 8.8 fraction in it (0..256). Keys are
// sorted after SetColorKeys or validation; for unsorted stored data the fraction is still kept
// within 0..256, so the result stays between the two keys.
void FindFixedSegment(const std::uint16_t* times, int count, std::uint32_t t, int& segment, std::uint32_t& fraction)
{
    t = std::min(std::max(t, (std::uint32_t)times[0]), (std::uint32_t)times[count - 1]);
    int k = 0;
    while (k < count - 2 && t > times[k + 1])
        ++k;
    const std::int64_t offset = (std::int64_t)t - times[k];
    std::int64_t span = (std::int64_t)times[k + 1] - times[k];
    if (span <= 0)
        span = 1;
    const std::int64_t f = ((offset * 65536) / span) >> 8;
    segment = k;
    fraction = (std::uint32_t)std::min<std::int64_t>(std::max<std::int64_t>(f, 0), 256);
}

void GnomeSortTimes(std::uint32_t* times, int count)
{
    int i = 1;
    while (i < count)
    {
        if (i == 0 || times[i - 1] <= times[i])
        {
            ++i;
        }
        else
        {
            std::swap(times[i - 1], times[i]);
            --i;
        }
    }
}
}

// --- OptimizedGradient

OptimizedGradient::OptimizedGradient() : count(0)
{
    for (int i = 0; i < kMaxEntries; ++i)
    {
        colors[i] = ColorRGBA32();
        times[i] = 0;
        inverseSpans[i] = 0;
    }
}

ColorRGBA32 OptimizedGradient::Evaluate(float normalizedTime) const
{
    if (count < 2 || count > (std::uint32_t)kMaxEntries)
        return kOpaqueWhite;
    std::uint32_t t = NormalizedToWord(normalizedTime);
    t = std::min(std::max(t, times[0]), times[count - 1]);
    std::uint32_t k = 1;
    while (k < count - 1 && t > times[k])
        ++k;
    // The precomputed inverse span replaces the division; for t within the segment the product
    // stays below 2^24 + 2^16, so f is at most 256.
    const std::uint32_t f = std::min<std::uint32_t>(((t - times[k - 1]) * inverseSpans[k]) >> 16, 256);
    return InterpolateColor(colors[k - 1], colors[k], f);
}

// --- GradientNEW

GradientNEW::GradientNEW() : m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32();
        m_ColorTime[i] = 0;
        m_AlphaTime[i] = 0;
    }
    m_Keys[0] = kOpaqueWhite;
    m_Keys[1] = kOpaqueWhite;
    m_ColorTime[1] = kLastKeyTime;
    m_AlphaTime[1] = kLastKeyTime;
}

void GradientNEW::SetColorKeys(const ColorKey* keys, int count)
{
    const int n = keys != nullptr ? ClampKeyCount(count) : 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = NormalizedToByte(keys[i].color.r);
        m_Keys[i].g = NormalizedToByte(keys[i].color.g);
        m_Keys[i].b = NormalizedToByte(keys[i].color.b);
        m_ColorTime[i] = NormalizedToWord(keys[i].time);
    }
    m_NumColorKeys = (std::uint8_t)n;
    if (n >= 2)
        SortColorKeys();
    else
        ValidateColorKeys();
}

void GradientNEW::SetAlphaKeys(const AlphaKey* keys, int count)
{
    const int n = keys != nullptr ? ClampKeyCount(count) : 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = NormalizedToByte(keys[i].alpha);
        m_AlphaTime[i] = NormalizedToWord(keys[i].time);
    }
    m_NumAlphaKeys = (std::uint8_t)n;
    if (n >= 2)
        SortAlphaKeys();
    else
        ValidateAlphaKeys();
}

void GradientNEW::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

// Gnome sort: stable, and the lists are at most eight long. r, g, b move with their times; the
// alpha bytes belong to the other list and stay.
void GradientNEW::SortColorKeys()
{
    int i = 1;
    while (i < m_NumColorKeys)
    {
        if (i == 0 || m_ColorTime[i - 1] <= m_ColorTime[i])
        {
            ++i;
            continue;
        }
        std::swap(m_ColorTime[i - 1], m_ColorTime[i]);
        std::swap(m_Keys[i - 1].r, m_Keys[i].r);
        std::swap(m_Keys[i - 1].g, m_Keys[i].g);
        std::swap(m_Keys[i - 1].b, m_Keys[i].b);
        --i;
    }
}

void GradientNEW::SortAlphaKeys()
{
    int i = 1;
    while (i < m_NumAlphaKeys)
    {
        if (i == 0 || m_AlphaTime[i - 1] <= m_AlphaTime[i])
        {
            ++i;
            continue;
        }
        std::swap(m_AlphaTime[i - 1], m_AlphaTime[i]);
        std::swap(m_Keys[i - 1].a, m_Keys[i].a);
        --i;
    }
}

void GradientNEW::ValidateColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTime[0] = 0;
    m_ColorTime[1] = kLastKeyTime;
}

void GradientNEW::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTime[0] = 0;
    m_AlphaTime[1] = kLastKeyTime;
}

ColorRGBA32 GradientNEW::EvaluateFixed(std::uint32_t time16) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    ColorRGBA32 result = kOpaqueWhite;
    int segment;
    std::uint32_t fraction;
    if (colorCount >= 2)
    {
        FindFixedSegment(m_ColorTime, colorCount, time16, segment, fraction);
        // All four bytes: without alpha keys of its own the gradient takes this alpha.
        result = InterpolateColor(m_Keys[segment], m_Keys[segment + 1], fraction);
    }
    if (alphaCount >= 2)
    {
        FindFixedSegment(m_AlphaTime, alphaCount, time16, segment, fraction);
        result.a = InterpolateChannel(m_Keys[segment].a, m_Keys[segment + 1].a, fraction);
    }
    return result;
}

ColorRGBA32 GradientNEW::Evaluate(float normalizedTime) const
{
    return EvaluateFixed(NormalizedToWord(normalizedTime));
}

void GradientNEW::InitializeOptimized(OptimizedGradient& out) const
{
    const int colorCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    std::uint32_t times[OptimizedGradient::kMaxEntries];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = m_ColorTime[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = m_AlphaTime[i];

    // Duplicates: a later equal entry is replaced by the last one, which is then compared too.
    for (int i = 0; i < count; ++i)
    {
        int j = i + 1;
        while (j < count)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    GnomeSortTimes(times, count);

    out = OptimizedGradient();
    for (int i = 0; i < count; ++i)
    {
        out.times[i] = times[i];
        // The round trip through a normalised float gives the same 16-bit time back.
        const float normalized = std::max((float)times[i] / 65535.0f, 0.0f);
        out.colors[i] = EvaluateFixed(NormalizedToWord(normalized));
    }
    out.count = (std::uint32_t)count;
    for (int i = 1; i < count; ++i)
    {
        std::uint32_t span = times[i] - times[i - 1];
        if (span == 0)
            span = 1;
        out.inverseSpans[i] = (1u << 24) / span + 1;
    }
}

GradientNEW::ColorKey GradientNEW::GetColorKey(int index) const
{
    if (index < 0 || index >= kMaxKeys)
        return ColorKey();
    const ColorRGBA32& key = m_Keys[index];
    return ColorKey(ColorRGBAf(ByteToNormalized(key.r), ByteToNormalized(key.g), ByteToNormalized(key.b), 1.0f),
        (float)m_ColorTime[index] / 65535.0f);
}

GradientNEW::AlphaKey GradientNEW::GetAlphaKey(int index) const
{
    if (index < 0 || index >= kMaxKeys)
        return AlphaKey();
    return AlphaKey(ByteToNormalized(m_Keys[index].a), (float)m_AlphaTime[index] / 65535.0f);
}

bool GradientNEW::operator==(const GradientNEW& other) const
{
    if (m_NumColorKeys != other.m_NumColorKeys || m_NumAlphaKeys != other.m_NumAlphaKeys)
        return false;
    for (int i = 0; i < kMaxKeys; ++i)
    {
        if (m_Keys[i] != other.m_Keys[i] || m_ColorTime[i] != other.m_ColorTime[i] || m_AlphaTime[i] != other.m_AlphaTime[i])
            return false;
    }
    return true;
}
