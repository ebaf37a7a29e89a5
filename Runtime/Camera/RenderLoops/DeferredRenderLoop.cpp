// The deferred shading loop: G-buffer, reflections, lighting and final pass, and the drawing of
// one light, which the light pre-pass loop shares.
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/RendererProbes.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

using namespace deferred_detail;

namespace
{
constexpr int kDeferredPathSlot = 4;  // the render path slot of the deferred light mode

DuvoraDod::FastPropertyName Prop(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

Derud::Material* s_LightMaterial = nullptr;
Derud::Material* s_ReflectionsMaterial = nullptr;
Derud::Material* s_PrePassLightMaterial = nullptr;
dynamic_array<DeferredReflectionProbe> s_LastProbeOrder(kMemRenderer);

GraphicsSettings* Settings()
{
    return GetGraphicsSettingsPtr();
}

void SetDeviceStencil(GfxDevice& device, const GfxStencilState& state, int reference)
{
    device.SetStencilState(device.CreateStencilState(state), reference);
}

void SetRasterAndDepth(GfxDevice& device, int cull, int depthFunc, bool depthWrite)
{
    GfxRasterState raster;
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = depthWrite ? 1 : 0;
    depth.depthFunc = (uint8_t)depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

void RestoreDefaultBlend(GfxDevice& device)
{
    GfxBlendState blend;  // every channel written, One Zero One Zero, add
    device.SetBlendState(device.CreateBlendState(blend));
}

// The G-buffer, lights, the camera's target and its depth, while one camera draws.
struct DeferredFrame
{
    RenderLoopContext* context;
    Camera* camera;
    RenderTexture* target;
    RenderTexture* gbuffer[4] = {};
    bool hdr;
};

// A light pass's target with the camera target's depth-stencil surface, unless exactly these are
// active already.
void ActivateWithTargetDepth(RenderTexture* color, RenderTexture* cameraTarget, unsigned flags)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle colorSurface = color != nullptr ? color->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth = cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    if (device.GetActiveRenderTargetCount() == 1 && device.GetActiveRenderColorSurface(0) == colorSurface &&
        device.GetActiveRenderDepthSurface() == depth)
        return;
    RenderTexture* owner = color;
    RenderTexture::SetActive(1, &colorSurface, depth, &owner, 0, kCubeFaceUnknown, flags);
}

void ReleaseTaken(RenderTexture* const* textures, int count, RenderTexture* keep)
{
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] != nullptr && textures[i] != keep)
            GetRenderBufferManager().ReleaseTempBuffer(textures[i]);
    }
}

void WarnForwardFallbackOnce(const char* what)
{
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    WarningString(std::string("The ") + what + " could not be taken from the render texture pool: the camera is drawn forward");
}

// ---- G-buffer ----

// The four G-buffer targets from the pool (in high dynamic range the camera's target is the
// fourth), listed with the render loop; false, with nothing kept, when one cannot be had.
bool TakeGBuffers(DeferredFrame& frame)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderTextureFormat wideFormat = caps.supportsRenderTextureFormat[kRTFormatARGB2101010] ? kRTFormatARGB2101010 : kRTFormatARGB32;
    const RenderTextureFormat formats[4] = {kRTFormatARGB32, kRTFormatARGB32, wideFormat, wideFormat};
    const int readWrite[4] = {kRTReadWriteDefault, kRTReadWriteDefault, kRTReadWriteLinear, kRTReadWriteLinear};
    for (int i = 0; i < 4; ++i)
    {
        if (i == 3 && frame.hdr)
        {
            frame.gbuffer[3] = frame.target;
            continue;
        }
        frame.gbuffer[i] = GetTempTarget(-1, -1, kDepthFormatNone, formats[i], readWrite[i], "Deferred GBuffer");
        if (frame.gbuffer[i] == nullptr)
        {
            ReleaseTaken(frame.gbuffer, i, frame.target);
            for (RenderTexture*& rt : frame.gbuffer)
                rt = nullptr;
            return false;
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        if (frame.gbuffer[i] != frame.target)
            AddRenderLoopTempBuffer(frame.context->renderLoop, (BuiltinRenderTextureType)(10 + i), frame.gbuffer[i]);
    }
    return true;
}

// The G-buffer targets over the camera target's depth, cleared as the camera's clear flags ask. In
// high dynamic range the camera's target is cleared first (without the skybox) and then kept as
// the fourth target, so that the emission adds onto it.
void ActivateAndClearGBuffers(DeferredFrame& frame)
{
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    if (frame.hdr)
    {
        RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 1);
        camera.ClearNoSkybox(true);
    }
    const bool clearNothing = camera.GetClearFlags() == kCameraClearNothing;
    const unsigned flags = (clearNothing ? 4u : 12u) | (frame.hdr ? 1u : 0u);
    RenderSurfaceHandle depth = frame.target != nullptr ? frame.target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    RenderSurfaceHandle colors[4];
    RenderTexture* owners[4];
    const int allocated = frame.hdr ? 3 : 4;
    for (int i = 0; i < 4; ++i)
    {
        colors[i] = frame.gbuffer[i]->GetColorSurfaceHandle();
        owners[i] = frame.gbuffer[i];
    }
    RenderTexture::SetActive(allocated, colors, depth, owners, 0, kCubeFaceUnknown, flags);
    device.Clear(clearNothing ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // What was just cleared (and the camera's target under it) is drawn onto: it is loaded.
    if (frame.hdr)
        RenderTexture::SetActive(4, colors, depth, owners, 0, kCubeFaceUnknown, flags & ~12u);
}

void AddReceiverBounds(const RenderObjectData& object, MinMaxAABB& receiverBounds)
{
    receiverBounds.Encapsulate(object.visibleNode->worldAABB.GetMin());
    receiverBounds.Encapsulate(object.visibleNode->worldAABB.GetMax());
}

// The G-buffer pass over the sorted objects: batches, the per-object caches (ambient, lightmap,
// reflection) and the last pass state set, so that a pass is set up only when it changes.
class GBufferObjectPass
{
public:
    GBufferObjectPass(RenderLoopContext& context, const LightingLayers& layers, bool deferredReflections)
        : m_Context(context), m_Device(GetGfxDevice()), m_Layers(layers), m_DeferredReflections(deferredReflections),
          m_ShadowDistance(CullingShadowDistance(context)), m_Stencil(GBufferStencilState()),
          m_AmbientCache(m_Batch), m_LightmapCache(m_Batch),
          // Reflections drawn in their own pass leave the object passes the black cube map;
          // otherwise each object draws with its own reflection sample.
          m_DefaultReflection(deferredReflections ? BlackCubeReflectionSample() : GetDefaultReflectionSample()),
          m_ReflectionCache(m_Batch, m_DefaultReflection), m_LightmapSettings(GetLightmapSettingsPtr())
    {
        SetupLightmaps(m_LightmapSettings, *g_SharedPassContext);
    }

    // Draws the object's deferred passes; an object its shader gives no deferred sub-shader goes
    // to the remaining list (noting a shadow receiver among them) and is drawn forward later.
    void Draw(RenderObjectData& object, dynamic_array<RenderObjectData>& remaining, bool& forwardShadowReceivers,
              MinMaxAABB& receiverBounds)
    {
        const int sub = ResolveSubShader(object, kDeferredPathSlot);
        const bool within = IsWithinShadowDistance(object, m_Context.worldToCamera, m_ShadowDistance);
        BaseRenderer& renderer = *object.visibleNode->renderer;
        const bool receives = within && renderer.GetReceiveShadows();
        DuvoraDod::IntShader* form = object.shader->GetShaderLabShader();
        if (sub < 0 || form == nullptr || sub >= form->GetSubShaderCount())
        {
            if (receives)
            {
                AddReceiverBounds(object, receiverBounds);
                forwardShadowReceivers = true;
            }
            remaining.push_back(object);
            return;
        }
        object.subShaderIndex = (uint16_t)((object.subShaderIndex & 0x8000) | sub);
        const bool usesLightProbes = m_Ambient.UsesLightProbes(renderer);
        bool changed = ApplyRenderState(object);
        ApplyObjectValues(object, renderer, usesLightProbes);

        DuvoraDod::SubShader& subShader = form->GetSubShader(sub);
        // An object of the same state and pass as the one before draws with the channels that
        // pass set up then: the pass is not applied again.
        const ChannelAssigns*& channels = m_Channels;
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            DuvoraDod::Pass& pass = subShader.GetPass(p);
            if (pass.GetLightMode() != DuvoraDod::kPassDeferred)
                continue;
            const int reference = ObjectStencilReference(object, usesLightProbes, within, m_Layers);
            SetGBufferObjectPass(m_Device, m_Batch, m_Stencil, object, pass, p, reference, m_LastPass, m_LastReference, changed, channels);
            if (receives)
                AddReceiverBounds(object, receiverBounds);
            if (channels != nullptr)
                m_Batch.Add(renderer, object.visibleNode->worldMatrix, object.visibleNode->transformType, object.subsetIndex, channels);
            m_LastPass = p;
        }
    }

    // The last draws go out, and what is drawn next takes no object's lightmap variant.
    void Flush()
    {
        m_Batch.Flush();
        SetupObjectLightmaps(m_LightmapSettings, 0xFFFFFFFFu, *g_SharedPassContext);
    }

private:
    // True when the object's render state differs from the last one (the batch is flushed and the
    // LOD fade and winding set up).
    bool ApplyRenderState(const RenderObjectData& object)
    {
        BasicShaderRenderState state;
        state.Init(object);
        if (state.IsDifferent(m_Previous))
        {
            m_Batch.Flush();
            m_Previous = state;
            SetupLODFade(m_Device, *g_SharedPassContext, state.lodFade);
            SetupOddNegativeScale(m_Device, (object.subShaderIndex & 0x8000) != 0);
            SetupObjectLightmaps(m_LightmapSettings, object.lightmapIndices, *g_SharedPassContext);
            return true;
        }
        if (ShaderDisablesBatching(object.shader, state.lodFade))
            m_Batch.Flush();
        return false;
    }

    void ApplyObjectValues(const RenderObjectData& object, BaseRenderer& renderer, bool usesLightProbes)
    {
        m_LightmapCache.Apply(renderer, object.staticBatchIndex != 0);
        SphericalHarmonicsL2 objectAmbient;
        m_Ambient.Get(*object.visibleNode, usesLightProbes, objectAmbient);
        m_AmbientCache.Apply(objectAmbient);
        if (!m_DeferredReflections)
            m_ReflectionCache.ApplyObject(renderer, object.visibleNode->worldAABB, m_DefaultReflection);
    }

    RenderLoopContext& m_Context;
    GfxDevice& m_Device;
    const LightingLayers& m_Layers;
    const bool m_DeferredReflections;
    const float m_ShadowDistance;
    const GfxStencilState m_Stencil;
    BatchRenderer m_Batch;
    SHConstantCache m_AmbientCache;
    LightmapSTCache m_LightmapCache;
    const ReflectionSample m_DefaultReflection;
    ReflectionProbeCache m_ReflectionCache;
    const ObjectAmbientSource m_Ambient;
    const LightmapSettings* m_LightmapSettings;
    BasicShaderRenderState m_Previous;
    int m_LastPass = -1, m_LastReference = -1;
    const ChannelAssigns* m_Channels = nullptr;
};

bool RenderGBuffer(DeferredFrame& frame, dynamic_array<RenderObjectData>& objects, const LightingLayers& layers,
                   dynamic_array<RenderObjectData>& remaining, bool& forwardShadowReceivers, MinMaxAABB& receiverBounds,
                   bool deferredReflections)
{
    RenderLoopContext& context = *frame.context;
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetBackfaceMode(false);
    if (!TakeGBuffers(frame))
        return false;
    ActivateAndClearGBuffers(frame);
    device.SetViewMatrix(context.worldToCamera);
    // The lens's invisible area is masked in depth before any object is drawn there.
    if (IVRDevice* vr = GetIVRDevice())
        vr->RenderOcclusionMesh();
    ExecuteCameraCommandBuffers(camera, kCameraEventBeforeGBuffer, *g_SharedPassContext);

    GBufferObjectPass pass(context, layers, deferredReflections);
    remaining.reserve(remaining.size() + objects.size() / 16);
    forwardShadowReceivers = false;
    for (RenderObjectData& object : objects)
        pass.Draw(object, remaining, forwardShadowReceivers, receiverBounds);
    pass.Flush();
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterGBuffer, *g_SharedPassContext);
    return true;
}

// ---- reflections ----

struct ProbeValues
{
    Texture* cube;
    Vector4f hdr, boxMin, boxMax, probePosition, probe1Position;
};

// The built-in slot a property name stands for, -1 when it is not one.
int BuiltinSlot(const DuvoraDod::FastPropertyName& name)
{
    return IsBuiltinPropertyId(name.index) ? (int)((uint32_t)name.index & kShaderPropBuiltinIndexMask) : -1;
}

// Shaders read these names from the device's built-in values, never from a property sheet: each
// value goes there and into the instance set that the device is handed before the draw.
void SetProbeValues(ApplyBuiltinInstanceProperty& instance, const ProbeValues& v)
{
    static const DuvoraDod::FastPropertyName kCube = Prop("derud_SpecCube0"), kHDR = Prop("derud_SpecCube0_HDR"),
                                             kMin = Prop("derud_SpecCube0_BoxMin"), kMax = Prop("derud_SpecCube0_BoxMax"),
                                             kPos = Prop("derud_SpecCube0_ProbePosition"),
                                             kPos1 = Prop("derud_SpecCube1_ProbePosition");
    // A probe without a texture binds none, not the cube of the probe before it.
    instance.SetBuiltinTexture(BuiltinSlot(kCube), v.cube != nullptr ? v.cube->GetTextureID() : TextureID(), kTexDimCUBE);
    instance.SetBuiltinVector(BuiltinSlot(kHDR), v.hdr);
    instance.SetBuiltinVector(BuiltinSlot(kMin), v.boxMin);
    instance.SetBuiltinVector(BuiltinSlot(kMax), v.boxMax);
    instance.SetBuiltinVector(BuiltinSlot(kPos), v.probePosition);
    instance.SetBuiltinVector(BuiltinSlot(kPos1), v.probe1Position);
}

void SetBlend(Derud::Material& material, int src, int dst)
{
    static const DuvoraDod::FastPropertyName kSrc = Prop("_SrcBlend"), kDst = Prop("_DstBlend");
    material.SetFloat(kSrc, (float)src);
    material.SetFloat(kDst, (float)dst);
}

// The reflections target from the pool (half floats in high dynamic range, else 10-bit where the
// device has it), listed with the render loop; null, with a warning, when the pool has none.
RenderTexture* TakeReflectionsTarget(DeferredFrame& frame)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTextureFormat format = kRTFormatARGB32;
    if (frame.hdr && caps.supportsRenderTextureFormat[kRTFormatARGBHalf])
        format = kRTFormatARGBHalf;
    else if (caps.supportsRenderTextureFormat[kRTFormatARGB2101010])
        format = kRTFormatARGB2101010;
    RenderTexture* reflections = GetTempTarget(-1, -1, kDepthFormatNone, format, kRTReadWriteDefault, "Deferred Reflections");
    if (reflections == nullptr)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Failed to create RenderTexture with format %d", (int)format);
        WarningString(text);
        return nullptr;
    }
    AddRenderLoopTempBuffer(frame.context->renderLoop, (BuiltinRenderTextureType)14, reflections);
    return reflections;
}

const DuvoraDod::FastPropertyName& LightAsQuadProp()
{
    static const DuvoraDod::FastPropertyName kLightAsQuad = Prop("_LightAsQuad");
    return kLightAsQuad;
}

// The probes' volumes, drawn one by one over the default reflection: each probe's box grown by its
// blend distance, as a full-screen quad when it holds the whole view depth range, as its back faces
// when it holds the camera, else as a stencil-marked volume.
class ReflectionProbeVolumes
{
public:
    ReflectionProbeVolumes(DeferredFrame& frame, Derud::Material& material)
        : m_Context(*frame.context), m_Device(GetGfxDevice()), m_Material(material), m_PassContext(*g_SharedPassContext),
          m_Near(frame.camera->GetProjectionNear()), m_Far(frame.camera->GetProjectionFar()), m_Eye(frame.context->cameraPosition)
    {
        Vector3f axis = frame.camera->GetCameraToWorldMatrix().GetAxisZ();
        const float length = Magnitude(axis);
        m_Axis = length > 1e-5f ? axis / length : Vector3f(0, 0, 0);
        InitLightMeshes();
        m_Cube = GetLightMesh(3);
        m_Instance.Init(m_Device);
        m_Instance.ReserveProperties(6);
    }

    // Everything starts from the default reflection (the sky the render settings give the probe
    // manager, a black cube without one) over the whole view, unblended.
    void DrawDefault()
    {
        const float inf = std::numeric_limits<float>::infinity();
        const ReflectionProbes* manager = GetReflectionProbes();
        Texture* sky = manager != nullptr ? manager->GetDefaultTexture().Resolve() : builtintex::GetBlackCube();
        const Vector4f decode = manager != nullptr ? manager->CalculateHDRDecodeValuesForDefaultTexture() : Vector4f(1, 1, 0, 0);
        SetProbeValues(m_Instance,
                       ProbeValues{sky, decode, Vector4f(-inf, -inf, -inf, 1), Vector4f(inf, inf, inf, 1), Vector4f(0, 0, 0, 0),
                                   Vector4f(0, 0, 0, 1)});
        m_PassContext.properties.SetFloat(LightAsQuadProp(), 1.0f, false);
        SetBlend(m_Material, kBlendOne, kBlendZero);
        const ChannelAssigns* channels = m_Material.SetPassSlow(0, m_PassContext, 0, true);
        m_Instance.PerformFlushProperties();
        SetRasterAndDepth(m_Device, kCullBack, kFuncAlways, false);
        RenderFullScreenQuad(m_Context, channels, 0, 1, 0, 1, m_Near * 1.001f);
    }

    void Draw(const DeferredReflectionProbe& probe)
    {
        const float b = probe.blendDistance;
        const Vector3f c = probe.globalAABB.m_Center, e = probe.globalAABB.m_Extent;
        const Vector3f grown = e + Vector3f(b, b, b);
        SetProbeValues(m_Instance,
                       ProbeValues{probe.texture, probe.hdrDecode, Vector4f(c - e, 1), Vector4f(c + e, 1),
                                   Vector4f(probe.position, probe.boxProjection ? 1.0f : 0.0f), Vector4f(0, 0, 0, std::max(b, 0.001f))});
        const float r = Magnitude(grown);
        const float nearEnd = ViewDepth(c) - r, farEnd = ViewDepth(c) + r;
        const bool asQuad = farEnd >= m_Far * 0.999f && nearEnd <= m_Near * 1.001f;
        m_PassContext.properties.SetFloat(LightAsQuadProp(), asQuad ? 1.0f : 0.0f, false);
        const bool marked = nearEnd > m_Near * 1.001f && farEnd < m_Far * 0.999f && m_Cube != nullptr;
        // The marking and the volume share the grown box; a quad drawn before leaves identity.
        const Matrix4x4f volume = VolumeMatrix(c, grown);
        if (marked)
        {
            m_Device.SetWorldMatrix(volume);
            if (const ChannelAssigns* marking = SetRenderStateForStencilMarking(m_Device, m_PassContext, 0, 0x80))
                DrawMeshRaw(*marking, *m_Cube, 0, m_Cube->GetInstanceID(), nullptr);
            RestoreDefaultBlend(m_Device);
        }
        const ChannelAssigns* channels = m_Material.SetPassSlow(0, m_PassContext, 0, true);
        m_Instance.PerformFlushProperties();
        if (asQuad || m_Cube == nullptr)
        {
            SetRasterAndDepth(m_Device, kCullBack, kFuncAlways, false);
            RenderFullScreenQuad(m_Context, channels, 0, 1, 0, 1, m_Near * 1.001f);
            return;
        }
        if (nearEnd <= m_Near * 1.001f)
            SetRasterAndDepth(m_Device, kCullFront, kFuncGreater, false);
        else
            SetRasterAndDepth(m_Device, kCullBack, kFuncLEqual, false);
        SetDeviceStencil(m_Device, ProbeStencilState(marked), marked ? 0x90 : 0x80);
        m_Device.SetWorldMatrix(volume);
        if (channels != nullptr)
            DrawMeshRaw(*channels, *m_Cube, 0, m_Cube->GetInstanceID(), nullptr);
    }

private:
    float ViewDepth(const Vector3f& p) const { return -Dot(m_Axis, p - m_Eye); }

    // The unit light cube scaled to the grown box around its centre.
    static Matrix4x4f VolumeMatrix(const Vector3f& centre, const Vector3f& grown)
    {
        Matrix4x4f volume;
        volume.SetTranslate(centre);
        Matrix4x4f scale;
        scale.SetScale(2.0f * grown);
        return volume * scale;
    }

    // Pixels outside reflecting objects (bit 0x80) are left alone; a marked volume also tests and
    // clears its own mark (0x10), so each pixel inside it is drawn once.
    static GfxStencilState ProbeStencilState(bool marked)
    {
        GfxStencilState probeStencil;
        probeStencil.stencilEnable = 1;
        probeStencil.readMask = marked ? 0x90 : 0x80;
        probeStencil.writeMask = marked ? 0x10 : 0xFF;
        probeStencil.stencilFuncFront = probeStencil.stencilFuncBack = kFuncEqual;
        const uint8_t op = marked ? kStencilOpZero : kStencilOpKeep;
        probeStencil.stencilPassOpFront = probeStencil.stencilPassOpBack = op;
        probeStencil.stencilFailOpFront = probeStencil.stencilFailOpBack = op;
        probeStencil.stencilZFailOpFront = probeStencil.stencilZFailOpBack = op;
        return probeStencil;
    }

    RenderLoopContext& m_Context;
    GfxDevice& m_Device;
    Derud::Material& m_Material;
    ShaderPassContext& m_PassContext;
    const float m_Near, m_Far;
    const Vector3f m_Eye;
    Vector3f m_Axis;
    Mesh* m_Cube = nullptr;
    ApplyBuiltinInstanceProperty m_Instance;
};

// Every reflection probe of the scene (the probe manager's list), as the stage reads it.
void CollectReflectionProbes(dynamic_array<DeferredReflectionProbe>& out)
{
    out.clear();
    const ReflectionProbes* manager = GetReflectionProbes();
    if (manager == nullptr)
        return;
    for (const ReflectionProbe* probe : manager->GetProbes())
    {
        if (probe == nullptr)
            continue;
        DeferredReflectionProbe record;
        record.globalAABB = probe->GetGlobalAABB();
        record.importance = (float)probe->m_Importance;
        record.blendDistance = probe->m_BlendDistance;
        record.boxProjection = probe->m_BoxProjection;
        const Transform* transform = probe->GetGameObjectPtr() != nullptr ? probe->GetGameObject().QueryComponent<Transform>() : nullptr;
        record.position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        record.texture = probe->GetTexture().Resolve();
        record.hdrDecode = probe->CalculateHDRDecodeValues();
        out.push_back(record);
    }
}

RenderTexture* RenderReflections(DeferredFrame& frame)
{
    RenderTexture* reflections = TakeReflectionsTarget(frame);
    if (reflections == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    ActivateWithTargetDepth(reflections, frame.target, 0);
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetBackfaceMode(false);
    ExecuteCameraCommandBuffers(*frame.camera, kCameraEventBeforeReflections, *g_SharedPassContext);

    const GfxStencilState off = NoStencilState();
    SetDeviceStencil(device, off, 0);
    ReflectionProbeVolumes volumes(frame, *s_ReflectionsMaterial);
    volumes.DrawDefault();

    dynamic_array<DeferredReflectionProbe> records(kMemTempAlloc);
    CollectReflectionProbes(records);
    dynamic_array<const DeferredReflectionProbe*> probes(kMemTempAlloc);
    for (const DeferredReflectionProbe& record : records)
        probes.push_back(&record);
    std::sort(probes.begin(), probes.end(), ReflProbeSorter());
    s_LastProbeOrder.clear();
    for (const DeferredReflectionProbe* probe : probes)
        s_LastProbeOrder.push_back(*probe);
    SetBlend(*s_ReflectionsMaterial, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    for (const DeferredReflectionProbe* probe : probes)
        volumes.Draw(*probe);
    SetDeviceStencil(device, off, 0);
    ExecuteCameraCommandBuffers(*frame.camera, kCameraEventAfterReflections, *g_SharedPassContext);
    return reflections;
}

void AddReflectionsToEmission(DeferredFrame& frame, RenderTexture* reflections, RenderTexture* emission)
{
    if (s_ReflectionsMaterial == nullptr || s_ReflectionsMaterial->GetPassCount() < 2)
        return;
    Derud::Material& material = *s_ReflectionsMaterial;
    if (frame.hdr)
        SetBlend(material, kBlendOne, kBlendOne);
    else
        SetBlend(material, kBlendDstColor, kBlendZero);
    SetGlobalTexture(*g_SharedPassContext, "_CameraReflectionsTexture", reflections);
    g_SharedPassContext->properties.SetFloat(LightAsQuadProp(), 1.0f, false);
    RenderTexture::SetActive(emission, 0, kCubeFaceUnknown, 0);
    const ChannelAssigns* channels = material.SetPassSlow(1, *g_SharedPassContext, 0, true);
    SetRasterAndDepth(GetGfxDevice(), kCullBack, kFuncAlways, false);
    RenderFullScreenQuad(*frame.context, channels, 0, 1, 0, 1, frame.camera->GetProjectionNear() * 1.001f);
}

// ---- lighting and final pass ----

void RenderLighting(DeferredFrame& frame, ActiveLightingContext& lights, const Vector4f& fade, const LightingLayers& layers,
                    bool forwardShadowReceivers)
{
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    InitLightMeshes();
    DeferredLightTarget target;
    target.material = s_LightMaterial;
    target.pass = 0;
    target.lightTarget = frame.gbuffer[3];
    target.cameraTarget = frame.target;
    target.hdr = frame.hdr;
    target.forwardShadowReceivers = forwardShadowReceivers;
    const bool wireframe = device.GetWireframe();
    DrawLightsFromLightingEvent(camera, device, frame.gbuffer[2], lights, [&](const LightingContext& light) {
        RenderLightDeferred(*frame.context, light, target, fade, layers, *g_SharedPassContext);
    });
    SetNoShadowsKeywords(*g_SharedPassContext);
    SetDeviceStencil(device, NoStencilState(), 0);
    device.SetWireframe(wireframe);
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterLighting, *g_SharedPassContext);
}

void RenderFinalPass(DeferredFrame& frame, RenderTexture* lightBuffer)
{
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetBackfaceMode(false);
    RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    static const DuvoraDod::FastPropertyName kStencilNonBackground = Prop("_StencilNonBackground");
    g_SharedPassContext->properties.SetFloat(kStencilNonBackground, 128.0f, false);
    camera.ClearNoSkybox(true);
    SetGlobalTexture(*g_SharedPassContext, "_LightBuffer", lightBuffer != nullptr ? (Texture*)lightBuffer : builtintex::GetWhiteTexture());
    ExecuteCameraCommandBuffers(camera, kCameraEventBeforeFinalPass, *g_SharedPassContext);
    ImageFilters::Blit(nullptr, frame.target, s_LightMaterial, 1, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterFinalPass, *g_SharedPassContext);
    device.SetWireframe(wireframe);
}

// The camera's shadow fade (with a stable fit towards the shadow sphere's rim), which the lights
// take too.
Vector4f CameraShadowFade(const Camera& camera, Vector4f& centerAndType)
{
    Vector4f fade;
    float distance = 0.0f, range = 0.0f;
    CalculateLightShadowCenterAndType(camera, centerAndType, distance, range);
    CalculateLightShadowFade(camera, 1.0f, distance, range, fade);
    return fade;
}

// Built-in values: shaders read them from the device, so they go there as well as into the
// shared context.
void SetFadeAndAmbient(const Vector4f& fade, const Vector4f& centerAndType, bool fullFade)
{
    ShaderPassContext& context = *g_SharedPassContext;
    SetShadowShaderVector(context, "derud_LightmapFade", fullFade ? fade : Vector4f(fade.x, fade.y, 1, 1));
    SetShadowShaderVector(context, "derud_Ambient", FlatAmbientShaderValue());
    SetShadowShaderVector(context, "derud_ShadowFadeCenterAndType", centerAndType);
}
}

// ---- the loop ----

// After the G-buffer: forward objects' depth (when the camera or the sun's shadows sample it),
// the depth resolved into a texture if the device needs that, and the depth and G-buffer
// textures published to the passes that follow.
void ShareDepthAndGBuffer(DeferredFrame& frame, const ActiveLights& lights, dynamic_array<RenderObjectData>& remaining,
                          RenderTexture*& depthTexture, bool* depthWasResolved)
{
    RenderLoopContext& context = *frame.context;
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    const bool mainShadows = main != nullptr && main->lightType == kLightDirectional && main->lightData->m_Shadows.m_Type != 0;
    if (caps.hasNativeDepthTexture && ((camera.GetDepthTextureMode() & 1) != 0 || mainShadows))
    {
        RenderSurfaceHandle depthSurface = frame.target != nullptr ? frame.target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
        RenderForwardObjectsIntoDepth(context, frame.target, &remaining, frame.gbuffer[0]->GetColorSurfaceHandle(), depthSurface,
                                      (camera.GetDepthTextureMode() & 1) != 0);
        if (frame.hdr)
            RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    }
    // The lights read the target's own depth texture, or the copy the device resolved it into.
    RenderTexture* sampledDepth = frame.target;
    TextureID depthID = frame.target != nullptr ? frame.target->GetSecondaryTextureID() : TextureID();
    ResolveDepthIntoTextureIfNeeded(device, *context.renderLoop, frame.target != nullptr ? frame.target->GetDepthFormat() : kDepthFormat24,
                                    sampledDepth, &depthID, depthWasResolved);
    if (depthWasResolved != nullptr && *depthWasResolved)
        depthTexture = sampledDepth;
    if (caps.hasNativeDepthTexture && sampledDepth != nullptr)
    {
        SetGlobalDepthTexture(*g_SharedPassContext, "_CameraDepthTexture", *sampledDepth, depthID);
        SetGlobalDepthTexture(*g_SharedPassContext, "_LastCameraDepthTexture", *sampledDepth, depthID);
    }
    device.SetViewMatrix(context.worldToCamera);
    SetInverseViewProjection(device, *g_SharedPassContext);
    const char* gbufferNames[4] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3"};
    for (int i = 0; i < 4; ++i)
        SetGlobalTexture(*g_SharedPassContext, gbufferNames[i], frame.gbuffer[i]);
}

bool DoDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                          dynamic_array<RenderObjectData>& remaining, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved)
{
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    if (depthWasResolved != nullptr)
        *depthWasResolved = false;
    GraphicsSettings* settings = Settings();
    if (settings != nullptr)
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).CreateMaterialIfNeeded(s_LightMaterial, 2);
    if (s_LightMaterial == nullptr)
        return true;

    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    SortObjects(objects, UseDistanceBucketing(camera), false);
    Vector4f centerAndType;
    const Vector4f fade = CameraShadowFade(camera, centerAndType);

    DeferredFrame frame{&context, &camera, camera.GetCurrentTargetTexture(), {}, camera.GetUsingHDR()};
    if (frame.target != nullptr)
        frame.target->Create();
    const LightingLayers layers(CalculateLightingLayers());

    if (settings != nullptr)
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).CreateMaterialIfNeeded(s_ReflectionsMaterial, 1);
    const bool deferredReflections = settings != nullptr && s_ReflectionsMaterial != nullptr &&
                                     settings->m_DeferredReflections.m_Mode != BuiltinShaderSettings::kBuiltinShaderDisabled;

    g_SharedPassContext->stencilStateAllowed = false;
    SetFadeAndAmbient(fade, centerAndType, false);

    MinMaxAABB receiverBounds;
    bool forwardShadowReceivers = false;
    if (!RenderGBuffer(frame, objects, layers, remaining, forwardShadowReceivers, receiverBounds, deferredReflections))
    {
        g_SharedPassContext->stencilStateAllowed = true;
        remaining = objects;
        // The camera's depth texture pass may have left its own target active.
        RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
        WarnForwardFallbackOnce("deferred G-buffer");
        return false;
    }
    depthTexture = frame.gbuffer[0];
    const Vector3f inf = Vector3f::infinityVec;
    if (!(receiverBounds.m_Min == inf) && !(receiverBounds.m_Max == -inf))
    {
        receiverBounds.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        receiverBounds.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
    }

    ActiveLightingContext lighting;
    SetupActiveLightsContext(lighting, lights, *context.cullResults,
                             context.renderLoop != nullptr ? context.renderLoop->m_ShadowCache : nullptr, receiverBounds);

    ShareDepthAndGBuffer(frame, lights, remaining, depthTexture, depthWasResolved);

    if (deferredReflections)
    {
        if (RenderTexture* reflections = RenderReflections(frame))
            AddReflectionsToEmission(frame, reflections, frame.gbuffer[3]);
    }

    SetFadeAndAmbient(fade, centerAndType, true);
    RenderLighting(frame, lighting, fade, layers, forwardShadowReceivers);

    g_SharedPassContext->stencilStateAllowed = true;
    if (frame.hdr)
    {
        ExecuteCameraCommandBuffers(camera, kCameraEventBeforeFinalPass, *g_SharedPassContext);
        ExecuteCameraCommandBuffers(camera, kCameraEventAfterFinalPass, *g_SharedPassContext);
    }
    else
        RenderFinalPass(frame, frame.gbuffer[3]);
    if (camera.GetDepthTextureMode() & 2)
        depthNormalsTexture = CombineDepthNormalsTexture(context);

    RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    if (camera.GetClearStencilAfterLightingPass())
        device.Clear(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.worldToCamera);
    device.SetBackfaceMode(false);
    SetupOddNegativeScale(device, false);
    CleanupActiveLightsContext(lighting);
    return true;
}

// ---- one light ----

const ChannelAssigns* SetRenderStateForStencilMarking(GfxDevice& device, ShaderPassContext& context, uint32_t layerMask,
                                                      uint32_t baseReference)
{
    Derud::Material* material = Derud::Material::GetDefault();
    const ChannelAssigns* channels = material != nullptr ? material->SetPassSlow(0, context, 0, true) : nullptr;
    if (channels == nullptr)
    {
        // Without the built-in default shader any pass that places the vertices marks as well
        // (nothing is written but the stencil).
        static PPtr<Derud::Material> s_Marking;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Derud::Material* marking = s_Marking;
        if (marking == nullptr && mapper != nullptr)
        {
            if (Shader* colored = mapper->FindShader("Hidden/Internal-Colored"))
            {
                marking = Derud::Material::CreateMaterial(*colored, 61);
                s_Marking = marking;
            }
        }
        channels = marking != nullptr ? marking->SetPassSlow(0, context, 0, true) : nullptr;
    }
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    SetRasterAndDepth(device, kCullOff, kFuncLEqual, false);
    GfxStencilState marking;
    marking.stencilEnable = 1;
    marking.readMask = 0xFF;
    marking.writeMask = 0x10;
    marking.stencilFuncFront = marking.stencilFuncBack = layerMask != 0 ? kFuncNotEqual : kFuncAlways;
    marking.stencilPassOpFront = marking.stencilPassOpBack = kStencilOpKeep;
    marking.stencilFailOpFront = marking.stencilFailOpBack = kStencilOpKeep;
    marking.stencilZFailOpFront = marking.stencilZFailOpBack = kStencilOpInvert;
    SetDeviceStencil(device, marking, (int)(baseReference | layerMask));
    return channels;
}

namespace
{
bool UseScreenSpaceShadows()
{
    const GraphicsSettings* settings = Settings();
    return settings != nullptr && settings->m_ShaderSettings.useScreenSpaceShadows;
}

// The light's shadow record: the cached one, or the map drawn now from its prepared job. False
// when there is no map to sample.
bool AcquireShadowRecord(const LightingContext& lightContext, ShaderPassContext& passContext, ShadowCachingData& record)
{
    if (lightContext.cachedShadowMap != nullptr)
    {
        record = *lightContext.cachedShadowMap;
        return record.shadowMap != nullptr;
    }
    if (RenderTexture* current = RenderTexture::GetActive(0))
        GetGfxDevice().IgnoreNextUnresolveOnRS(current->GetColorSurfaceHandle());
    RenderTexture* map = RenderShadowMaps(lightContext.shadowJob, passContext);
    if (map == nullptr)
        return false;
    record = MakeShadowCachingData(*lightContext.shadowJob, map);
    return record.shadowMap != nullptr;
}

// Keeps what later passes read again and answers whether the texture the light pass samples
// (`used`) goes back after the light: a stereo eye's own collected mask stays with the eye for
// the forward receivers; a map drawn now stays in the camera's cache for other eyes and for
// receivers that read it.
bool StoreOrReleaseShadow(RenderLoopContext& context, const ActiveLight& active, const ShadowCachingData& record,
                          RenderTexture* used, bool fromCache, bool eyeMask, bool forwardShadowReceivers)
{
    const int owner = active.lightData->m_OwnerInstanceID;
    const bool stereo = context.camera->GetStereoEnabled();
    RenderLoop* loop = context.renderLoop;
    bool releaseUsed = false;
    if (eyeMask)
    {
        if (forwardShadowReceivers && loop != nullptr && loop->m_EyeShadowMasks != nullptr)
        {
            ShadowCachingData eye = record;
            eye.shadowMap = used;
            StoreShadowMapInCache(loop->m_EyeShadowMasks, eye, owner);
        }
        else
            releaseUsed = true;
    }
    if (!fromCache)
    {
        const bool store = stereo || (forwardShadowReceivers && (UseScreenSpaceShadows() || active.lightType != kLightDirectional));
        if (store && loop != nullptr && loop->m_ShadowCache != nullptr)
            StoreShadowMapInCache(loop->m_ShadowCache, record, owner);
        else
            releaseUsed = true;
    }
    return releaseUsed;
}

// The light's shadow for its light pass: the cached record, or the map drawn now from the
// prepared job; a directional light's map collected into the screen-space mask. Sets the
// shadow keywords and receiver values (none without a map) and returns the texture the pass
// samples, which `release` says the caller gives back after the light. The device's view and
// projection come back as they were.
RenderTexture* SetupLightShadows(RenderLoopContext& context, const LightingContext& lightContext, bool forwardShadowReceivers,
                                 Derud::Material& material, ShaderPassContext& passContext, bool& release)
{
    release = false;
    const ActiveLight& active = *lightContext.light;
    const SharedLightData& light = *active.lightData;
    const QualitySettings::QualitySetting* level =
        GetQualitySettingsPtr() != nullptr ? GetQualitySettingsPtr()->GetCurrentPtr() : nullptr;
    const int quality = level != nullptr ? level->shadows : 0;
    if (quality == 0 || (lightContext.shadowJob == nullptr && lightContext.cachedShadowMap == nullptr))
    {
        SetNoShadowsKeywords(passContext);
        return nullptr;
    }
    // A quality level of hard shadows only draws soft lights hard.
    const int shadowType = quality == 1 && light.m_Shadows.m_Type != kShadowNone ? (int)kShadowHard : light.m_Shadows.m_Type;
    SetShadowsKeywords(passContext, active.lightType, shadowType, false, true);
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *context.camera;
    const bool stereo = camera.GetStereoEnabled();
    DeviceMVPMatricesState saved(device);
    device.SetViewMatrix(context.worldToCamera);
    SetDeviceStencil(device, NoStencilState(), 0);

    const bool fromCache = lightContext.cachedShadowMap != nullptr;
    ShadowCachingData record;
    if (!AcquireShadowRecord(lightContext, passContext, record))
    {
        SetNoShadowsKeywords(passContext);
        return nullptr;
    }

    RenderTexture* used = record.shadowMap;
    const Vector2f mapSize((float)used->GetDataWidth(), (float)used->GetDataHeight());
    SetLightShadowProps(camera, light, used, record.worldToShadow[0], (int)mapSize.x, (int)mapSize.y, passContext);
    bool collected = false;
    if (active.lightType == kLightDirectional)
    {
        SetCascadedShadowShaderParams(record.worldToShadow, record.cascadeCount, record.splitDistances, record.splitSpheres,
                                      mapSize, passContext);
        if (!fromCache || stereo)
        {
            RenderTexture* mask = ComputeScreenSpaceShadowMap(camera, light, record.shadowMap, shadowType, passContext);
            if (mask == nullptr)
            {
                // No collect shader: the map drawn now goes back, the light is drawn unshadowed.
                if (!fromCache)
                    GetRenderBufferManager().ReleaseTempBuffer(record.shadowMap);
                SetNoShadowsKeywords(passContext);
                return nullptr;
            }
            used = mask;
            collected = true;
            if (!stereo)
                record.shadowMap = mask;  // the collect gave the map back
        }
        else
        {
            // A mask cached by this camera render: the receivers read it as one.
            SetShadowsKeywords(passContext, active.lightType, shadowType, true, true);
        }
    }

    const bool releaseUsed =
        StoreOrReleaseShadow(context, active, record, used, fromCache, stereo && collected, forwardShadowReceivers);
    SetLightShadowProps(camera, light, used, record.worldToShadow[0], used->GetDataWidth(), used->GetDataHeight(), passContext);
    static const DuvoraDod::FastPropertyName kShadowMapTexture = Prop("_ShadowMapTexture");
    material.SetTexture(kShadowMapTexture, used);
    release = releaseUsed;
    device.SetBackfaceMode(false);
    return used;  // the saved matrices (and clip planes) come back here
}
}

void RenderLightDeferred(RenderLoopContext& context, const LightingContext& lightContext, const DeferredLightTarget& target,
                         const Vector4f& fade, const LightingLayers& layers, ShaderPassContext& passContext)
{
    const ActiveLight& active = *lightContext.light;
    const SharedLightData& light = *active.lightData;
    GfxDevice& device = GetGfxDevice();
    Derud::Material& material = *target.material;
    const int lightmapMode = light.m_ActuallyLightmapped && light.m_Lightmapping == kLightmappingMixed ? 1 : 0;

    SetupLightShaderKeyword(light, passContext);
    Matrix4x4f lightMatrix = light.m_WorldToLocal;
    if (active.lightType == kLightDirectional)
    {
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0));
        const float inv = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 1.0f;
        s.SetScale(Vector3f(inv, inv, 0));
        lightMatrix = t * s * light.m_WorldToLocal;
    }
    else if (active.lightType == kLightSpot)
    {
        Matrix4x4f t, p, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0));
        p.SetPerspectiveCotan(light.m_CotanHalfSpotAngle, 0.0f, light.m_Range);
        s.SetScale(Vector3f(-0.5f, -0.5f, 1));
        lightMatrix = t * p * s * light.m_WorldToLocal;
    }
    static const DuvoraDod::FastPropertyName kLightMatrix = Prop("_LightMatrix0"), kLightAsQuad = Prop("_LightAsQuad"),
                                             kLightPos = Prop("_LightPos"), kLightDir = Prop("_LightDir"),
                                             kLightColor = Prop("_LightColor"), kLightTextureB0 = Prop("_LightTextureB0");
    passContext.properties.SetMatrix(kLightMatrix, lightMatrix);
    AssignCookieToMaterial(light, &material);
    const bool asQuad = (active.intersectsNear && active.intersectsFar) || active.lightType == kLightDirectional ||
                        IsLightVolumeMissing(active);
    const float range = light.m_Range != 0.0f ? light.m_Range : 1.0f;
    passContext.properties.SetFloat(kLightAsQuad, asQuad ? 1.0f : 0.0f, false);
    passContext.properties.SetVector(kLightPos, Vector4f(light.GetWorldPosition(), 1.0f / (range * range)), false);
    passContext.properties.SetVector(kLightDir, Vector4f(light.GetForwardAxis(), 0.0f), false);
    const ColorRGBAf c = GetActiveColorSpace() == kLinearColorSpace ? light.m_FinalColorLinear : light.m_Color * light.m_Intensity;
    passContext.properties.SetVector(kLightColor, Vector4f(c.r, c.g, c.b, c.a), false);
    material.SetTexture(kLightTextureB0, builtintex::GetAttenuationTexture());

    bool releaseShadow = false;
    const RectInt viewport = device.GetViewport();
    RenderTexture* shadow = SetupLightShadows(context, lightContext, target.forwardShadowReceivers, material, passContext,
                                              releaseShadow);

    ActivateWithTargetDepth(target.lightTarget, target.cameraTarget, 0);
    if (shadow != nullptr)
        device.SetViewport(viewport);
    const uint32_t layerMask = LightMask(active.cullingMask, layers);
    const bool localLight = active.lightType == kLightSpot || active.lightType == kLightPoint;
    const bool marked = !asQuad && !active.intersectsNear && !active.intersectsFar && lightmapMode == 0 && localLight;
    if (marked)
    {
        const ChannelAssigns* marking = SetRenderStateForStencilMarking(device, passContext, layerMask, 0xC0);
        RenderLightGeom(context, active, light.GetWorldPosition(), light.m_LocalToWorld, false, marking);
        RestoreDefaultBlend(device);
    }

    if (target.setBlend)
    {
        if (target.hdr)
            SetBlend(material, kBlendOne, kBlendOne);
        else
            SetBlend(material, kBlendDstColor, kBlendZero);
    }
    // Both live in the device's built-in block as well, where the shadow set-up put its own.
    SetShadowShaderVector(passContext, "derud_LightmapFade", Vector4f(fade.x, fade.y, 0, 0));
    SetShadowShaderVector(passContext, "_LightShadowData", Vector4f(1.0f - light.m_Shadows.m_Strength, fade.y, fade.z, fade.w));
    const ChannelAssigns* channels = material.SetPassSlow(target.pass, passContext, 0, true);

    int reference = 0x80 + (lightmapMode == 1 ? 0x40 : 0);
    int readMask = (lightmapMode == 1 ? 0xC0 : 0x80) | (int)layerMask;
    GfxStencilState pass;
    pass.stencilEnable = 1;
    pass.writeMask = 0xFF;
    pass.stencilFuncFront = pass.stencilFuncBack = kFuncEqual;
    uint8_t op = kStencilOpKeep;
    if (marked)
    {
        reference += 0x10;
        readMask += 0x10;
        pass.writeMask = 0x10;
        op = kStencilOpZero;
    }
    pass.readMask = (uint8_t)readMask;
    pass.stencilPassOpFront = pass.stencilPassOpBack = op;
    pass.stencilFailOpFront = pass.stencilFailOpBack = op;
    pass.stencilZFailOpFront = pass.stencilZFailOpBack = op;
    SetDeviceStencil(device, pass, reference);

    if (!asQuad && active.intersectsNear && !active.intersectsFar && localLight)
        SetRasterAndDepth(device, kCullFront, kFuncGreater, false);
    else
        SetRasterAndDepth(device, kCullBack, kFuncLEqual, false);
    RenderLightGeom(context, active, light.GetWorldPosition(), light.m_LocalToWorld, asQuad, channels);
    if (releaseShadow)
        GetRenderBufferManager().ReleaseTempBuffer(shadow);
}

bool ReflProbeSorter::operator()(const DeferredReflectionProbe* a, const DeferredReflectionProbe* b) const
{
    const float ia = a != nullptr ? a->importance : 1.0f, ib = b != nullptr ? b->importance : 1.0f;
    if (ia != ib)
        return ia < ib;
    const float sa = a != nullptr ? SqrMagnitude(a->globalAABB.m_Extent) : 0.0f;
    const float sb = b != nullptr ? SqrMagnitude(b->globalAABB.m_Extent) : 0.0f;
    return sa > sb;
}


namespace DeferredPrivate
{
Derud::Material*& LightMaterial()
{
    return s_LightMaterial;
}
Derud::Material*& ReflectionsMaterial()
{
    return s_ReflectionsMaterial;
}
Derud::Material*& PrePassLightMaterial()
{
    return s_PrePassLightMaterial;
}
dynamic_array<DeferredReflectionProbe>& LastReflectionProbeOrder()
{
    return s_LastProbeOrder;
}
}
