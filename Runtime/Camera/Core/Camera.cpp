/*
 * Turns a camera's settings into matrices, rectangles, frustum planes and rays, and manages the
 * target it draws into. Setters store a value and raise dirty flags; the const getters rebuild the
 * cached matrix when it is next asked for, unless an explicit matrix has switched the implicit one
 * off. The view comes from the game object's transform, the projection from the lens values and
 * the aspect, and the aspect from the target's size, so a change of target or viewport leads back
 * to the aspect. A headset can replace the aspect, field of view and eye matrices while they are
 * implicit. A change of target also takes the camera out of the render manager and adds it again
 * if it was listed there.
 */
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Core/RenderLoopInterface.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
const ColorRGBAf kDefaultBackgroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);

bool IsStereoDeviceEnabled(IVRDevice* device)
{
    return device != nullptr && device->GetEnabled();
}

// GetGfxDevice is called only once a device is known to exist; callers here get null without one
// and must test for it.
GfxDevice* GetGfxDevicePtr()
{
    return IsGfxDevice() ? &GetGfxDevice() : nullptr;
}
}

// The keywords stay -1 and the property names unset until InitializeCameraShaderKeywords has run,
// which InitializeClass sees to.
int kKeywordHDRDeferredOn = -1;
int kKeywordGammaColorspace = -1;
int kKeywordSoftParticles = -1;
DuvoraDod::FastPropertyName kSLPropCameraDepthTexture;
DuvoraDod::FastPropertyName kSLPropCameraDepthNormalsTexture;
DuvoraDod::FastPropertyName kSLPropLastCameraDepthTexture;
DuvoraDod::FastPropertyName kSLPropLastCameraDepthNormalsTexture;
DuvoraDod::FastPropertyName kSLPropReflection;

void InitializeCameraShaderKeywords()
{
    kKeywordSoftParticles = keywords::Create("SOFTPARTICLES_ON");
    kKeywordHDRDeferredOn = keywords::Create("DERUD_HDR_ON");
    kKeywordGammaColorspace = keywords::Create("DERUD_COLORSPACE_GAMMA");
    kSLPropCameraDepthTexture.Init("_CameraDepthTexture");
    kSLPropCameraDepthNormalsTexture.Init("_CameraDepthNormalsTexture");
    kSLPropLastCameraDepthTexture.Init("_LastCameraDepthTexture");
    kSLPropLastCameraDepthNormalsTexture.Init("_LastCameraDepthNormalsTexture");
    kSLPropReflection.Init("_Reflection");
}

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BackGroundColor(kDefaultBackgroundColor), m_NormalizedViewPortRect(0, 0, 1, 1)
{
    m_RenderLoop = CreateRenderLoop(*this);
    m_IntermediateRenderers = CreateIntermediateRenderers();
}

namespace
{
// Raw pointers, at most one per camera. UpdateHeldSurfaces keeps the list in step with the target
// handles, and the destructor takes the camera out.
std::vector<Camera*> s_CamerasHoldingTextureSurfaces;
}

// Returns a copy, so a caller may walk it while OnRenderSurfaceDestroyed resets a camera's target
// and thereby changes the list.
std::vector<Camera*> Camera::GetCamerasHoldingTextureSurfaces()
{
    return s_CamerasHoldingTextureSurfaces;
}

// Lists the camera while its depth buffer or any colour slot is a valid surface other than a back
// buffer. Must run after every write to those handles, once both colour and depth are in place.
// All slots are examined, whatever the buffer count says.
void Camera::UpdateHeldSurfaces()
{
    bool holds = m_TargetDepthBuffer.IsValid() && !m_TargetDepthBuffer->backBuffer;
    for (int i = 0; i < kMaxColorBuffers && !holds; ++i)
        holds = m_TargetColorBuffers[i].IsValid() && !m_TargetColorBuffers[i]->backBuffer;
    auto& list = s_CamerasHoldingTextureSurfaces;
    const auto it = std::find(list.begin(), list.end(), this);
    if (holds && it == list.end())
        list.push_back(this);
    else if (!holds && it != list.end())
        list.erase(it);
}

Camera::~Camera()
{
    auto& list = s_CamerasHoldingTextureSurfaces;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    DestroyIntermediateRenderers(m_IntermediateRenderers);
    DeleteRenderLoop(m_RenderLoop);
}

void Camera::OnTransformChanged(void* receiver, int, MessageData&)
{
    // The handler gets the address of the Component part as void*, so it casts to Component first;
    // a direct cast to Camera would give a wrong address if that base did not lie at offset zero.
    Camera* camera = static_cast<Camera*>(static_cast<Derud::Component*>(receiver));
    camera->m_DirtyWorldToCameraMatrix = true;
    // The clip matrix has a flag of its own and must be marked along with the view matrix it is
    // built from.
    camera->m_DirtyWorldToClipMatrix = true;
}

void Camera::InitializeClass()
{
    // From here on a moved transform marks the view stale through OnTransformChanged; nothing is
    // recomputed until a getter asks.
    Derud::GameObject::RegisterMessageHandler(CLASS_Camera, kTransformChanged, &Camera::OnTransformChanged,
                                              kMessageParameterInt);
    // Values stored under the name with spaces are accepted for the field `orthographic`.
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    InitializeCameraShaderKeywords();
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kCameraClearSkybox;
    m_BackGroundColor = kDefaultBackgroundColor;
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings the stored values into usable ranges. A perspective camera with near 0 and far 0 ends
    // with near 0.01 and far 0.02; an orthographic one may keep a near plane at zero or behind the
    // camera.
    m_RenderingPath = std::clamp(m_RenderingPath, (int)kRenderPathUsePlayerSettings, (int)kRenderPathDeferred);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Comes after the near plane is corrected, since the far limit is measured from it.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

bool Camera::IsAddedToManager() const
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return false;
    // Compares references in both the on-screen and the offscreen list, as the target decides
    // which of them is the right one and may have changed since the camera was added.
    const PPtr<Camera> self(this);
    for (const RenderManager::CameraContainer* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
    {
        if (std::find(list->begin(), list->end(), self) != list->end())
            return true;
    }
    return false;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Adds a listed camera again so that the manager takes it with the loaded values. One that is
    // not listed is left alone here.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    ResetAspectIfImplicit();
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    // The target size may have changed while the camera was out of the manager, so an implicit
    // aspect is taken afresh.
    ResetAspectIfImplicit();
    // Starting from the current position with zero velocity keeps a move made while the camera was
    // unlisted from counting as motion.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
    // Displays count from 0: with one display, a camera set to display 1 is disabled as soon as it
    // is added.
    if (m_TargetDisplay >= GetPlayerScreen().DisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::MainThreadCleanup()
{
    // Whatever others keep for this camera goes first, while the object is still whole; the base
    // class clean-up comes last.
    RemoveAllCameraCommandBuffers(*this);
    DestroyLODDataForCamera(this);
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    CleanupAfterRendering(nullptr);
    Super::MainThreadCleanup();
}

Transform* Camera::GetTransformPtr() const
{
    Derud::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

Vector3f Camera::GetPosition() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// ---- setters ----

void Camera::SetFov(float fov)
{
    // An explicit angle also shuts out the headset's, until ResetFieldOfView makes it implicit
    // again.
    m_FieldOfView = fov;
    m_ImplicitFieldOfView = false;
    MarkProjectionDirty();
}

void Camera::ResetFieldOfView()
{
    m_ImplicitFieldOfView = true;
    m_FieldOfView = 60.0f;
    MarkProjectionDirty();
}

void Camera::SetNear(float v)
{
    // Stores the value unchecked. The limits are applied in CheckConsistency, and IsValidToRender
    // turns down a far plane that is not beyond the near one.
    m_NearClip = v;
    MarkProjectionDirty();
}

void Camera::SetFar(float v)
{
    m_FarClip = v;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float v)
{
    m_OrthographicSize = v;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool v)
{
    m_Orthographic = v;
    MarkProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // The depth is stored first, so AddCamera sees the new value. Adding again also sets the
    // velocity to zero and may disable the camera if its display does not exist.
    if (GetEnabled() && IsActive())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetTargetDisplay(int display)
{
    m_TargetDisplay = display;
    ResetAspectIfImplicit();
}

void Camera::SetNormalizedViewportRect(const Rectf& r)
{
    // Kept as given, even outside 0 to 1; GetCameraRect clamps when it is read.
    m_NormalizedViewPortRect = r;
    ResetAspectIfImplicit();
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    // The parameter is really a pointer, so the size is taken from the member: the caller must
    // supply all 32 floats.
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = PPtr<Shader>(shader);
    m_ReplacementTag = tag;
}

Shader* Camera::GetReplacementShader() const
{
    return m_ReplacementShader;
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    GetRenderLoopImageFilters(*m_RenderLoop).AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    GetRenderLoopImageFilters(*m_RenderLoop).RemoveImageFilter(filter);
}

void Camera::ClearIntermediateRenderers(size_t from)
{
    ClearIntermediateRendererList(*m_IntermediateRenderers, from);
}

// ---- target ----

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color, depth;
    // With a texture both surfaces are its own; without one they are the back buffers. If there is
    // no device either, the handles stay invalid but still count as one colour buffer.
    if (texture != nullptr)
    {
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (GfxDevice* device = GetGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    RenderTexture* textures[1] = {texture};
    SetTargetTextureBuffers(texture, 1, &color, depth, textures);
}

void Camera::SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                     RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    count = std::clamp(count, 0, (int)kMaxColorBuffers);
    // Setting the same target again must not take the camera out of the manager and add it back. A
    // repeated texture ends here at once; with no texture, the surfaces have to match as well.
    if (m_TargetTexture == PPtr<RenderTexture>(texture))
    {
        if (texture != nullptr)
            return;
        if (count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer &&
            std::memcmp(colors, m_TargetColorBuffers, sizeof(RenderSurfaceHandle) * (size_t)count) == 0)
            return;
    }
    // Read before the fields are overwritten. The instance ID is tested rather than the pointer,
    // so a target whose object is already gone still counts as a texture.
    const bool drewIntoTextureBefore = m_TargetTexture.GetInstanceID() != 0 || m_TargetBuffersOriginatingTextures[0] != nullptr;
    m_TargetTexture = PPtr<RenderTexture>(texture);
    // Slots past `count` are emptied, because UpdateHeldSurfaces looks at all of them and would
    // otherwise find surfaces of the previous target.
    for (int i = 0; i < kMaxColorBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetBuffersOriginatingTextures[i] = i < count && textures != nullptr ? textures[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    UpdateHeldSurfaces();
    ResetAspectIfImplicit();

    if (!IsAddedToManager())
        return;
    RenderManager& manager = GetRenderManager();
    // Asked before RemoveFromManager, after which the camera may no longer be current. It is made
    // current again only if it drew into a texture before and still does; a switch to or from the
    // screen leaves that to the manager.
    const bool wasCurrent = manager.GetCurrentCameraPtr() == this;
    RemoveFromManager();
    AddToManager();
    const bool drawsIntoTexture = texture != nullptr || m_TargetBuffersOriginatingTextures[0] != nullptr;
    if (wasCurrent && drewIntoTextureBefore && drawsIntoTexture)
        manager.SetCurrentCamera(this);
}

void Camera::SetTargetBuffersScript(int count, const RenderSurfaceHandle* colors, RenderTexture* const* colorTextures,
                                    RenderSurfaceHandle depth, RenderTexture* depthTexture)
{
    count = std::clamp(count, 0, (int)kMaxColorBuffers);
    GfxDevice* device = GetGfxDevicePtr();
    RenderSurfaceHandle surfaces[kMaxColorBuffers];
    RenderTexture* textures[kMaxColorBuffers] = {};
    int fromTextures = 0;
    for (int i = 0; i < count; ++i)
    {
        // An invalid handle stands for the back buffer, so a script can pass empty buffers to mean
        // the screen.
        surfaces[i] = colors[i].IsValid() || device == nullptr ? colors[i] : device->GetBackBufferColorSurface();
        textures[i] = colorTextures != nullptr ? colorTextures[i] : nullptr;
        fromTextures += textures[i] != nullptr ? 1 : 0;
    }
    // Either every colour buffer comes from a texture or none does: two buffers of which one has a
    // texture give a count of 1, which is neither 0 nor 2, and are refused. Each refusal leaves
    // the old target untouched.
    if (fromTextures != 0 && fromTextures != count)
    {
        ErrorStringObject("You're trying to mix color buffers from RenderTexture and from screen.", GetInstanceID());
        return;
    }
    // Slot 0 can speak for all here, since mixed colour buffers were turned away above.
    if (count > 0 && (depthTexture != nullptr) != (textures[0] != nullptr))
    {
        ErrorStringObject("You're trying to mix color and depth buffers from RenderTexture and from screen.", GetInstanceID());
        return;
    }
    const RenderSurfaceHandle depthSurface = depth.IsValid() || device == nullptr ? depth : device->GetBackBufferDepthSurface();
    // Sizes are compared with the first buffer, and only where both handles are valid, as an
    // invalid one has nothing to read a size from.
    for (int i = 1; i < count; ++i)
    {
        const bool differ = surfaces[i].IsValid() && surfaces[0].IsValid() &&
                            (surfaces[i]->width != surfaces[0]->width || surfaces[i]->height != surfaces[0]->height);
        if (differ)
        {
            ErrorStringObject("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", GetInstanceID());
            return;
        }
    }
    if (count > 0 && surfaces[0].IsValid() && depthSurface.IsValid() &&
        (depthSurface->width != surfaces[0]->width || depthSurface->height != surfaces[0]->height))
    {
        ErrorStringObject("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", GetInstanceID());
        return;
    }
    // Passes no target texture: the textures are remembered only as the origin of the buffers,
    // which is what marks such a camera as drawing into a texture.
    SetTargetTextureBuffers(nullptr, count, surfaces, depthSurface, textures);
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    const bool isTarget = texture != nullptr && m_TargetTexture == PPtr<RenderTexture>(texture);
    // A persistent texture stays the target and only the handles to its surfaces are dropped, so
    // GetTargetSize still goes by the texture.
    if (isTarget && texture->IsPersistent())
    {
        for (RenderSurfaceHandle& color : m_TargetColorBuffers)
            color = RenderSurfaceHandle();
        m_TargetColorBufferCount = 1;
        m_TargetDepthBuffer = RenderSurfaceHandle();
        UpdateHeldSurfaces();
        return;
    }
    // Any of the colour buffers counts: a freed surface left in a later slot is bound all the same.
    bool isOwnSurface = surface.IsValid() && surface == m_TargetDepthBuffer;
    for (int i = 0; i < m_TargetColorBufferCount && !isOwnSurface; ++i)
        isOwnSurface = surface.IsValid() && surface == m_TargetColorBuffers[i];
    if (isTarget || isOwnSurface)
    {
        // Resets before reporting, so the camera no longer holds the freed surface when the error
        // is logged.
        SetTargetTexture(nullptr);
        ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
    }
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = GetTransformPtr();
    Transform* otherTransform = other.GetTransformPtr();
    if (transform != nullptr && otherTransform != nullptr)
    {
        // The transform is written before the matrices and flags are copied: moving it can mark
        // this camera's matrices stale, and the copied flags must have the last word because they
        // belong to the copied matrices.
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(Normalize(otherTransform->GetRotation()));
    }
    // The layer belongs to the game object, so it is copied only when both cameras have one.
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObjectPtr()->SetLayer(other.GetGameObjectPtr()->GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitFieldOfView = other.m_ImplicitFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    std::copy(other.m_TargetColorBuffers, other.m_TargetColorBuffers + kMaxColorBuffers, m_TargetColorBuffers);
    std::copy(other.m_TargetBuffersOriginatingTextures, other.m_TargetBuffersOriginatingTextures + kMaxColorBuffers,
              m_TargetBuffersOriginatingTextures);
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    // Waits until the colour and depth handles are both copied, so that the list reflects the new
    // set.
    UpdateHeldSurfaces();
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_CameraType = other.m_CameraType;
}

// ---- matrices ----

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // An explicit matrix is never rebuilt, even if the transform moves and raises the flag.
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f flip;
        // View space looks along negative z while the transform looks along positive z: a point 5
        // units in front has local z 5 and view z -5. Without a transform the flip alone is the
        // view.
        flip.SetScale(Vector3f(1, 1, -1));
        Transform* transform = GetTransformPtr();
        m_WorldToCameraMatrix = transform != nullptr ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    // Inverts a copy, so the cached view matrix stays as it is.
    Matrix4x4f m = GetWorldToCameraMatrix();
    m.Invert_Full();
    return m;
}

void Camera::GetImplicitProjectionMatrix(float nearPlane, float farPlane, float fov, float aspect, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize;
        // Uses the camera's own aspect and not the parameter. Size 5 and aspect 2 give a box from
        // -10 to 10 across and -5 to 5 up.
        out.SetOrtho(-s * m_Aspect, s * m_Aspect, -s, s, nearPlane, farPlane);
    }
    else
    {
        out.SetPerspective(fov, aspect, nearPlane, farPlane);
    }
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        // Goes through GetFov and GetAspect rather than the fields, so a headset's values get in
        // while they are implicit.
        GetImplicitProjectionMatrix(m_NearClip, m_FarClip, GetFov(), GetAspect(), m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Only this flag is tested, not those of the two factors, so whatever changes the view or the
    // projection must raise it too.
    if (m_DirtyWorldToClipMatrix)
    {
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& m)
{
    m_WorldToCameraMatrix = m;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& m)
{
    m_ProjectionMatrix = m;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // Elements 2 and 6 are the x and y terms of the depth row. When both are zero, depth does not
    // tilt across the view and the matrix serves the skybox as well; a matrix with a slanted near
    // plane leaves the skybox projection as it was.
    if (m[2] == 0.0f && m[6] == 0.0f)
    {
        m_SkyboxProjectionMatrix = m;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

void Camera::ResetWorldToCameraMatrix()
{
    // Both flags are needed: one lets the view be rebuilt from the transform, the other drops a
    // clip matrix made with the explicit view.
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    // Also undoes the skybox matrix that SetProjectionMatrix may have stored.
    m_ImplicitSkyboxProjectionMatrix = true;
    m_DirtySkyboxProjectionMatrix = true;
}

void Camera::GetSkyboxProjectionMatrix(float nearPlane, Matrix4x4f& out) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        if (m_DirtySkyboxProjectionMatrix)
        {
            GetImplicitProjectionMatrix(m_NearClip, m_FarClip, GetFov(), GetAspect(), m_SkyboxProjectionMatrix);
            m_DirtySkyboxProjectionMatrix = false;
        }
        if (m_Orthographic)
        {
            // The orthographic box is the camera's own, as its projection is: a headset's
            // aspect bends only the perspective frustum.
            const float s = m_OrthographicSize, a = m_Aspect;
            out.SetOrtho(-s * a, s * a, -s, s, nearPlane, m_FarClip);
        }
        else
        {
            out.SetPerspective(GetFov(), GetAspect(), nearPlane, m_FarClip);
        }
        return;
    }
    // Recovers the frustum's edges from an explicit matrix and moves them to `nearPlane`. The
    // camera's near distance cancels out, but it must not be zero. With p[0] = 1, p[8] = 0, near
    // 0.3 and nearPlane 0.1, left is 0.6 * -0.5 / 3 = -0.1 and right is 0.1. A non-zero p[8] or
    // p[9] shifts the edges off centre.
    const Matrix4x4f& p = m_SkyboxProjectionMatrix;
    const float n = m_NearClip;
    const float scale = nearPlane / n;
    const float left = (2.0f * n / p[0]) * ((p[8] + 1.0f) * 0.5f - 1.0f) * scale;
    const float right = (2.0f * n / p[0]) * ((p[8] + 1.0f) * 0.5f) * scale;
    const float bottom = (2.0f * n / p[5]) * ((p[9] + 1.0f) * 0.5f - 1.0f) * scale;
    const float top = (2.0f * n / p[5]) * ((p[9] + 1.0f) * 0.5f) * scale;
    out.SetPerspective(left, right, top, bottom, nearPlane, m_FarClip);
}

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    // The distance is worked out only for a centred, untilted matrix; with any of these terms set
    // the stored near clip is returned.
    if (p[1] != 0 || p[2] != 0 || p[4] != 0 || p[6] != 0 || p[8] != 0 || p[9] != 0)
        return m_NearClip;
    // The near plane is the sum of the last two rows, and its offset divided by the normal's
    // length is the distance. For near 1 and far 3, p[10] is -2, p[11] is -1 and p[14] is -3, so 3
    // / 3 gives 1.
    const Vector3f normal(p[2] + p[3], p[6] + p[7], p[10] + p[11]);
    return -(p[14] + p[15]) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    if (p[1] != 0 || p[2] != 0 || p[4] != 0 || p[6] != 0 || p[8] != 0 || p[9] != 0)
        return m_FarClip;
    // The far plane is the difference of the same rows. With the numbers used for the near plane,
    // the normal's length is 1 and the offset 3, which gives 3.
    const Vector3f normal(p[3] - p[2], p[7] - p[6], p[11] - p[10]);
    return (p[15] - p[14]) / Magnitude(normal);
}

// ---- aspect, field of view, stereo ----

void Camera::ResetAspect()
{
    const Rectf r = GetCameraRect();
    // A view of 800 by 600 gives 1.333; an empty one gives 1 instead of a division by zero.
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    MarkProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::WindowSizeHasChanged()
{
    ResetAspectIfImplicit();
}

float Camera::GetAspect() const
{
    IVRDevice* device = GetIVRDevice();
    // The headset's aspect counts only while no aspect was set explicitly and every other
    // condition holds. It is returned without touching m_Aspect, which the orthographic box keeps
    // using.
    if (m_ImplicitAspect && IsStereoDeviceEnabled(device) && device->GetOverrideAspect() && GetStereoEnabled() &&
        IsWorldPlaying() && m_CameraType == 1)
        return device->GetAspect();
    return m_Aspect;
}

float Camera::GetFov() const
{
    IVRDevice* device = GetIVRDevice();
    if (m_ImplicitFieldOfView && IsStereoDeviceEnabled(device) && device->GetOverrideFieldOfView() && GetStereoEnabled() &&
        IsWorldPlaying() && m_CameraType == 1)
        m_FieldOfView = device->GetFieldOfView();
    return m_FieldOfView;
}

bool Camera::GetStereoEnabled() const
{
    IVRDevice* device = GetIVRDevice();
    const bool vr = device != nullptr && device->GetActive() && m_TargetEye != 0;
    // A camera with a target texture is not stereo unless it is being rendered as such. The ID is
    // tested, so an assigned target counts even if its object is not there.
    if (m_TargetTexture.GetInstanceID() != 0 && !m_IsRenderingStereo)
        return false;
    ScreenManager* screen = GetScreenManagerPtr();
    return vr || (screen != nullptr && screen->IsStereoscopic());
}

bool Camera::IsSingleCullStereoCamera() const
{
    // One cull can serve both eyes only while neither pair of eye matrices was set by hand. Mirror
    // mode answers yes whatever the rest says.
    if (GetStereoEnabled() && m_ImplicitStereoViewMatrices && m_ImplicitStereoProjectionMatrices && m_TargetEye == 3)
        return true;
    return m_StereoMirrorMode;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int eye) const
{
    // Any non-zero eye means the right one, which keeps the index within the two stored matrices.
    eye = eye != 0 ? 1 : 0;
    IVRDevice* device = GetIVRDevice();
    // Asks the device on every call while implicit. With matrices set by hand, or no enabled
    // device, the stored ones are returned.
    if (m_ImplicitStereoViewMatrices && IsStereoDeviceEnabled(device))
        m_StereoViewMatrices[eye] = device->GetViewMatrix(eye);
    return m_StereoViewMatrices[eye];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye) const
{
    eye = eye != 0 ? 1 : 0;
    IVRDevice* device = GetIVRDevice();
    if (m_ImplicitStereoProjectionMatrices && IsStereoDeviceEnabled(device))
        m_StereoProjectionMatrices[eye] = device->GetProjectionMatrix(eye);
    return m_StereoProjectionMatrices[eye];
}

void Camera::SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoViewMatrices[0] = left;
    m_StereoViewMatrices[1] = right;
    m_ImplicitStereoViewMatrices = false;
}

void Camera::SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoProjectionMatrices[0] = left;
    m_StereoProjectionMatrices[1] = right;
    m_ImplicitStereoProjectionMatrices = false;
}

float Camera::GetStereoSeparation() const
{
    IVRDevice* device = GetIVRDevice();
    // Follows the view matrices: once those are set by hand, the device's separation no longer
    // applies.
    if (m_ImplicitStereoViewMatrices && device != nullptr && device->GetOverrideStereoSeparation())
        return device->GetStereoSeparation();
    return m_StereoSeparation;
}

// ---- rectangles ----

Vector2f Camera::GetTargetSize() const
{
    // The first source that applies wins: target texture, then a colour surface that is not a back
    // buffer, then another display, then the screen. Each result is remembered for the time when
    // the device is gone.
    if (RenderTexture* texture = GetTargetTexture())
        return m_LastTargetSize = Vector2f((float)texture->GetDataWidth(), (float)texture->GetDataHeight());
    if (m_TargetColorBuffers[0].IsValid())
    {
        // The surfaces went with the device.
        if (GetGfxDevicePtr() == nullptr)
            return m_LastTargetSize;
        if (!m_TargetColorBuffers[0]->backBuffer)
            return m_LastTargetSize = Vector2f((float)m_TargetColorBuffers[0]->width, (float)m_TargetColorBuffers[0]->height);
    }
    // A camera on another display is sized by that display, not by the main screen.
    int displayWidth = 0, displayHeight = 0;
    if (m_TargetDisplay != 0 && GetPlayerScreen().GetDisplaySize(m_TargetDisplay, displayWidth, displayHeight))
        return m_LastTargetSize = Vector2f((float)displayWidth, (float)displayHeight);
    ScreenManager* screen = GetScreenManagerPtr();
    // Zero is not stored as the last size, so an earlier good one survives.
    if (screen == nullptr)
        return Vector2f(0, 0);
    return m_LastTargetSize = Vector2f((float)screen->GetWidth(), (float)screen->GetHeight());
}

Rectf Camera::GetCameraRect() const
{
    const Vector2f size = GetTargetSize();
    const Rectf& n = m_NormalizedViewPortRect;
    // The edges are clamped, not the width: on a target 800 wide, x -0.25 and width 1 run from 0
    // to 600, so the part outside is cut off and not pushed inside.
    const float x0 = std::clamp(n.x * size.x, 0.0f, size.x);
    const float y0 = std::clamp(n.y * size.y, 0.0f, size.y);
    const float x1 = std::clamp((n.x + n.width) * size.x, 0.0f, size.x);
    const float y1 = std::clamp((n.y + n.height) * size.y, 0.0f, size.y);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

RectInt Camera::GetScreenViewportRectInt() const
{
    return RectfToRectInt(GetCameraRect());
}

void Camera::SetScreenViewportRect(const Rectf& r)
{
    const Vector2f size = GetTargetSize();
    // Without a target size there is nothing to divide by; the empty rectangle stored then makes
    // IsValidToRender fail.
    if (size.x > 0.0f && size.y > 0.0f)
        m_NormalizedViewPortRect = Rectf(r.x / size.x, r.y / size.y, r.width / size.x, r.height / size.y);
    else
        m_NormalizedViewPortRect = Rectf(0, 0, 0, 0);
    ResetAspectIfImplicit();
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 0.00001f || r.height <= 0.00001f)
        return false;
    // A rectangle that only touches the target's edge from outside shows nothing, so equality is
    // refused too.
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    // The orthographic case returns before the near test, so its near plane may be zero or
    // negative; a perspective near plane must be positive.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

void Camera::CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance,
                                    float& baseFarDistance, bool forceImplicitPlanes) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    if (!m_ImplicitWorldToCameraMatrix && !forceImplicitPlanes)
    {
        // What remains of the far plane's offset without the far distance. Adding another distance
        // to it gives the plane for that distance, in both branches.
        baseFarDistance = planes[5].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f p = cameraToWorld.GetPosition();
    Vector3f z = cameraToWorld.GetAxisZ();
    const float length = Magnitude(z);
    z = length > Vector3f::epsilon ? z / length : Vector3f(0, 0, 0);
    // The camera's z axis points backwards, so -z is the view direction. Planes 4 and 5 are near
    // and far, rebuilt from position and axis, with the inside positive. At (0, 0, 10) looking
    // along world +z with near 0.3, the near plane is (0, 0, 1) with offset -10.3, which is zero
    // at z = 10.3.
    planes[4] = Plane(-z, Dot(p, z) - m_NearClip);
    planes[5] = Plane(z, -Dot(p, z) + farDistance);
    baseFarDistance = -Dot(p, z);
}

// ---- conversions ----

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    Vector3f out;
    // Both matrices are brought up to date by their getters here; a caller that passes no `ok`
    // gets no sign of a failed projection.
    const bool result = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(), out);
    if (ok != nullptr)
        *ok = result;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p) const
{
    Matrix4x4f clipToWorld = GetWorldToClipMatrix();
    clipToWorld.Invert_Full();
    Vector3f out;
    CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, GetScreenViewportRectInt(), out);
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    const Vector3f s = WorldToScreenPoint(p);
    const Rectf r = GetCameraRect();
    // Undoes the viewport's offset and size, so the view must not be empty. The z stays the one
    // WorldToScreenPoint gave.
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetCameraRect();
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf r = GetCameraRect();
    return Vector3f(p.x * r.width + r.x, p.y * r.height + r.y, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    Matrix4x4f inverse = GetProjectionMatrix();
    inverse.Invert_Full();
    const float t = (p.z - m_NearClip) / m_FarClip;
    const Vector4f v = inverse.MultiplyVector4(Vector4f(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 2.0f * t - 1.0f, 1.0f));
    // Dividing by a w close to zero would blow up, so x and y fall back to 0. The z returned is
    // the caller's in either case.
    if (std::fabs(v.w) > 0.0000001f)
        return Vector3f(v.x / v.w, v.y / v.w, p.z);
    return Vector3f(0, 0, p.z);
}

void Camera::ScreenPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld = GetWorldToClipMatrix();
    clipToWorld.Invert_Full();
    const RectInt viewport = GetScreenViewportRectInt();
    Vector3f nearPoint;
    // If the near point cannot be unprojected, the ray starts at the camera's position and points
    // along world +z.
    if (!CameraUnProject(Vector3f(p.x, p.y, m_NearClip), cameraToWorld, clipToWorld, viewport, nearPoint))
    {
        origin = cameraToWorld.GetPosition();
        direction = Vector3f(0, 0, 1);
        return;
    }
    if (m_Orthographic)
    {
        origin = nearPoint;
        // Orthographic rays are parallel, so the view direction serves for all of them and only
        // the origin depends on the pixel.
        direction = Normalize(-cameraToWorld.GetAxisZ());
        return;
    }
    Vector3f farPoint;
    // A second point 1000 units deeper under the same pixel gives the direction as a difference,
    // which is right for off-centre projections as well.
    if (!CameraUnProject(Vector3f(p.x, p.y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, viewport, farPoint))
    {
        origin = cameraToWorld.GetPosition();
        direction = Vector3f(0, 0, 1);
        return;
    }
    origin = nearPoint;
    direction = Normalize(farPoint - nearPoint);
}

void Camera::ViewportPointToRay(const Vector2f& p, Vector3f& origin, Vector3f& direction) const
{
    const Rectf r = GetCameraRect();
    ScreenPointToRay(Vector2f(p.x * r.width + r.x, p.y * r.height + r.y), origin, direction);
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetCameraRect();
    // Takes the two lower corners of the view at the far distance and measures between them, so
    // the result is the width of the far plane in world units.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(a - b);
}

IMPLEMENT_CLASS_HAS_INIT(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)
