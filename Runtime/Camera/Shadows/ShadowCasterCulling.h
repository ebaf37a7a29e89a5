#pragma once

#include <cstdint>

#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct SharedLightData;

// The planes that enclose every point able to throw a shadow into a view: the view's own planes
// that face the light plus the planes through its silhouette edges, swept towards the light.
struct ShadowCasterCull
{
    static constexpr int kMaxPlanes = 10;
    Plane planes[kMaxPlanes];
    int planeCount = 0;
};

// One caster of a shadow map: its bounds, LOD fade, render node and the cascades it is drawn
// into (bit i: cascade i), and its range of drawable parts.
struct ShadowCasterData
{
    const AABB* worldBounds = nullptr;
    float lodFade = 0.0f;
    int32_t nodeIndex = 0;
    uint32_t visibleCascades = 1;
    int32_t partsBegin = 0;
    int32_t partsEnd = 0;
};

// One directional cascade as fitted by the shadow map preparation.
struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightToWorld = Matrix4x4f::identity;
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    Matrix4x4f projMatrix = Matrix4x4f::identity;
    Matrix4x4f viewProjMatrix = Matrix4x4f::identity;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    Vector3f sphereCenter = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f, texelSizeY = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
    float orthoNear = 0.0f, orthoFar = 0.0f;
};

// Six false flags: no frustum plane tested before.
extern const bool kShadowPlanesNoneTested[6];

// The caster planes of a light for a view given by its six planes (left, right, bottom, top,
// near, far; normals inwards) and clip-to-world matrix. lightVector is the light's forward
// direction for a directional light, its position otherwise. For a perspective view the clip
// corners are pushed along their eye rays by nearScale (near face) and farScale (far face), so
// one clip matrix serves every cascade. Planes flagged in alreadyTested are neither added nor
// used for silhouettes. Never more than ten planes.
void CalculateShadowCasterCull(bool orthographic, const Plane planes[6], const Matrix4x4f& clipToWorld,
                               const Vector3f& eyePosition, float nearScale, float farScale, int lightType,
                               const Vector3f& lightVector, ShadowCasterCull& out, const bool alreadyTested[6]);

// The cascades each caster of a directional light is needed in: with a stable fit the casters
// too far across the light from a cascade's sphere lose its bit; with two or more cascades the
// casters outside a cascade's caster planes lose it too. shadowProjection is the quality level's
// (0 close fit, 1 stable fit); nothing changes for one cascade with a close fit.
// Hands a light's culled casters to the renderer types that listen (the global callbacks'
// culling-output-ready list of each type): per type with listeners one array of its renderers,
// in list and index order, given to each callback with the render manager's current camera.
// Types without listeners are not even collected. Main thread.
void SendCullingCallbacks(const CullingOutput& casters, const SceneCullingParameters& params);

void CullDirectionalCascades(ShadowCasterData* casters, int casterCount, const ShadowCascadeInfo* cascades,
                             int cascadeCount, const Matrix4x4f& lightMatrix, const Vector3f& lightDirection,
                             const ShadowCullData& cullData, int shadowProjection);

// What the caster test of one light needs besides the planes in the parameters.
struct ShadowCasterCullContext
{
    const ShadowCullData* cullData = nullptr;
    uint32_t cullingMask = 0xFFFFFFFFu;  // the light's mask AND the camera's
    bool excludeLightmapped = false;     // mixed lights: lightmapped casters are baked already
    // Local lights: only casters within the light's reach throw a shadow. A spot light's cone
    // as six planes; a point light's sphere (position, range).
    int lightType = 1;
    Plane spotPlanes[6];
    // A spot light's projection x view: with a renderer's world matrix, the planes of the cone in
    // the renderer's own space, against which its local bounds are tested.
    Matrix4x4f spotProjectionView = Matrix4x4f::identity;
    Vector4f pointSphere = Vector4f(0, 0, 0, 0);
};

// Keeps the casters of every renderer list that pass the light's planes (set in params), cast
// shadows, are in the mask, not excluded as lightmapped, and within their layer's cull distance.
// Each non-empty list is cut into blocks of at least 4096 renderers (at most 16) run on the job
// workers as one job set on `fence`, after `dependsOn`; a list's survivors are compacted in block
// order once its blocks are done, so the result does not depend on the worker count. Each list
// of `output` must have room for every renderer of its set; params and context must stay
// unchanged until the fence is done. Main thread.
void ScheduleShadowCasterCulling(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& params,
                                 const ShadowCasterCullContext& context, CullingOutput& output);

// The caster test alone (the layer, shadow, lightmap and cull distance rules) for one renderer.
bool IsShadowCasterCandidate(const SceneNode& node, const AABB& bounds, const ShadowCasterCullContext& context);

// The light-specific culling parameters: the camera's parameters with the light's caster planes
// as culling planes and no layer test of the view's own (lightType and lightVector as for
// CalculateShadowCasterCull).
void PrepareShadowCasterCullParameters(const ShadowCullData& cullData, bool orthographic, int lightType,
                                       const Vector3f& lightVector, SceneCullingParameters& params);

// One shadow-casting light of a camera render: its culling parameters (the camera's, with the
// light's caster planes), its caster test and its culled casters, valid once cullFence is done.
struct ShadowedLight
{
    int lightIndex = 0;
    SceneCullingParameters cullParameters;
    ShadowCasterCullContext context;
    CullingOutput visibleCasters;
    JobFence cullFence;
};

// Sets up the light's record and schedules its caster culling after `dependsOn` (the scene
// culling): the camera's parameters specialised for the light, the caster rules of its type
// (excludeLightmappedCasters: the camera leaves out casters already baked for mixed lights),
// and one job set on the record's fence. The record, light and cull data must stay unchanged
// until the fence is done; DestroyShadowedLight completes it first. Main thread.
void ScheduleShadowedLightCulling(const SharedLightData& light, const ShadowCullData& cullData,
                                  const SceneCullingParameters& cameraParameters, bool orthographic,
                                  bool excludeLightmappedCasters, const JobFence& dependsOn, ShadowedLight& out);
void DestroyShadowedLight(ShadowedLight& light);
