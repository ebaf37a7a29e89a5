/*
 * Evaluates particle colours as blends in 8-bit integer arithmetic, and tells per-particle loops
 * which form of a gradient to evaluate. Evaluate handles each mode for one particle, while
 * GetEvalMode and InitializeOptimized let a loop pick its path once and sample prepared gradients.
 * Both random modes go through BlendColors with the minimum first, so a random of 0 yields the
 * pure minimum.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

namespace
{
// With a = 0, b = 200 and w = 128 the result is 100; w = 255 gives 51000 / 256 = 199.
uint8_t BlendChannel(uint8_t a, uint8_t b, uint32_t w)
{
    // Division, not a shift: a falling blend truncates towards a as a rising one does, so
    // neither reaches b short of a = b.
    return (uint8_t)((int)a + (((int)b - (int)a) * (int)w) / 256);
}

// For g = 127 and c = 200 this is 128 × 200 / 256 = 100; g = 0 gives 0 for any c.
uint8_t MultiplyChannel(uint8_t g, uint8_t c)
{
    return (uint8_t)((((uint32_t)g + 1u) * c) >> 8);
}
}

ColorRGBA32 BlendColors(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t w)
{
    return ColorRGBA32(BlendChannel(a.r, b.r, w), BlendChannel(a.g, b.g, w), BlendChannel(a.b, b.b, w),
                       BlendChannel(a.a, b.a, w));
}

ColorRGBA32 MultiplyColors(const ColorRGBA32& g, const ColorRGBA32& c)
{
    return ColorRGBA32(MultiplyChannel(g.r, c.r), MultiplyChannel(g.g, c.g), MultiplyChannel(g.b, c.b),
                       MultiplyChannel(g.a, c.a));
}

void MinMaxGradient::InitializeOptimized(OptimizedMinMaxGradient& out) const
{
    maxGradient.InitializeOptimized(out.max);
    // In other modes out.min is left as the caller passed it.
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.InitializeOptimized(out.min);
}

MinMaxGradientEvalMode MinMaxGradient::GetEvalMode() const
{
    if (minMaxState == kMMGGradient)
        return kGradientEvalOptimized;
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        return kGradientEvalOptimizedMinMax;
    return kGradientEvalGeneric;
}

ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint32_t r)
{
    return BlendColors(gradient.minGradient.Evaluate(t), gradient.maxGradient.Evaluate(t), r);
}

ColorRGBA32 Evaluate(const MinMaxGradient& gradient, float t, uint32_t r)
{
    switch (gradient.minMaxState)
    {
    case kMMGGradient:
        return gradient.maxGradient.Evaluate(t);
    case kMMGRandomBetweenTwoColors:
        return BlendColors(gradient.minColor, gradient.maxColor, r);
    case kMMGRandomBetweenTwoGradients:
        return EvaluateRandomGradient(gradient, t, r);
    default:
        return gradient.maxColor;
    }
}
