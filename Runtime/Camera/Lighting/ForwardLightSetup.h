#pragma once

#include <vector>

#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Rect.h"

class GfxDevice;
class Light;
class Matrix4x4f;
struct ForwardLightsBlock;
struct ShaderPassContext;

// The light state a pass reads, loaded just before it draws: the device's built-in light values,
// the light-type keywords of the pass context and its light texture. The rendering thread, one
// pass at a time; records are only read.

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
// blend: the block's lastAddLightBlend for its last per-pixel light, 1 for the others.
void SetupForwardAddLight(const SharedLightData& light, float blend, ShaderPassContext& context);
void SetupLightShaderProperties(const SharedLightData& light, float blend, ShaderPassContext& context);
// Clears the five light-type keywords, then enables the light's.
void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context);
// World to light space; directional lights without a cookie and area lights leave out unchanged.
void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f* out);
// The object's vertex lights (at most 8), faded by their visibility.
void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context);
// The script API's form: the first 8 non-null lights, as they are.
void SetupVertexLights(const std::vector<Light*>& lights, ShaderPassContext& context);
void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context);
// The light's viewport rectangle in pixels of the camera viewport; the forward loop passes false
// (the viewport's origin is added).
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool intoRenderTexture, GfxDevice& device);
void ClearScissorRect(bool restore, const RectInt& previous, GfxDevice& device);
