#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowMapJob.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
class RenderTexture;
struct ShaderPassContext;
struct SharedLightData;
struct ActiveLight;
class RenderLoop;

class BuiltinShaderParamValues;
struct ShaderKeywordSet;

// Billboards face each shadow view while its casters are drawn. The billboard module, which
// stands above the loops, installs a scope over the map's keywords and the device's built-in
// values: opened before the first view, applied per view, closed (values restored) at the end.
// Nothing happens while none is installed.
struct ShadowBillboardHooks
{
    void* (*begin)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values) = nullptr;
    void (*apply)(void* scope, bool faceCameraPosition, const Matrix4x4f& worldToView, const Vector3f& viewPosition) = nullptr;
    void (*end)(void* scope) = nullptr;
};
// Null removes them.
void SetShadowBillboardHooks(const ShadowBillboardHooks* hooks);

// Draws the header's map: a temporary render texture of the prepared size and format, each cube
// face, cascade cell or the spot view with the casters' shadow-caster passes, sorted and batched.
// Null (the texture back in the pool) when the texture cannot be created. The caller owns the
// texture (the screen-space collect, the shadow map cache or a release). Main thread.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context);

// How many sort entries and batches the last RenderShadowMaps drew, per view summed, and what
// each view drew with (so a hand-written loop can draw the same cells).
struct ShadowMapDrawStats
{
    struct View
    {
        Matrix4x4f deviceViewProjection;  // the device's projection times the view
        RectInt viewport;
        Vector4f casterBias;  // "derud_LightShadowBias" while the view's casters are drawn
        int casterEntries = 0;
    };
    static constexpr int kMaxViews = 6;
    int casterEntries = 0;
    int batches = 0;
    int views = 0;
    int mapWidth = 0, mapHeight = 0;
    View view[kMaxViews];
    // A directional light's cascades as the receivers and the collect read them.
    Matrix4x4f worldToShadow[4];
    Vector4f splitSpheres[4];
};
const ShadowMapDrawStats& GetLastShadowMapDrawStats();

// The screen-space shadow mask of a directional light: the collect shader samples the (cascaded)
// map at each pixel's position rebuilt from the camera's depth texture. The map goes back to the
// pool unless the camera renders in stereo. Keywords for the receivers ("SHADOWS_SCREEN") are
// left set. Null when the collect shader is missing or no target can be had.
RenderTexture* ComputeScreenSpaceShadowMap(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context);

// The cache record of a drawn map: the texture the receivers use with the header's matrices,
// splits and cascade count.
ShadowCachingData MakeShadowCachingData(const ShadowMapJobHeader& header, RenderTexture* texture);

// The receiver values of a shadowed light: "_ShadowMapTexture", "_World2Shadow", the shadow
// fade ("_LightShadowData", "derud_LightmapFade"), the hard-shadow offsets and, for a point
// light, "_LightPositionRange".
void SetLightShadowProps(const Camera& camera, const SharedLightData& light, RenderTexture* shadowTexture,
                         const Matrix4x4f& worldToShadow, int mapWidth, int mapHeight, ShaderPassContext& context);

// The shadows of an opaque list the forward loop draws, before its objects: each shadowed light
// the objects' light blocks name (object i's block at lightOffsets[i] of lightBlocks) with the
// objects that receive it, its map taken from the loop's shadow map cache or prepared (all jobs
// first), drawn and, for a directional light with screen-space shadows, collected into the screen
// mask; the new results go into the cache. Nothing when the camera can do no shadows. The
// camera's target, viewport and matrices are back when it returns. Main thread.
void RenderForwardShadowMaps(RenderLoop& loop, CullResults& results, const dynamic_array<RenderObjectData>& objects,
                             const dynamic_array<unsigned char>& lightBlocks, const dynamic_array<size_t>& lightOffsets,
                             ShaderPassContext& context);
// The light's cached shadow result of this camera render, or null.
const ShadowCachingData* FindLightShadow(const RenderLoop* loop, const ActiveLight& light);
// The receiver state of one lit pass for `light`: its shadow values and keywords when it has a
// cached result and the object receives shadows, else "SHADOWS_OFF".
void SetupPassShadows(const Camera& camera, const ActiveLight* light, const ShadowCachingData* shadow, bool receives,
                      ShaderPassContext& context);
