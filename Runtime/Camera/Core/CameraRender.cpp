/*
 * Runs one camera's render from culled results to cleanup, and makes the choices it depends on:
 * rendering path, HDR, intermediate target, clears and shader values. Render calls the pre-render
 * callbacks, draws the depth textures, then has SetupRender pick and bind the target and load the
 * matrices before DoRender runs the render loop. Image filters, the GUI layer and the release of
 * temporary textures follow. m_CurrentTargetTexture is the state these steps share: SetupRender
 * chooses it, the viewport and clears are sized from it, and Render sets it back to the camera's
 * own target once the filters have run.
 */
#include "Runtime/Camera/Core/Camera.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Core/CameraScriptEvents.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/ClearInterface.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Core/SkyboxInterface.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"

const char* const kRenderWhileRenderingMessage =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if "
    "you wish to do this.";

namespace
{
// Null when there are no quality settings yet, so callers test the result and fall back: no
// antialiasing, no soft particles, billboards not turned to the camera position.
const QualitySettings::QualitySetting* CurrentQualityLevel()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrentPtr() : nullptr;
}

int QualityAntiAliasing()
{
    const QualitySettings::QualitySetting* current = CurrentQualityLevel();
    return current != nullptr ? current->antiAliasing : 0;
}

// Without player settings the answer is false, so the gamma keyword is enabled and clear colours
// are not converted.
bool IsLinearColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetValidatedColorSpace() == 1;
}

// Groups the two paths that must draw into a render texture, cannot use a multisampled target, and
// get their depth handled separately in UpdateDepthTextures.
bool IsDeferred(int path)
{
    return path == kRenderPathPrePass || path == kRenderPathDeferred;
}

// The screen-space collect of a shadowed main light rebuilds each pixel's position from depth.
// A replacement shader without lit passes draws no lighting, so it collects nothing.
bool WantsScreenSpaceShadowDepth(const CullResults& results)
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    if (graphics == nullptr || !graphics->m_ShaderSettings.useScreenSpaceShadows)
        return false;
    const Shader* replacement = results.shaderReplaceData.replacementShader;
    if (replacement != nullptr && replacement->GetShaderLabShader() != nullptr &&
        !replacement->GetShaderLabShader()->m_HasLitPasses)
        return false;
    // The main light, when there is one, is read from index 0 of the active lights. The empty test
    // must come before that access, and a main light that casts no shadow asks for no depth.
    const ActiveLights& lights = results.activeLights;
    return lights.hasMainLight && !lights.lights.empty() && lights.lights[0].shadowedLight != nullptr;
}

// Shaders animate on the time since the scene finished loading, with the frame's deltas; with no
// time manager yet they stand still at 0.
ShaderTimeValues TimeManagerShaderTimes()
{
    ShaderTimeValues values;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        values.time = static_cast<float>(time->GetTimeSinceLevelLoad());
        values.deltaTime = time->GetDeltaTime();
        values.smoothDeltaTime = time->GetSmoothDeltaTime();
    }
    return values;
}
// The comma expression gives the constant a value to hold, so the time source is installed during
// static initialisation, without any call from the camera code.
const bool s_ShaderTimeSourceInstalled = (SetShaderTimeSource(&TimeManagerShaderTimes), true);

// The graphics start writes the per-frame values once, so a draw before the first camera (a
// splash, a GUI pass) already sees them.
PlayerStepProvider s_GlobalShaderPropertiesStep("DuvoraDod::UpdateGlobalShaderProperties", +[] { UpdateGlobalShaderProperties(-1.0f); });

void SendMessageToGameObject(Camera& camera, const MessageIdentifier& message)
{
    if (Derud::GameObject* go = camera.GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(message, data);
    }
}
}

// Takes the camera's own view, projection and position as one set. Render uses it when the caller
// passes no parameters; a caller that does pass them replaces all three together.
CameraRenderingParams Camera::ExtractCameraRenderingParams() const
{
    CameraRenderingParams params;
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.position = GetPosition();
    return params;
}

// Resolves the path in steps: the camera's setting, then the player's if the camera defers to it,
// then what the device and projection allow. Vertex and forward are returned unchecked. A deferred
// path that fails a test drops straight to forward, not to the other deferred path: an
// orthographic camera set to kRenderPathDeferred gets kRenderPathForward even on a device that
// supports it.
int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetRenderingPathRuntime() : kRenderPathForward;
    }
    if (path == kRenderPathVertex || path == kRenderPathForward)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool capable = path == kRenderPathPrePass ? caps.hasRenderingPath2 : caps.hasRenderingPath3;
    // Elements 2 and 6 are the x and y terms of the projection's depth row. They are 0 for an
    // ordinary projection, and a nonzero one, as from an oblique near plane, rules out both
    // deferred paths.
    const Matrix4x4f& projection = GetProjectionMatrix();
    if (!capable || m_Orthographic || !caps.hasRenderToTexture || projection[2] != 0.0f || projection[6] != 0.0f)
        return kRenderPathForward;
    return path;
}

// True when the camera asks for HDR and nothing stands in the way: the device must support the
// default HDR format, a non-deferred path must have antialiasing off, and kRenderPathDeferred also
// needs targets of mixed bit depth. With antialiasing at 4, a forward camera gets false while a
// kRenderPathPrePass one can still get true.
bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR || !IsGfxDevice())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int path = CalculateRenderingPath();
    if (!caps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        return false;
    if (!IsDeferred(path) && QualityAntiAliasing() != 0)
        return false;
    return path != kRenderPathDeferred || caps.hasMixedBitDepthMRT;
}

// Collects the reasons rather than stopping at the first, so several can be returned together.
// m_HDR is not consulted: the list can hold warnings for a camera that has HDR switched off.
std::vector<std::string> Camera::GetHDRWarnings() const
{
    std::vector<std::string> warnings;
    const int path = CalculateRenderingPath();
    if (QualityAntiAliasing() > 0 && path == kRenderPathForward)
        warnings.push_back(
            "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
            "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.");
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsGfxDevice() || !caps.supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()])
        warnings.push_back("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.");
    if (path == kRenderPathDeferred && !caps.hasMixedBitDepthMRT)
        warnings.push_back(
            "HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are not available on "
            "this platform. This camera will render without HDR buffers.");
    return warnings;
}

// Decides whether the image filters need their own buffer to draw into. Deferred paths need one
// even with no filter present. Otherwise, at 4 samples on a device without multisampled filter
// resolve, the answer is false even if filters exist.
bool Camera::CalculateNeedsToRenderIntoRT() const
{
    if (IsDeferred(CalculateRenderingPath()))
        return true;
    // A multisampled camera cannot hand its image to the filters unless the device resolves
    // multisampled filter targets itself: the filters then draw over the screen's image.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasMultiSample && QualityAntiAliasing() >= 2 && !caps.hasMultiSampledImageFilterResolve)
        return false;
    return GetRenderLoopImageFilters(*m_RenderLoop).HasAnyFilters();
}

// Sample count for the intermediate buffer, taken from the target texture and not from the quality
// level. A camera without a target texture, or on a deferred path, gets 1, which means no
// multisampling.
int Camera::CalculateAntiAliasingForRT() const
{
    RenderTexture* target = GetTargetTexture();
    if (target != nullptr && GetGraphicsCaps().hasMultiSample && !IsDeferred(CalculateRenderingPath()))
        return target->GetAntiAliasing();
    return 1;
}

// True means SetupRender leaves m_CurrentTargetTexture null and the camera draws straight into its
// colour buffers. A needed intermediate buffer, a target texture or a first colour buffer that is
// not the back buffer each rule that out.
bool Camera::GetUsesScreenForCompositing(bool needsRT) const
{
    if (needsRT || GetTargetTexture() != nullptr)
        return false;
    if (m_TargetColorBuffers[0].IsValid() && !m_TargetColorBuffers[0]->backBuffer)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without multisampling to preserve, the clear mode decides: a camera that clears to sky or
    // solid colour returns false, while one that keeps the existing colour returns true and draws
    // over the picture already on screen.
    if (QualityAntiAliasing() < 2 || !caps.hasMultiSample || caps.hasMultiSampledImageFilterResolve)
        return m_ClearFlags != kCameraClearSkybox && m_ClearFlags != kCameraClearSolidColor;
    return true;
}

bool Camera::CalculateCanDoShadows() const
{
    // A projection whose depth depends on x or y (an oblique near plane) has no shadow fit.
    const Matrix4x4f& projection = GetProjectionMatrix();
    return CameraShadowsPossible(true) && projection[2] == 0.0f && projection[6] == 0.0f;
}

// Binds the chosen texture, or the camera's colour and depth buffers when none was chosen, and
// returns whether the back buffer is now the target. An empty first colour slot is filled with the
// back buffer's surface and stays filled after the call.
bool Camera::ApplyRenderTexture()
{
    GfxDevice& device = GetGfxDevice();
    if (!m_TargetColorBuffers[0].IsValid())
        m_TargetColorBuffers[0] = device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth = m_TargetDepthBuffer.IsValid() ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, kCubeFaceUnknown, 1);
    }
    else
    {
        RenderTexture::SetActive(m_TargetColorBufferCount, m_TargetColorBuffers, depth, m_TargetBuffersOriginatingTextures, 0,
                                 kCubeFaceUnknown, 1);
        // Keeps m_CurrentTargetTexture in step with what was bound, since GetRenderRectangle and
        // the later SetActive in UpdateDepthTextures read it. It may be null here.
        m_CurrentTargetTexture = m_TargetBuffersOriginatingTextures[0];
    }
    // Asks the device what is really bound instead of trusting the branch above. No valid colour
    // surface counts as the back buffer, which makes SetupRender use the camera's rectangle for
    // the viewport.
    const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(0);
    return !active.IsValid() || active->backBuffer != 0;
}

// Loads the per-camera shader values. View, projection and position come from params, so a
// caller's own matrices reach the shaders; near, far, rectangle and orthographic size still come
// from the camera.
void Camera::SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params)
{
    // Every camera of a frame sees the frame's time (it changes only between frames).
    UpdateGlobalShaderProperties(-1.0f);
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.SetVectorParam(kShaderVecWorldSpaceCameraPos, Vector4f(params.position.x, params.position.y, params.position.z, 0));
    // Shaders get a camera space whose z is negated against params.worldToCamera: a point at z =
    // -5 there reads as z = 5. The device's own view matrix, set in SetupRender, stays unflipped,
    // so the two must not be mixed.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f worldToCamera = flip * params.worldToCamera;
    Matrix4x4f cameraToWorld = worldToCamera;
    cameraToWorld.Invert_General3D();
    values.SetMatrixParam(kShaderMatWorldToCamera, worldToCamera);
    values.SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld);
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(1, -1, 1));
    context.properties.SetMatrix(kSLPropReflection, worldToCamera * mirror);
    SetClippingPlaneShaderProps(device);

    const float n = GetProjectionNear(), f = GetProjectionFar();
    const float inverseFar = f != 0.0f ? 1.0f / f : 1.0f;
    values.SetVectorParam(kShaderVecProjectionParams, Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, inverseFar));
    const Rectf r = GetCameraRect();
    // z and w hold one plus the size of a pixel as a fraction of the rectangle: 800 by 500 gives
    // 1.00125 and 1.002.
    values.SetVectorParam(kShaderVecScreenParams, Vector4f(r.width, r.height, 1.0f + 1.0f / r.width, 1.0f + 1.0f / r.height));
    values.SetVectorParam(kShaderVecZBufferParams, CalculateZBufferParams(n, f));
    const Matrix4x4f& projection = params.projection;
    // Tests for a bottom row of 0, 0, 0, 1, which leaves w at 1 and so gives no perspective
    // divide. The matrix is tested instead of m_Orthographic because params may carry a projection
    // that is not the camera's.
    const bool orthographic = projection[3] == 0 && projection[7] == 0 && projection[11] == 0 && projection[15] == 1;
    // x and y are half the width and height of the orthographic view: size 5 at aspect 1.6 gives 8
    // and 5. They are written for perspective cameras too, so w must be read first.
    values.SetVectorParam(kShaderVecOrthoParams,
                          Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic ? 1.0f : 0.0f));
    Matrix4x4f inverseProjection = projection;
    inverseProjection.Invert_Full();
    values.SetMatrixParam(kShaderMatCameraProjection, projection);
    values.SetMatrixParam(kShaderMatCameraInvProjection, inverseProjection);
}

// A plane at 0 has no reciprocal: its reciprocal is taken as 1, the distance itself stays 0.
Vector4f CalculateZBufferParams(float nearPlane, float farPlane)
{
    const float inverseNear = nearPlane != 0.0f ? 1.0f / nearPlane : 1.0f;
    const float inverseFar = farPlane != 0.0f ? 1.0f / farPlane : 1.0f;
    const float ratio = farPlane * inverseNear;
    return Vector4f(1.0f - ratio, ratio, (1.0f - ratio) * inverseFar, ratio * inverseFar);
}

void Camera::SetupRender(ShaderPassContext& context, int flags)
{
    SetupRender(context, ExtractCameraRenderingParams(), flags);
}

// Brings HDR state, keywords, target, matrices and shader values in line with the camera. Flags
// select the costly parts: with 0, as the depth textures pass, the filters are not prepared and no
// target is bound, so the depth texture already active stays active.
void Camera::SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR();
    if (m_UsingHDR)
        context.keywords.Enable(kKeywordHDRDeferredOn);
    else
        context.keywords.Disable(kKeywordHDRDeferredOn);
    if (IsLinearColorSpace())
        context.keywords.Disable(kKeywordGammaColorspace);
    else
        context.keywords.Enable(kKeywordGammaColorspace);

    const bool needsRT = CalculateNeedsToRenderIntoRT();
    const int antiAliasing = CalculateAntiAliasingForRT();
    ImageFilters& filters = GetRenderLoopImageFilters(*m_RenderLoop);
    if (flags & kRenderFlagPrepareImageFilters)
        filters.Prepare(needsRT, m_UsingHDR, antiAliasing);

    // Must start at null. When the camera composites on the screen nothing below assigns it, and a
    // texture left from an earlier setup would be bound instead of the colour buffers.
    m_CurrentTargetTexture = nullptr;
    if (!GetUsesScreenForCompositing(needsRT))
    {
        if (flags & kRenderFlagSetRenderTargetFinal)
        {
            m_CurrentTargetTexture = filters.GetTargetFinal();
        }
        else
        {
            m_CurrentTargetTexture = filters.GetTargetBeforeOpaque();
            RenderTexture* target = GetTargetTexture();
            // A camera that clears only depth, or nothing, draws over what its target already
            // holds. When drawing goes to an intermediate texture first, that picture has to be
            // copied in, or it would be missing from the result.
            if (m_CurrentTargetTexture != nullptr && target != nullptr && (flags & kRenderFlagDontCopyTarget) == 0 &&
                (m_ClearFlags == kCameraClearDepth || m_ClearFlags == kCameraClearNothing))
                ImageFilters::Blit(target, m_CurrentTargetTexture);
        }
        if (m_CurrentTargetTexture == nullptr)
            m_CurrentTargetTexture = GetTargetTexture();
    }

    if (flags & kRenderFlagSetRenderTarget)
    {
        EnsureRenderTextureIsCreated(m_CurrentTargetTexture);
        const bool backBuffer = ApplyRenderTexture();
        device.SetViewport(RectfToRectInt(backBuffer ? GetCameraRect() : GetRenderRectangle()));
    }
    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera);
    SetCameraShaderProps(context, params);
    const QualitySettings::QualitySetting* quality = CurrentQualityLevel();
    SetCameraBillboardProps(context.keywords, device.GetBuiltinParamValues(),
                            quality != nullptr && quality->billboardsFaceCameraPosition, params.worldToCamera,
                            params.position);
}

// The scissor confines the clear to rect, so cameras sharing one target do not wipe each other's
// area. It is disabled again at once because later draws would be clipped by it too.
void Camera::ClearFramebuffer(uint32_t flags, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    const uint64_t start = GetMonotonicTicks();
    device.SetScissorRect(RectfToRectInt(rect));
    GraphicsHelper::Clear(flags, color, 1.0f, 0, *g_SharedPassContext);
    device.DisableScissor();
    device.GetFrameStats().AddClearTime(GetMonotonicTicks() - start);
}

// Clears for the camera's mode, then draws the sky. In skybox mode without a material,
// RenderSkybox draws nothing, so colour is cleared as well and the background colour shows.
void Camera::Clear()
{
    uint32_t flags = kGfxClearAll;
    if (m_ClearFlags == kCameraClearDepth)
        flags = kGfxClearDepthStencil;
    else if (m_ClearFlags == kCameraClearNothing)
        flags = 0;
    else if (m_ClearFlags == kCameraClearSkybox && GetCameraSkyboxMaterial(*this) != nullptr && !GetGraphicsCaps().preferFullClear)
        flags = kGfxClearDepthStencil;  // the sky covers every colour pixel
    if (flags != 0)
        ClearFramebuffer(flags, GetRenderRectangle(), m_BackGroundColor);
    RenderSkybox();
}

void Camera::ClearNoSkybox(bool colorOnly)
{
    ClearNoSkyboxWithColorSpace(colorOnly, IsLinearColorSpace());
}

void Camera::ClearNoSkyboxWithColorSpace(bool colorOnly, bool linear)
{
    uint32_t flags = kGfxClearAll;
    if (m_ClearFlags == kCameraClearDepth)
        flags = kGfxClearDepthStencil;
    else if (m_ClearFlags == kCameraClearNothing)
        flags = 0;
    // Masking can leave nothing to do: a depth-only clear asked for colour only ends with 0 and
    // returns before the device is touched.
    if (colorOnly)
        flags &= kGfxClearColor;
    if (flags == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    if (linear)
        color = GammaToLinearSpace(color);
    ClearFramebuffer(flags, GetRenderRectangle(), color);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kCameraClearSkybox)
        return;
    Derud::Material* material = GetCameraSkyboxMaterial(*this);
    if (material == nullptr)
        return;
    ExecuteCameraCommandBuffers(*this, kCameraEventBeforeSkybox, *g_SharedPassContext);
    RenderSkyboxMaterial(material, *this);
    ExecuteCameraCommandBuffers(*this, kCameraEventAfterSkybox, *g_SharedPassContext);
}

// Works out which depth textures this render needs and draws them. In mode, bit 1 asks for depth
// and bit 2 for depth with normals. The soft-particle keyword is switched off first, so an early
// return cannot leave it on from a previous camera.
void Camera::UpdateDepthTextures(CullResults& results, ShaderPassContext& context)
{
    context.keywords.Disable(kKeywordSoftParticles);
    const QualitySettings::QualitySetting* quality = CurrentQualityLevel();
    const bool softParticles = !GetOrthographic() && quality != nullptr && quality->softParticles;
    int mode = m_DepthTextureMode;
    const int path = results.renderPath;
    const bool deferred = IsDeferred(path);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (deferred)
    {
        // A deferred path always has the scene's depth for soft particles, whatever becomes of
        // the depth texture below; the device may make that depth itself.
        if (softParticles)
            context.keywords.Enable(kKeywordSoftParticles);
        // Deferred paths do not draw the depth-normals texture here. If the device provides the
        // depth, both bits go, so mode 3 becomes 0; otherwise depth is forced on, so mode 2
        // becomes 1.
        mode = caps.providesDeferredDepth ? mode & ~3 : (mode | 1) & ~2;
    }
    else if (WantsScreenSpaceShadowDepth(results) && CalculateCanDoShadows())
        mode |= 1;
    if (mode == 0 || !caps.supportsRenderTextureFormat[kRTFormatDepth] || !IsValidToRender() || !caps.hasRenderToTexture)
        return;
    if ((mode & 1) && softParticles)
        context.keywords.Enable(kKeywordSoftParticles);
    if (mode & 1)
        RenderDepthTexture(results, context);
    if (mode & 2)
        RenderDepthNormalsTexture(results, context);
    // Drawing the depth textures left one of them active, so the camera's target is made active
    // again.
    RenderTexture::SetActive(m_CurrentTargetTexture);
}

void Camera::Render(CullResults& results, ShaderPassContext& context, int flags)
{
    Render(results, context, nullptr, flags);
}

void Camera::Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int flags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    // Callbacks run further down can ask for this same camera again. Such a nested call warns and
    // returns, leaving the outer render's target and temporary textures alone.
    if (m_IsRendering)
    {
        WarningStringObject(kRenderWhileRenderingMessage, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    // Velocity is the movement since the last render times the inverse frame time: 0.5 units at an
    // inverse of 50 gives 25 units per second. Without a time manager the previous velocity stays.
    if (const TimeManager* time = GetTimeManagerPtr())
        m_Velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
    m_LastPosition = position;
    GetRenderManager().SetCurrentCamera(this);
    GlobalCallbacks::Get().cameraRender.Invoke(this);
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        SendMessageToGameObject(*this, kPreRender);
        FireCameraOnPreRender(*this);
    }

    // Read after the pre-render callbacks, so a change they make to the camera's matrices or
    // position still counts for this picture.
    const CameraRenderingParams own = params != nullptr ? *params : ExtractCameraRenderingParams();
    // Has to come before the main SetupRender: drawing the depth textures calls SetupRender itself
    // and overwrites the target choice, matrices and shader values, which the main call then sets
    // for the scene.
    UpdateDepthTextures(results, context);
    SetupRender(context, own, flags | kRenderFlagPrepareImageFilters);
    DoRender(results, flags);
    const bool runPost = (flags & kRenderFlagStandalone) != 0 || GetEnabled();
    if (runPost)
    {
        // The post layers (flares, then the render-object callbacks) belong to the camera's own
        // picture: a replacement-shader render draws neither.
        if (results.shaderReplaceData.replacementShader == nullptr)
        {
            RenderCameraFlareLayer(*this);
            GetRenderManager().InvokeOnRenderObjectCallbacks();
        }
        RenderImageFilters(*m_RenderLoop, GetTargetTexture(), false);
    }
    // The filters are finished with the intermediate texture, so the GUI layer and last command
    // buffers see the camera's real target. GetRenderRectangle then gives the camera's rectangle
    // again.
    m_CurrentTargetTexture = GetTargetTexture();
    m_IsRendering = false;
    if (runPost)
    {
        if ((flags & kRenderFlagExplicitShaderReplace) == 0)
            RenderCameraGUILayer(*this);
        ExecuteCameraCommandBuffers(*this, kCameraEventAfterEverything, context);
    }
    SyncFenceCullResults(results);
    // Set for every eye of a stereo render but the last: the next eye draws the same renderers
    // and the same lights' shadow maps.
    const bool anotherEyeFollows = (flags & kRenderFlagKeepIntermediateRenderers) != 0;
    if (!anotherEyeFollows)
        m_IntermediateRenderers->Clear(0);
    CleanupAfterRendering(&results, anotherEyeFollows);
}

// Runs the render loop on the path stored with the culling results, then the post-render
// callbacks. The validity test repeats Render's because callbacks have run since then and may have
// changed the answer.
void Camera::DoRender(CullResults& results, int flags)
{
    if (!IsValidToRender())
        return;
    DoRenderLoop(*m_RenderLoop, results.renderPath, results, false);
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        SendMessageToGameObject(*this, kPostRender);
        FireCameraOnPostRender(*this);
    }
    if ((flags & kRenderFlagStandalone) != 0 || GetEnabled())
        RenderCameraGIDebugOverlays();
    GetGfxDevice().SetBackfaceMode(false);
    // A shader whose programs or states failed in this camera's draws draws as the error shader
    // in the next camera already, not only from the next frame on.
    Shader::HandleShadersWithErrors();
}

// Walks over the addresses of the two members so that each can be set to null after its release.
// That makes a second call harmless, and a texture that was not drawn is skipped.
void Camera::CleanupDepthTextures()
{
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(*texture);
        *texture = nullptr;
    }
}

// Returns what the render borrowed: temporary textures of shadowed lights' and the camera's
// command buffers, render loop buffers and depth textures. keepShadowMaps is passed to the render
// loop alone; the depth textures are released even when another eye follows. Null results skip
// just the lights.
void Camera::CleanupAfterRendering(CullResults* results, bool keepShadowMaps)
{
    if (results != nullptr)
    {
        for (const ActiveLight& light : results->activeLights.lights)
        {
            if (light.shadowedLight != nullptr && light.lightData != nullptr)
                ReleaseLightCommandBufferTempRTs(*light.lightData);
        }
    }
    ReleaseCameraCommandBufferTempRTs(*this);
    if (m_RenderLoop != nullptr)
        CleanupAfterRenderLoop(*m_RenderLoop, keepShadowMaps);
    CleanupDepthTextures();
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    // Type 2 is answered from the camera itself, because the target changes during the render;
    // other types are looked up in the render loop, and give null without one.
    if (type == 2)
        return m_CurrentTargetTexture;
    return m_RenderLoop != nullptr ? GetRenderLoopBuiltinTexture(m_RenderLoop, type) : nullptr;
}

// An intermediate texture holds just this camera's picture, so drawing starts at its corner and
// fills it. For a camera on the right half of a 1920 by 1080 screen, a 960 by 1080 buffer gives
// (0, 0, 960, 1080), while drawing straight to the target gives (960, 0, 960, 1080).
Rectf Camera::GetRenderRectangle() const
{
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0, 0, (float)m_CurrentTargetTexture->GetDataWidth(), (float)m_CurrentTargetTexture->GetDataHeight());
    return GetCameraRect();
}
