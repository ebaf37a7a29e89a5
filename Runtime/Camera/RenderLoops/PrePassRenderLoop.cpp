// The light pre-pass loop: base pass into the normals buffer, lights into the light buffer, final
// pass of the same objects reading it.
#include <cmath>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/ShadowCullData.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

using namespace deferred_detail;

namespace
{
// PrePassSubShader passes this slot for both the base and the final pass, so an object is resolved
// by the same rule each time and the two passes agree on who takes part.
constexpr int kPrePassPathSlot = 3;  // the render path slot of the pre-pass light modes
// How far the shadow receivers' bounds are grown on each side, so receivers on their faces stay inside.
constexpr float kReceiverBoundsPadding = 0.01f;

// Two corners are enough because the box is axis-aligned: its minimum and maximum bound the other
// six.
void Encapsulate(MinMaxAABB& bounds, const AABB& box)
{
    bounds.Encapsulate(box.GetMin());
    bounds.Encapsulate(box.GetMax());
}

// What the stages of one DoPrePassRenderLoop call share. It lives on that function's stack and
// owns none of its pointers. A null target means the back buffer, whose depth surface is then used
// instead. hdr decides three things that have to agree: the light buffer's format, its "no light"
// value and the light material's pass.
struct PrePassFrame
{
    RenderLoopContext* context;
    Camera* camera;
    RenderTexture* target;
    bool hdr;
};

// The object's pre-pass subshader, or -1.
DuvoraDod::SubShader* PrePassSubShader(RenderObjectData& object)
{
    // Null is returned when no sub-shader resolves, the object has no shader form, or the index
    // lies outside the form. The base pass then hands the object to the remaining list and the
    // final pass skips it, so it is drawn by one path and not by both.
    const int sub = ResolveSubShader(object, kPrePassPathSlot);
    DuvoraDod::IntShader* form = object.shader != nullptr ? object.shader->GetShaderLabShader() : nullptr;
    if (sub < 0 || form == nullptr || sub >= form->GetSubShaderCount())
        return nullptr;
    // The top bit is the odd-negative-scale mark that ChangeRenderState reads, so only the low 15
    // bits are replaced: 0x8001 with sub-shader 2 becomes 0x8002. Writing the bare index would
    // lose the flipped culling of mirrored objects.
    object.subShaderIndex = (uint16_t)((object.subShaderIndex & 0x8000) | sub);
    return &form->GetSubShader(sub);
}

// An object of another render state than the one before: the batch so far is drawn and the
// state's LOD fade and odd-negative-scale culling set. True when the state changed.
bool ChangeRenderState(GfxDevice& device, BatchRenderer& batch, BasicShaderRenderState& previous, const RenderObjectData& object)
{
    BasicShaderRenderState state;
    state.Init(object);
    if (!state.IsDifferent(previous))
        return false;
    // The flush has to come before the new fade and culling are set. Draws still queued belong to
    // the previous state and would otherwise be issued with this object's settings.
    batch.Flush();
    previous = state;
    SetupLODFade(device, *g_SharedPassContext, state.lodFade);
    SetupOddNegativeScale(device, (object.subShaderIndex & 0x8000) != 0);
    return true;
}

// Draws the objects that have a pre-pass sub-shader into a pooled normals buffer and returns it,
// or null when the pool gives none, before any object was touched. Objects without such a
// sub-shader are appended to remaining. On the way it gathers in bounds the world boxes of the
// shadow receivers within shadow distance, which later set up the lights, and sets
// forwardShadowReceivers when one of them is in the remaining list.
RenderTexture* RenderBasePass(PrePassFrame& frame, dynamic_array<RenderObjectData>& objects, const LightingLayers& layers,
                              dynamic_array<RenderObjectData>& remaining, bool& forwardShadowReceivers, MinMaxAABB& bounds)
{
    RenderLoopContext& context = *frame.context;
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    const float shadowDistance = CullingShadowDistance(context);
    device.SetBackfaceMode(false);
    const GfxStencilState stencil = GBufferStencilState();
    RenderTexture* normals = GetTempTarget(-1, -1, kDepthFormatNone, kRTFormatARGB32, kRTReadWriteLinear, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    const bool clearNothing = camera.GetClearFlags() == kCameraClearNothing;
    RenderSurfaceHandle color = normals->GetColorSurfaceHandle();
    // The normals are drawn against the camera target's own depth surface, so the depth laid down
    // here is the one the light buffer is later attached to and the final pass draws against.
    RenderSurfaceHandle depth = frame.target != nullptr ? frame.target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    RenderTexture::SetActive(1, &color, depth, &normals, 0, kCubeFaceUnknown, clearNothing ? 4u : 12u);
    AddRenderLoopTempBuffer(context.renderLoop, (BuiltinRenderTextureType)7, normals);
    // A camera that clears nothing keeps the depth already in its target, but the colour is
    // cleared even then: the normals buffer comes from a pool and its old contents mean nothing to
    // this frame.
    device.Clear(clearNothing ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    device.SetViewMatrix(context.worldToCamera);
    // The lens's invisible area is masked in depth before any object is drawn there.
    if (IVRDevice* vr = GetIVRDevice())
        vr->RenderOcclusionMesh();
    ExecuteCameraCommandBuffers(camera, kCameraEventBeforeGBuffer, *g_SharedPassContext);

    BatchRenderer batch;
    const ReflectionSample defaultReflection = GetDefaultReflectionSample();
    ReflectionProbeCache reflectionCache(batch, defaultReflection);
    const ObjectAmbientSource probes;
    // Room for one object in sixteen going forward, a guess that only saves reallocations: 160
    // objects reserve 10 more places, and push_back grows the list when more are left over.
    remaining.reserve(remaining.size() + objects.size() / 16);
    forwardShadowReceivers = false;
    BasicShaderRenderState previous;
    // No pass has index -1, so the first pass drawn always counts as a change.
    int lastPass = -1, lastReference = -1;
    // Kept across objects: one of the same state and pass as the one before reuses them.
    const ChannelAssigns* channels = nullptr;
    for (RenderObjectData& object : objects)
    {
        const bool within = IsWithinShadowDistance(object, context.worldToCamera, shadowDistance);
        BaseRenderer& renderer = *object.visibleNode->renderer;
        const bool receives = within && renderer.GetReceiveShadows();
        DuvoraDod::SubShader* sub = PrePassSubShader(object);
        if (sub == nullptr)
        {
            // A forward object can still receive shadows, so its box has to widen the receiver
            // bounds although it is not drawn here. The flag tells the light drawing that such
            // receivers exist.
            if (receives)
            {
                Encapsulate(bounds, object.visibleNode->worldAABB);
                forwardShadowReceivers = true;
            }
            remaining.push_back(object);
            continue;
        }
        bool changed = ChangeRenderState(device, batch, previous, object);
        reflectionCache.ApplyObject(renderer, object.visibleNode->worldAABB, defaultReflection);
        const bool usesLightProbes = probes.UsesLightProbes(renderer);
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            DuvoraDod::Pass& pass = sub->GetPass(p);
            if (pass.GetLightMode() != DuvoraDod::kPassPrepassBase)
                continue;
            // The reference is built per object from its light probe use, whether it is within
            // shadow distance, and the lighting layers. RenderLightDeferred is given the same
            // layers, so both sides must keep using one LightingLayers value.
            const int reference = ObjectStencilReference(object, usesLightProbes, within, layers);
            SetGBufferObjectPass(device, batch, stencil, object, pass, p, reference, lastPass, lastReference, changed, channels);
            if (receives)
                Encapsulate(bounds, object.visibleNode->worldAABB);
            if (channels != nullptr)
                batch.Add(renderer, object.visibleNode->worldMatrix, object.visibleNode->transformType, object.subsetIndex, channels);
            lastPass = p;
        }
    }
    // The last batch is still queued when the loop ends. Without this flush, the command buffers
    // of the event after the base pass would run before those objects are drawn.
    batch.Flush();
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterGBuffer, *g_SharedPassContext);
    return normals;
}

// The first light drawn makes the light buffer, cleared to the value of "no light".
RenderTexture* MakeLightBuffer(PrePassFrame& frame)
{
    const RenderTextureFormat format = frame.hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGB32;
    RenderTexture* buffer = GetTempTarget(-1, -1, kDepthFormatNone, format, kRTReadWriteLinear, "Light Buffer");
    if (buffer == nullptr)
        return nullptr;
    RenderSurfaceHandle color = buffer->GetColorSurfaceHandle();
    RenderSurfaceHandle depth = frame.target != nullptr ? frame.target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
    RenderTexture::SetActive(1, &color, depth, &buffer, 0, kCubeFaceUnknown, 4);
    // "No light" is 0 in HDR and 1 otherwise. The same choice is made for the small stand-by
    // buffer in RenderPrePassLighting and for the black or white texture in the final pass;
    // changing one means changing all three, or unlit cameras would differ from lit ones.
    const float v = frame.hdr ? 0.0f : 1.0f;
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(v, v, v, v), 1.0f, 0);
    return buffer;
}

// The lights read the depth texture depthID of sampledDepth. lightBufferMissing: a light was to be
// drawn but the pool could not give the light buffer.
void RenderPrePassLighting(PrePassFrame& frame, ActiveLightingContext& lights, RenderTexture* normals, RenderTexture* sampledDepth,
                           TextureID depthID, RenderTexture*& lightBuffer, const Vector4f& fade, const LightingLayers& layers,
                           bool forwardShadowReceivers, bool& lightBufferMissing)
{
    lightBufferMissing = false;
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    // A reference to the stored pointer, so a material created here is kept for later frames. If
    // there is still none, the function returns with no light buffer and lightBufferMissing false:
    // the final pass then goes ahead with a constant texture rather than the camera being drawn
    // forward.
    Derud::Material*& material = DeferredPrivate::PrePassLightMaterial();
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).CreateMaterialIfNeeded(material, 2);
    if (material == nullptr)
        return;
    InitLightMeshes();
    if (GetGraphicsCaps().hasNativeDepthTexture && sampledDepth != nullptr)
    {
        // Both names are bound to the same texture, so shaders asking for either the current or
        // the last camera depth read the depth of this camera.
        SetGlobalDepthTexture(*g_SharedPassContext, "_CameraDepthTexture", *sampledDepth, depthID);
        SetGlobalDepthTexture(*g_SharedPassContext, "_LastCameraDepthTexture", *sampledDepth, depthID);
    }
    DeferredLightTarget target;
    target.material = material;
    target.pass = frame.hdr ? 1 : 0;
    target.setBlend = false;
    target.cameraTarget = frame.target;
    target.hdr = frame.hdr;
    target.forwardShadowReceivers = forwardShadowReceivers;
    // Remembered because light drawing may change the device's wireframe mode; it is put back once
    // the lights are done.
    const bool wireframe = device.GetWireframe();
    DrawLightsFromLightingEvent(camera, device, normals, lights, [&](const LightingContext& light) {
        // The buffer is made on the first light that reaches this callback, so a camera without
        // lights never pays for a full one. After one failed attempt lightBufferMissing stops
        // further tries, and the remaining lights of this call are passed over.
        if (lightBuffer == nullptr && !lightBufferMissing)
            lightBuffer = MakeLightBuffer(frame);
        if (lightBuffer == nullptr)
        {
            lightBufferMissing = true;
            return;
        }
        target.lightTarget = lightBuffer;
        RenderLightDeferred(*frame.context, light, target, fade, layers, *g_SharedPassContext);
    });
    // Shadow keywords, the fade vector and the stencil state were last set for individual lights.
    // They are put back to neutral here so that what is drawn next does not inherit the last
    // light's settings.
    SetNoShadowsKeywords(*g_SharedPassContext);
    SetShadowShaderVector(*g_SharedPassContext, "derud_LightmapFade", Vector4f(fade.x, fade.y, 1, 1));
    device.SetStencilState(device.CreateStencilState(NoStencilState()), 0);
    device.SetWireframe(wireframe);

    // Three outcomes: lights were drawn and their buffer is registered; no light was drawn, and a
    // 16 by 16 buffer filled with "no light" takes its place, enough because every texel is equal;
    // or the pool failed, in which case nothing is made, since the caller abandons the loop.
    if (lightBuffer != nullptr)
        AddRenderLoopTempBuffer(frame.context->renderLoop, (BuiltinRenderTextureType)8, lightBuffer);
    else if (RenderTexture* fake = lightBufferMissing ? nullptr
                                                      : GetTempTarget(16, 16, kDepthFormatNone, kRTFormatARGB32, kRTReadWriteLinear,
                                                                      "Fake Light Buffer"))
    {
        fake->SetFilterMode(kTexFilterBilinear);
        RenderTexture::SetActive(fake);
        const float v = frame.hdr ? 0.0f : 1.0f;
        device.Clear(kGfxClearAll, ColorRGBAf(v, v, v, v), 1.0f, 0);
        if (frame.target != nullptr)
            device.IgnoreNextUnresolveOnRS(frame.target->GetDepthSurfaceHandle());
        AddRenderLoopTempBuffer(frame.context->renderLoop, (BuiltinRenderTextureType)8, fake);
        lightBuffer = fake;
    }
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterLighting, *g_SharedPassContext);
}

// Draws the same objects, in the same order, a second time into the camera's target, now with the
// light buffer bound as _LightBuffer. Each material combines that light with its own surface, its
// lightmaps and its ambient harmonics. Objects that went to the remaining list are skipped.
void RenderPrePassFinalPass(PrePassFrame& frame, dynamic_array<RenderObjectData>& objects, RenderTexture* lightBuffer)
{
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetBackfaceMode(false);
    RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    camera.ClearNoSkybox(true);
    // A null buffer is allowed here: it happens when there was no light material or the small
    // constant buffer could not be had. The built-in texture then reads as "no light" for the
    // camera's encoding.
    Texture* light = lightBuffer != nullptr ? (Texture*)lightBuffer
                                            : frame.hdr ? (Texture*)builtintex::GetBlackTexture() : (Texture*)builtintex::GetWhiteTexture();
    SetGlobalTexture(*g_SharedPassContext, "_LightBuffer", light);
    device.SetViewMatrix(frame.context->worldToCamera);
    ExecuteCameraCommandBuffers(camera, kCameraEventBeforeFinalPass, *g_SharedPassContext);

    BatchRenderer batch;
    SHConstantCache ambientCache(batch);
    LightmapSTCache lightmapCache(batch);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    SetupLightmaps(lightmapSettings, *g_SharedPassContext);
    // Each object takes the harmonics its stencil reference counted it by in the base pass.
    const ObjectAmbientSource ambient;
    BasicShaderRenderState previous;
    int lastPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (RenderObjectData& object : objects)
    {
        DuvoraDod::SubShader* sub = PrePassSubShader(object);
        if (sub == nullptr)
            continue;
        bool changed = ChangeRenderState(device, batch, previous, object);
        // Lightmaps are set only on a state change, when ChangeRenderState has just flushed, so
        // draws queued earlier keep the lightmaps they were queued with.
        if (changed)
            SetupObjectLightmaps(lightmapSettings, object.lightmapIndices, *g_SharedPassContext);
        BaseRenderer& renderer = *object.visibleNode->renderer;
        lightmapCache.Apply(renderer, object.staticBatchIndex != 0);
        SphericalHarmonicsL2 objectAmbient;
        ambient.Get(*object.visibleNode, ambient.UsesLightProbes(renderer), objectAmbient);
        ambientCache.Apply(objectAmbient);
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            DuvoraDod::Pass& pass = sub->GetPass(p);
            if (pass.GetLightMode() != DuvoraDod::kPassPrepassFinal)
                continue;
            // A state change has already flushed the batch, so only a change of pass flushes here.
            // With one final pass at index 1, a second object of the same state finds lastPass 1
            // and changed false, and joins the batch with the same channels. With final passes at
            // 1 and 3, the second object starts again at 1 after 3, so each pass flushes and is
            // set anew.
            if (p != lastPass || changed)
            {
                if (p != lastPass)
                    batch.Flush();
                channels = object.material->SetPassFast(&pass, *g_SharedPassContext, object.shader, p, true);
                changed = true;
            }
            if (channels != nullptr)
                batch.Add(renderer, object.visibleNode->worldMatrix, object.visibleNode->transformType, object.subsetIndex, channels);
            lastPass = p;
        }
    }
    // Flushed before the lightmaps are reset, as the queued draws still need theirs. The reset
    // index 0xFFFFFFFF leaves no object's lightmaps bound for whatever is drawn afterwards.
    batch.Flush();
    SetupObjectLightmaps(lightmapSettings, 0xFFFFFFFFu, *g_SharedPassContext);
    ExecuteCameraCommandBuffers(camera, kCameraEventAfterFinalPass, *g_SharedPassContext);
}
}

namespace
{
// The shadow fade the light pass and the final pass read, with the flat ambient colour; with a
// stable fit the shadows fade towards the shadow sphere's rim.
Vector4f SetupPrePassShadowFade(Camera& camera)
{
    Vector4f fade, centerAndType;
    float shadowDistance = 0.0f, shadowRange = 0.0f;
    // This has to run first: it fills shadowDistance and shadowRange, from which the next call
    // works out the fade. The fade is also returned because the light pass needs it for each
    // light.
    CalculateLightShadowCenterAndType(camera, centerAndType, shadowDistance, shadowRange);
    CalculateLightShadowFade(camera, 1.0f, shadowDistance, shadowRange, fade);
    // Built-in values: shaders read them from the device, so they go there as well as into the
    // shared context.
    SetShadowShaderVector(*g_SharedPassContext, "derud_LightmapFade", fade);
    SetShadowShaderVector(*g_SharedPassContext, "derud_Ambient", FlatAmbientShaderValue());
    SetShadowShaderVector(*g_SharedPassContext, "derud_ShadowFadeCenterAndType", centerAndType);
    return fade;
}

// The loop gives its objects back to the forward frame: the camera's target active again (a
// depth texture pass may have left its own), the reason said once per run.
bool LeaveToForward(const PrePassFrame& frame, const dynamic_array<RenderObjectData>& objects,
                    dynamic_array<RenderObjectData>& remaining, bool& warned, const char* reason)
{
    // Assigned, not appended: the base pass may already have put some objects in the list, and
    // appending would draw those twice. The caller passes a flag of its own for each reason, so
    // one warning does not silence the other.
    remaining = objects;
    RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    if (!warned)
    {
        warned = true;
        WarningString(reason);
    }
    return false;
}

// The receivers' bounds grown by kReceiverBoundsPadding when there are any.
void PadReceiverBounds(MinMaxAABB& bounds)
{
    const Vector3f inf = Vector3f::infinityVec;
    const Vector3f pad(kReceiverBoundsPadding, kReceiverBoundsPadding, kReceiverBoundsPadding);
    // Bounds without a receiver still hold their empty value, minimum at infinity and maximum at
    // minus infinity, and are left so. Otherwise each side moves out by the padding: 0 to 10 on an
    // axis becomes -0.01 to 10.01.
    if (!(bounds.m_Min == inf) && !(bounds.m_Max == -inf))
    {
        bounds.m_Min -= pad;
        bounds.m_Max += pad;
    }
}

// The forward objects' depth (when the camera asks for a depth texture or the main light casts
// shadows), resolved into a texture when the target's depth cannot be sampled; the texture the
// lights sample depth from, and in depthID the depth texture they read of it: the target's own
// depth texture, or the depth texture that stands for it.
RenderTexture* RenderSampledDepth(const PrePassFrame& frame, ActiveLights& lights, dynamic_array<RenderObjectData>& objects,
                                  dynamic_array<RenderObjectData>& remaining, RenderTexture& normals, RenderTexture*& depthTexture,
                                  TextureID& depthID, bool* depthWasResolved)
{
    RenderLoopContext& context = *frame.context;
    Camera& camera = *frame.camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* sampledDepth = frame.target;
    depthID = frame.target != nullptr ? frame.target->GetSecondaryTextureID() : TextureID();
    RenderSurfaceHandle colorSurface = normals.GetColorSurfaceHandle();
    RenderSurfaceHandle depthSurface = frame.target != nullptr ? frame.target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    // OpenGL ES 2 neither samples nor resolves the depth buffer: the base pass draws its depth
    // again into a texture of its own, which the lights and the forward objects' depth use.
    const bool ownBaseDepth = device.GetRenderer() == kGfxRendererOpenGLES20;
    if (ownBaseDepth)
    {
        if (RenderTexture* baseDepth = RenderBasePassDepth(context, objects, *g_SharedPassContext))
        {
            // Everything that follows is pointed at the new texture: the lights sample it, and the
            // forward objects' depth is added to it rather than to the target.
            sampledDepth = baseDepth;
            depthTexture = baseDepth;
            depthID = baseDepth->GetTextureID();
            colorSurface = baseDepth->GetColorSurfaceHandle();
            depthSurface = baseDepth->GetDepthSurfaceHandle();
            if (depthWasResolved != nullptr)
                *depthWasResolved = true;
        }
    }
    const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    const bool mainShadows = main != nullptr && main->lightType == kLightDirectional && main->lightData->m_Shadows.m_Type != 0;
    // Forward objects were not in the base pass, so their depth is added here, before the resolve
    // below; a copy resolved earlier would lack them. Bit 0 of the mode asks for it, so modes 1
    // and 3 do and 2 alone does not, unless the main directional light casts shadows.
    if (GetGraphicsCaps().hasNativeDepthTexture && ((camera.GetDepthTextureMode() & 1) != 0 || mainShadows))
        RenderForwardObjectsIntoDepth(context, ownBaseDepth ? sampledDepth : frame.target, &remaining, colorSurface, depthSurface,
                                      (camera.GetDepthTextureMode() & 1) != 0);
    if (ownBaseDepth)
        return sampledDepth;
    ResolveDepthIntoTextureIfNeeded(device, *context.renderLoop, frame.target != nullptr ? frame.target->GetDepthFormat() : kDepthFormat24,
                                    sampledDepth, &depthID, depthWasResolved);
    if (depthWasResolved != nullptr && *depthWasResolved)
        depthTexture = sampledDepth;
    return sampledDepth;
}
}

// Runs the stages in a fixed order: sort, base pass, light setup, depth, lights, final pass. True
// means the objects are drawn and remaining holds those still to be drawn forward. False means a
// buffer could not be had: remaining then holds every object, the camera's target is active again,
// and the caller draws the whole camera forward.
bool DoPrePassRenderLoop(RenderLoopContext& context, dynamic_array<RenderObjectData>& objects,
                         dynamic_array<RenderObjectData>& remaining, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved)
{
    depthTexture = nullptr;
    depthNormalsTexture = nullptr;
    if (depthWasResolved != nullptr)
        *depthWasResolved = false;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    // Sorted once, before both object passes, so neighbours with equal state share batches and the
    // final pass repeats the base pass's order.
    SortObjects(objects, UseDistanceBucketing(camera), true);
    const Vector4f fade = SetupPrePassShadowFade(camera);

    PrePassFrame frame{&context, &camera, camera.GetCurrentTargetTexture(), camera.GetUsingHDR()};
    // The target must exist on the device before the stages ask for its colour and depth surfaces.
    if (frame.target != nullptr)
        frame.target->Create();
    const LightingLayers layers(CalculateLightingLayers());
    // Turned off from the base pass through the lighting, while the loop sets its own stencil
    // states. Both ways out of that stretch turn it back on; a new early return in between has to
    // do the same.
    g_SharedPassContext->stencilStateAllowed = false;

    MinMaxAABB bounds;
    bool forwardShadowReceivers = false;
    RenderTexture* normals = RenderBasePass(frame, objects, layers, remaining, forwardShadowReceivers, bounds);
    if (normals == nullptr)
    {
        g_SharedPassContext->stencilStateAllowed = true;
        static bool warned = false;
        return LeaveToForward(frame, objects, remaining, warned,
                              "The light pre-pass normals buffer could not be taken from the render texture pool: the camera is drawn forward");
    }
    depthTexture = normals;
    // Padded before the light setup, which takes the bounds as its receivers.
    PadReceiverBounds(bounds);
    ActiveLightingContext lighting;
    SetupActiveLightsContext(lighting, lights, *context.cullResults,
                             context.renderLoop != nullptr ? context.renderLoop->m_ShadowCache : nullptr, bounds);
    TextureID depthID;
    RenderTexture* sampledDepth = RenderSampledDepth(frame, lights, objects, remaining, *normals, depthTexture, depthID, depthWasResolved);

    // The depth work before this may have left other matrices on the device. The view is set again
    // first so that the inverse view-projection the lights use belongs to this camera.
    device.SetViewMatrix(context.worldToCamera);
    SetInverseViewProjection(device, *g_SharedPassContext);
    RenderTexture* lightBuffer = nullptr;
    bool lightBufferMissing = false;
    RenderPrePassLighting(frame, lighting, normals, sampledDepth, depthID, lightBuffer, fade, layers, forwardShadowReceivers,
                          lightBufferMissing);

    g_SharedPassContext->stencilStateAllowed = true;
    if (lightBufferMissing)
    {
        // The normals go back with the loop's other buffers; the forward frame clears what the
        // base pass drew.
        CleanupActiveLightsContext(lighting);
        static bool warned = false;
        LeaveToForward(frame, objects, remaining, warned,
                       "The light pre-pass light buffer could not be taken from the render texture pool: the camera is drawn forward");
        device.SetViewMatrix(context.worldToCamera);
        return false;
    }
    // Done after the lighting and before the final pass, so the references written by the base
    // pass last as long as the lights need them.
    if (camera.GetClearStencilAfterLightingPass())
        device.Clear(kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    RenderPrePassFinalPass(frame, objects, lightBuffer);
    // Bit 1 of the mode, so modes 2 and 3 ask for the combined texture. Making it can leave
    // another target active, hence the switch back to the camera's own.
    if (camera.GetDepthTextureMode() & 2)
    {
        depthNormalsTexture = CombineDepthNormalsTexture(context);
        RenderTexture::SetActive(frame.target, 0, kCubeFaceUnknown, 0);
    }
    device.SetViewMatrix(context.worldToCamera);
    device.SetBackfaceMode(false);
    CleanupActiveLightsContext(lighting);
    return true;
}
