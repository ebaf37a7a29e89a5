/*
 * Answers which colour space is active through an installed query, and converts channel values
 * between gamma and linear. A successful query also refreshes an atomic cache, which other threads
 * read without running the query. The conversions and the decode table use no shared state.
 */
#include "Runtime/Math/ColorSpace.h"

#include <atomic>
#include <cmath>

namespace
{
// Written on the main thread, read from any (render and job threads ask for the cached value).
std::atomic<int> gCachedActiveColorSpace(kUninitializedColorSpace);
std::atomic<ValidatedColorSpaceQuery> gValidatedColorSpaceQuery(nullptr);

// 1 / 2.4 and 1 / 2.2 as the nearest floats.
const float kInverseSRGBExponent = 0.416666687f;
const float kInverseGammaExponent = 0.454545468f;
}

void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query)
{
    gValidatedColorSpaceQuery.store(query);
}

int GetActiveColorSpace()
{
    // Loaded once, so the null check and the call use the same pointer even if the query is
    // replaced in between.
    ValidatedColorSpaceQuery query = gValidatedColorSpaceQuery.load();
    int colorSpace = kUninitializedColorSpace;
    if (query == nullptr || !query(colorSpace))
        return kUninitializedColorSpace;
    gCachedActiveColorSpace.store(colorSpace, std::memory_order_relaxed);
    return colorSpace;
}

int GetCachedActiveColorSpace()
{
    return gCachedActiveColorSpace.load(std::memory_order_relaxed);
}

float GammaToLinearSpace(float value)
{
    // Negative input also takes this linear piece and keeps its sign, while LinearToGammaSpace
    // returns 0 for it, so negatives do not survive a round trip.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    // Above 1 (and NaN).
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, kInverseSRGBExponent) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    // NaN fails the comparisons above and ends here too, staying NaN.
    return std::pow(value, kInverseGammaExponent);
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
}

Vector4f TextureDecodeValues(int usageMode, bool sRGB)
{
    switch (usageMode)
    {
        case 1:
        // The sRGB multiplier is the plain one raised to 2.2: 2 becomes about 4.59, and 5 below
        // about 34.49.
        case 7: return Vector4f(sRGB ? 4.594794f : 2.0f, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5: return Vector4f(sRGB ? 34.493244f : 5.0f, sRGB ? 2.2f : 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
