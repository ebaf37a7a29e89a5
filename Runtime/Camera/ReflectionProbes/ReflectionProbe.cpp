/*
 * Holds a probe's settings, chooses the texture it shows and turns its render requests into jobs
 * of the manager. The mode, refresh and texture setters and waking from load go through
 * SetProbeDirty, which has an effect on a realtime probe that the manager holds. ScheduleRender
 * can split a render into time-sliced jobs instead. The manager runs the jobs and passes the
 * finished renderer to UseRendererResult, which copies the picture out and records the frame.
 * m_LookupIndex ties the probe to its lookup entry in the manager, with -1 for none.
 */
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_REGISTER_CLASS(ReflectionProbe, ReflectionProbe, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

Vector4f GetTextureDecodeValues(Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, kTexColorSpaceLinear);
    const TextureColorSpace space = GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : kTexColorSpaceLinear;
    return GetTextureDecodeValuesWithIntensity((int)texture->GetUsageMode(), space, intensity);
}

ReflectionProbe::ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    Reset();
}

ReflectionProbe::~ReflectionProbe() = default;

// Puts back the settings and the last scheduled id. The texture references, the lookup index and
// the mark of a render in progress stay as they are.
void ReflectionProbe::Reset()
{
    m_Type = kTypeCube;
    m_Mode = kModeBaked;
    m_RefreshMode = kRefreshOnAwake;
    m_TimeSlicingMode = kAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10, 10, 10);
    m_BoxOffset = Vector3f(0, 0, 0);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);
    m_CullingMask = 0xFFFFFFFFu;
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_ScheduledRenderID = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Resolution <= 2)
        m_Resolution = 2;
    if (m_UpdateFrequency <= 0)
        m_UpdateFrequency = 0;
    // The float limits are tested negated so that a NaN, which fails any such comparison, is
    // replaced by the limit too.
    if (!(m_NearClip > 0.01f))
        m_NearClip = 0.01f;
    if (!(m_ShadowDistance > 0.0f))
        m_ShadowDistance = 0.0f;
    // Comes after the near clip is settled, because that is the lower bound here: near 0 and far 0
    // end as 0.01 and 0.01001.
    if (!(m_FarClip > m_NearClip + 0.00001f))
        m_FarClip = m_NearClip + 0.00001f;
    if (!(m_IntensityMultiplier >= 0.0f))
        m_IntensityMultiplier = 0.0f;
    if (!(m_BlendDistance >= 0.0f))
        m_BlendDistance = 0.0f;
}

void ReflectionProbe::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_RefreshMode != kRefreshViaScripting)
        SetProbeDirty();
    // The request queued above reads m_HDR when it runs, not when it is queued, so it already
    // renders with the flag corrected here. Baked and custom probes keep their flag, as they
    // allocate no render texture.
    if (m_Mode == kModeRealtime && m_HDR && IsGfxDevice())
    {
        const RenderTextureFormat format = GetGfxDevice().GetDefaultHDRRTFormat();
        if (!GetGraphicsCaps().supportsRenderTextureFormat[format])
        {
            WarningString(kProbeHDRUnsupportedMessage);
            m_HDR = false;
        }
    }
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->AddProbe(*this);
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->RemoveProbe(*this);
    // RemoveProbe has set the lookup index to -1 by now, so this frees the texture and renderer
    // without writing to a lookup entry.
    ClearRenderTextures();
}

// An enabled probe unloaded with its scene is never deactivated first: it leaves the manager
// here, or the manager reads it after it is freed.
void ReflectionProbe::MainThreadCleanup()
{
    if (IsAddedToManager())
        if (ReflectionProbes* manager = GetReflectionProbes())
            manager->RemoveProbe(*this);
    Super::MainThreadCleanup();
}

void ReflectionProbe::ClearRenderTextures()
{
    if (m_RealtimeTexture != nullptr)
        DestroySingleObject(m_RealtimeTexture);
    m_RealtimeTexture = nullptr;
    ReleaseRenderer();
    m_RealtimeTextureValid = false;
    // A probe still in the lookup would leave its entry naming the destroyed texture. The pointer
    // and the valid flag are cleared first, so GetTexture answers with the black cube for a
    // realtime probe here.
    if (m_LookupIndex != -1)
        if (ReflectionProbes* manager = GetReflectionProbes())
            manager->ForceProbeToUseTexture(*this, GetTexture().Resolve());
}

PPtr<Texture> ReflectionProbe::GetTexture() const
{
    switch (m_Mode)
    {
        case kModeBaked:
            return m_BakedTexture;
        case kModeRealtime:
            // Black until the first render is presented. It is black again after a render went
            // into a caller's target, because UseRendererResult then destroys the probe's own
            // texture.
            if (m_RealtimeTexture != nullptr && m_RealtimeTextureValid)
                return PPtr<Texture>(m_RealtimeTexture);
            return PPtr<Texture>(builtintex::GetBlackCube());
        case kModeCustom:
            return m_CustomBakedTexture;
        default:
            ErrorString(Format(kUnknownProbeModeMessage, m_Mode));
            return PPtr<Texture>();
    }
}

Vector3f ReflectionProbe::GetGlobalCenter() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // The offset is added along the world axes, untouched by the transform's rotation and scale: a
    // probe at (5, 0, 0) with offset (1, 2, 0) is centred at (6, 2, 0).
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetGlobalExtents() const
{
    // Half sizes, made positive so that a negative size still gives a valid box: (-10, 4, 6)
    // becomes (5, 2, 3).
    return Vector3f(std::fabs(m_BoxSize.x), std::fabs(m_BoxSize.y), std::fabs(m_BoxSize.z)) * 0.5f;
}

AABB ReflectionProbe::GetGlobalAABB() const
{
    return AABB(GetGlobalCenter(), GetGlobalExtents());
}

Vector4f ReflectionProbe::CalculateHDRDecodeValues() const
{
    return GetTextureDecodeValues(GetTexture().Resolve(), m_IntensityMultiplier);
}

void ReflectionProbe::SetResolution(int resolution)
{
    // Queues no render. The next render that borrows a renderer gets one of the new size, since
    // the resolution is part of RendererKey.
    m_Resolution = resolution;
}

void ReflectionProbe::SetTimeSlicingMode(TimeSlicingMode mode)
{
    m_TimeSlicingMode = mode;
}

void ReflectionProbe::SetMode(Mode mode)
{
    if (m_Mode == mode)
        return;
    // Stored before SetProbeDirty, which tests the new mode: a change to kModeRealtime queues a
    // render, a change away from it queues none.
    m_Mode = mode;
    SetProbeDirty();
}

void ReflectionProbe::SetRefreshMode(RefreshMode mode)
{
    if (m_RefreshMode == mode)
        return;
    m_RefreshMode = mode;
    SetProbeDirty();
}

void ReflectionProbe::SetBakedTexture(PPtr<Texture> texture)
{
    if (m_BakedTexture == texture)
        return;
    m_BakedTexture = texture;
    SetProbeDirty();
    // Rewrites the lookup entry at once instead of waiting for the next rebuild. An index of -1
    // turns into the largest unsigned long through the casts, which UpdateProbe takes as no entry.
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->UpdateProbe(*this, (unsigned long)(long)m_LookupIndex);
}

void ReflectionProbe::SetCustomBakedTexture(PPtr<Texture> texture)
{
    if (m_CustomBakedTexture == texture)
        return;
    m_CustomBakedTexture = texture;
    SetProbeDirty();
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->UpdateProbe(*this, (unsigned long)(long)m_LookupIndex);
}

void ReflectionProbe::SetProbeDirty()
{
    ScheduleImmediateRender(PPtr<RenderTexture>());
}

void ReflectionProbe::ScheduleImmediateRender(PPtr<RenderTexture> target)
{
    if (m_Mode != kModeRealtime || !IsAddedToManager())
        return;
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->Schedule(ReflectionProbeJob::kRenderImmediately, this, 63, target);
}

// Returns the current frame number as the id that IsFinishedRendering compares with the frame of
// the last presented render: a request of frame 100 presented in frame 107 counts as finished from
// then on. While a render is in progress an unforced call queues nothing and gives back the
// earlier id.
int ReflectionProbe::ScheduleRender(TimeSlicingMode mode, PPtr<RenderTexture> target, bool force)
{
    if (m_RenderInProgress && !force)
        return m_ScheduledRenderID;
    m_RenderInProgress = false;
    ReleaseRenderer();
    ReflectionProbes* manager = GetReflectionProbes();
    if (mode == kNoTimeSlicing)
        ScheduleImmediateRender(target);
    else if (manager != nullptr && IsAddedToManager())
    {
        // The manager runs one time-sliced job per update, so separate faces need at least eight
        // updates (six faces and two blur steps), and all faces at once need three.
        if (mode == kIndividualFaces)
            for (int face = 0; face < 6; ++face)
                manager->Schedule(ReflectionProbeJob::kRenderFaces, this, 1 << face);
        else
            manager->Schedule(ReflectionProbeJob::kRenderFaces, this, 63);
        manager->Schedule(ReflectionProbeJob::kBlurFaces, this, 63);
        manager->Schedule(ReflectionProbeJob::kBlurMipmapsAndPresent, this, 63, target);
        m_RenderInProgress = true;
    }
    const TimeManager* time = GetTimeManagerPtr();
    m_ScheduledRenderID = time != nullptr ? time->GetFrameCount() : 0;
    return m_ScheduledRenderID;
}

void ReflectionProbe::ReleaseRenderer()
{
    // A renderer dropped in the middle of a render goes back to the pool: left borrowed, no
    // probe of its configuration could ever use it again.
    if (m_CurrentRenderer != nullptr)
        m_CurrentRenderer->available = true;
    m_CurrentRenderer = nullptr;
}

namespace
{
// A cube result goes over with the cube blend (every level of the target). A quad's is a 2D
// texture, which the cube shaders cannot sample: it is drawn into each level of the target with
// the blit copy, the source's mips filtering it down.
void CopyRendererResult(RenderTexture* source, RenderTexture* target)
{
    if (source == nullptr || source->GetDimension() == kTexDimCUBE)
    {
        // Mixing the texture with itself gives the same texture at any factor, so the blend acts
        // as a copy.
        CubemapGPUBlend(source, source, 1.0f, target);
        return;
    }
    Derud::Material* copy = ImageFilters::GetBlitCopyMaterial();
    if (copy == nullptr)
        return;
    // Runs down to the level one texel wide: a target 128 wide gets levels 0 to 7. Without mips
    // the loop stops after level 0.
    for (int level = 0; (target->GetDataWidth() >> level) >= 1; ++level)
    {
        if (level > 0 && !target->GetMipMap())
            break;
        RenderTexture::SetActive(target, level, kCubeFaceUnknown, 0);
        ImageFilters::Blit(source, target, copy, 0, false, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
}
}

void ReflectionProbe::UseRendererResult(ProbeRenderer* renderer, PPtr<RenderTexture> target)
{
    if (RenderTexture* texture = target.Resolve())
    {
        CopyRendererResult(renderer->texture, texture);
        if (m_RealtimeTexture != nullptr)
            DestroySingleObject(m_RealtimeTexture);
        m_RealtimeTexture = nullptr;
    }
    else
    {
        // Made once and reused by later renders, until ClearRenderTextures or a render into a
        // caller's target destroys it.
        if (m_RealtimeTexture == nullptr)
            m_RealtimeTexture = ReflectionProbes::AllocateRenderTexture(*this, ReflectionProbes::IsSmoothnessSupported());
        CopyRendererResult(renderer->texture, m_RealtimeTexture);
        m_RealtimeTextureValid = true;
    }
    // PresentProbe sets this again when the probe still has jobs waiting.
    m_RenderInProgress = false;
    const TimeManager* time = GetTimeManagerPtr();
    m_FinishedRenderFrame = time != nullptr ? time->GetFrameCount() : 0;
}
