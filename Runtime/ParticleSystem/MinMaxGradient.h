#pragma once

#include <cstdint>

#include "Runtime/Math/Gradient.h"

enum MinMaxGradientState
{
    kMMGColor = 0,              // "maxColor"
    kMMGGradient = 1,           // "maxGradient" at t
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

// How a per-particle loop evaluates a gradient, chosen once per call from its mode.
enum MinMaxGradientEvalMode
{
    kGradientEvalOptimized = 0,         // mode 1: the optimized maximum gradient
    kGradientEvalOptimizedMinMax = 1,   // mode 3: both optimized gradients blended by the random byte
    kGradientEvalGeneric = 2            // modes 0 and 2 (and anything else): Evaluate
};

struct OptimizedMinMaxGradient
{
    OptimizedGradient max;
    OptimizedGradient min;
};

// A colour of a particle system: constant, a gradient over normalized time, or a random choice
// between two colours or two gradients. Stored as "maxGradient", "minGradient", "minColor",
// "maxColor", "minMaxState" ("SInt16"), aligned to 4.
struct MinMaxGradient
{
    static const char* GetTypeString() { return "MinMaxGradient"; }

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 maxColor = ColorRGBA32(255, 255, 255, 255);
    int16_t minMaxState = kMMGColor;

    // The maximum gradient always; the minimum one only in the two-gradient mode.
    void InitializeOptimized(OptimizedMinMaxGradient& out) const;
    MinMaxGradientEvalMode GetEvalMode() const;

    bool operator==(const MinMaxGradient& o) const
    {
        return maxGradient == o.maxGradient && minGradient == o.minGradient && minColor == o.minColor &&
               maxColor == o.maxColor && minMaxState == o.minMaxState;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
};

// a + ((b - a) × w) / 256 per channel, w an 8-bit weight (the shift floors): b itself is
// reached only when a = b.
ColorRGBA32 BlendColors(const ColorRGBA32& a, const ColorRGBA32& b, uint32_t w);
// ((g + 1) × c) / 256 per channel: a white g leaves c unchanged.
ColorRGBA32 MultiplyColors(const ColorRGBA32& g, const ColorRGBA32& c);

// The colour at normalized time t with an 8-bit random r.
ColorRGBA32 Evaluate(const MinMaxGradient& gradient, float t, uint32_t r);
ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint32_t r);
