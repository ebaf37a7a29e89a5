#include "Runtime/Camera/Core/Camera.h"

#include <cmath>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/LightCullingInterface.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Core/CameraScriptEvents.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Camera/Culling/CullDynamicScene.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderTags.h"

const char* const kRecursiveCullingMessage = "Recursive culling with the same camera is not possible.";

void InitShaderReplaceData(Shader* shader, const std::string& tag, ShaderReplaceData& out)
{
    if (shader == nullptr)
        return;
    out.replacementShader = shader;
    out.replacementTagId = tag.empty() ? -1 : shadertag::GetShaderTagID(tag.c_str());
}

CullResults::CullResults()
{
    for (dynamic_array<BaseRenderer*>& list : visibleRenderersByType)
        list.set_label(kMemCulling);
}

CullResults::~CullResults()
{
    SyncFenceCullResults(*this);
    for (void* record : shadowedLights)
        destroyShadowedLight(record);
    shadowedLights.clear();
    DestroyCullingOutput(sceneCullingOutput);
    ReleaseActiveLights(activeLights);
    if (holdsScene)
        GetRendererScene().HoldForCullResults(false);
}

void SyncFenceCullResults(CullResults& results)
{
    CompleteFenceInternal(results.cullingFence);
    CompleteFenceInternal(results.prepareNodesFence);
    CompleteFenceInternal(results.perObjectLightsFence);
}

void Camera::CalculateCustomCullingParameters(CullingParameters& params, const Plane* planes, int count) const
{
    params.isOrthographic = m_Orthographic;
    params.lodPosition = GetPosition();
    params.lodFieldOfView = GetFov();
    params.orthoSize = m_OrthographicSize;
    params.cameraPixelHeight = (int)GetCameraRect().height;
    SetCullingPlanes(params, planes, count);
    params.layerCull = kLayerCullNone;
    params.cullingMask = m_CullingMask;
}

void Camera::CalculateCullingParameters(CullingParameters& params) const
{
    params.worldToClipMatrix = GetWorldToClipMatrix();
    params.position = GetPosition();
    Plane planes[6];
    float baseFarDistance = 0.0f;
    CalculateFrustumPlanes(planes, params.worldToClipMatrix, m_FarClip, baseFarDistance, false);
    CalculateCustomCullingParameters(params, planes, 6);
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < 32; ++i)
            params.layerFarCullDistances[i] = m_LayerCullDistances[i];
        params.layerCull = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            params.layerFarCullDistances[i] = baseFarDistance + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        params.layerCull = kLayerCullPlanar;
    }
}

void Camera::Cull(CullResults& results)
{
    CameraCullingParameters request;
    request.camera = this;
    request.cullFlag = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::StandaloneCull(Shader* replacement, const std::string& tag, CullResults& results)
{
    CameraCullingParameters request;
    request.camera = this;
    InitShaderReplaceData(replacement, tag, request.explicitShaderReplace);
    request.cullFlag = kCullFlagNeedsLighting | kCullFlagForceEvenIfCameraIsNotActive |
                       (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

namespace
{
void SendCameraMessage(Derud::GameObject& go, const MessageIdentifier& message)
{
    MessageData data;
    go.SendMessageAny(message, data);
}

void SendCameraMessage(Camera& camera, const MessageIdentifier& message)
{
    if (Derud::GameObject* go = camera.GetGameObjectPtr())
        SendCameraMessage(*go, message);
}

// The renderer scene marks the dynamic set's visible nodes seen (became-visible calls).
void SceneAfterCullingOutputReady(IndexList* visible, RendererCullData*)
{
    GetRendererScene().SceneAfterCullingOutputReady(visible[kDynamicRenderers].indices, visible[kDynamicRenderers].size);
}

struct SceneHookRegistration
{
    SceneHookRegistration() { GlobalCallbacks::Get().sceneAfterCullingOutputReady.Register(&SceneAfterCullingOutputReady); }
} gSceneHookRegistration;

struct PrepareNodesData
{
    CullResults* results;
};

// Node preparation: the visible indices of the five sets become visible nodes, set 0 first;
// the renderers that want "OnWillRenderObject" and those of kinds with after-culling hooks are
// listed. Runs as one job after the culling jobs; writes only the results.
void PrepareSceneNodesJob(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    const SceneCullingParameters& params = results.sceneCullParameters;
    size_t total = 0;
    for (const IndexList& list : results.sceneCullingOutput.visible)
        total += (size_t)list.size;
    results.nodes.resize_initialized(total);
    bool hasHooks[kCullingRendererTypeLists];
    for (int type = 0; type < kCullingRendererTypeLists; ++type)
        hasHooks[type] = GlobalCallbacks::Get().rendererCullingOutputReady[type].GetNumRegistered() > 0;
    size_t position = 0;
    for (int set = 0; set < kVisibleListCount; ++set)
    {
        const IndexList& list = results.sceneCullingOutput.visible[set];
        const RendererCullData& data = params.renderers[set];
        for (int i = 0; i < list.size; ++i)
        {
            const SceneNode& node = data.nodes[list.indices[i]];
            VisibleNode& visible = results.nodes[position++];
            visible.renderer = node.renderer;
            visible.lodFade = kLODFadeDisabled;
            if (node.lodMask != 0 && node.lodManagerIndex < params.lodDataArrayCount)
            {
                const LODDataArray& lod = params.lodDataArrays[node.lodManagerIndex];
                if (lod.masks != nullptr && node.lodGroupIndex < lod.count)
                    visible.lodFade = LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodMask, lod.masks, lod.fades);
            }
            if (node.willRender)
                results.rendererCullCallbacks.push_back(node.renderer);
            const int type = node.renderer->GetRendererType();
            if (type >= 0 && type < kCullingRendererTypeLists && hasHooks[type])
                results.visibleRenderersByType[type].push_back(node.renderer);
        }
    }
}

// Below this many renderers in all sets the culling and node preparation take less time on the
// calling thread than the round trip through the job queue (measured: about 50 ns a renderer,
// against 0.5 ms or more a frame spent waiting on the culling fence of a 2,000-cube scene).
constexpr size_t kMostRenderersCulledOnCallingThread = 4096;

size_t CountRenderersToCull(const SceneCullingParameters& params)
{
    size_t count = 0;
    for (const RendererCullData& data : params.renderers)
        count += data.count;
    return count;
}

// CullDynamicScene's work for every set, done here (each set's job bodies in order).
void CullSceneNow(const SceneCullingParameters& params, CullingOutput& output)
{
    for (int set = 0; set < kVisibleListCount; ++set)
    {
        if (params.renderers[set].count == 0)
            output.visible[set].size = 0;
        else
            CullRendererSetNow(params, set, output.visible[set]);
    }
}
}

namespace
{
// The scene culling parameters of this camera and request.
void SetupSceneCullingParameters(const Camera& camera, const CameraCullingParameters& request, CullResults& results)
{
    results.renderPath = camera.CalculateRenderingPath();
    SceneCullingParameters& params = results.sceneCullParameters;
    camera.CalculateCullingParameters(params);
    params.cullingOutput = &results.sceneCullingOutput;
    params.occlusionSingleJob = request.occlusionSingleJob;
    params.reserved = request.reserved;
    params.cameraType = camera.GetCameraType();
    params.cullLights = (request.cullFlag & kCullFlagNeedsLighting) != 0;
    params.isForwardPath = results.renderPath == kRenderPathForward;
    params.renderPath = results.renderPath;
}

// Every renderer set the camera culls: the terrains and then the culling groups have their say
// first, then the renderers are brought up to date and gathered, and then their LOD masks made.
void GatherRendererSets(Camera& camera, CullResults& results)
{
    SceneCullingParameters& params = results.sceneCullParameters;
    // Terrains add this camera's one-frame renderers (height-field patches, details) before the
    // camera's list is gathered below. A camera that sees no layer has no terrain draws to submit.
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains != nullptr && params.cullingMask != 0)
        terrains->CullAllTerrains(&camera, params);

    // Culling groups hear about this camera before its renderers are culled; their script
    // callbacks run here, inside the cull.
    if (CullingGroupManager* groups = CullingGroupManager::s_CullingGroupManager)
        groups->CullAndSendEvents(params, camera.GetInstanceID(), JobFence());

    RendererScene& scene = GetRendererScene();
    Renderer::UpdateAllRenderersInternal(false);
    scene.RecalculateDirtyBounds();

    // The terrains' per-tree renderers.
    results.treeSceneNodes.clear();
    results.treeBoundingBoxes.clear();
    if (terrains != nullptr)
        terrains->CollectTreeRenderers(&camera, results.treeSceneNodes, results.treeBoundingBoxes);
    params.renderers[kTreeRenderers] =
        RendererCullData{results.treeBoundingBoxes.data(), results.treeSceneNodes.data(), results.treeSceneNodes.size()};

    // No node moves from here to the end of the render: removals wait for its end.
    scene.HoldForCullResults(true);
    results.holdsScene = true;
    params.renderers[kDynamicRenderers] = RendererCullData{scene.GetBoundsArray(), scene.GetNodes(), scene.GetNodeCount()};
    IntermediateRenderers& shared = GetSceneIntermediateRenderers();
    params.renderers[kSceneIntermediateRenderers] =
        RendererCullData{shared.GetBoundingBoxes(), shared.GetSceneNodes(), shared.GetRendererCount()};
    IntermediateRenderers& own = camera.GetIntermediateRenderers();
    params.renderers[kCameraIntermediateRenderers] =
        RendererCullData{own.GetBoundingBoxes(), own.GetSceneNodes(), own.GetRendererCount()};
    CreateCullingOutput(params.renderers, results.sceneCullingOutput);

    // The LOD masks of this camera, before its culling jobs read them: after the terrains, whose
    // tree renderers (and their LOD group managers) the first cull of a camera makes, and after
    // the renderers were brought up to date.
    const TimeManager* time = GetTimeManagerPtr();
    params.lodDataArrayCount =
        CalculateLODDataArraysForCamera(params, &camera, time != nullptr ? time->GetDeltaTime() : 0.0f, results.lodDataArrays);
    params.lodDataArrays = results.lodDataArrays.data();
}

// The scene culling: renderer culling on job workers, then node preparation after it. A small
// scene is culled and prepared on this thread: its jobs would finish sooner than the workers
// take them up, and the camera would only wait on their fences.
void CullSceneAndPrepareNodes(CullResults& results)
{
    SceneCullingParameters& params = results.sceneCullParameters;
    if (CountRenderersToCull(params) <= kMostRenderersCulledOnCallingThread)
    {
        CullSceneNow(params, results.sceneCullingOutput);
        PrepareSceneNodesJob(&results);
    }
    else
    {
        CullDynamicScene(results.cullingFence, JobFence(), params, results.sceneCullingOutput);
        ScheduleJobDependsInternal(results.prepareNodesFence, &PrepareSceneNodesJob, &results, results.cullingFence);
    }
    CompleteFenceInternal(results.cullingFence);
    GlobalCallbacks::Get().sceneAfterCullingOutputReady.Invoke(results.sceneCullingOutput.visible, params.renderers);
    CompleteFenceInternal(results.prepareNodesFence);
}

// The hooks of the renderer kinds that asked for their visible renderers, and
// "OnWillRenderObject" for the renderers that want it.
void SendVisibleRendererCallbacks(Camera& camera, CullResults& results)
{
    for (int type = 0; type < kCullingRendererTypeLists; ++type)
    {
        dynamic_array<BaseRenderer*>& list = results.visibleRenderersByType[type];
        if (!list.empty())
            GlobalCallbacks::Get().rendererCullingOutputReady[type].Invoke(list.data(), (int)list.size(), &camera);
    }
    // The scripts may enable or disable renderers: the scene takes no changes meanwhile.
    RendererScene& scene = GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    for (BaseRenderer* renderer : results.rendererCullCallbacks)
    {
        if (Renderer* component = dynamic_cast<Renderer*>(renderer))
            SendCameraMessage(component->GetGameObject(), kOnWillRenderObject);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

// The transform information of every visible node, refreshed when dirty.
void RefreshVisibleNodeTransforms(CullResults& results)
{
    for (VisibleNode& node : results.nodes)
    {
        node.renderer->GetWorldAABB(node.worldAABB);
        node.renderer->GetLocalAABB(node.localAABB);
        node.worldMatrix = node.renderer->GetWorldMatrix();
        node.transformType = node.renderer->GetTransformType();
    }
}
}

void Camera::CustomCull(const CameraCullingParameters& request, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject(kRecursiveCullingMessage, GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    // Raised before the pre-cull callbacks: a script that renders this camera from its own
    // OnPreCull is refused there instead of culling it again without end.
    m_IsCulling = true;
    SendCameraMessage(*this, kPreCull);
    FireCameraOnPreCull(*this);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive() && GetEnabled();
    if (!active && (request.cullFlag & kCullFlagForceEvenIfCameraIsNotActive) == 0)
    {
        m_IsCulling = false;
        return;
    }

    SetupSceneCullingParameters(*this, request, results);
    GatherRendererSets(*this, results);
    if (request.explicitShaderReplace.replacementShader != nullptr)
        results.shaderReplaceData = request.explicitShaderReplace;
    else
        InitShaderReplaceData(GetReplacementShader(), m_ReplacementTag, results.shaderReplaceData);

    // The shadow range first: the light culling reads it. A cull without lights needs none.
    SceneCullingParameters& params = results.sceneCullParameters;
    if (params.cullLights)
    {
        SetupShadowCullData(*this, params.position, results.shaderReplaceData, &params, results.shadowCullData);
        CullLights(params, results);
    }
    CullSceneAndPrepareNodes(results);
    SendVisibleRendererCallbacks(*this, results);
    RefreshVisibleNodeTransforms(results);
    if (params.cullLights)
    {
        // Not before: the caster jobs read the renderers' transforms, which the callbacks'
        // scripts and the refresh above may still rewrite.
        ScheduleShadowCasterCulling(params, results);
        CullPerObjectLights(results);
    }
    results.isValid = true;
    m_IsCulling = false;
}
