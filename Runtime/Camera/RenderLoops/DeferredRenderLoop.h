#pragma once

#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"

class DeviceMVPMatricesState;
struct DeviceStencilState;

// The deferred shading path: the opaque objects with a deferred pass write four G-buffer targets
// and the stencil bits of their pixels; the lights are then drawn one by one (volumes or screen
// quads, limited by the stencil) into the emission buffer, which a final pass resolves into the
// camera's target (in high dynamic range the lights add into the camera's target itself).
// Objects without a deferred pass come back in `remaining` for the forward loop. Main thread
// (the sort runs in a job).
//
// Returns false when the path could not run for want of a target from the pool: what was taken
// went back, every object is in `remaining`, and the camera must be drawn forward (a warning
// says so once).
bool DoDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                          dynamic_array<RenderObjectData>& remaining, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved);

// The light pre-pass path: a base pass into a normals buffer, the lights into a light buffer,
// and a final pass of the same objects reading it through "_LightBuffer". Same outputs and
// fallback as the deferred loop.
bool DoPrePassRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                         dynamic_array<RenderObjectData>& remaining, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved);

// The light-volume marking state: inverts stencil bit 4 where a face of the volume fails the
// depth test (no colour written). Returns the channels of the default material's first pass.
const ChannelAssigns* SetRenderStateForStencilMarking(GfxDevice& device, ShaderPassContext& context, uint32_t layerMask,
                                                      uint32_t baseReference);

// One light of the deferred paths into the light target (G-buffer 3, the camera's target in high
// dynamic range, or the pre-pass light buffer) with the light material's pass.
struct DeferredLightTarget
{
    Derud::Material* material = nullptr;
    int pass = 0;
    bool setBlend = true;  // deferred shading sets "_SrcBlend"/"_DstBlend"; pre-pass passes bring their own
    RenderTexture* lightTarget = nullptr;
    RenderTexture* cameraTarget = nullptr;
    bool hdr = false;
    // Forward objects receive shadows: the lights' shadow results are kept for them.
    bool forwardShadowReceivers = false;
};
void RenderLightDeferred(RenderLoopContext& context, const LightingContext& light, const DeferredLightTarget& target,
                         const Vector4f& fade, const LightingLayers& layers, ShaderPassContext& passContext);

// What deferred reflections read of a reflection probe of the scene, taken from the probe
// manager's list for each stage.
struct DeferredReflectionProbe
{
    AABB globalAABB;
    float importance = 1.0f;
    float blendDistance = 1.0f;
    bool boxProjection = false;
    Vector3f position = Vector3f(0, 0, 0);
    Texture* texture = nullptr;
    Vector4f hdrDecode = Vector4f(1, 1, 0, 0);
};
// True when a is drawn before b: smaller importance, then the larger box.
struct ReflProbeSorter
{
    bool operator()(const DeferredReflectionProbe* a, const DeferredReflectionProbe* b) const;
};

// The deferred paths' materials, made on first use (tests replace them with null to reset).
namespace DeferredPrivate
{
Derud::Material*& LightMaterial();
Derud::Material*& ReflectionsMaterial();
Derud::Material*& PrePassLightMaterial();
// The probes of the last deferred reflections stage, in drawing order (tests).
dynamic_array<DeferredReflectionProbe>& LastReflectionProbeOrder();
}
