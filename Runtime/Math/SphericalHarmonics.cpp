/*
 * Accumulates ambient and directional light into RGB spherical-harmonic coefficients and blends
 * whole sets of them. Each operation works on the flat sh array, channel by channel, so a
 * channel's block starts at c * kCoeffCount. First-order values enter through Expand, after which
 * the second-order code handles them, and a directional light goes through EvaluateBasis before it
 * is scaled and added.
 */
#include "Runtime/Math/SphericalHarmonics.h"

namespace
{
// 16 pi / 17 as a float: the scale of a directional light's projection that shaders expect.
const float kDirectionalLightScale = 2.9567931f;
}

// Each constant has the sign of its basis function, so the product in AddDirectionalLight is
// sign-free: for i = 1, (-0.48860252 y) * -0.32573497 = 0.159155 y. Changing a sign here or in
// EvaluateBasis alone would flip that coefficient.
const float SphericalHarmonicsL2::kNormalizationConstants[SphericalHarmonicsL2::kCoeffCount] = {
    0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.2731371f, -0.2731371f, 0.07884789f, -0.2731371f, 0.13656855f
};

void SphericalHarmonicsL1::SetZero()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::SetZero()
{
    for (float& v : sh)
        v = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL1& other, float weight)
{
    SphericalHarmonicsL2 expanded;
    expanded.Expand(other);
    AddWeighted(expanded, weight);
}

void SphericalHarmonicsL2::Expand(const SphericalHarmonicsL1& other)
{
    // The first-order form keeps its band-1 terms in x, y, z order at half the scale of the
    // second-order coefficients, whose band 1 runs y, z, x.
    for (int c = 0; c < 3; ++c)
    {
        float* out = sh + c * kCoeffCount;
        const float* in = other.sh + c * SphericalHarmonicsL1::kCoeffCount;
        // Coefficient 0 keeps its scale; only band 1 is reordered and doubled.
        out[0] = in[0];
        out[1] = 2.0f * in[2];
        out[2] = 2.0f * in[3];
        out[3] = 2.0f * in[1];
        for (int i = 4; i < kCoeffCount; ++i)
            out[i] = 0.0f;
    }
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[kCoeffCount] += color.g;
    sh[2 * kCoeffCount] += color.b;
}

void SphericalHarmonicsL2::EvaluateBasis(const Vector3f& d, float out[kCoeffCount])
{
    out[0] = 0.2820948f;
    out[1] = -0.48860252f * d.y;
    out[2] = 0.48860252f * d.z;
    out[3] = -0.48860252f * d.x;
    out[4] = 1.0925485f * d.x * d.y;
    out[5] = -1.0925485f * d.y * d.z;
    out[6] = 0.9461747f * (d.z * d.z - 1.0f / 3.0f);
    out[7] = -1.0925485f * d.x * d.z;
    out[8] = 0.5462742f * (d.x * d.x - d.y * d.y);
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    float basis[kCoeffCount];
    EvaluateBasis(direction, basis);
    const float channel[3] = { color.r, color.g, color.b };
    for (int c = 0; c < 3; ++c)
    {
        // For a channel of 1, coefficient 0 grows by 2.9567931 * 0.2820948 * 0.28209478, about
        // 0.2353, whatever the direction.
        const float k = channel[c] * kDirectionalLightScale;
        for (int i = 0; i < kCoeffCount; ++i)
            sh[c * kCoeffCount + i] += k * basis[i] * kNormalizationConstants[i];
    }
}

bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    for (int i = 0; i < kFloatCount; ++i)
    {
        // The comparison is exact, with no tolerance: a NaN coefficient makes a value unequal even
        // to itself, while 0 and -0 match.
        if (sh[i] != other.sh[i])
            return false;
    }
    return true;
}
