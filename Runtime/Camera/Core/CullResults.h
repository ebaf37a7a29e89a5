#pragma once

#include <string>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/JobTypes.h"

class Camera;
class Shader;

// One visible renderer as the render loops draw it: its transform information copied at
// culling time, the renderer and its LOD fade (0 outside a LOD group).
struct VisibleNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    int transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    // Set by the per-object light culling: some of the node's lights are offscreen lights.
    uint8_t hasOffscreenLights = 0;
};

// Renderer kinds that may have after-culling hooks of their own (GlobalCallbacks' lists).
constexpr int kCullingRendererTypeLists = 11;

struct ShaderReplaceData
{
    Shader* replacementShader = nullptr;
    int replacementTagId = -1;
};

// With a shader: (shader, the tag's id, or -1 for an empty tag); without: out unchanged.
void InitShaderReplaceData(Shader* shader, const std::string& tag, ShaderReplaceData& out);

enum CullFlag : int
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// The request handed to Camera::CustomCull.
struct CameraCullingParameters
{
    Camera* camera = nullptr;
    ShaderReplaceData explicitShaderReplace;
    int cullFlag = 0;
    int occlusionSingleJob = 0;
    int reserved = 0;
};

// One camera cull: filled by CustomCull, read by the render loops, released by the destructor
// after its fences were synced. Lives on the stack of whoever renders. Main thread.
struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    JobFence cullingFence;
    JobFence prepareNodesFence;
    CullingOutput sceneCullingOutput;
    dynamic_array<VisibleNode> nodes = dynamic_array<VisibleNode>(kMemCulling);
    dynamic_array<BaseRenderer*> rendererCullCallbacks = dynamic_array<BaseRenderer*>(kMemCulling);
    dynamic_array<BaseRenderer*> visibleRenderersByType[kCullingRendererTypeLists];
    SceneCullingParameters sceneCullParameters;
    // Each LOD group manager's masks and fades for this camera (the culling parameters point here).
    dynamic_array<LODDataArray> lodDataArrays = dynamic_array<LODDataArray>(kMemCulling);
    // The terrains' per-tree renderers this camera culls (the tree set of the culling parameters).
    dynamic_array<SceneNode> treeSceneNodes = dynamic_array<SceneNode>(kMemCulling);
    dynamic_array<AABB> treeBoundingBoxes = dynamic_array<AABB>(kMemCulling);
    ShaderReplaceData shaderReplaceData;
    // The lights of this camera; the destructor releases their records.
    ActiveLights activeLights;
    ShadowCullData shadowCullData;
    // Per visible node, the lights that touch it: node i's are perObjectLights from
    // perObjectLightOffsets[i] to perObjectLightOffsets[i + 1] - 1, valid once the fence is done.
    dynamic_array<CulledLight> perObjectLights = dynamic_array<CulledLight>(kMemCulling);
    dynamic_array<unsigned int> perObjectLightOffsets = dynamic_array<unsigned int>(kMemCulling);
    JobFence perObjectLightsFence;
    // The caster culling records of the shadow-casting lights (the shadows module's, which the
    // light culling makes), directional ones first; each active light that casts shadows points
    // at its own. The destructor hands each to destroyShadowedLight.
    dynamic_array<void*> shadowedLights = dynamic_array<void*>(kMemCulling);
    void (*destroyShadowedLight)(void* record) = nullptr;
    int renderPath = 1;
    bool isValid = false;
    // The cull holds the renderer scene for these results (their pointers into its arrays and
    // indexes of them); the results' destructor, after the render, lets it go.
    bool holdsScene = false;
};

// Waits for every job the results still name.
void SyncFenceCullResults(CullResults& results);
extern const char* const kRecursiveCullingMessage;
