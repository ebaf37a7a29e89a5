/*
 * Supplies the steps that deferred rendering paths share around their own passes. Scene lights'
 * culling masks are first reduced to a few stencil bits; objects then carry those bits, with
 * lightmap and shadow-distance flags, in the stencil reference written with the G-buffer, and a
 * light's mask is turned into the same bits. Visible lights become contexts that hold a cached
 * shadow map or a shadow job, are drawn as meshes or screen quads, and must be cleaned up
 * afterwards. The rest sorts objects, fills depth and depth-normals targets, and publishes
 * textures and matrices through the shared pass context. Light meshes and the combine material are
 * kept in file-level state between calls.
 */
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/Shadows/ShadowMapCache.h"
#include "Runtime/Camera/Shadows/ShadowMapJob.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The index into the three arrays below is fixed: point lights draw mesh 0 or 1 and spot lights
// mesh 2, so the names must keep the order of SetLightMeshes' parameters.
constexpr int kLightMeshCount = 4;
PPtr<Mesh> s_LightMeshes[kLightMeshCount];
const char* const kLightMeshNames[kLightMeshCount] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx", "Cube.fbx"};
// One flag for each mesh, so that a mesh missing frame after frame is reported once;
// SetLightMeshes clears them.
bool s_MissingMeshLogged[kLightMeshCount] = {};
// Created by CombineDepthNormalsTexture at its first successful shader lookup and reused by later
// calls.
PPtr<Derud::Material> s_CombineMaterial;

DuvoraDod::FastPropertyName PropertyName(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}
}

// ---- lighting layers ----

LightingLayers::LightingLayers(uint32_t mask) : layerMask(mask), count(0)
{
    // Layers in the mask take stencil bits 3, 2, 1, 0 in ascending layer order, and further ones
    // keep -1. A mask with layers 2 and 5 gives lightLayer[2] = 3 and lightLayer[5] = 2.
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        lightLayer[layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        // Counted before a bit is found, so count can exceed 4 and then tells that some layers got
        // no bit.
        ++count;
        if (next >= 0)
            lightLayer[layer] = next--;
    }
}

// Returns the layers that at least one light leaves out, since only those need a stencil bit. The
// masks are ANDed and the result inverted: 0xFFFFFFFF and 0xFFFFFEFF give 0x00000100, which is
// layer 8 alone.
uint32_t CalculateLightingLayers()
{
    // Every light of the scene, not only those this camera sees: the layers then keep their
    // stencil bits from camera to camera and as lights come into view.
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    bool any = false;
    uint32_t lit = 0xFFFFFFFFu;
    for (ListElement& element : manager->GetAllLights())
    {
        any = true;
        const uint32_t mask = LightManager::LightOf(element).GetCullingMask();
        // A light with an empty mask lights nothing, and ANDing it in would mark all 32 layers as
        // excluded and use up the four bits.
        if (mask != 0)
            lit &= mask;
    }
    return any ? ~lit : 0;
}

// Gives the stencil bits of the layers this light must not touch, matching the bits
// ObjectStencilReference adds to objects. With layer 8 on bit 3, a mask lacking layer 8 gives
// 0x08. An excluded layer that got no bit adds nothing to the result.
uint32_t LightMask(uint32_t cullingMask, const LightingLayers& layers)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((cullingMask & (1u << layer)) == 0 && layers.lightLayer[layer] != -1)
            bits |= 1u << layers.lightLayer[layer];
    }
    return bits;
}

// ---- light contexts ----

namespace
{
// Missing settings or a missing level count as 0, which SetupLightContext takes as shadows
// switched off.
int QualityShadows()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySettings::QualitySetting* level = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    return level != nullptr ? level->shadows : 0;
}
}

// Fills one context and keeps a pointer to the light, so the ActiveLights array must outlive the
// context. A shadow job is prepared only if the cache holds no map for the light's owner, which
// leaves at most one of the two shadow sources set.
void SetupLightContext(LightingContext& out, const ActiveLight& light, const CullResults& results, ShadowMapCache* cache,
                       const MinMaxAABB& receiverBounds)
{
    out.light = &light;
    out.shadowJob = nullptr;
    out.cachedShadowMap = cache != nullptr && light.lightData != nullptr
                              ? FindShadowMapInCache(cache, light.lightData->m_OwnerInstanceID)
                              : nullptr;
    if (out.cachedShadowMap == nullptr && light.shadowedLight != nullptr && QualityShadows() != 0)
        out.shadowJob = PrepareShadowMaps(results, light, receiverBounds);
}

// The main light can only be element 0 and is kept out of the list and of count. It gets its
// context even when it is not marked visible on screen, while the other lights are skipped in that
// case.
void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, const CullResults& results,
                              ShadowMapCache* cache, const MinMaxAABB& receiverBounds)
{
    const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    out.count = 0;
    out.lights.resize_uninitialized(0);
    out.lights.reserve(lights.lights.size());
    for (const ActiveLight& light : lights.lights)
    {
        if (!light.visibleOnScreen || &light == main)
            continue;
        out.lights.push_back(LightingContext());
        SetupLightContext(out.lights.back(), light, results, cache, receiverBounds);
        ++out.count;
    }
    out.mainLight = LightingContext();
    if (main != nullptr)
        SetupLightContext(out.mainLight, *main, results, cache, receiverBounds);
}

// Must run once the lights are drawn. The jobs are released before the contexts are dropped,
// because the contexts hold the pointers to them.
void CleanupActiveLightsContext(ActiveLightingContext& context)
{
    for (LightingContext& light : context.lights)
        ReleaseShadowMapJobHeader(light.shadowJob);
    ReleaseShadowMapJobHeader(context.mainLight.shadowJob);
    context.lights.clear();
    context.count = 0;
    context.mainLight = LightingContext();
}

// ---- light meshes and quads ----

void InitLightMeshes()
{
    for (int i = 0; i < kLightMeshCount; ++i)
    {
        // A mesh that still resolves is kept, so repeated calls are cheap and meshes given through
        // SetLightMeshes are not replaced. One that was unloaded is looked up again.
        if (s_LightMeshes[i].IsValid() && (Mesh*)s_LightMeshes[i] != nullptr)
            continue;
        Object* found = GetBuiltinResourceManager().GetResource(CLASS_Mesh, kLightMeshNames[i]);
        s_LightMeshes[i] = PPtr<Mesh>(found != nullptr ? found->GetInstanceID() : 0);
    }
}

// Replaces all four meshes; a null one is stored as instance ID 0. The log flags are cleared so
// that a mesh missing from the new set is reported again.
void SetLightMeshes(Mesh* icosahedron, Mesh* icosphere, Mesh* pyramid, Mesh* cube)
{
    Mesh* meshes[kLightMeshCount] = {icosahedron, icosphere, pyramid, cube};
    for (int i = 0; i < kLightMeshCount; ++i)
    {
        s_LightMeshes[i] = PPtr<Mesh>(meshes[i] != nullptr ? meshes[i]->GetInstanceID() : 0);
        s_MissingMeshLogged[i] = false;
    }
}

// An index out of range gives null, the same answer as for a mesh that is not loaded.
Mesh* GetLightMesh(int which)
{
    return which >= 0 && which < kLightMeshCount ? (Mesh*)s_LightMeshes[which] : nullptr;
}

namespace
{
// A missing built-in mesh is drawn as a screen quad instead, and said once.
Mesh* LightMeshOrLog(int which)
{
    // GetLightMesh accepts a bad index, but the flag array below is read with it too, so callers
    // must pass 0 to 3.
    Mesh* mesh = GetLightMesh(which);
    if (mesh == nullptr && !s_MissingMeshLogged[which])
    {
        s_MissingMeshLogged[which] = true;
        WarningString(std::string("The built-in light mesh ") + kLightMeshNames[which] +
                      " is missing: its lights are drawn as screen quads");
    }
    return mesh;
}

// A light volume is drawn from its mesh's positions and normals alone, whatever else the light
// pass's program takes: the first two generic attributes where the device binds those.
ChannelAssigns MakeLightMeshChannels(bool generic)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, generic ? kVertexCompAttrib0 : kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, generic ? VertexComponent(kVertexCompAttrib0 + 1) : kVertexCompNormal);
    return channels;
}

const ChannelAssigns& LightMeshChannels()
{
    // Both layouts are built once, at the first call, and the device's capability picks between
    // them at each call.
    static const ChannelAssigns fixed = MakeLightMeshChannels(false), generic = MakeLightMeshChannels(true);
    return GetGraphicsCaps().usesGenericVertexAttribs ? generic : fixed;
}

void DrawWholeMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix)
{
    // One matrix serves all the sub-meshes, so it is set once before the loop.
    GetGfxDevice().SetWorldMatrix(matrix);
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        DrawMeshRaw(channels, mesh, (int)i, mesh.GetInstanceID(), nullptr);
}
}

// Makes the same mesh choice as RenderLightGeom, so a caller can learn beforehand that a point or
// spot light will fall back to a quad. Other light types have no volume mesh and so cannot be
// missing one.
bool IsLightVolumeMissing(const ActiveLight& light)
{
    // The rectangle is in viewport fractions: a light covering 0.3 of the height gets the
    // icosphere, and one covering 0.2 the icosahedron. RenderLightGeom must use the same
    // threshold.
    if (light.lightType == kLightPoint)
        return LightMeshOrLog(light.screenRect.height > 0.25f ? 1 : 0) == nullptr;
    if (light.lightType == kLightSpot)
        return LightMeshOrLog(2) == nullptr;
    return false;
}

// Draws the area a light can reach: a scaled mesh for point and spot lights, or a quad over the
// light's screen rectangle when asQuad is set, the type has no mesh or the mesh is missing. The
// light's lightData must be set. With null channels nothing is drawn.
void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& active, const Vector3f& lightPos,
                     const Matrix4x4f& lightMatrix, bool asQuad, const ChannelAssigns* channels)
{
    const SharedLightData& light = *active.lightData;
    if (channels == nullptr)
        return;
    Mesh* mesh = nullptr;
    Matrix4x4f matrix;
    if (!asQuad && active.lightType == kLightPoint)
    {
        matrix.SetTranslate(lightPos);
        Matrix4x4f scale;
        scale.SetScale(Vector3f(light.m_Range, light.m_Range, light.m_Range));
        // The scale is applied before the translation; in the other order the light's position
        // would be multiplied by its range as well.
        matrix = matrix * scale;
        mesh = LightMeshOrLog(active.screenRect.height > 0.25f ? 1 : 0);
    }
    else if (!asQuad && active.lightType == kLightSpot)
    {
        // Dividing by the cotangent multiplies by the tangent, which gives the cone's half width
        // at full range. With range 10, a 90 degree spot has cotangent 1 and half width 10, and a
        // 60 degree spot has cotangent 1.732 and half width about 5.77. A zero cotangent is
        // replaced by 1 to avoid dividing by zero.
        const float c = light.m_CotanHalfSpotAngle != 0.0f ? light.m_CotanHalfSpotAngle : 1.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(light.m_Range / c, light.m_Range / c, light.m_Range));
        matrix = lightMatrix * scale;
        mesh = LightMeshOrLog(2);
    }
    if (mesh != nullptr)
    {
        // The caller's channels describe the quad's input and are not used for a volume, whose
        // mesh supplies its own positions and normals.
        DrawWholeMesh(LightMeshChannels(), *mesh, matrix);
        return;
    }
    const Rectf& r = active.screenRect;
    RenderFullScreenQuad(context, channels, r.x, r.x + r.width, r.y, r.y + r.height, context.camera->GetProjectionNear() * 1.001f);
}

// Draws a rectangle given in viewport fractions. Each vertex carries, as its normal, the
// camera-space point of its corner at depth z; interpolated, this gives each pixel its point on
// that plane, from which a shader can rebuild a position with the depth texture. The vertices
// themselves are drawn at z 0, so z affects only these points.
void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1, float y0,
                          float y1, float z)
{
    GfxDevice& device = GetGfxDevice();
    // Holds the view and projection for the length of the call, since the orthographic setup below
    // overwrites them and later draws need the camera's.
    DeviceViewProjMatricesState saved(device);
    const Camera& camera = *context.camera;
    const Vector3f corners[4] = {camera.ViewportToCameraPoint(Vector3f(x0, y0, z)), camera.ViewportToCameraPoint(Vector3f(x0, y1, z)),
                                 camera.ViewportToCameraPoint(Vector3f(x1, y1, z)), camera.ViewportToCameraPoint(Vector3f(x1, y0, z))};
    // The corners must run in the same order as the array above, or vertices would get the points
    // of other corners.
    const float xy[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    LoadFullScreenOrthoMatrix(0.0f, camera.GetProjectionFar(), true, device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(corners[i].x, corners[i].y, corners[i].z);
        device.ImmediateVertex(xy[i][0], xy[i][1], 0.0f);
    }
    device.ImmediateEnd();
}

// Looked up at each need rather than kept: a scene change replaces the render settings.
Texture* GetDefaultSpotCookie()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
}

Texture* AssignCookieToMaterial(const SharedLightData& light, Derud::Material* material)
{
    // The light's own cookie wins over the default spot cookie. The result is null when neither
    // exists, and it is returned even if there is no material to set it on.
    Texture* cookie = light.m_Cookie.Resolve() != nullptr ? light.m_Cookie.Resolve() : GetDefaultSpotCookie();
    static const DuvoraDod::FastPropertyName kLightTexture0 = PropertyName("_LightTexture0");
    if (material != nullptr)
        material->SetTexture(kLightTexture0, cookie);
    return cookie;
}

// ---- render-state key ----

void BasicShaderRenderState::Init(const RenderObjectData& object)
{
    material = object.material;
    shader = object.shader;
    const ShaderPropertySheet* block = object.visibleNode != nullptr ? object.visibleNode->renderer->GetCustomProperties() : nullptr;
    // Only the address of the block is kept, so two renderers with equal values in separate blocks
    // count as different state.
    propertyBlock = (uintptr_t)block;
    subShader = object.subShaderIndex;
    lightmapIndices = object.lightmapIndices;
    lodFade = object.visibleNode != nullptr ? object.visibleNode->lodFade : 0.0f;
}

namespace
{
int FadeClass(float fade)
{
    // Splits fades into none, positive and negative, so that IsDifferent never treats fades of
    // different sign as equal.
    return fade == 0.0f ? 0 : fade > 0.0f ? 1 : -1;
}
}

// Tells whether two objects need separate render state. The exact keys are compared first and the
// fade last, with a tolerance that depends on its sign.
bool BasicShaderRenderState::IsDifferent(const BasicShaderRenderState& other) const
{
    if (material != other.material || shader != other.shader || subShader != other.subShader ||
        propertyBlock != other.propertyBlock || lightmapIndices != other.lightmapIndices)
        return true;
    const int a = FadeClass(lodFade), b = FadeClass(other.lodFade);
    if (a != b)
        return true;
    if (a < 0)
        return std::fabs(lodFade - other.lodFade) > 1e-6f;
    // Positive fades are equal within a sixteenth: 0.50 and 0.55 both give step 8, while 0.57
    // gives step 9. Two zero fades also end here and compare equal. Negative fades have been
    // compared almost exactly above.
    return std::floor(lodFade * 16.0f) != std::floor(other.lodFade * 16.0f);
}

// ---- depth helpers ----

void RenderForwardObjectsIntoDepth(const RenderLoopContext& context, RenderTexture* target,
                                   dynamic_array<RenderObjectData>* objects, RenderSurfaceHandle color,
                                   RenderSurfaceHandle depth, bool allObjects)
{
    // Gathers the nodes of the objects that qualify and draws them in one depth pass. Unless
    // allObjects is set, an object must receive shadows and its shader must have a sub-shader in
    // path slot 2.
    if (objects == nullptr || objects->empty())
        return;
    dynamic_array<VisibleNode> nodes(kMemTempAlloc);
    for (const RenderObjectData& object : *objects)
    {
        if (object.visibleNode == nullptr)
            continue;
        if (!allObjects)
        {
            DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
            if (!object.visibleNode->renderer->GetReceiveShadows() || form == nullptr || form->m_SubShaderForPath[2] < 0)  // no forward sub-shader
                continue;
        }
        nodes.push_back(*object.visibleNode);
    }
    // The target is bound only after this test, so a call with nothing to draw leaves the active
    // target as it was.
    if (nodes.empty())
        return;
    RenderTexture* owner = target;
    RenderTexture::SetActive(1, &color, depth, &owner, 0, kCubeFaceUnknown, 0);
    ShaderReplaceData none;
    RenderSceneDepthPass(nodes, none, true, *g_SharedPassContext);
    (void)context;
}

void ResolveDepthIntoTextureIfNeeded(GfxDevice& device, RenderLoop& loop, DepthBufferFormat depthFormat,
                                     RenderTexture*& depthTexture, TextureID* depthTextureID, bool* resolved)
{
    // Acts on the two OpenGL renderers only. Elsewhere, or when no target can be had, the output
    // parameters are left untouched, so the caller must set them beforehand.
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return;
    RenderTexture* depth = deferred_detail::GetTempTarget(-1, -1, depthFormat, kRTFormatDepth, kRTReadWriteLinear, "Deferred Depth",
                                                          RenderBufferManager::kDepthResolve);
    if (depth == nullptr)
        return;
    AddRenderLoopTempBuffer(&loop, (BuiltinRenderTextureType)5, depth);
    device.ResolveDepthIntoTexture(depth->GetColorSurfaceHandle(), depth->GetDepthSurfaceHandle());
    depthTexture = depth;
    if (depthTextureID != nullptr)
        *depthTextureID = depth->GetTextureID();
    if (resolved != nullptr)
        *resolved = true;
}

RenderTexture* CombineDepthNormalsTexture(const RenderLoopContext& context)
{
    Derud::Material* combine = s_CombineMaterial;
    // A failed shader lookup caches nothing, so the next call tries again.
    if (combine == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        combine = Derud::Material::CreateMaterial(*shader, 61);
        s_CombineMaterial = combine;
    }
    RenderTexture* rt = deferred_detail::GetTempTarget(-1, -1, kDepthFormatNone, kRTFormatARGB32, kRTReadWriteLinear, "Camera DepthNormals");
    if (rt == nullptr)
        return nullptr;
    RenderTexture::SetActive(rt);
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    ImageFilters::Blit(nullptr, rt, combine, 0, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    AddRenderLoopTempBuffer(context.renderLoop, (BuiltinRenderTextureType)4, rt);
    // The result is published under both names, so shaders using either one read this camera's
    // texture.
    deferred_detail::SetGlobalTexture(*g_SharedPassContext, "_CameraDepthNormalsTexture", rt);
    deferred_detail::SetGlobalTexture(*g_SharedPassContext, "_LastCameraDepthNormalsTexture", rt);
    return rt;
}

// Draws the pre-pass base passes of the objects into a new depth target and returns it, or null if
// the target cannot be made. The target stays active on return.
RenderTexture* RenderBasePassDepth(const RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                                   ShaderPassContext& passContext)
{
    constexpr int kPrePassPathSlot = 3;
    RenderTexture* depth = deferred_detail::GetTempTarget(-1, -1, kDepthFormat24, kRTFormatDepth, kRTReadWriteLinear,
                                                          "Deferred BasePassDepth");
    if (depth == nullptr)
        return nullptr;
    RenderTexture::SetActive(depth);
    AddRenderLoopTempBuffer(context.renderLoop, (BuiltinRenderTextureType)6, depth);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    for (RenderObjectData& object : objects)
    {
        DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
        const int sub = deferred_detail::ResolveSubShader(object, kPrePassPathSlot);
        // ResolveSubShader returns -1 if the shader has none for this path, and an index may also
        // lie past the shader's sub-shader count; both must be ruled out before GetSubShader.
        if (form == nullptr || object.visibleNode == nullptr || object.material == nullptr || sub < 0 || sub >= form->GetSubShaderCount())
            continue;
        SetupLODFade(device, passContext, object.visibleNode->lodFade);
        // The top bit of the 16-bit index marks an odd negative scale, which mirrors the mesh and
        // turns its winding over. ResolveSubShader masks this bit off.
        SetupOddNegativeScale(device, (object.subShaderIndex & 0x8000) != 0);
        DuvoraDod::SubShader& subShader = form->GetSubShader(sub);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            DuvoraDod::Pass& pass = subShader.GetPass(p);
            if (pass.GetLightMode() != DuvoraDod::kPassPrepassBase)
                continue;
            const ChannelAssigns* channels = object.material->SetPassFast(&pass, passContext, object.shader, p, true);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixAndType(object.visibleNode->worldMatrix, (TransformType)object.visibleNode->transformType);
            object.visibleNode->renderer->Render(object.subsetIndex, *channels);
        }
    }
    return depth;
}

// ---- shared pieces ----

namespace deferred_detail
{
// A visible pixel takes the object's reference whatever was there before, and a pixel that fails
// the depth test keeps its value, so hidden objects cannot mark it. The write mask 0xEF leaves bit
// 0x10 alone.
GfxStencilState GBufferStencilState()
{
    GfxStencilState s;
    s.stencilEnable = 1;
    s.readMask = 0xFF;
    s.writeMask = 0xEF;
    s.stencilFuncFront = s.stencilFuncBack = kFuncAlways;
    s.stencilPassOpFront = s.stencilPassOpBack = kStencilOpReplace;
    s.stencilFailOpFront = s.stencilFailOpBack = kStencilOpKeep;
    s.stencilZFailOpFront = s.stencilZFailOpBack = kStencilOpKeep;
    return s;
}

GfxStencilState NoStencilState()
{
    GfxStencilState s;
    s.stencilEnable = 0;
    s.readMask = 0xFF;
    s.writeMask = 0xFF;
    s.stencilFuncFront = s.stencilFuncBack = kFuncAlways;
    return s;
}

void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    ::SetupLightShaderKeyword(light, context);
}

bool IsLinearColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // With no player settings the answer is false, so colours are used unconverted.
    return settings != nullptr && settings->GetValidatedColorSpace() == 1;
}

Vector4f FlatAmbientShaderValue()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return Vector4f(0, 0, 0, 0);
    const ColorRGBAf c = settings->GetFlatAmbientColor();
    if (!IsLinearColorSpace())
        return Vector4f(c.r, c.g, c.b, c.a);
    // Alpha is not a colour channel and keeps its value.
    return Vector4f(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

// The low 15 bits hold the object's own choice, and 0x7FFF means it has none, so the shader's
// sub-shader for the path is taken. 0x8002 gives 2 with the scale bit dropped. The result is
// negative when nothing fits, which callers must check.
int ResolveSubShader(const RenderObjectData& object, int pathSlot)
{
    const int own = object.subShaderIndex & 0x7FFF;
    if (own != 0x7FFF)
        return own;
    DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
    return form != nullptr ? form->m_SubShaderForPath[pathSlot] : -1;
}

// Reads the scene's ambient probe and probe state once, so that a loop over many objects need not
// fetch the settings for each. An instance does not follow later changes to them.
ObjectAmbientSource::ObjectAmbientSource()
{
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        ambient = settings->GetFinalAmbientProbe();
    if (const LightmapSettings* lightmaps = GetLightmapSettingsPtr())
    {
        probesBaked = lightmaps->AreLightProbesBaked();
        hasTetrahedra = lightmaps->HasLightProbeTetrahedra();
    }
}

bool ObjectAmbientSource::UsesLightProbes(const BaseRenderer& renderer) const
{
    return IsUsingLightProbesForRendering(&renderer, probesBaked && hasTetrahedra, probesBaked);
}

void ObjectAmbientSource::Get(const VisibleNode& node, bool usesLightProbes, SphericalHarmonicsL2& out) const
{
    GetAmbientAndLightProbeSHConstants(node, ambient, usesLightProbes, out);
}

// Packs what the lighting passes must know about a pixel into 8 bits. The parts occupy separate
// bits, so adding them works like OR. A lightmapped object beyond the shadow distance, on a layer
// with bit 3, gives 0x80 + 0x20 + 0x08 = 0xA8.
int ObjectStencilReference(const RenderObjectData& object, bool usesLightProbes, bool withinShadowDistance,
                           const LightingLayers& layers)
{
    // Low halves 0xFFFE and 0xFFFF count as having no lightmap. Bit 0x40 is set only for objects
    // with neither a lightmap nor light probes.
    const bool baked = usesLightProbes || (object.lightmapIndices & 0xFFFF) < 0xFFFE;
    int reference = baked ? 0x80 : 0xC0;
    if (!withinShadowDistance)
        reference += 0x20;
    const int layer = object.visibleNode != nullptr ? object.visibleNode->renderer->GetLayer() : 0;
    if (layer >= 0 && layer < 32 && layers.lightLayer[layer] != -1)
        reference += 1 << layers.lightLayer[layer];
    return reference;
}

// Sets the pass and stencil only if something differs from the previous object. On entry, changed
// forces this; on return it tells the caller that state was set. The caller keeps lastPass up to
// date, and channels keeps its earlier value when nothing is set.
void SetGBufferObjectPass(GfxDevice& device, BatchRenderer& batch, const GfxStencilState& stencil, const RenderObjectData& object,
                          DuvoraDod::Pass& pass, int p, int reference, int lastPass, int& lastReference, bool& changed,
                          const ChannelAssigns*& channels)
{
    if (p != lastPass || reference != lastReference || changed)
    {
        // Batched draws belong to the old pass and reference, so they must go out before either is
        // replaced. A change flagged by the caller alone does not flush here.
        if (p != lastPass || reference != lastReference)
            batch.Flush();
        channels = object.material->SetPassFast(&pass, *g_SharedPassContext, object.shader, p, true);
        // Set after the pass, so that this stencil state is the one in force for the draw.
        device.SetStencilState(device.CreateStencilState(stencil), reference | device.GetStencilRefWhenSkipped());
        changed = true;
        lastReference = reference;
    }
}

bool IsWithinShadowDistance(const RenderObjectData& object, const Matrix4x4f& view, float shadowDistance)
{
    if (object.distanceAlongView <= shadowDistance)
        return true;
    if (object.visibleNode == nullptr)
        return false;
    const Vector3f& e = object.visibleNode->worldAABB.m_Extent;
    // Half the bounding box's size along the view axis, from the absolute third row of the view
    // matrix. An object at 105 with extent 10 starts at 95 and so counts as within a shadow
    // distance of 100.
    const float extent = std::fabs(view.Get(2, 0)) * e.x + std::fabs(view.Get(2, 1)) * e.y + std::fabs(view.Get(2, 2)) * e.z;
    return object.distanceAlongView - extent <= shadowDistance;
}

RenderTexture* GetTempTarget(int width, int height, DepthBufferFormat depth, RenderTextureFormat format, int readWrite,
                             const char* name, unsigned flags)
{
    RenderTexture* rt = GetRenderBufferManager().GetTempBuffer(width, height, depth, format, flags,
                                                               (RenderTextureReadWrite)readWrite, 1);
    if (rt == nullptr)
        return nullptr;
    rt->SetName(name);
    // Nearest filtering keeps neighbouring depth or normal values from being blended when the
    // target is read.
    rt->SetFilterMode(kTexFilterNearest);
    if (!rt->Create())
    {
        // The buffer goes back to the pool when creation fails, so callers need to handle only
        // null.
        GetRenderBufferManager().ReleaseTempBuffer(rt);
        return nullptr;
    }
    return rt;
}

namespace
{
struct SortData
{
    dynamic_array<RenderObjectData>* objects;
    bool bucketing;
    bool prePass;
};

// The top 8 bits of a float are its sign and the upper 7 bits of its exponent, so for ordinary
// positive distances a bucket spans a factor of four. Distances 3 and 7 fall in bucket 64 (2 up to
// 8) and 10 in bucket 65 (8 up to 32).
uint32_t DistanceBucket(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

// True when a is drawn before b (the keys of both deferred paths; the pre-pass adds the
// distance sort priority as the last one).
bool DeferredObjectLess(const RenderObjectData& a, const RenderObjectData& b, bool bucketing, bool prePass)
{
    // Layering and queue come first because they fix the required drawing order; the later keys
    // mainly bring objects with shared state together. The comparison must stay a strict ordering,
    // as std::sort requires.
    if (a.globalLayeringData != b.globalLayeringData)
        return a.globalLayeringData < b.globalLayeringData;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (bucketing)
    {
        const uint32_t ba = DistanceBucket(a.distance), bb = DistanceBucket(b.distance);
        if (ba != bb)
            return ba < bb;
    }
    // The pair of lightmap indices read as one unsigned value.
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    // Instance IDs are compared rather than addresses, so the order does not depend on where
    // materials lie in memory. Both materials must be set.
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID();
    if (a.distance != b.distance || !prePass)
        return a.distance > b.distance;
    return a.distanceSortPriority > b.distanceSortPriority;
}

void SortJob(void* userData)
{
    SortData& data = *static_cast<SortData*>(userData);
    const bool bucketing = data.bucketing, prePass = data.prePass;
    // std::sort is not stable, so objects equal in all keys may come out in either order.
    std::sort(data.objects->begin(), data.objects->end(), [bucketing, prePass](const RenderObjectData& a, const RenderObjectData& b) {
        return DeferredObjectLess(a, b, bucketing, prePass);
    });
}
}

void SortObjects(dynamic_array<RenderObjectData>& objects, bool distanceBucketing, bool prePass)
{
    SortData data{&objects, distanceBucketing, prePass};
    JobFence fence;
    ScheduleJobInternal(fence, &SortJob, &data);
    // The job works on data in this stack frame, so the wait must finish before the function
    // returns.
    CompleteFenceInternal(fence);
}

// Mode 1 turns bucketing on and mode 0 leaves it to the GPU type; other modes turn it off.
bool UseDistanceBucketing(const Camera& camera)
{
    const int mode = camera.GetOpaqueSortMode();
    // A GPU that removes hidden surfaces itself gains nothing from drawing near groups first.
    return mode == 1 || (mode == 0 && !GetGraphicsCaps().hasHiddenSurfaceRemovalGPU);
}

float CullingShadowDistance(const RenderLoopContext& context)
{
    // Without cull results the distance is 0.
    return context.cullResults != nullptr ? context.cullResults->shadowCullData.shadowDistance : 0.0f;
}

// The camera's matrices and the intended target must already be set on the device, because the
// result is computed from its state at this moment.
void SetInverseViewProjection(GfxDevice& device, ShaderPassContext& context)
{
    // The device's own matrices: the projection of a render texture target is turned over, and
    // the light shaders read the depth texture in that target's orientation.
    Matrix4x4f viewProjection = device.GetProjectionMatrix() * device.GetViewMatrix();
    viewProjection.Invert_Full();
    static const DuvoraDod::FastPropertyName kName = PropertyName("_CameraInvViewProjection");
    context.properties.SetMatrix(kName, viewProjection);
}

void SetGlobalTexture(ShaderPassContext& context, const char* name, Texture* texture)
{
    // A null texture leaves the earlier binding in place instead of clearing it.
    if (texture == nullptr)
        return;
    ShaderTextureInfo info;
    FillShaderTextureInfo(*texture, info);
    context.properties.SetTexture(PropertyName(name), &info);
}

// Serves a depth surface known only by its ID: the size and other details come from sizeOf, and
// the ID then replaces that texture's own. An ID that belongs to no texture changes nothing.
void SetGlobalDepthTexture(ShaderPassContext& context, const char* name, const RenderTexture& sizeOf, TextureID depth)
{
    if (Texture::FindTextureByID(depth) == nullptr)
        return;
    ShaderTextureInfo info;
    FillShaderTextureInfo(sizeOf, info);
    info.textureID = info.unscaledTextureID = depth;
    context.properties.SetTexture(PropertyName(name), &info);
}

void DrawLightsFromLightingEvent(Camera& camera, GfxDevice& device, RenderTexture* normals, const ActiveLightingContext& lights,
                                 const std::function<void(const LightingContext&)>& drawLight)
{
    // The normals are published before the command buffers run, so that both these buffers and the
    // light passes can read them.
    SetGlobalTexture(*g_SharedPassContext, "_CameraNormalsTexture", normals);
    SetGlobalTexture(*g_SharedPassContext, "_LastCameraNormalsTexture", normals);
    device.SetWireframe(false);
    device.SetBackfaceMode(false);
    DeviceMVPMatricesState saved(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    ExecuteCameraCommandBuffers(camera, kCameraEventBeforeLighting, *g_SharedPassContext);
    for (const LightingContext& light : lights.lights)
        drawLight(light);
    // The main light is held outside the list, so it is drawn here, after all the others.
    if (lights.mainLight.light != nullptr)
        drawLight(lights.mainLight);
}
}
