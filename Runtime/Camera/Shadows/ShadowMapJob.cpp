/*
 * Turns one light's culled casters into what its shadow map is drawn from, split between the main
 * thread and a job. PrepareShadowMaps waits for the caster culling, settles the map's size and
 * format, copies camera and quality values into a header, records the casters as render nodes and
 * schedules the job. PrepareShadowMapsJob then picks the drawable parts of each node, gathers the
 * caster bounds and fits the light's matrices. Both halves share the header: the main thread fills
 * it before scheduling, the job writes it until the fence completes, and the destructor waits for
 * that fence.
 */
#include "Runtime/Camera/Shadows/ShadowMapJob.h"

#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Null when there are no quality settings or no current level; PrepareShadowMaps then keeps the
// defaults of the request and the header.
const QualitySettings::QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrentPtr() : nullptr;
}

bool UseScreenSpaceShadows()
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    return graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
}

void PrepareShadowMapsJobFunc(void* data)
{
    PrepareShadowMapsJob(static_cast<ShadowMapJobHeader*>(data));
}

// The manager index is checked against the array count and the group index against that manager's
// own count before either is used. A zero mask, a missing array or an index out of range gives
// kLODFadeDisabled.
float CasterLODFade(const SceneNode& node, const SceneCullingParameters& params)
{
    if (node.lodMask == 0 || node.lodManagerIndex >= params.lodDataArrayCount || params.lodDataArrays == nullptr)
        return kLODFadeDisabled;
    const LODDataArray& lod = params.lodDataArrays[node.lodManagerIndex];
    if (lod.masks == nullptr || node.lodGroupIndex >= lod.count)
        return kLODFadeDisabled;
    return LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodMask, lod.masks, lod.fades);
}

int CountCasters(const CullingOutput& output)
{
    int count = 0;
    for (const IndexList& list : output.visible)
        count += list.size;
    return count;
}
}

// Copies the cull data but only points at the results and the light, which the job reads through
// the header, so both have to stay in place until its fence completes. results is read here and
// must not be null.
ShadowMapJobHeader::ShadowMapJobHeader(const CullResults* results, const ActiveLight* light, const MinMaxAABB* receivers)
    : cullResults(results), activeLight(light), cullData(results->shadowCullData), receiverBounds(receivers)
{
}

// Waits before any member is destroyed, because the job may still be writing to the arrays held
// here.
ShadowMapJobHeader::~ShadowMapJobHeader()
{
    CompleteFenceInternal(fence);
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header != nullptr)
        header->Release(kMemTempJobAlloc);
}

ShadowMapJobHeader* PrepareShadowMaps(const CullResults& results, const ActiveLight& light, const MinMaxAABB& receivers)
{
    ShadowedLight* shadowed = static_cast<ShadowedLight*>(light.shadowedLight);
    if (shadowed == nullptr || light.lightData == nullptr || !receivers.IsValid())
        return nullptr;
    const Camera* camera = results.shadowCullData.camera;
    if (camera == nullptr)
        return nullptr;
    // The culling job writes visibleCasters, so nothing below may read the lists before this fence
    // is complete.
    CompleteFenceInternal(shadowed->cullFence);
    GlobalCallbacks::Get().sceneAfterCullingOutputReady.Invoke(shadowed->visibleCasters.visible,
                                                               shadowed->cullParameters.renderers);
    SendCullingCallbacks(shadowed->visibleCasters, shadowed->cullParameters);
    // Counted after both callbacks, so the lists are taken as those leave them. Zero ends the
    // light here, before a header is allocated.
    const int casterCount = CountCasters(shadowed->visibleCasters);
    if (casterCount == 0)
        return nullptr;

    const SharedLightData& data = *light.lightData;
    const QualitySettings::QualitySetting* quality = CurrentQuality();
    ShadowMapRequest request;
    request.lightType = data.m_Type;
    request.screenRect = light.screenRect;
    request.finalShadowResolution = data.GetFinalShadowResolution();
    request.cullData = &results.shadowCullData;
    request.orthographicCamera = camera->GetOrthographic();
    request.nearClip = camera->GetNear();
    if (quality != nullptr)
    {
        request.qualityCascades = quality->shadowCascades;
        request.cascade2Split = quality->shadowCascade2Split;
        request.cascade4Split = quality->shadowCascade4Split;
    }
    request.useScreenSpaceShadows = UseScreenSpaceShadows();
    request.caps = &GetGraphicsCaps();
    // What the render textures and textures already hold is not there for the shadow map.
    if (IsGfxDevice())
    {
        const GfxDevice& device = GetGfxDevice();
        request.usedTextureKB = (device.GetRenderTextureMemory() + device.GetTextureMemory()) / 1024;
    }
    request.casterCount = casterCount;
    request.receiverBounds = receivers;

    void* memory = DERUD_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowMapJobHeader), 16);
    ShadowMapJobHeader* header = new (memory) ShadowMapJobHeader(&results, &light, &receivers);
    if (!PrepareShadowMapLayout(request, header->layout))
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    header->cameraFieldOfView = camera->GetFov();
    header->cameraAspect = camera->GetAspect();
    header->orthographicCamera = camera->GetOrthographic();
    Matrix4x4f projection;
    // The projection is built from near, far, field of view and aspect, then inverted, so that the
    // stable cascade fit can take clip corners back into camera space.
    camera->GetImplicitProjectionMatrix(header->cullData.projectionNear, header->cullData.projectionFar,
                                        header->cameraFieldOfView, header->cameraAspect, projection);
    header->inverseImplicitProjection = projection;
    header->inverseImplicitProjection.Invert_Full();
    header->cameraToWorld = camera->GetCameraToWorldMatrix();
    header->sphereOffset = CalculateShadowSphereOffset(*camera, header->cameraFieldOfView);
    if (quality != nullptr)
    {
        header->shadowProjection = quality->shadowProjection;
        header->shadowNearPlaneOffset = quality->shadowNearPlaneOffset;
    }
    header->useScreenSpaceShadows = request.useScreenSpaceShadows;

    // Only the renderers themselves need the main thread: each caster becomes a render node.
    const int tag = header->cullData.replacementTagId;
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& set = shadowed->cullParameters.renderers[list];
        const IndexList& visible = shadowed->visibleCasters.visible[list];
        for (int i = 0; i < visible.size; ++i)
        {
            // An entry without a renderer adds no node, so there can be fewer nodes than
            // casterCount. The list and index passed along are what the job finds the caster's
            // bounds by.
            BaseRenderer* renderer = set.nodes[visible.indices[i]].renderer;
            if (renderer != nullptr)
                renderer->AddAsRenderNode(header->renderNodes, list, visible.indices[i], tag);
        }
    }
    // Scheduled last, when every value the job reads is in the header. From here until the fence
    // completes the header belongs to the job.
    ScheduleJobInternal(header->fence, &PrepareShadowMapsJobFunc, header, 0);
    return header;
}

// Works in three steps that build on each other: light values, then casters with their parts and
// bounds, then the matrices, since the cascade fit needs the finished bounds. Camera and quality
// values come from the header's copies.
void PrepareShadowMapsJob(ShadowMapJobHeader* header)
{
    const SharedLightData& light = *header->activeLight->lightData;
    header->lightType = light.m_Type;
    header->lightRange = light.m_Range;
    header->shadowType = light.m_Shadows.m_Type;
    header->shadowBias = light.m_Shadows.m_Bias;
    header->shadowNormalBias = light.m_Shadows.m_NormalBias;
    header->lightPosition = light.m_LocalToWorld.GetPosition();
    header->lightDirection = light.m_LocalToWorld.GetAxisZ();
    const float lightNearPlane = light.m_Shadows.m_NearPlane;

    const SceneCullingParameters& scene = header->cullResults->sceneCullParameters;
    Shader* replacement = header->cullData.replacementShader;
    const int tag = header->cullData.replacementTagId;
    const bool directional = header->lightType == kLightDirectional;
    RenderNodeQueue& nodes = header->renderNodes;
    MinMaxAABB outOfView;
    header->casters.reserve(nodes.GetNodeCount());
    for (int n = 0; n < (int)nodes.GetNodeCount(); ++n)
    {
        const RenderNode& node = nodes.GetNode(n);
        // The caller values are the visible list and the renderer's index given to
        // AddAsRenderNode. They index the scene's culling parameters here, so those have to list
        // the renderers in the same order as the light's own.
        const RendererCullData& set = scene.renderers[node.callerValue1];
        const AABB& bounds = set.bounds[node.callerValue2];
        const bool inView = directional && IntersectAABBFrustumFull(bounds, header->cullData.cameraCullPlanes);
        // The parts of one caster are appended in a row, so a begin and an end index describe
        // them: with 5 parts stored before and 2 slots accepted, the caster owns parts 5 and 6.
        const int partsBegin = (int)header->casterParts.size();
        for (int slot = 0; slot < node.materialCount; ++slot)
        {
            const RenderNode::MaterialEntry& entry = nodes.GetMaterialEntry(n, slot);
            if (entry.sharedMaterialData == nullptr || entry.sharedMaterialData->shader == nullptr)
                continue;
            Shader* own = entry.sharedMaterialData->shader;
            // A replacement shader takes over every part, while the material's own shader still
            // has a say in choosing the sub-shader.
            Shader* shader = replacement != nullptr ? replacement : own;
            const int sub = CalculateSubShaderIndexToUse(own, replacement, tag, entry.overrideTag);
            if (sub < 0)
                continue;
            // A slot is drawable only if the chosen sub-shader has a shadow-caster pass; other
            // slots are passed over and the caster keeps the rest.
            int passIndex = 0;
            if (shader->GetShadowCasterPassToUse(sub, passIndex) == nullptr)
                continue;
            ShadowCasterPartData part;
            part.subsetIndex = nodes.GetSubsetIndex(n, slot);
            part.subShaderIndex = sub;
            part.shader = shader;
            part.material = entry.sharedMaterialData;
            header->casterParts.push_back(part);
        }
        const int partsEnd = (int)header->casterParts.size();
        // A caster with no drawable part gets no entry and does not widen the bounds either.
        if (partsEnd == partsBegin)
            continue;
        ShadowCasterData caster;
        caster.worldBounds = &bounds;
        caster.lodFade = CasterLODFade(set.nodes[node.callerValue2], scene);
        caster.nodeIndex = n;
        caster.visibleCascades = 1;
        caster.partsBegin = partsBegin;
        caster.partsEnd = partsEnd;
        header->casters.push_back(caster);
        if (inView)
            header->casterBounds.Encapsulate(bounds);
        else
            outOfView.Encapsulate(bounds);
    }
    // Local lights, and a sun whose casters all lie outside the view, fit to every caster.
    if (!header->casterBounds.IsValid())
        header->casterBounds = outOfView;
    // Without casters there are no bounds to fit to, and the layout keeps the matrices it was
    // constructed with.
    if (header->casters.empty())
        return;

    ShadowMapLayout& layout = header->layout;
    const float nearPlane = CalculateLocalShadowNearPlane(lightNearPlane, header->lightRange);
    if (header->lightType == kLightPoint)
    {
        CalculatePointLightShadowFaces(header->lightPosition, header->lightRange, nearPlane, layout);
    }
    else if (header->lightType == kLightSpot)
    {
        CalculateSpotLightShadowMatrices(light.m_WorldToLocal, light.m_CotanHalfSpotAngle, header->lightRange, nearPlane,
                                         layout);
    }
    else if (directional)
    {
        ShadowCascadeFitInput input;
        input.cullData = &header->cullData;
        input.shadowProjection = header->shadowProjection;
        input.shadowNearPlaneOffset = header->shadowNearPlaneOffset;
        input.inverseImplicitProjection = header->inverseImplicitProjection;
        input.cameraToWorld = header->cameraToWorld;
        input.sphereOffset = header->sphereOffset;
        input.lightLocalToWorld = light.m_LocalToWorld;
        input.lightDirection = header->lightDirection;
        input.casterBounds = header->casterBounds;
        input.receiverBounds = *header->receiverBounds;
        FitShadowCascades(input, layout);
        // Culling needs the fitted cascades, and the atlas step after it reads each cascade's
        // enabled flag as it stands by then, so the three calls keep this order.
        CullDirectionalCascades(header->casters.data(), (int)header->casters.size(), layout.cascades,
                                layout.cascadeCount, light.m_LocalToWorld, header->lightDirection, header->cullData,
                                header->shadowProjection);
        PlaceShadowCascadesInAtlas(layout);
    }
}
