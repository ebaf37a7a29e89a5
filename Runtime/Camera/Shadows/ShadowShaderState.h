#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

struct GraphicsCaps;
struct ShaderPassContext;

// The device can draw and sample shadow maps at all.
bool CheckPlatformSupportsShadows(const GraphicsCaps& caps);
bool CheckPlatformSupportsShadows();

// Shadows for this frame: the platform supports them and the quality level has them; with
// requireDistance also a positive shadow distance. The first form takes the quality values; the
// second also needs the build settings' hasShadows.
bool ShouldUseShadows(const GraphicsCaps& caps, int qualityShadows, float shadowDistance, bool requireDistance);
bool ShouldUseShadows(bool requireDistance);

// Soft shadows: not on OpenGL ES 2 level devices; else quality shadows 2 and a positive distance.
// The second form also needs the build settings' hasShadows and hasSoftShadows.
bool GetSoftShadowsEnabled(const GraphicsCaps& caps, int qualityShadows, float shadowDistance);
bool GetSoftShadowsEnabled();

// The settings the shadow keywords depend on besides the light.
struct ShadowKeywordSettings
{
    int shadowProjection = 1;  // quality level: 1 stable fit (split spheres)
    bool hasNativeShadowMap = false;
    bool useScreenSpaceShadows = false;
};
ShadowKeywordSettings GetShadowKeywordSettings();

// The shadow keywords of a receiving pass: soft, split spheres, then exactly one of screen,
// cube and depth (with native beside depth, or beside screen without the screen-space collect).
// "SHADOWS_SINGLE_CASCADE" is left alone.
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed,
                        const ShadowKeywordSettings& settings);
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed);
// Of the shadow keywords only "SHADOWS_OFF".
void SetNoShadowsKeywords(ShaderPassContext& context);

// (1, L0 / L1, L0 / L2, L0 / L3), Lk the scale of matrix k's first column (+1e-6): how much
// larger a texel of cascade k is than one of cascade 0.
Vector4f CalculateShadowCascadeScales(const Matrix4x4f matrices[4]);

// The cascade values of the screen-space collect and of receivers: matrices 1-3, the near and
// far splits, the split spheres and their squared radii, the cascade scales, and
// "SHADOWS_SINGLE_CASCADE" for one cascade. Matrix 0 is the render loop's "_World2Shadow".
void SetCascadedShadowShaderParams(const Matrix4x4f* matrices, int cascadeCount, const float* splits,
                                   const Vector4f* spheres, const Vector2f& mapSize, ShaderPassContext& context);

// A shadow value for the receivers: into the context's sheet and, for the names the device keeps
// in its built-in block (most shadow values), into that block, which is what passes read.
void SetShadowShaderVector(ShaderPassContext& context, const char* name, const Vector4f& value);
void SetShadowShaderMatrix(ShaderPassContext& context, const char* name, const Matrix4x4f& value);

// "_ShadowOffsets0" .. "3": the four hard-shadow taps, half a texel each way.
void CalculateShadowOffsets(int mapWidth, int mapHeight, Vector4f outOffsets[4]);
