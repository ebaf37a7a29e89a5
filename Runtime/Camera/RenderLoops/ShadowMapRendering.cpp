/*
 * Draws the shadow maps of lights and hands them to the passes that receive shadows. The forward
 * loop gathers the lights its objects take shadows from, schedules a preparation for those not
 * cached yet, then draws each map from its job header, view by view, with the casters sorted and
 * batched. With screen-space shadows on, a directional light's map is further resolved into a mask
 * for the camera. Results go into the render loop's caches under the light's owner id, so the
 * lookup for a pass finds a shadow only after that drawing has run. Statistics and billboard hooks
 * are plain globals without locking.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Core/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowCasterSort.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// This number is compared with the layout's format, and the same field is cast to
// RenderTextureFormat when the pool is asked for the map, so it has to stay in step with that
// enum.
constexpr int kFormatShadowMap = 3;
// derud_LightShadowBias in the device's built-in block.
constexpr int kShaderVecLightShadowBias = 50;
// Particle, trail, line and particle-system renderers: their quads face the camera, so a normal
// bias would push them sideways.
constexpr int kFirstBillboardRendererType = kRendererParticle, kLastBillboardRendererType = kRendererParticleSystem;
constexpr int kCubeFaceCount = 6;
// The four side planes of a frustum's six (left, right, bottom, top).
constexpr unsigned kSidePlanesMask = 0xF;

// Reset at the start of each RenderShadowMaps call, so the counts describe one map and not a
// frame.
ShadowMapDrawStats gLastStats;
ShadowBillboardHooks gBillboardHooks;

// The billboard scope of one map's draw (a no-op without the billboard module).
class ShadowBillboards
{
public:
    // A null scope, whether no hook is set or the hook returned null, turns Apply and the
    // destructor into no-ops, so the drawing code needs no test of its own.
    ShadowBillboards(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values)
        : m_Scope(gBillboardHooks.begin != nullptr ? gBillboardHooks.begin(keywords, values) : nullptr)
    {
    }
    ~ShadowBillboards()
    {
        if (m_Scope != nullptr && gBillboardHooks.end != nullptr)
            gBillboardHooks.end(m_Scope);
    }
    // A copy would hold the same scope pointer, and the scope would be ended twice.
    ShadowBillboards(const ShadowBillboards&) = delete;
    ShadowBillboards& operator=(const ShadowBillboards&) = delete;
    void Apply(bool faceCameraPosition, const Matrix4x4f& worldToView, const Vector3f& viewPosition)
    {
        if (m_Scope != nullptr && gBillboardHooks.apply != nullptr)
            gBillboardHooks.apply(m_Scope, faceCameraPosition, worldToView, viewPosition);
    }

private:
    void* m_Scope;
};

DuvoraDod::FastPropertyName Prop(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// The name is turned into an id on the first call and reused afterwards. The collect material and
// the receivers' property sheet both bind the map under this one id.
const DuvoraDod::FastPropertyName& ShadowMapTextureProp()
{
    static const DuvoraDod::FastPropertyName id = Prop("_ShadowMapTexture");
    return id;
}

void SetTextureProperty(ShaderPropertySheet& sheet, DuvoraDod::FastPropertyName name, RenderTexture& texture)
{
    ShaderTextureInfo info;
    FillShaderTextureInfo(texture, info);
    sheet.SetTexture(name, &info);
}

// A node with a live renderer is asked for its current property sheet; a node without one falls
// back on the hash stored in the node. Zero stands for no properties, so plain objects compare
// equal and can share a batch.
uint32_t CustomPropertiesHash(const RenderNode& node)
{
    if (node.renderer != nullptr)
    {
        const ShaderPropertySheet* sheet = node.renderer->GetCustomProperties();
        return sheet != nullptr ? sheet->GetHash() : 0u;
    }
    return node.customPropertiesHash;
}

// A range test, so it depends on the enum keeping the camera-facing renderer types contiguous
// between the two bounds; a type inserted there would lose its normal bias as well.
bool IsBillboardRenderer(const RenderNode& node)
{
    return node.rendererType >= kFirstBillboardRendererType && node.rendererType <= kLastBillboardRendererType;
}

// The view's caster entries (those with the cascade's bit) in `buffer`, sorted by material, mesh
// and depth; their count.
int SortCastersOfView(int cascade, const ShadowMapJobHeader& header, ShadowCasterSortBuffer& buffer)
{
    const RenderNodeQueue& nodes = header.renderNodes;
    const size_t partCount = header.casterParts.size();
    // Both key arrays are parallel to their sources: partKeys[p] belongs to casterParts[p] and
    // nodeKeys[n] to queue node n, because the sort builder looks them up by those indices.
    dynamic_array<ShadowCasterPartKeys> partKeys(kMemTempAlloc);
    partKeys.resize_initialized(partCount, ShadowCasterPartKeys());
    for (size_t p = 0; p < partCount; ++p)
        partKeys[p].materialHash = header.casterParts[p].material->passValuesHash;
    dynamic_array<ShadowCasterNodeKeys> nodeKeys(kMemTempAlloc);
    nodeKeys.resize_initialized(nodes.GetNodeCount(), ShadowCasterNodeKeys());
    for (size_t n = 0; n < nodes.GetNodeCount(); ++n)
    {
        const RenderNode& node = nodes.GetNode((int)n);
        // Only the low 16 bits of the mesh id enter the key: 0x12345 becomes 0x2345.
        nodeKeys[n].meshID = node.meshSmallID & 0xFFFFu;
        // The cull mode is set only when a batch begins, so two-sided and one-sided casters rely
        // on this key to be kept apart.
        nodeKeys[n].twoSided = (node.flags & RenderNode::kCastShadowsTwoSided) != 0;
    }
    CompactCasterSortData* entries = buffer.data();
    // The cascade number becomes a one-bit mask that selects casters by their visibility bits:
    // cascade 2 gives 4, so a caster marked 5 (cascades 0 and 2) is taken and one marked 3 is not.
    const int count = BuildCasterSortEntries(header.casters.data(), (int)header.casters.size(), 1u << cascade, partKeys.data(),
                                             nodeKeys.data(), header.cullData.cullingWorldToClip, entries);
    SortCasterEntries(entries, count);
    return count;
}

// The frame's and the last map's statistics of one view.
void CountCasterView(GfxDevice& device, int count)
{
    // Must run after the view's matrices, viewport and bias have been set, since the record is
    // read back from the device. Views in which no caster was found are counted too.
    device.GetFrameStats().GetClientStats().shadowCasters += count;
    gLastStats.casterEntries += count;
    // Views past the capacity are still counted below but leave no record, so a reader has to
    // limit its index to kMaxViews as well as to the view count.
    if (gLastStats.views < ShadowMapDrawStats::kMaxViews)
    {
        ShadowMapDrawStats::View& view = gLastStats.view[gLastStats.views];
        MultiplyMatrices4x4(&device.GetDeviceProjectionMatrix(), &device.GetViewMatrix(), &view.deviceViewProjection);
        view.viewport = device.GetViewport();
        view.casterBias = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightShadowBias);
        view.casterEntries = count;
    }
    ++gLastStats.views;
}

// The material state a batch of casters starts with: LOD fade, cull mode and the caster pass
// (billboards without the normal bias); the pass's channels, or null when it has no caster pass.
const ChannelAssigns* BeginCasterBatch(GfxDevice& device, ShaderPassContext& context, const ShadowCasterData& caster,
                                       const ShadowCasterPartData& part, const RenderNode& node, const Vector4f& savedBias,
                                       int& cullMode)
{
    // Called once per batch, after the previous batch was flushed, because everything set here
    // applies to the draws that follow. cullMode is the caller's memory of the last forced mode
    // and spares repeated device calls.
    SetupLODFade(device, context, caster.lodFade);
    const int mode = (node.flags & RenderNode::kCastShadowsTwoSided) != 0 ? kCullOff : kCullUnknown;
    if (mode != cullMode)
    {
        device.SetForceCullMode((CullMode)mode);
        cullMode = mode;
    }
    const bool billboard = IsBillboardRenderer(node);
    // The z component holds the normal bias: a saved (0.01, 1, 0.4, 0) becomes (0.01, 1, 0, 0) for
    // the batch. It has to be in place before the pass is applied.
    if (billboard)
        SetShadowShaderVector(context, "derud_LightShadowBias", Vector4f(savedBias.x, savedBias.y, 0.0f, savedBias.w));
    int passIndex = 0;
    DuvoraDod::Pass* pass = part.shader->GetShadowCasterPassToUse(part.subShaderIndex, passIndex);
    const ChannelAssigns* channels =
        pass != nullptr ? Derud::ApplySharedMaterialPass(*part.material, pass, context, part.shader, passIndex) : nullptr;
    // Put back as soon as the pass is applied, so that the next batch of ordinary meshes starts
    // with the full bias again.
    if (billboard)
        SetShadowShaderVector(context, "derud_LightShadowBias", savedBias);
    return channels;
}

// The sorted entries drawn in batches of one material state.
void DrawCasterEntries(ShadowMapJobHeader& header, const CompactCasterSortData* entries, int count)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = header.passContext;
    RenderNodeQueue& nodes = header.renderNodes;
    BatchRenderer batch;
    batch.SetNodeQueue(&nodes);
    // Read once before the loop as the view's own bias; billboard batches change the value
    // temporarily and restore it from this copy.
    const Vector4f savedBias = device.GetBuiltinParamValues().GetVectorParam(kShaderVecLightShadowBias);
    const ChannelAssigns* channels = nullptr;
    // One below kCullUnknown, so the first batch of one-sided casters still differs from it and
    // sets the mode explicitly instead of inheriting what the device held.
    int cullMode = kCullUnknown - 1;
    const CompactCasterSortData* previous = nullptr;
    uint32_t previousCustom = 0;
    float previousFade = 0.0f;
    for (int e = 0; e < count; ++e)
    {
        const CompactCasterSortData& entry = entries[e];
        const ShadowCasterData& caster = header.casters[(size_t)entry.casterIndex];
        const ShadowCasterPartData& part = header.casterParts[(size_t)entry.partIndex];
        const RenderNode& node = nodes.GetNode(caster.nodeIndex);
        // Reading the bounds refreshes a renderer's transform information when it is marked dirty.
        if (node.renderer != nullptr)
        {
            AABB bounds;
            node.renderer->GetWorldAABB(bounds);
        }
        const uint32_t custom = CustomPropertiesHash(node);
        // Entries arrive sorted, so comparing with the previous one is enough. For materials A, A,
        // B with equal properties and fades, the first entry begins a batch, the second joins it,
        // and the third flushes both and begins another. If the second had its own property
        // values, its hash would differ and there would be three batches.
        const bool newBatch = previous == nullptr || entry.materialKey != previous->materialKey || custom != previousCustom ||
                              LODFadeStartsNewBatch(previousFade, caster.lodFade);
        if (newBatch)
        {
            if (batch.GetPendingCount() > 0)
                ++gLastStats.batches;
            // The pending draws depend on the state applied now, so they must go out before
            // BeginCasterBatch replaces it.
            batch.Flush();
            channels = BeginCasterBatch(device, context, caster, part, node, savedBias, cullMode);
        }
        else if (ShaderDisablesBatching(part.shader, caster.lodFade))
        {
            // The material state stays as it is; only the pending objects are sent out, so that
            // this one is not combined with those before it.
            batch.Flush();
        }
        // Updated even for entries skipped just below: the remaining entries of a material without
        // a caster pass then count as the same batch and are passed over without another attempt
        // to apply it.
        previous = &entry;
        previousCustom = custom;
        previousFade = caster.lodFade;
        if (channels == nullptr)
            continue;
        batch.Add(unsigned(caster.nodeIndex), part.subsetIndex, channels);
    }
    // The loop flushes a batch only when a later entry requires it, so the last one is still
    // pending here.
    if (batch.GetPendingCount() > 0)
        ++gLastStats.batches;
    batch.Flush();
}

// The casters of one view (those with the cascade's bit), sorted by material, mesh and depth and
// drawn in batches of one material state.
void RenderCasters(int cascade, ShadowMapJobHeader& header)
{
    GfxDevice& device = GetGfxDevice();
    // View and world matrices are saved because drawing objects may replace them; the caller set
    // the view for this face or cell and expects it back. The projection is left alone here.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    ShadowCasterSortBuffer buffer(header.casterParts.size());
    const int count = SortCastersOfView(cascade, header, buffer);
    CountCasterView(device, count);
    // Nothing on the device has been changed up to this point, so there is nothing to restore.
    if (count == 0)
        return;

    // Applies to the casters only. It is reset to zero below, not to an earlier value, so callers
    // cannot keep a global depth bias of their own across this call.
    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetupLODFade(device, header.passContext, 0.0f);
    DrawCasterEntries(header, buffer.data(), count);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(kCullUnknown);
}

// Both targets are cleared to their largest value because the maps differ in what they store:
// depth, or for a point light's cube a distance packed into colour. Texels no caster reaches then
// hold the farthest value.
void ClearShadowTarget(ShaderPassContext& context)
{
    GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepthStencil, ColorRGBAf(1, 1, 1, 1), 1.0f, 0, context);
}

// The w component tells shaders how to read the vector: 1 for a position (point and spot lights),
// 0 for a direction.
void SetLightPos0(GfxDevice& device, const Vector3f& v, float w)
{
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(v.x, v.y, v.z, w));
}

// A point light's cube: each face cleared and drawn with the casters inside its side planes.
void RenderPointLightFaces(ShadowMapJobHeader& header, ShadowBillboards& billboards, bool openGLDepth)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = header.passContext;
    const ShadowMapLayout& layout = header.layout;
    const Vector3f& p = header.lightPosition;
    // The reciprocal range scales distances to 0..1: with range 20, w is 0.05 and a caster 5 units
    // away gives 0.25. The range must not be zero.
    SetShadowShaderVector(context, "_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / header.lightRange));
    SetLightPos0(device, p, 1.0f);
    SetShadowShaderVector(context, "derud_LightShadowBias", CalculateLocalShadowBias(header.shadowBias, openGLDepth));
    billboards.Apply(true, Matrix4x4f::identity, p);
    for (int f = 0; f < kCubeFaceCount; ++f)
    {
        RenderTexture::SetActive(header.shadowMap, 0, (CubemapFace)f, 0);
        ClearShadowTarget(context);
        // The light's commands run once per map, not once per face, and after the first face was
        // cleared so that the clear does not wipe what they draw.
        if (f == 0)
            ExecuteLightCommandBuffers(*header.activeLight->lightData, kLightEventBeforeShadowMap, context);
        device.SetProjectionMatrix(layout.faceProjections[f]);
        device.SetViewMatrix(layout.faceViews[f]);
        // Derived from the matrices just set, so it has to follow them for each face.
        SetClippingPlaneShaderProps(device);
        Matrix4x4f viewProj;
        MultiplyMatrices4x4(&layout.faceProjections[f], &layout.faceViews[f], &viewProj);
        Plane planes[6];
        // The planes come from projection times view and are therefore in world space, the same
        // space as the casters' bounds.
        ExtractProjectionPlanes(viewProj, planes);
        // The side planes only: a caster behind the face's far plane still throws its shadow.
        for (ShadowCasterData& caster : header.casters)
            caster.visibleCascades = IntersectAABBFrustum(*caster.worldBounds, planes, kSidePlanesMask) ? 1u : 0u;
        // The loop above has just rewritten every caster's visibility to bit 0 for this face,
        // which is why cascade 0 is asked for on all six. The bits are valid only until the next
        // face overwrites them.
        RenderCasters(0, header);
    }
}

// A directional light's atlas: each enabled cascade drawn into its cell with its own bias.
void RenderDirectionalCascades(ShadowMapJobHeader& header, ShadowBillboards& billboards)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    ShaderPassContext& context = header.passContext;
    const ShadowMapLayout& layout = header.layout;
    SetLightPos0(device, header.lightDirection, 0.0f);
    RenderTexture::SetActive(header.shadowMap, 0, kCubeFaceUnknown, 0);
    // The whole atlas is cleared once, before a cell's viewport is set. Cells of disabled cascades
    // thus hold the cleared value and not a previous user's depth.
    ClearShadowTarget(context);
    ExecuteLightCommandBuffers(*header.activeLight->lightData, kLightEventBeforeShadowMap, context);
    const bool softNormalBias =
        header.shadowType == kShadowSoft && caps.shaderCaps >= 30 && header.useScreenSpaceShadows && GetSoftShadowsEnabled();
    // The index advances with the column even when a cell is skipped, so a cascade keeps its cell:
    // in a 2 by 2 atlas with cascade 1 disabled, cascade 2 is still drawn at row 1, column 0.
    for (int row = 0, i = 0; row < layout.atlasRows; ++row)
    {
        for (int column = 0; column < layout.atlasColumns; ++column, ++i)
        {
            const ShadowCascadeInfo& cascade = layout.cascades[i];
            if (!cascade.enabled || header.casters.empty())
                continue;
            device.SetProjectionMatrix(cascade.projMatrix);
            device.SetViewMatrix(cascade.viewMatrix);
            SetClippingPlaneShaderProps(device);
            billboards.Apply(false, cascade.viewMatrix, Vector3f(0, 0, 0));
            // The bias is computed from the device's form of the projection, so the projection of
            // this cascade must already be set. Texel sizes differ between cascades, hence a
            // separate bias for each.
            SetShadowShaderVector(context, "derud_LightShadowBias",
                                  CalculateDirectionalShadowBias(header.shadowBias, device.GetDeviceProjectionMatrix().Get(2, 2),
                                                                 header.shadowNormalBias, cascade.texelSizeX, cascade.texelSizeY,
                                                                 softNormalBias));
            device.SetViewport(
                CalculateShadowCasterViewport(layout.cascadeCount, column, row, layout.cascadeWidth, layout.cascadeHeight));
            // Here the casters' cascade bits are used as they stand in the header, unlike the
            // point light path, which recomputes them for each face.
            RenderCasters(i, header);
        }
    }
}

// A spot light's one view.
void RenderSpotLightView(ShadowMapJobHeader& header, ShadowBillboards& billboards, bool openGLDepth)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = header.passContext;
    SetLightPos0(device, header.lightPosition, 1.0f);
    RenderTexture::SetActive(header.shadowMap, 0, kCubeFaceUnknown, 0);
    ClearShadowTarget(context);
    ExecuteLightCommandBuffers(*header.activeLight->lightData, kLightEventBeforeShadowMap, context);
    // By now the map has been cleared and the light's commands have run, so a spot light without
    // casters still yields a valid, empty map.
    if (header.casters.empty())
        return;
    device.SetProjectionMatrix(header.layout.spotProjection);
    device.SetViewMatrix(header.layout.spotView);
    SetClippingPlaneShaderProps(device);
    billboards.Apply(false, header.layout.spotView, Vector3f(0, 0, 0));
    SetShadowShaderVector(context, "derud_LightShadowBias", CalculateLocalShadowBias(header.shadowBias, openGLDepth));
    RenderCasters(0, header);
}

// Every face, cell or view of the header's map, drawn into header.shadowMap; the device's
// matrices, light position, wireframe and backface mode as they were before.
void ShadowMapJob(ShadowMapJobHeader& header)
{
    // Render target and viewport are not restored here; RenderForwardShadowMaps does that once
    // after all maps. The keywords set below may stay, since they live in the header's own copy of
    // the pass context.
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = header.passContext;
    const bool wireframe = device.GetWireframe();
    // In wireframe the casters would leave only their edges in the map, and the light would pass
    // through their surfaces.
    device.SetWireframe(false);
    ShadowBillboards billboards(context.keywords, device.GetBuiltinParamValues());
    const bool backface = device.GetUserBackfaceMode();
    // Cube faces are drawn mirrored.
    device.SetUserBackfaceMode(header.lightType == kLightPoint);
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Vector4f savedLightPos = device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldSpaceLightPos0);
    // The casters' pass variant: depth, or the packed distance of a point light's cube.
    SetShadowsKeywords(context, header.lightType, header.shadowType, false, false);
    const bool openGLDepth = GetGraphicsCaps().usesOpenGLConventions;

    // A point light whose casters have no shadow pass still clears its cube: the pooled texture
    // holds whatever it held last, and its receivers would read that as shadow.
    if (header.lightType == kLightPoint)
        RenderPointLightFaces(header, billboards, openGLDepth);
    else if (header.lightType == kLightDirectional)
        RenderDirectionalCascades(header, billboards);
    else if (header.lightType == kLightSpot)
        RenderSpotLightView(header, billboards, openGLDepth);

    // Goes back before the light's closing commands, so they run with the caller's backface mode;
    // the view and projection are restored only after them.
    device.SetUserBackfaceMode(backface);
    ExecuteLightCommandBuffers(*header.activeLight->lightData, kLightEventAfterShadowMap, context);
    // The queue may be emptied only now, because the views all draw from the same nodes.
    header.renderNodes.Cleanup();
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecWorldSpaceLightPos0, savedLightPos);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWireframe(wireframe);
}

// The collect material, made on first use and kept for the run. The reference is checked by its
// shader: after the object registry was rebuilt (the tests do) the remembered instance id may name
// another material.
Derud::Material* GetCollectMaterial()
{
    static const char* const kCollectShader = "Hidden/Internal-PrePassCollectShadows";
    static PPtr<Derud::Material> s_CollectMaterial;
    if (Derud::Material* material = s_CollectMaterial)
    {
        const Shader* shader = material->GetShader();
        if (shader != nullptr && std::strcmp(shader->GetName(), kCollectShader) == 0)
            return material;
    }
    // A failed lookup is not remembered, so a shader that becomes available later is picked up by
    // the next call. Until then the null result means there is no screen-space mask.
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCollectShader) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Derud::Material* material = Derud::Material::CreateMaterial(*shader, Derud::Material::kDefaultMaterialHideFlags);
    s_CollectMaterial = material;
    return material;
}
}

void SetShadowBillboardHooks(const ShadowBillboardHooks* hooks)
{
    // The struct is copied, so the caller's need not stay alive; null resets all hooks. Do not
    // change the hooks while a map is being drawn, because an open scope is ended through whatever
    // hook is set at that time.
    gBillboardHooks = hooks != nullptr ? *hooks : ShadowBillboardHooks();
}

const ShadowMapDrawStats& GetLastShadowMapDrawStats()
{
    // The reference is to the live record, which the next map overwrites; copy what must be kept.
    return gLastStats;
}

// Returns a pooled texture that the caller must give back to the pool or to a cache, or null when
// no texture could be had. In both cases the header stays the caller's to release. The map's size,
// format and cube flag are read before the fence is completed, so they have to be known when the
// job is scheduled.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context)
{
    gLastStats = ShadowMapDrawStats();
    const ShadowMapLayout& layout = header->layout;
    gLastStats.mapWidth = layout.width;
    gLastStats.mapHeight = layout.height;
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* texture =
        pool.GetTempBuffer(layout.width, layout.height, kDepthFormat16, (RenderTextureFormat)layout.format,
                           layout.isCubemap ? RenderBufferManager::kCube : 0u, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    const int shadowType = header->activeLight->lightData->m_Shadows.m_Type;
    // Bilinear filtering is used only for the shadow-map format, and only if the map feeds the
    // screen-space collect or the light has soft shadows. A hard-shadowed spot light without the
    // collect gets nearest, as does any map in another format.
    const bool filtered = layout.format == kFormatShadowMap && (header->useScreenSpaceShadows || shadowType > kShadowHard);
    texture->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    texture->ApplySettings();
    if (!texture->IsCreated() && !texture->Create())
    {
        pool.ReleaseTempBuffer(texture);
        return nullptr;
    }
    header->shadowMap = texture;
    // The map is drawn with a copy, so the caster keywords do not leak into the caller's context;
    // only the properties are copied back at the end.
    header->passContext.CopyFrom(context);
    // Drawing reads the casters, nodes and matrices the job writes, so it must have finished
    // before anything below uses them.
    CompleteFenceInternal(header->fence);
    // The preparation job has filled the layout by now.
    for (int i = 0; i < 4; ++i)
    {
        gLastStats.worldToShadow[i] = layout.worldToShadow[i];
        gLastStats.splitSpheres[i] = layout.splitSpheres[i];
    }
    ShadowMapJob(*header);
    // Values the light's passes set while the map was drawn stay visible to the receivers.
    context.properties.CopyFrom(header->passContext.properties);
    return texture;
}

// Ownership depends on the result. On null the shadow map still belongs to the caller. On success
// the mask is the caller's, and the map has already been returned to the pool unless the camera
// renders in stereo, where the other eye needs it again.
RenderTexture* ComputeScreenSpaceShadowMap(const Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context)
{
    Derud::Material* material = GetCollectMaterial();
    if (material == nullptr || shadowMap == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // The collect samples the map as a depth map, unfiltered by the soft taps of the receivers.
    SetShadowsKeywords(context, kLightDirectional, shadowType, false, false);
    RenderTexture* mask = GetRenderBufferManager().GetTempBuffer(-1, -1, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                 kRTReadWriteLinear, 1);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(mask, 0, kCubeFaceUnknown, 0);
    device.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 0), 1.0f, 0);

    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    // The map must be bound before the pass is applied further down, since that is when the
    // material's values are taken up.
    material->SetTexture(ShadowMapTextureProp(), shadowMap);
    ExecuteLightCommandBuffers(light, kLightEventBeforeScreenspaceMask, context);

    int subShader = 0;
    if (shadowType == kShadowSoft && GetSoftShadowsEnabled() && GetGraphicsCaps().shaderCaps >= 30)
    {
        Shader* shader = material->GetShader();
        const int s = shader != nullptr ? shader->GetSubShaderWithTagValue(shadertag::GetShaderTagID("ShadowmapFilter"),
                                                                           shadertag::GetShaderTagID("PCF_5x5"))
                                        : -1;
        // Both a missing tag (-1) and a match at index 0 lead to sub-shader 0, the plain collect;
        // only a later sub-shader, say 2, replaces it.
        subShader = s > 0 ? s : 0;
    }
    const ChannelAssigns* channels = material->SetPassSlow(0, context, subShader);
    const float far = camera.GetProjectionFar();
    Matrix4x4f flip, view;
    flip.SetScale(Vector3f(1, 1, -1));
    // Camera space looks along negative z, so the flip makes depth positive: a far corner at z
    // -100 becomes 100.
    MultiplyMatrices4x4(&flip, &camera.GetWorldToCameraMatrix(), &view);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const float* c : kCorners)
    {
        // Each corner carries its view-space far-plane point in the normal. Interpolation across
        // the quad then gives every pixel its own ray to the far plane, from which a position can
        // be found by scaling with depth.
        device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
        const Vector3f ray = view.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(c[0], c[1], far)));
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();

    if (!camera.GetStereoEnabled())
        GetRenderBufferManager().ReleaseTempBuffer(shadowMap);
    // Switches from the variant used to sample the map to the one for receivers that read the
    // finished mask.
    SetShadowsKeywords(context, kLightDirectional, shadowType, true, true);
    ExecuteLightCommandBuffers(light, kLightEventAfterScreenspaceMask, context);
    return mask;
}

// Copies the values out because the header is released after drawing while the record lives on in
// the cache. All four cascade slots are copied whatever the count; there are five split distances
// because four ranges have five boundaries.
ShadowCachingData MakeShadowCachingData(const ShadowMapJobHeader& header, RenderTexture* texture)
{
    const ShadowMapLayout& layout = header.layout;
    ShadowCachingData cached;
    cached.shadowMap = texture;
    for (int i = 0; i < 4; ++i)
    {
        cached.worldToShadow[i] = layout.worldToShadow[i];
        cached.splitSpheres[i] = layout.splitSpheres[i];
    }
    for (int i = 0; i < 5; ++i)
        cached.splitDistances[i] = layout.splitDistances[i];
    cached.cascadeCount = layout.cascadeCount;
    return cached;
}

// Writes what a receiving shader needs from one light into the context. With a null texture the
// one bound before stays. The width and height must be those of the texture being sampled, because
// the filter offsets are derived from them.
void SetLightShadowProps(const Camera& camera, const SharedLightData& light, RenderTexture* shadowTexture,
                         const Matrix4x4f& worldToShadow, int mapWidth, int mapHeight, ShaderPassContext& context)
{
    if (shadowTexture != nullptr)
        SetTextureProperty(context.properties, ShadowMapTextureProp(), *shadowTexture);
    SetShadowShaderMatrix(context, "_World2Shadow", worldToShadow);
    // With a stable fit the shadows end at the shadow sphere, so they fade towards its rim.
    Vector4f centerAndType, fade;
    float distance = 0.0f, range = 0.0f;
    CalculateLightShadowCenterAndType(camera, centerAndType, distance, range);
    CalculateLightShadowFade(camera, light.m_Shadows.m_Strength, distance, range, fade);
    SetShadowShaderVector(context, "_LightShadowData", fade);
    SetShadowShaderVector(context, "derud_LightmapFade", fade);
    SetShadowShaderVector(context, "derud_ShadowFadeCenterAndType", centerAndType);
    Vector4f offsets[4];
    CalculateShadowOffsets(mapWidth, mapHeight, offsets);
    static const char* const kOffsets[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
        SetShadowShaderVector(context, kOffsets[i], offsets[i]);
    if (light.m_Type == kLightPoint)
    {
        const Vector3f pos = light.GetWorldPosition();
        SetShadowShaderVector(context, "_LightPositionRange", Vector4f(pos.x, pos.y, pos.z, 1.0f / light.m_Range));
    }
}

namespace
{
// Missing graphics settings count as off, so the receivers then sample the map directly.
bool UseScreenSpaceShadows()
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    return graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
}

Vector2f MapSize(const RenderTexture& texture)
{
    return Vector2f((float)texture.GetDataWidth(), (float)texture.GetDataHeight());
}
}

namespace
{
// The sun's screen-space mask of this eye from its map and record; null without the collect.
RenderTexture* CollectForwardMask(const Camera& camera, const SharedLightData& light, const ShadowCachingData& record,
                                  ShaderPassContext& context)
{
    // The record must hold the map itself and not a mask, and its texture must not be null, since
    // its size is read here. Light and cascade parameters go into the context before the collect
    // pass is applied.
    RenderTexture* map = record.shadowMap;
    SetLightShadowProps(camera, light, map, record.worldToShadow[0], map->GetDataWidth(), map->GetDataHeight(), context);
    SetCascadedShadowShaderParams(record.worldToShadow, record.cascadeCount, record.splitDistances, record.splitSpheres,
                                  MapSize(*map), context);
    return ComputeScreenSpaceShadowMap(camera, light, map, light.m_Shadows.m_Type, context);
}
}

namespace
{
// The forward sub-shader the loop will draw the object with takes shadows in its additive pass.
bool TakesFullForwardShadows(const RenderObjectData& object)
{
    // Mirrors the loop's own choice of sub-shader. The low 15 bits hold the index, and 0x7FFF
    // there means none was chosen, so the shader's own entry for the path is used: 0x8002 gives 2,
    // while 0xFFFF gives 0x7FFF and falls back. A result out of range means no.
    const DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
    if (form == nullptr)
        return false;
    int sub = object.subShaderIndex & 0x7FFF;
    if (sub == 0x7FFF)
        sub = form->m_SubShaderForPath[2];
    return sub >= 0 && sub < form->GetSubShaderCount() && form->GetSubShader(sub).m_FullForwardShadows;
}

// One light the forward objects take shadows from, with the receivers that do.
struct ForwardShadowLight
{
    const ActiveLight* light;
    MinMaxAABB receivers;
};

// An object's bounds for a light other than the main shadow light: the light's entry grows, or a
// new one is made unless the light lies wholly beyond the shadow distance along the view.
void PutAdditionalShadowLight(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera, float shadowDistance,
                              dynamic_array<ForwardShadowLight>& lights)
{
    // Starts at 1 because entry 0 is reserved for the main shadow light, even while that one is
    // still null.
    for (size_t k = 1; k < lights.size(); ++k)
    {
        if (lights[k].light == &light)
        {
            lights[k].receivers.Encapsulate(bounds.GetMin());
            lights[k].receivers.Encapsulate(bounds.GetMax());
            return;
        }
    }
    if (light.lightType != kLightDirectional)
    {
        const Vector3f centre(light.boundingSphere.x, light.boundingSphere.y, light.boundingSphere.z);
        // Depth along the view, positive in front of the camera. With a shadow distance of 30, a
        // light at depth 50 with range 10 begins at 40 and is dropped, while one at depth 35
        // begins at 25 and is kept. Lights behind the camera have negative depth and pass.
        const float viewDepth = -worldToCamera.MultiplyPoint3(centre).z;
        if (viewDepth - light.lightData->m_Range > shadowDistance)
            return;
    }
    ForwardShadowLight entry{&light, MinMaxAABB()};
    entry.receivers.Encapsulate(bounds.GetMin());
    entry.receivers.Encapsulate(bounds.GetMax());
    lights.push_back(entry);
}

// The lights whose shadows the objects receive, each with its receivers: the first object's main
// light with shadows is the main shadow light (entry 0, null when there is none); the other
// objects' main lights with shadows, and with local-light shadows built the shadowed additional
// lights of objects whose forward sub-shader takes full forward shadows, are additional entries.
// Object i's lights are the block at offsets[i] of `blocks`.
void CollectForwardShadowLights(const RenderLoop& loop, const CullResults& results, const dynamic_array<RenderObjectData>& objects,
                                const dynamic_array<unsigned char>& blocks, const dynamic_array<size_t>& offsets,
                                dynamic_array<ForwardShadowLight>& lights)
{
    lights.clear();
    // The placeholder keeps index 0 for the main shadow light, so additional lights found before
    // it cannot take its place. Users of the list must skip it while its light is null.
    lights.push_back(ForwardShadowLight{nullptr, MinMaxAABB()});
    const BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings local-light shadows are assumed to be available.
    const bool additional = build == nullptr || build->hasLocalLightShadows;
    const float shadowDistance = results.shadowCullData.shadowDistance;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectData& object = objects[i];
        const VisibleNode* node = object.visibleNode;
        // Objects that take no shadows or lie beyond the shadow range are left out altogether,
        // which keeps the receiver boxes tight and may spare a light its map.
        if (node == nullptr || node->renderer == nullptr || !node->renderer->GetReceiveShadows() ||
            !IsObjectWithinShadowRange(results.shadowCullData, node->worldAABB))
            continue;
        const ForwardLightsBlock& block = GetForwardLightsBlock(blocks, offsets[i]);
        const ActiveLight* main = block.mainLight;
        if (main != nullptr && main->shadowedLight != nullptr)
        {
            // Decided by object order: the first receiving object whose main light has shadows
            // settles it for the whole list. A later object with another main light adds that one
            // as an additional light.
            if (lights[0].light == nullptr)
                lights[0].light = main;
            if (main == lights[0].light)
            {
                lights[0].receivers.Encapsulate(node->worldAABB.GetMin());
                lights[0].receivers.Encapsulate(node->worldAABB.GetMax());
            }
            else
                PutAdditionalShadowLight(node->worldAABB, *main, loop.worldToCamera, shadowDistance, lights);
        }
        if (!additional || !TakesFullForwardShadows(object))
            continue;
        const ActiveLight* const* added = block.GetLights();
        for (int k = 0; k < block.addLightCount; ++k)
        {
            const ActiveLight* light = added[k];
            if (light != nullptr && light->shadowedLight != nullptr && light != lights[0].light && light->insideShadowRange)
                PutAdditionalShadowLight(node->worldAABB, *light, loop.worldToCamera, shadowDistance, lights);
        }
    }
}
}

// Call it before the receivers look up their shadows. The early returns leave device and keywords
// untouched; once maps are drawn, the caller's target, viewport and matrices are restored and the
// shadow keywords are switched off. The light list must be complete before any job is scheduled,
// because growing it could move the receiver boxes the jobs are reading.
void RenderForwardShadowMaps(RenderLoop& loop, CullResults& results, const dynamic_array<RenderObjectData>& objects,
                             const dynamic_array<unsigned char>& lightBlocks, const dynamic_array<size_t>& lightOffsets,
                             ShaderPassContext& context)
{
    if (objects.empty() || results.shadowedLights.empty() || loop.m_ShadowCache == nullptr)
        return;
    Camera& camera = *loop.camera;
    // A sun's record outlives the quality level's shadows being off: the camera decides.
    if (!camera.CalculateCanDoShadows())
        return;
    const bool screenSpace = UseScreenSpaceShadows();
    const bool stereo = camera.GetStereoEnabled();
    // Each light with the receivers that take its shadows (the jobs read the boxes until done).
    dynamic_array<ForwardShadowLight> lights(kMemTempAlloc);
    CollectForwardShadowLights(loop, results, objects, lightBlocks, lightOffsets, lights);
    // Every light's job is scheduled before the first map is drawn. A sun the first eye of a
    // stereo render drew is only collected again for this eye.
    dynamic_array<ShadowMapJobHeader*> headers(kMemTempAlloc);
    dynamic_array<const ActiveLight*> cachedSuns(kMemTempAlloc);
    for (const ForwardShadowLight& entry : lights)
    {
        if (entry.light == nullptr)
            continue;
        const ActiveLight& light = *entry.light;
        // A record counts as done even if its texture is null, so a light whose mask failed is not
        // drawn again through the same cache.
        if (const ShadowCachingData* cached = FindShadowMapInCache(loop.m_ShadowCache, light.lightData->m_OwnerInstanceID))
        {
            // True for the second eye of a stereo render: the shared map exists, but this eye has
            // no mask yet.
            if (stereo && screenSpace && light.lightType == kLightDirectional && cached->shadowMap != nullptr &&
                FindShadowMapInCache(loop.m_EyeShadowMasks, light.lightData->m_OwnerInstanceID) == nullptr)
                cachedSuns.push_back(&light);
            continue;
        }
        // No header means this light needs no map; it then gets no cache record either.
        if (ShadowMapJobHeader* header = PrepareShadowMaps(results, light, entry.receivers))
            headers.push_back(header);
    }
    if (headers.empty() && cachedSuns.empty())
        return;

    // Saved once around all the maps, since drawing one switches target and viewport and the
    // collect loads its own full-screen matrices.
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = RenderTexture::GetActive(0);
    const RectInt viewport = device.GetViewport();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    for (ShadowMapJobHeader* header : headers)
    {
        const SharedLightData& data = *header->activeLight->lightData;
        RenderTexture* map = RenderShadowMaps(header, context);
        if (map != nullptr)
        {
            ShadowCachingData cached = MakeShadowCachingData(*header, map);
            if (data.m_Type == kLightDirectional && screenSpace)
            {
                RenderTexture* mask = CollectForwardMask(camera, data, cached, context);
                if (stereo)
                {
                    // The map stays for the other eye; this eye's mask goes with the eye.
                    if (mask != nullptr)
                    {
                        ShadowCachingData eye = cached;
                        eye.shadowMap = mask;
                        StoreShadowMapInCache(loop.m_EyeShadowMasks, eye, data.m_OwnerInstanceID);
                    }
                }
                else
                {
                    // A successful collect has already returned the map to the pool in the
                    // non-stereo case, so it is released here only when there is no mask. Either
                    // way the map is gone, and the record carries the mask or null in its place.
                    if (mask == nullptr)
                        GetRenderBufferManager().ReleaseTempBuffer(map);
                    cached.shadowMap = mask;
                }
            }
            StoreShadowMapInCache(loop.m_ShadowCache, cached, data.m_OwnerInstanceID);
        }
        // Done whether or not the map could be drawn, and only after the record has copied the
        // layout's values.
        ReleaseShadowMapJobHeader(header);
    }
    for (const ActiveLight* light : cachedSuns)
    {
        // The first loop found this record in the same cache, which is why the result is
        // dereferenced without a test.
        const ShadowCachingData& cached = *FindShadowMapInCache(loop.m_ShadowCache, light->lightData->m_OwnerInstanceID);
        if (RenderTexture* mask = CollectForwardMask(camera, *light->lightData, cached, context))
        {
            ShadowCachingData eye = cached;
            eye.shadowMap = mask;
            StoreShadowMapInCache(loop.m_EyeShadowMasks, eye, light->lightData->m_OwnerInstanceID);
        }
    }
    RenderTexture::SetActive(target);
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    // The maps were drawn with the lights' clip planes; the camera's objects clip by its own.
    SetClippingPlaneShaderProps(device);
    SetNoShadowsKeywords(context);
}

// Returns a record only when it has a texture to sample. The pointer leads into a cache of the
// loop, so it is meant for setting up the pass at hand and not for keeping.
const ShadowCachingData* FindLightShadow(const RenderLoop* loop, const ActiveLight& light)
{
    if (loop == nullptr || light.shadowedLight == nullptr || light.lightData == nullptr || loop->m_ShadowCache == nullptr)
        return nullptr;
    const int id = light.lightData->m_OwnerInstanceID;
    // A stereo eye's own mask comes before the map the eyes share.
    const ShadowCachingData* data = loop->m_EyeShadowMasks != nullptr ? FindShadowMapInCache(loop->m_EyeShadowMasks, id) : nullptr;
    if (data == nullptr)
        data = FindShadowMapInCache(loop->m_ShadowCache, id);
    // A record with a null texture only marks the light as handled; to receivers it is the same as
    // no shadow.
    return data != nullptr && data->shadowMap != nullptr ? data : nullptr;
}

void SetupPassShadows(const Camera& camera, const ActiveLight* light, const ShadowCachingData* shadow, bool receives,
                      ShaderPassContext& context)
{
    // Turning the keywords off explicitly matters because the context is shared between draws: an
    // object that takes no shadows would otherwise inherit the variant of the one before it.
    if (light == nullptr || shadow == nullptr || !receives)
    {
        SetNoShadowsKeywords(context);
        return;
    }
    const SharedLightData& data = *light->lightData;
    // The size is that of the cached texture, which for a directional light may be the
    // screen-space mask instead of the map.
    const Vector2f size = MapSize(*shadow->shadowMap);
    SetLightShadowProps(camera, data, shadow->shadowMap, shadow->worldToShadow[0], (int)size.x, (int)size.y, context);
    const bool directional = data.m_Type == kLightDirectional;
    if (directional)
        SetCascadedShadowShaderParams(shadow->worldToShadow, shadow->cascadeCount, shadow->splitDistances,
                                      shadow->splitSpheres, size, context);
    SetShadowsKeywords(context, data.m_Type, data.m_Shadows.m_Type, directional, GetSoftShadowsEnabled());
}
