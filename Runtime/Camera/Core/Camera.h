#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

struct MessageData;
class RenderTexture;
class Shader;
class Texture;
class Transform;
struct CullResults;
struct CameraCullingParameters;
struct CullingParameters;
struct SceneCullingParameters;
struct ShaderPassContext;
class Plane;
class RenderLoop;
class ImageFilters;
class IntermediateRenderers;
struct ImageFilter;

enum RenderFlag : int
{
    kRenderFlagStandalone = 0x1,
    kRenderFlagSetRenderTarget = 0x2,
    kRenderFlagPrepareImageFilters = 0x4,
    kRenderFlagDontRestoreRenderState = 0x8,
    kRenderFlagSetRenderTargetFinal = 0x10,
    kRenderFlagExplicitShaderReplace = 0x20,
    kRenderFlagKeepIntermediateRenderers = 0x40,
    kRenderFlagDontCopyTarget = 0x80,
};

enum CameraClearFlags : unsigned
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4,
};

enum RenderingPath : int
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};

// The view matrices and position a render uses (the camera's own, or an eye's).
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// (1 - f/n, f/n, (1 - f/n)/f, (f/n)/f), a plane at distance 0 taken as 1.
Vector4f CalculateZBufferParams(float nearPlane, float farPlane);
extern const char* const kRenderWhileRenderingMessage;

// Keywords and property names the camera sets (made by the class initialiser).
extern int kKeywordHDRDeferredOn;
extern int kKeywordGammaColorspace;
extern int kKeywordSoftParticles;
extern DuvoraDod::FastPropertyName kSLPropCameraDepthTexture;
extern DuvoraDod::FastPropertyName kSLPropCameraDepthNormalsTexture;
extern DuvoraDod::FastPropertyName kSLPropLastCameraDepthTexture;
extern DuvoraDod::FastPropertyName kSLPropLastCameraDepthNormalsTexture;

// "Hidden/Camera-DepthNormalTexture" from the script mapper when the device supports it, else
// null (the camera then makes no depth-normals texture).
extern const char* const kCameraDepthNormalsShaderName;
Shader* GetCameraDepthNormalsTextureShader();
extern DuvoraDod::FastPropertyName kSLPropReflection;
void InitializeCameraShaderKeywords();

// The component that looks at the scene from its transform and renders what it sees into the
// screen, a display or a render texture (class 20). It owns its render loop (with its image
// filters), its intermediate renderers and its event slots; it refers to its target texture,
// replacement shader and target surfaces without owning them.
//
// Main thread only. The getters write the matrix caches, so culling jobs get copies.
class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kMaxColorBuffers = 8;

    Camera(MemLabelIdentifier label, ObjectCreationMode mode);

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). Runs like it: Light, WheelCollider.
    static void InitializeClass();
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- properties ----
    float GetFov() const;
    void SetFov(float fov);
    void ResetFieldOfView();
    float GetNear() const { return m_NearClip; }
    void SetNear(float v);
    float GetFar() const { return m_FarClip; }
    void SetFar(float v);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float v);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool v);
    float GetAspect() const;
    void SetAspect(float aspect);
    void ResetAspect();
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& c) { m_BackGroundColor = c; }
    unsigned GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(unsigned flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display);
    int GetTargetEye() const { return m_TargetEye; }
    void SetTargetEye(int eye) { m_TargetEye = eye; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& r);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool v) { m_OcclusionCulling = v; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float v) { m_StereoConvergence = v; }
    void SetStereoSeparation(float v) { m_StereoSeparation = v; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool v) { m_StereoMirrorMode = v; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool v) { m_LayerCullSpherical = v; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool v) { m_ClearStencilAfterLightingPass = v; }
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // ---- target ----
    RenderTexture* GetTargetTexture() const;
    PPtr<RenderTexture> GetTargetTexturePPtr() const { return m_TargetTexture; }
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* const* textures);
    // The script SetTargetBuffers; colour buffers and depth as surfaces with their textures
    // (null texture: a screen buffer). Refuses mixed or differently sized buffers with an error.
    void SetTargetBuffersScript(int count, const RenderSurfaceHandle* colors, RenderTexture* const* colorTextures,
                                RenderSurfaceHandle depth, RenderTexture* depthTexture);
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);
    // Every camera that holds surfaces of a render texture as its target, enabled or not: a
    // disabled camera sits in no list of the render manager yet must hear of its surfaces going.
    // Main thread.
    static std::vector<Camera*> GetCamerasHoldingTextureSurfaces();
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int i) const { return m_TargetColorBuffers[i]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }

    void CopyFrom(const Camera& other);

    // ---- matrices (the caches) ----
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& m);
    void SetProjectionMatrix(const Matrix4x4f& m);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    void GetSkyboxProjectionMatrix(float nearPlane, Matrix4x4f& out) const;
    void GetImplicitProjectionMatrix(float nearPlane, float farPlane, float fov, float aspect, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    void WindowSizeHasChanged();

    // ---- stereo ----
    bool GetStereoEnabled() const;
    bool IsSingleCullStereoCamera() const;
    bool IsSingleRenderStereoCamera() const { return false; }
    const Matrix4x4f& GetStereoViewMatrix(int eye) const;
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const;
    void SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void ResetStereoViewMatrices() { m_ImplicitStereoViewMatrices = true; }
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjectionMatrices = true; }
    float GetStereoSeparation() const;

    // ---- rectangles and conversions ----
    // The target's size: target texture, first target surface, display, else the screen. A
    // target surface is the device's: once the device has stopped (at quit, scripts still read
    // Camera.pixelWidth) the size last answered stands, and the freed surface is never read.
    Vector2f GetTargetSize() const;
    Rectf GetCameraRect() const;
    RectInt GetScreenViewportRectInt() const;
    void SetScreenViewportRect(const Rectf& r);
    bool IsValidToRender() const;
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& baseFarDistance,
                                bool forceImplicitPlanes) const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    Vector3f ViewportToCameraPoint(const Vector3f& p) const;
    void ScreenPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const;
    void ViewportPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const;
    float CalculateFarPlaneWorldSpaceLength() const;
    Vector3f GetPosition() const;

    // ---- culling (CameraCulling.cpp) ----
    void CalculateCullingParameters(CullingParameters& params) const;
    void CalculateCustomCullingParameters(CullingParameters& params, const Plane* planes, int count) const;
    // Culls for this frame's render (nothing for a disabled camera).
    void Cull(CullResults& results);
    // Culls for a render on request, also when the camera is disabled.
    void StandaloneCull(Shader* replacement, const std::string& tag, CullResults& results);
    void CustomCull(const CameraCullingParameters& request, CullResults& results);
    bool IsCulling() const { return m_IsCulling; }

    // ---- rendering (CameraRender.cpp) ----
    CameraRenderingParams ExtractCameraRenderingParams() const;
    void Render(CullResults& results, ShaderPassContext& context, int flags);
    void Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int flags);
    void DoRender(CullResults& results, int flags);
    void SetupRender(ShaderPassContext& context, int flags);
    void SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int flags);
    void SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params);
    int CalculateRenderingPath() const;
    bool CalculateUsingHDR() const;
    // Why a camera that asks for HDR renders without it here, one sentence per reason that holds
    // (empty when nothing stands in the way).
    std::vector<std::string> GetHDRWarnings() const;
    bool CalculateNeedsToRenderIntoRT() const;
    int CalculateAntiAliasingForRT() const;
    bool GetUsesScreenForCompositing(bool needsRT) const;
    // Activates the target; true when it is the back buffer.
    bool ApplyRenderTexture();
    // The target rectangle: the whole intermediate target while one is in use, else the
    // camera's pixel rect.
    Rectf GetRenderRectangle() const;
    bool CalculateCanDoShadows() const;
    void Clear();
    // The render loops' clear: the background colour converted to linear in the linear space.
    void ClearNoSkybox(bool colorOnly);
    // The same with the colour space given (true: linear).
    void ClearNoSkyboxWithColorSpace(bool colorOnly, bool linear);
    void RenderSkybox();
    void ClearFramebuffer(uint32_t flags, const Rectf& rect, const ColorRGBAf& color);
    void UpdateDepthTextures(CullResults& results, ShaderPassContext& context);
    void RenderDepthTexture(CullResults& results, ShaderPassContext& context);
    void RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context);
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Releases the depth textures to the render buffer manager and forgets them.
    void CleanupDepthTextures();
    // After a render (and at clean-up, without results): temporaries of the command buffers,
    // the render loop and the depth textures go back.
    // keepShadowMaps: another eye of a stereo render follows and reuses this eye's shadow maps.
    void CleanupAfterRendering(CullResults* results, bool keepShadowMaps = false);
    bool GetUsingHDR() const { return m_UsingHDR; }

    // ---- script renders (CameraScriptRender.cpp) ----
    // Camera.Render: cull and render on request (also a disabled camera), saving and restoring
    // the caller's target, viewport and matrices unless kRenderFlagDontRestoreRenderState; the
    // caller's current camera stays current.
    void StandaloneRender(int flags, Shader* replacement, const std::string& tag);
    // The faces of faceMask (bit i: face i, +X -X +Y -Y +Z -Z) of a readable ARGB32 or RGB24
    // Cubemap or a cube render texture, from the camera's position with a 90 degree view; false
    // (with the refusal logged) for anything else. Every face is culled with the callback.
    bool StandaloneRenderToCubemap(Texture* texture, int faceMask, CustomCullCallback cullCallback, void* userData);
    // Camera.SetupCurrent: the camera becomes current and sets up its target, viewport and
    // matrices for drawing outside a render (nothing more without a valid device).
    void StandaloneSetup(ShaderPassContext& context);
    // Each eye the target eye names (only the left in mirror mode), between the VR device's
    // SetStereoRenderTarget and EndEye; the camera's matrices and viewport are its own again
    // afterwards and it has no target texture. Without a VR device nothing is drawn.
    void RenderStereo(int flags);
    // The eye's stereo view and projection become the camera's; the eye's position with them.
    CameraRenderingParams ExtractStereoCameraRenderingParams(int eye);

    // The view, projection and skybox projection with their implicit flags (the light and
    // shadow passes and the stereo render change them for a while).
    struct MatrixState
    {
        Matrix4x4f worldToCamera, projection, skyboxProjection;
        bool implicitWorldToCamera, implicitProjection, implicitSkyboxProjection;
    };
    void SaveMatrixState(MatrixState& state) const;
    void RestoreMatrixState(const MatrixState& state);

    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // Type 2 is the current target texture; the others are the render loop's buffers of that
    // type (type 1: the active render texture). Null for the screen or a buffer not made.
    RenderTexture* GetBuiltinRenderTexture(int type) const;
    // The command buffers of the camera's events, made and owned by the command buffer module
    // (null until a buffer is added).
    class RenderEventsContext* GetRenderEventsContext() const { return m_RenderEvents; }
    void SetRenderEventsContext(class RenderEventsContext* context) { m_RenderEvents = context; }
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    void ClearIntermediateRenderers(size_t from = 0);

protected:
    ~Camera() override;

private:
    friend struct CameraTestAccess;
    void MarkProjectionDirty()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
    }
    void ResetAspectIfImplicit()
    {
        if (m_ImplicitAspect)
            ResetAspect();
    }
    bool IsAddedToManager() const;
    Transform* GetTransformPtr() const;

    static void OnTransformChanged(void* receiver, int messageIndex, MessageData& data);

    unsigned m_ClearFlags = kCameraClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    mutable float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    int m_RenderingPath = kRenderPathUsePlayerSettings;
    PPtr<RenderTexture> m_TargetTexture;
    int m_TargetDisplay = 0;
    int m_TargetEye = 3;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;
    float m_Aspect = 1.0f;
    bool m_ImplicitAspect = true;
    bool m_ImplicitFieldOfView = true;
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    int m_DepthTextureMode = 0;
    int m_OpaqueSortMode = 0;
    int m_TransparencySortMode = 0;
    bool m_ClearStencilAfterLightingPass = false;
    int m_CameraType = 1;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_LastPosition = Vector3f(0, 0, 0);

    mutable Matrix4x4f m_WorldToCameraMatrix = Matrix4x4f::identity;
    mutable Matrix4x4f m_ProjectionMatrix = Matrix4x4f::identity;
    mutable Matrix4x4f m_WorldToClipMatrix = Matrix4x4f::identity;
    mutable Matrix4x4f m_SkyboxProjectionMatrix = Matrix4x4f::identity;
    mutable Matrix4x4f m_StereoViewMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mutable Matrix4x4f m_StereoProjectionMatrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mutable Vector2f m_LastTargetSize = Vector2f(0, 0);
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    mutable bool m_DirtySkyboxProjectionMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitSkyboxProjectionMatrix = true;
    bool m_ImplicitStereoViewMatrices = true;
    bool m_ImplicitStereoProjectionMatrices = true;

    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorBuffers];
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer;
    // Joins or leaves the cameras holding texture surfaces as its target buffers change.
    void UpdateHeldSurfaces();
    RenderTexture* m_TargetBuffersOriginatingTextures[kMaxColorBuffers] = {};
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    bool m_UsingHDR = false;
    bool m_IsRendering = false;
    bool m_IsRenderingStereo = false;
    bool m_IsCulling = false;

    RenderLoop* m_RenderLoop = nullptr;
    class RenderEventsContext* m_RenderEvents = nullptr;
    IntermediateRenderers* m_IntermediateRenderers = nullptr;
};

// The stored form (version 2, after the behaviour fields), in this order in every transfer.
template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    using namespace script_serialization;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", (TransferMetaFlags)0x800);
    ColorValue color{m_BackGroundColor.r, m_BackGroundColor.g, m_BackGroundColor.b, m_BackGroundColor.a};
    transfer.Transfer(color, "m_BackGroundColor", (TransferMetaFlags)0x800);
    m_BackGroundColor = ColorRGBAf(color.r, color.g, color.b, color.a);
    RectValue rect{m_NormalizedViewPortRect.x, m_NormalizedViewPortRect.y, m_NormalizedViewPortRect.width,
                   m_NormalizedViewPortRect.height};
    transfer.Transfer(rect, "m_NormalizedViewPortRect");
    m_NormalizedViewPortRect = Rectf(rect.x, rect.y, rect.width, rect.height);
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    LayerMaskValue mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    m_CullingMask = mask.bits;
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}
