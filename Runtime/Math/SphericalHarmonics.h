#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// RGB spherical harmonics of the light arriving at a point. Shaders read these coefficients,
// so the basis order, signs and constants below are a contract with them. Value types: any
// thread.

// First order: four coefficients per channel, channel by channel (coefficient j of channel c at
// 4c + j), as realtime light probes deliver them.
struct SphericalHarmonicsL1
{
    static constexpr int kCoeffCount = 4;
    float sh[3 * kCoeffCount];

    SphericalHarmonicsL1() { SetZero(); }
    void SetZero();
    float GetCoefficient(int channel, int index) const { return sh[channel * kCoeffCount + index]; }
    float& GetCoefficient(int channel, int index) { return sh[channel * kCoeffCount + index]; }
};

// Second order: nine coefficients per channel, red 0..8, then green, then blue (coefficient i
// of channel c at 9c + i). The basis, for a unit direction (x, y, z):
//   0: 0.2820948           1: -0.48860252 y     2: 0.48860252 z
//   3: -0.48860252 x       4: 1.0925485 x y     5: -1.0925485 y z
//   6: 0.9461747 (z^2 - 1/3)                    7: -1.0925485 x z
//   8: 0.5462742 (x^2 - y^2)
struct SphericalHarmonicsL2
{
    static constexpr int kCoeffCount = 9;
    static constexpr int kFloatCount = 3 * kCoeffCount;
    static const float kNormalizationConstants[kCoeffCount];

    float sh[kFloatCount];

    SphericalHarmonicsL2() { SetZero(); }

    void SetZero();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    // this += other * weight, element-wise.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Expands other and adds it with the weight.
    void AddWeighted(const SphericalHarmonicsL1& other, float weight);
    // Replaces this by the second-order form of a first-order value (band 2 zero).
    void Expand(const SphericalHarmonicsL1& other);

    // Constant light: coefficient 0 of each channel; alpha ignored.
    void AddAmbientLight(const ColorRGBAf& color);
    // The projection of a directional light of the colour (alpha ignored) arriving from the
    // direction. The direction is not normalised here: callers pass a unit vector.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    // The nine basis values above at a direction (not normalised).
    static void EvaluateBasis(const Vector3f& direction, float out[kCoeffCount]);

    float GetCoefficient(int channel, int index) const { return sh[channel * kCoeffCount + index]; }
    float& GetCoefficient(int channel, int index) { return sh[channel * kCoeffCount + index]; }

    bool operator==(const SphericalHarmonicsL2& other) const;
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }
};
