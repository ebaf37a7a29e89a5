#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include "Runtime/Camera/BaseRenderer/RendererScene.h"

class BaseRenderer;

// One renderer of a renderer set as culling sees it: the renderer scene's node (the arrays
// belong to the renderer scene and to the intermediate renderer lists; culling jobs read them
// while a camera culls and nothing else changes them then).
typedef RendererSceneNode SceneNode;

// A caller-owned array of indices. A job's slice of a list is an IndexList over part of the
// owner's memory (indices points inside it, reservedSize is the slice length); every filter
// compacts in place to the front and sets size.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;
    int reservedSize = 0;

    int& operator[](int i) { return indices[i]; }
    int operator[](int i) const { return indices[i]; }
};

// n indices, 16-byte aligned, size 0. Main thread (the cull's set-up).
void InitIndexList(IndexList& list, int n);
void DestroyIndexList(IndexList& list);

// One LOD group manager's per-camera LOD state: a mask byte and a fade per group.
struct LODDataArray
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    size_t count = 0;
};

enum LayerCullMode : int
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

enum CullingPlaneIndex : int
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight = 1,
    kPlaneFrustumBottom = 2,
    kPlaneFrustumTop = 3,
    kPlaneFrustumNear = 4,
    kPlaneFrustumFar = 5,
    kPlaneFrustumNum = 6,
    kMaxCullingPlanes = 10,
};

// The parameters of one view. Copied by value into culling jobs; never points at the camera.
struct CullingParameters
{
    static constexpr int kMaxOptimizedPlaneVectors = (kMaxCullingPlanes + 3) / 4 * 4;

    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f(0, 0, 0);
    float lodFieldOfView = 0.0f;
    float orthoSize = 0.0f;
    int cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[32] = {};
    int layerCull = kLayerCullNone;
    // The culling planes four to a block (x, y, z, d of four planes), for the plane tests.
    Vector4f optimizedCullingPlanes[kMaxOptimizedPlaneVectors];
    int optimizedCullingPlaneCount = 0;
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f(0, 0, 0);
};

// Copies count planes (at most kMaxCullingPlanes), stores the count and prepares the blocks.
void SetCullingPlanes(CullingParameters& params, const Plane* planes, int count);

// One renderer set: world bounds and nodes, indexed alike.
struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t count = 0;
};

enum CullingRendererSet : int
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5,
};

struct CullingOutput
{
    IndexList visible[kVisibleListCount];
    bool useUmbra = false;
    void* umbraVisibility = nullptr;  // no occlusion interface is installed: always null
};

// Sizes each list to its set's count.
void CreateCullingOutput(const RendererCullData* renderers, CullingOutput& output);
void DestroyCullingOutput(CullingOutput& output);

typedef void (*CustomCullCallback)(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData);

struct SceneCullingParameters : CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    const LODDataArray* lodDataArrays = nullptr;
    int lodDataArrayCount = 0;
    bool isForwardPath = false;
    bool cullLights = false;
    int renderPath = 1;
    int cameraType = 1;
    CullingOutput* cullingOutput = nullptr;
    void* umbraTome = nullptr;
    void* portalData = nullptr;
    int occlusionSingleJob = 0;
    int reserved = 0;
    // 0: no light casts shadows for this cull (caster culling is skipped).
    int cullShadowCasters = 1;
    // Casters already baked into the lightmaps of a mixed light throw no realtime shadow.
    bool excludeLightmappedCasters = true;
    // Called by directional lights' caster culling only, on each block's survivors.
    CustomCullCallback customCullCallback = nullptr;
    void* customCullUserData = nullptr;
    // A directional light's caster cull: the direction towards the light (minus its forward),
    // which an occlusion module builds the light's shadow culler along.
    Vector3f lightDir = Vector3f(0, 0, 0);
};
