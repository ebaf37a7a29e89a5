/*
 * Keeps the list of probes, runs their queued renders and answers which probes light a given box.
 * An update queues the probes that refresh every frame, rebuilds the lookup arrays, then runs the
 * waiting immediate jobs and one time-sliced job. A render borrows a pooled renderer, draws, blurs
 * and presents in that order, and presenting updates the probe's lookup entry and gives the
 * renderer back. GetSample reads the lookup arrays and blends up to two probes, while
 * GetClosestProbes asks the probes themselves.
 */
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/ReflectionProbeInterface.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/ReflectionProbesUpdateInterface.h"
#include "Runtime/Camera/Core/SkyboxSun.h"
#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Null before InitializeClass and after CleanupClass, which is why callers test what
// GetReflectionProbes returns.
ReflectionProbes* gReflectionProbes = nullptr;

// The floor for box volumes. It keeps a flat object from causing a division by zero, and it keeps
// a flat overlap above the 0 that the lookups test against.
constexpr float kMinInfluence = 0.00001f;
// GetCamera also recognises its own camera by this name.
const char* const kProbeCameraName = "Reflection Probes Camera";

TextureID BlackCubeID()
{
    return builtintex::GetBlackCube() != nullptr ? builtintex::GetBlackCubeTextureID() : TextureID();
}

TextureID IDOrBlackCube(const Texture* texture)
{
    // A texture whose id is still 0 has nothing to bind, so it is treated like a missing one.
    if (texture != nullptr && texture->GetTextureID().m_ID != 0)
        return texture->GetTextureID();
    return BlackCubeID();
}

float Volume(const AABB& box)
{
    const Vector3f& e = box.GetExtent();
    // The extents are half sizes, hence the factor 8: extents (1, 2, 3) are a box of 2 x 4 x 6,
    // volume 48.
    return std::max(8.0f * e.x * e.y * e.z, kMinInfluence);
}

// A candidate of the lookup: an index into the cube arrays.
struct Candidate
{
    unsigned int index;
    // The volume shared with the lookup box, or 1 for a probe taken from the anchor.
    float weight;
    int importance;
};

// Importance first, then influence, then the nearer probe centre.
template<class CentreOf>
struct CompareReflectionProbes
{
    // Held by reference, so the box has to outlive the sort that uses this comparison.
    const AABB& lookup;
    CentreOf centreOf;
    template<class T>
    bool operator()(const T& a, const T& b) const
    {
        const int ia = importanceOf(a), ib = importanceOf(b);
        if (ia != ib)
            return ia > ib;
        const float d = a.weight - b.weight;
        // Weights closer than about 0.003 count as equal and the distance decides: 2.0 and 2.001
        // differ by 0.001, whose square 0.000001 is under the limit.
        if (d * d > 0.00001f)
            return a.weight > b.weight;
        return SqrMagnitude(centreOf(a) - lookup.GetCenter()) < SqrMagnitude(centreOf(b) - lookup.GetCenter());
    }
    static int importanceOf(const Candidate& c) { return c.importance; }
    static int importanceOf(const ReflectionProbeBlendInfo& c) { return c.probe->m_Importance; }
};
template<class CentreOf>
CompareReflectionProbes<CentreOf> MakeCompare(const AABB& lookup, CentreOf centreOf)
{
    return CompareReflectionProbes<CentreOf>{lookup, centreOf};
}

// Grows the box just enough to hold the point, and leaves it alone when the point is already
// inside. The box is stored as centre and half size, so it goes to minimum and maximum and back: 0
// to 4 on an axis is centre 2, extent 2.
void Encapsulate(AABB& box, const Vector3f& point)
{
    MinMaxAABB m(box);
    m.m_Min = Vector3f(std::min(m.m_Min.x, point.x), std::min(m.m_Min.y, point.y), std::min(m.m_Min.z, point.z));
    m.m_Max = Vector3f(std::max(m.m_Max.x, point.x), std::max(m.m_Max.y, point.y), std::max(m.m_Max.z, point.z));
    box = AABB((m.m_Min + m.m_Max) * 0.5f, (m.m_Max - m.m_Min) * 0.5f);
}
}

ReflectionProbes* GetReflectionProbes()
{
    return gReflectionProbes;
}

void ReflectionProbes::InitializeClass()
{
    if (gReflectionProbes == nullptr)
        gReflectionProbes = new ReflectionProbes();
}

ReflectionProbes::~ReflectionProbes()
{
    // Probes still registered may hold a renderer of the pool freed here.
    for (ReflectionProbe* probe : m_Probes)
        probe->m_CurrentRenderer = nullptr;
    for (ProbeRenderer* renderer : m_Renderers)
        DERUD_DELETE(renderer, kMemRenderer);
}

void ReflectionProbes::CleanupClass()
{
    delete gReflectionProbes;
    gReflectionProbes = nullptr;
}

// The influence is the volume the two boxes share, in world units: 0 to 2 and 1 to 5 on all three
// axes share a cube of side 1, so 1. Boxes apart give -1, and callers keep what is above 0.
float CalculateProbeInfluence(const AABB& a, const AABB& b)
{
    MinMaxAABB intersection;
    if (!IntersectionAABBAABB(MinMaxAABB(a), MinMaxAABB(b), &intersection))
        return -1.0f;
    const Vector3f size = intersection.m_Max - intersection.m_Min;
    return std::max(size.x * size.y * size.z, kMinInfluence);
}

// Gives the share of the first probe; the second entry of the blend gets the rest. Callers pass a
// w1 of 0 when there is no second probe, which selects the last two cases.
float CalculateReflectionProbeLerpValue(float w0, int i0, const AABB& b0, float w1, int i1, const AABB& b1, const AABB& object,
                                        ReflectionProbeUsage usage)
{
    const float volume = Volume(object);
    if (w1 > 0.0f)
    {
        // The more important probe claims the part of the object it covers: 6 of a volume of 8
        // gives 0.75, however much the second one overlaps.
        if (i0 > i1)
            return w0 / volume;
        // Of two nested boxes, the inner one weighs by the part of the object it covers and the
        // outer one fills in the remainder.
        if (IsContainedInAABB(b0, b1))
            return w0 / volume;
        if (IsContainedInAABB(b1, b0))
            return 1.0f - w1 / volume;
        // Boxes that merely overlap share in proportion to their influence: 6 and 2 give 0.75.
        return w0 / (w0 + w1);
    }
    // A lone probe fades into the default texture as the object leaves its box: 2 of a volume of 8
    // gives 0.25, and the default sample in the second entry takes 0.75. With the other usages a
    // lone probe counts in full.
    if (usage == kReflectionProbesBlendProbesAndDefault)
        return std::min(std::max(w0 / volume, 0.0f), 1.0f);
    return 1.0f;
}

void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    // By address, not by id: a probe leaves while it is destroyed, when its id no longer
    // resolves, and a probe left behind here is read after it is freed.
    ReflectionProbe* p = &probe;
    p->m_LookupIndex = -1;
    auto found = std::find(m_Probes.begin(), m_Probes.end(), p);
    if (found != m_Probes.end())
    {
        // Swapping with the last probe avoids shifting the list. The other probes' lookup indices
        // stay right, since they are not positions in this list.
        std::swap(*found, m_Probes.back());
        m_Probes.pop_back();
    }
    auto ofProbe = [&](const ReflectionProbeJob& job) { return job.probe == p; };
    m_ImmediateJobs.erase(std::remove_if(m_ImmediateJobs.begin(), m_ImmediateJobs.end(), ofProbe), m_ImmediateJobs.end());
    m_TimeSlicedJobs.erase(std::remove_if(m_TimeSlicedJobs.begin(), m_TimeSlicedJobs.end(), ofProbe), m_TimeSlicedJobs.end());
    // Jobs of this update that are running or still to run are cleared in place, not erased: the
    // update walks them by index.
    for (ReflectionProbeJob& job : m_RunningImmediateJobs)
        if (job.probe == p)
            job.probe = nullptr;
    // Its render in progress ends with its jobs: still marked, no request of the probe would be
    // queued again once it is back.
    p->m_RenderInProgress = false;
    // When the probe leaves during its own immediate render, this returns the renderer that render
    // borrowed; Run returns the time-sliced one it had set aside.
    p->ReleaseRenderer();
}

void ReflectionProbes::Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask, PPtr<RenderTexture> target)
{
    // A probe outside the list gets no job. RemoveProbe is what clears the pointers in the queues,
    // so a job for an unlisted probe could outlive it.
    if (std::find(m_Probes.begin(), m_Probes.end(), probe) == m_Probes.end())
        return;
    if (type == ReflectionProbeJob::kRenderImmediately)
    {
        // One immediate request per probe waits at a time; a repeat is dropped and the target of
        // the first one stands. The jobs already running are not searched, so a probe can queue
        // its next render during the current one.
        for (const ReflectionProbeJob& job : m_ImmediateJobs)
            if (job.probe == probe && job.type == ReflectionProbeJob::kRenderImmediately)
                return;
        probe->m_RenderInProgress = true;
        m_ImmediateJobs.push_back(ReflectionProbeJob{probe, faceMask, type, target});
    }
    else
        m_TimeSlicedJobs.push_back(ReflectionProbeJob{probe, faceMask, type, target});
}

// The order matters: requests made first can run in this same update, and the rebuilt lookup
// arrays let the renders see the probes where they are now.
void ReflectionProbes::Update()
{
    ScheduleAutomaticRefresh();
    UpdateSampleData();
    UpdateRealtimeReflectionProbesTimesliced();
}

void ReflectionProbes::ScheduleAutomaticRefresh()
{
    // Over a copy: a request must not be able to change the list being walked.
    const dynamic_array<ReflectionProbe*> probes(m_Probes);
    // Unforced, so a probe whose time-sliced render spans several updates is not queued again
    // before it is presented.
    for (ReflectionProbe* probe : probes)
        if (probe->m_RefreshMode == ReflectionProbe::kRefreshEveryFrame && probe->m_Mode == ReflectionProbe::kModeRealtime)
            probe->ScheduleRender((ReflectionProbe::TimeSlicingMode)probe->m_TimeSlicingMode, PPtr<RenderTexture>(), false);
}

void ReflectionProbes::UpdateRealtimeReflectionProbesTimesliced()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySettings::QualitySetting* level = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    m_LastQualityFlag = level != nullptr && level->realtimeReflectionProbes ? 1 : 0;
    // With realtime probes off in the quality level, or without quality settings, the jobs stay
    // queued until an update finds them switched on.
    if (m_LastQualityFlag == 0)
        return;
    // The waiting jobs move aside to run: presenting a probe may queue its next immediate render,
    // and a probe that a script takes out of the manager during one of the renders has its jobs
    // cleared here too (RemoveProbe), so nothing runs for it afterwards.
    m_RunningImmediateJobs.swap(m_ImmediateJobs);
    for (size_t i = 0; i < m_RunningImmediateJobs.size(); ++i)
        m_RunningImmediateJobs[i].Run();
    m_RunningImmediateJobs.clear();
    if (!m_TimeSlicedJobs.empty())
    {
        // Copied and taken off the queue before it runs, because the render may queue jobs or
        // remove a probe and so change the queue underneath.
        const ReflectionProbeJob job = m_TimeSlicedJobs.front();
        m_TimeSlicedJobs.pop_front();
        job.Run();
    }
}

void ReflectionProbeJob::Run() const
{
    ReflectionProbes* manager = GetReflectionProbes();
    // A null probe marks a job that RemoveProbe cleared in place.
    if (manager == nullptr || probe == nullptr)
        return;
    switch (type)
    {
        case kRenderFaces:
            manager->RenderProbeFaces(probe, faceMask);
            break;
        case kBlurFaces:
            manager->BlurProbeFaces(probe, 63);
            break;
        case kBlurMipmapsAndPresent:
            // BlurProbeFaces has already made level 1, so the chain goes on from level 2.
            manager->BlurMipmapLevelsFrom(probe, 2);
            manager->PresentProbe(probe, target);
            break;
        case kRenderImmediately:
        {
            // A time-sliced render of the probe may be half done in the renderer it holds: this
            // render borrows one of its own and leaves that one to the time-sliced jobs.
            ProbeRenderer* timeSliced = probe->m_CurrentRenderer;
            probe->m_CurrentRenderer = nullptr;
            // Each bounce ends by presenting its result, so when that goes into the probe's own
            // texture the next bounce sees it in reflecting surfaces. Presenting also returns the
            // renderer, and the next bounce borrows one again.
            for (int bounce = 0; bounce < manager->GetReflectionBounces(); ++bounce)
            {
                manager->RenderProbeFaces(probe, 63);
                // A script drawn in the render may have taken the probe out of the manager (or
                // destroyed it), which cleared this job.
                if (probe == nullptr)
                    break;
                manager->BlurProbeFaces(probe, 63);
                manager->BlurMipmapLevelsFrom(probe, 2);
                manager->PresentProbe(probe, target);
            }
            // The half-done time-sliced render continues in the renderer it started with. A probe
            // that has gone can no longer return it, so it goes back to the pool here.
            if (probe != nullptr)
                probe->m_CurrentRenderer = timeSliced;
            else if (timeSliced != nullptr)
                timeSliced->available = true;
            break;
        }
    }
}

namespace
{
// The first job of a render borrows the renderer and the later ones find it through
// m_CurrentRenderer. That is how the blur jobs work on faces drawn in earlier updates;
// PresentProbe ends the loan.
ProbeRenderer& RendererOf(ReflectionProbes& manager, ReflectionProbe* probe)
{
    if (probe->m_CurrentRenderer == nullptr)
        probe->m_CurrentRenderer = manager.AcquireRenderer(probe);
    return *probe->m_CurrentRenderer;
}
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe* probe, int faceMask)
{
    ProbeRenderer& renderer = RendererOf(*this, probe);
    // One bounce: every probe, this one too, shows as the black cube in the render.
    if (m_ReflectionBounces == 1)
        for (ReflectionProbe* other : m_Probes)
            ForceProbeToUseTexture(*other, nullptr);
    renderer.Render(probe, faceMask, probe->m_UseOcclusionCulling);
    // Rebuilds the lookup entries, which undoes the black cubes forced in above.
    UpdateSampleData();
}

void ReflectionProbes::BlurProbeFaces(ReflectionProbe* probe, int faceMask)
{
    // Level 1 alone, for the faces of the mask. The chain is left unfinished because
    // BlurMipmapLevelsFrom continues it.
    RendererOf(*this, probe).Convolve(true, faceMask, 1, 1, false);
}

void ReflectionProbes::BlurMipmapLevelsFrom(ReflectionProbe* probe, int firstMip)
{
    // The largest unsigned int as last level lets the blur run to the end of the chain, whatever
    // the resolution. The finish flag then turns the blurred chain into the glossiness steps.
    RendererOf(*this, probe).Convolve(true, 63, (unsigned int)firstMip, 4294967295u, true);
}

void ReflectionProbes::PresentProbe(ReflectionProbe* probe, PPtr<RenderTexture> target)
{
    ProbeRenderer& renderer = RendererOf(*this, probe);
    probe->UseRendererResult(&renderer, target);
    // A request of the probe still waiting (a time-sliced render an immediate one overtook) keeps
    // it in progress, or the probe's refresh would queue another behind it.
    if (HasQueuedJobs(*probe))
        probe->m_RenderInProgress = true;
    // Follows UseRendererResult, so that GetTexture already names the new picture when the entry
    // is written.
    UpdateProbe(*probe, (unsigned long)(long)probe->m_LookupIndex);
    // The picture has been copied out by now, so the next borrower may draw over the renderer's
    // textures.
    renderer.available = true;
    probe->m_CurrentRenderer = nullptr;
}

// A job being run is not counted: immediate ones have moved to m_RunningImmediateJobs and a
// time-sliced one has left its queue. So the job that is presenting does not keep its own probe in
// progress.
bool ReflectionProbes::HasQueuedJobs(const ReflectionProbe& probe) const
{
    auto ofProbe = [&](const ReflectionProbeJob& job) { return job.probe == &probe; };
    return std::any_of(m_ImmediateJobs.begin(), m_ImmediateJobs.end(), ofProbe) ||
           std::any_of(m_TimeSlicedJobs.begin(), m_TimeSlicedJobs.end(), ofProbe);
}

// Hashes what decides the shape of a renderer's textures, so that equal keys mean interchangeable
// renderers. Whatever else AllocateRenderTexture comes to read from the probe for the format or
// size belongs here too, or a probe could borrow textures that do not fit it.
Hash128 ReflectionProbes::RendererKey(const ReflectionProbe& probe)
{
    uint64_t h1 = 0, h2 = 0;
    // The two halves are both seed and result of the hash, so each value is mixed into the ones
    // before it and the order of the calls is part of the key.
    auto add = [&](const void* data, size_t length) { SpookyHash::Hash128(data, length, &h1, &h2); };
    const int32_t gpu = IsGfxDevice() ? GetGfxDevice().GetCurrentGPU() : 0;
    const int32_t type = probe.m_Type, resolution = probe.m_Resolution, space = GetActiveColorSpace();
    const uint8_t hdr = probe.m_HDR ? 1 : 0;
    // The same condition by which AllocateRenderTexture sets sRGB reads and writes.
    const uint8_t srgb = space == kLinearColorSpace && !probe.m_HDR ? 1 : 0;
    add(&gpu, 4);
    add(&type, 4);
    add(&resolution, 4);
    add(&hdr, 1);
    add(&space, 4);
    add(&srgb, 1);
    return Hash128(h1, h2);
}

ProbeRenderer* ReflectionProbes::AcquireRenderer(const ReflectionProbe* probe)
{
    const Hash128 key = RendererKey(*probe);
    // The pool grows only when no free renderer matches. Renderers are kept until the manager is
    // destroyed, so there are as many of one configuration as were ever borrowed at once.
    for (ProbeRenderer* renderer : m_Renderers)
        if (renderer->key == key && renderer->available)
        {
            renderer->available = false;
            return renderer;
        }
    ProbeRenderer* renderer = DERUD_NEW(ProbeRenderer, kMemRenderer)();
    renderer->key = key;
    renderer->available = false;
    const bool mipmaps = IsSmoothnessSupported();
    renderer->texture = AllocateRenderTexture(*probe, mipmaps);
    // The second texture of the same configuration that the convolution ping-pongs with.
    renderer->scratch = AllocateRenderTexture(*probe, mipmaps);
    if (mipmaps && probe->m_Type == ReflectionProbe::kTypeQuad)
    {
        // A quad's render is a 2D texture, which the cube filters cannot read: its lower levels
        // are the device's box downsample of each level above, made once the render is done.
        renderer->texture->Release();
        // AllocateRenderTexture has already created the texture, so it is released, switched over
        // and created again.
        renderer->texture->SetGenerateMips(true);
        renderer->texture->Create();
    }
    m_Renderers.push_back(renderer);
    return renderer;
}

RenderTexture* ReflectionProbes::AllocateRenderTexture(const ReflectionProbe& probe, bool mipmaps)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetHideFlags(61);
    texture->SetName(probe.GetName());
    texture->SetWidth(probe.m_Resolution);
    texture->SetHeight(probe.m_Resolution);
    // Without a graphics device there is nobody to ask for a default format, and the texture keeps
    // the one it was constructed with.
    if (IsGfxDevice())
        texture->SetColorFormat(probe.m_HDR ? GetGfxDevice().GetDefaultHDRRTFormat() : GetGfxDevice().GetDefaultRTFormat());
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(probe.m_Type == ReflectionProbe::kTypeCube ? kTexDimCUBE : kTexDim2D);
    texture->SetSRGBReadWrite(GetActiveColorSpace() == kLinearColorSpace && !probe.m_HDR);
    texture->SetMipMap(mipmaps);
    // The blur and the blend write the levels themselves; automatic generation would put plain
    // downsamples of level 0 in their place.
    texture->SetGenerateMips(false);
    if (mipmaps)
        texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetAnisoLevel(0);
    // Comes last, once the size, format, dimension and mip settings are in place.
    texture->Create();
    return texture;
}

// Glossiness is read by choosing a mip level in the shader, which OpenGL ES 2.0 offers only as an
// extension. Where this is false the probes get no mips and Convolve does nothing.
bool ReflectionProbes::IsSmoothnessSupported()
{
    if (IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
        return GetGraphicsCaps().gles.hasShaderTextureLod;
    return GetGraphicsCaps().shaderCaps > 20;
}

Camera* ReflectionProbes::GetCamera()
{
    // Looked up by id at each call, so a camera destroyed in the meantime is noticed and replaced.
    // The name check rejects an id that resolves to some other camera.
    Camera* camera = m_CameraInstanceID != 0 ? dynamic_pptr_cast<Camera>(Object::IDToPointer(m_CameraInstanceID)) : nullptr;
    if (camera != nullptr && std::strcmp(camera->GetGameObject().GetName(), kProbeCameraName) != 0)
        camera = nullptr;
    if (camera == nullptr)
    {
        Derud::GameObject& go = CreateGameObject(kProbeCameraName, "Transform", "Camera", nullptr);
        go.SetHideFlags(61);
        camera = go.QueryComponent<Camera>();
        // Disabled, so that it draws only when a probe render asks it to, not along with the
        // scene's cameras.
        camera->SetEnabled(false);
        m_CameraInstanceID = camera->GetInstanceID();
    }
    return camera;
}

namespace
{
// The background as the probe stores it in 8 bits a channel, opaque.
ColorRGBAf QuantisedBackground(const ColorRGBAf& c)
{
    // Limits to 0 ... 1 and rounds to the nearest step of 1/255: 0.5 gives 127.5 + 0.5 = 128,
    // stored as 128/255, about 0.502.
    auto q = [](float v) { return (float)(int)(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f) / 255.0f; };
    return ColorRGBAf(q(c.r), q(c.g), q(c.b), 1.0f);
}

// The quality level's shadow distance, swapped for the probe's while a probe renders.
class TemporaryShadowDistance
{
public:
    // The old distance is read before the body overwrites it; the destructor puts it back however
    // the scope is left.
    explicit TemporaryShadowDistance(float distance) : m_Saved(QualitySettings::GetShadowDistanceForRendering())
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->SetShadowDistanceTemporarily(distance);
    }
    ~TemporaryShadowDistance()
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->SetShadowDistanceTemporarily(m_Saved);
    }
    // A copy would restore the saved distance a second time, possibly in the middle of another
    // render.
    TemporaryShadowDistance(const TemporaryShadowDistance&) = delete;
    TemporaryShadowDistance& operator=(const TemporaryShadowDistance&) = delete;

private:
    float m_Saved;
};

// One camera serves all the probes, so what a probe controls is written anew for each render. A
// setting left out here would carry over from the probe drawn before.
void SetupProbeCamera(Camera& camera, const ReflectionProbe& probe)
{
    camera.SetNear(probe.m_NearClip);
    camera.SetFar(probe.m_FarClip);
    camera.SetClearFlags(probe.m_ClearFlags);
    camera.SetBackgroundColor(QuantisedBackground(probe.m_BackGroundColor));
    camera.SetCullingMask(probe.m_CullingMask);
}
}

void ProbeRenderer::Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling)
{
    if (probe->m_Type == ReflectionProbe::kTypeQuad)
        RenderQuad(probe, texture, faceMask, useOcclusionCulling);
    else if (probe->m_Type == ReflectionProbe::kTypeCube)
        RenderCube(probe, texture, faceMask, useOcclusionCulling);
}

void ProbeRenderer::RenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling)
{
    // The old colour may be dropped only when all six faces are drawn again. With a single face in
    // the mask, the other faces may hold the work of earlier updates.
    target->DiscardContents(faceMask == 63, true);
    Camera& camera = *GetReflectionProbes()->GetCamera();
    Transform& transform = *camera.GetGameObject().QueryComponent<Transform>();
    // The faces follow the world axes, so the rotation of the probe has no effect on a cube.
    transform.SetRotation(Quaternionf::identity);
    // A quad rendered before leaves the shared camera orthographic and with its own aspect, so
    // both are set back for the square faces.
    camera.SetOrthographic(false);
    // A counter raised for the length of the render. A return added before the matching decrement
    // would leave it raised.
    ++gSkyboxDisableSun;
    const Transform* probeTransform = probe->GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0, 0, 0));
    {
        TemporaryShadowDistance shadows(probe->m_ShadowDistance);
        SetupProbeCamera(camera, *probe);
        camera.SetAspect(1.0f);
        camera.SetUseOcclusionCulling(useOcclusionCulling);
        camera.StandaloneRenderToCubemap(target, faceMask, nullptr, nullptr);
    }
    --gSkyboxDisableSun;
}

void ProbeRenderer::RenderQuad(ReflectionProbe* probe, RenderTexture* target, int, bool useOcclusionCulling)
{
    const Transform* probeTransform = probe->GetGameObject().QueryComponent<Transform>();
    // Taken without scale so that the axes have unit length and the near clip below is a true
    // distance. The scale is read separately and sets the size of the view.
    const Matrix4x4f world = probeTransform != nullptr ? probeTransform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
    const Vector3f scale = probeTransform != nullptr ? probeTransform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    const Vector3f y = world.GetAxisY(), z = world.GetAxisZ(), p = world.GetPosition();
    Camera& camera = *GetReflectionProbes()->GetCamera();
    Transform& transform = *camera.GetGameObject().QueryComponent<Transform>();
    // The camera stands one near clip in front of the quad and looks back along -z, which puts its
    // near plane exactly on the quad: p + z * near - z * near = p.
    transform.SetPosition(p + z * probe->m_NearClip);
    Quaternionf rotation;
    if (LookRotationToQuaternion(-z, -y, &rotation))
        transform.SetRotation(rotation);
    TemporaryShadowDistance shadows(probe->m_ShadowDistance);
    SetupProbeCamera(camera, *probe);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera.SetOrthographic(true);
    // The floor keeps the view from collapsing and the division for the aspect from hitting zero
    // when the scale is 0 or negative.
    const float sx = std::max(0.01f, scale.x), sy = std::max(0.01f, scale.y);
    // The orthographic size is half the height of the view: scale (4, 2) gives size 2 and aspect
    // 2, a view 8 wide and 4 high.
    camera.SetOrthographicSize(sy);
    camera.SetAspect(sx / sy);
    camera.SetUseOcclusionCulling(useOcclusionCulling);
    camera.SetTargetTexture(target);
    camera.StandaloneRender(2, nullptr, "");
}

// Does nothing for a texture without mips, where level 0 is the whole result.
void ProbeRenderer::Convolve(bool skipPreCopy, int faceMask, unsigned int firstMip, unsigned int lastMip, bool finish)
{
    // A quad's texture filters its own levels as it is rendered (see AcquireRenderer).
    if (texture != nullptr && texture->GetMipMap() && texture->GetDimension() == kTexDimCUBE)
        CubemapGPUConvolution(texture, scratch, skipPreCopy, faceMask, firstMip, lastMip, finish);
}

// Rebuilds the lookup from the list and numbers the probes afresh, so an index from before this
// call may name another probe after it.
void ReflectionProbes::UpdateSampleData()
{
    m_CubeBounds.clear();
    m_CubeInfos.clear();
    m_CubeBounds.reserve(m_Probes.size());
    m_CubeInfos.reserve(m_Probes.size());
    m_DefaultSample = GenerateDefaultSample();
    // Quads are numbered apart from cubes and have no entry in the arrays: a cube, a quad and a
    // cube get the indices 0, 0 and 1. An index therefore means something only together with the
    // type.
    unsigned long quads = 0;
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->m_Type == ReflectionProbe::kTypeCube)
        {
            const unsigned long index = m_CubeBounds.size();
            // The empty entry has to exist before UpdateProbe fills it, since that function
            // ignores an index beyond the arrays.
            m_CubeBounds.push_back(AABB());
            m_CubeInfos.push_back(CubeInfo());
            UpdateProbe(*probe, index);
        }
        else if (probe->m_Type == ReflectionProbe::kTypeQuad)
            UpdateProbe(*probe, quads++);
        else
            UpdateProbe(*probe, 0);
    }
}

void ReflectionProbes::UpdateProbe(ReflectionProbe& probe, unsigned long index)
{
    if (index == (unsigned long)-1)
        return;
    // Stored ahead of the type test, so that quads get their index too.
    probe.m_LookupIndex = (int)index;
    if (probe.m_Type != ReflectionProbe::kTypeCube || index >= m_CubeBounds.size())
        return;
    m_CubeBounds[index] = AABB(probe.GetGlobalCenter(), probe.GetGlobalExtents());
    Texture* texture = probe.GetTexture().Resolve();
    CubeInfo& info = m_CubeInfos[index];
    info.texture = IDOrBlackCube(texture);
    info.hdrDecode = GetTextureDecodeValues(texture, probe.m_IntensityMultiplier);
    const Transform* transform = probe.GetGameObjectPtr() != nullptr ? probe.GetGameObject().QueryComponent<Transform>() : nullptr;
    info.position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    // Kept as a float because it travels as the w of the sample's probe position, where GetSample
    // tests it against 0.
    info.boxProjection = probe.m_BoxProjection ? 1.0f : 0.0f;
    info.importance = probe.m_Importance;
}

// Replaces the texture and its decode values in the lookup entry and leaves the bounds and
// importance alone. It lasts until the next UpdateProbe of that entry; a null texture means the
// black cube.
void ReflectionProbes::ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture)
{
    if (probe.m_Type != ReflectionProbe::kTypeCube || probe.m_LookupIndex == -1 || (size_t)probe.m_LookupIndex >= m_CubeInfos.size())
        return;
    CubeInfo& info = m_CubeInfos[(size_t)probe.m_LookupIndex];
    info.texture = texture != nullptr ? texture->GetTextureID() : BlackCubeID();
    info.hdrDecode = GetTextureDecodeValues(texture, probe.m_IntensityMultiplier);
}

void ReflectionProbes::SetDefaultTexture(PPtr<Texture> texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    // Lookups copy the stored m_DefaultSample, so it has to be made again for the new texture to
    // show.
    UpdateSampleData();
}

PPtr<Texture> ReflectionProbes::GetDefaultTexture() const
{
    if (m_DefaultTexture.Resolve() != nullptr)
        return m_DefaultTexture;
    return PPtr<Texture>(builtintex::GetBlackCube());
}

Vector4f ReflectionProbes::CalculateHDRDecodeValuesForDefaultTexture() const
{
    return GetTextureDecodeValues(GetDefaultTexture().Resolve(), m_DefaultIntensity);
}

ReflectionSample ReflectionProbes::GenerateDefaultSample() const
{
    ReflectionSample sample;
    Texture* texture = m_DefaultTexture.Resolve();
    const float inf = std::numeric_limits<float>::infinity();
    for (ReflectionSample::Entry& entry : sample.entries)
    {
        // Infinite bounds hold any object, and the w of 0 below switches box projection off for
        // these entries.
        entry.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        entry.texture = texture != nullptr ? texture->GetTextureID() : BlackCubeID();
        entry.hdrDecode = GetTextureDecodeValues(texture, m_DefaultIntensity);
        entry.probePosition = Vector4f(0, 0, 0, 0);
    }
    return sample;
}

// Has two ways to answer: it returns the probe on the anchor itself, or it returns null after
// moving the caller's box to where the probes should be searched. Without an anchor the box stays
// as it is.
ReflectionProbe* ReflectionProbes::FindProbeFromAnchor(Transform* anchor, AABB& bounds) const
{
    if (anchor == nullptr)
        return nullptr;
    // Just a cube probe with a lookup index will do. A quad's index counts quads, and in the cube
    // arrays it would pick an unrelated probe.
    if (ReflectionProbe* probe = anchor->GetGameObject().QueryComponent<ReflectionProbe>())
        if (probe->m_Type == ReflectionProbe::kTypeCube && probe->m_LookupIndex != -1)
            return probe;
    // A terrain anchors its renderers to the probes around the whole terrain; any other anchor
    // moves the box to itself.
    const Derud::GameObject& go = anchor->GetGameObject();
    if (ITerrainManager* terrains = GetITerrainManager())
        if (Derud::Component* component = go.QueryComponentImplementation(CLASS_Terrain))
            if (const Terrain* terrain = terrains->ToTerrain(component))
            {
                bounds = terrains->GetWorldAABB(*terrain);
                return nullptr;
            }
    // GetCenter gives a reference, so this moves the box itself. The extents stay those of the
    // object.
    bounds.GetCenter() = anchor->GetPosition();
    return nullptr;
}

void ReflectionProbes::GetSample(const AABB& bounds, PPtr<Transform> anchor, ReflectionProbeUsage usage, ReflectionSample& out) const
{
    // A copy, because the anchor may move the box.
    AABB lookup = bounds;
    const ReflectionProbe* probe = FindProbeFromAnchor(anchor.Resolve(), lookup);
    GetSample(lookup, probe != nullptr ? probe->m_LookupIndex : -1, probe != nullptr ? probe->m_Importance : 1, usage, out);
}

void ReflectionProbes::GetSample(const AABB& lookup, int anchorIndex, int anchorImportance, ReflectionProbeUsage usage,
                                 ReflectionSample& out) const
{
    if (m_CubeBounds.empty())
    {
        out = m_DefaultSample;
        return;
    }
    dynamic_array<Candidate> candidates(kMemTempAlloc);
    // A probe on the anchor wins outright, without an overlap test. The index is checked against
    // the arrays, and one that does not fit falls through to the ordinary search.
    if (anchorIndex != -1 && (size_t)anchorIndex < m_CubeBounds.size())
    {
        candidates.push_back(Candidate{(unsigned int)anchorIndex, 1.0f, anchorImportance});
        usage = kReflectionProbesSingleProbe;
    }
    else
    {
        candidates.reserve(m_CubeBounds.size());
        for (size_t i = 0; i < m_CubeBounds.size(); ++i)
        {
            // Works on the arrays and not on the probes, so the answer reflects their last
            // UpdateSampleData or UpdateProbe.
            const float influence = CalculateProbeInfluence(lookup, m_CubeBounds[i]);
            if (influence > 0.0f)
                candidates.push_back(Candidate{(unsigned int)i, influence, m_CubeInfos[i].importance});
        }
        std::sort(candidates.begin(), candidates.end(),
                  MakeCompare(lookup, [this](const Candidate& c) { return m_CubeBounds[c.index].GetCenter(); }));
    }
    if (candidates.empty())
    {
        out = m_DefaultSample;
        return;
    }
    ReflectionSample sample;
    // Two entries are filled in any case. A missing second probe is replaced by the default
    // sample, which is what a lone probe fades into.
    for (int j = 0; j < 2; ++j)
    {
        if ((size_t)j < candidates.size())
        {
            const unsigned int index = candidates[(size_t)j].index;
            const CubeInfo& info = m_CubeInfos[index];
            ReflectionSample::Entry& entry = sample.entries[j];
            entry.bounds = m_CubeBounds[index];
            entry.texture = info.texture;
            entry.hdrDecode = info.hdrDecode;
            entry.probePosition = Vector4f(info.position.x, info.position.y, info.position.z, info.boxProjection);
        }
        else
            sample.entries[j] = m_DefaultSample.entries[j];
    }
    if (usage == kReflectionProbesSingleProbe)
        sample.blendFactor = 1.0f;
    else
    {
        const Candidate& first = candidates[0];
        const bool second = candidates.size() > 1;
        const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        // Without a second probe the weight of 0 settles the case inside; the importance of -1 and
        // the empty box merely fill the arguments.
        sample.blendFactor = CalculateReflectionProbeLerpValue(
            first.weight, first.importance, m_CubeBounds[first.index], second ? candidates[1].weight : 0.0f,
            second ? candidates[1].importance : -1, second ? m_CubeBounds[candidates[1].index] : zero, lookup, usage);
    }
    // Box projection follows a reflected ray to the walls of the box, which needs the surface to
    // lie inside, so the box is widened around the object: 0 to 10 with an object at 8 to 12
    // becomes 0 to 12. This follows the blend factor, which is computed from the unwidened boxes.
    for (ReflectionSample::Entry& entry : sample.entries)
    {
        if (entry.probePosition.w > 0.0f)
        {
            const MinMaxAABB object(lookup);
            Encapsulate(entry.bounds, object.m_Min);
            Encapsulate(entry.bounds, object.m_Max);
        }
    }
    out = sample;
}

// Chooses as GetSample does, but asks the probes for their present boxes, takes in quads, and
// lists each overlapping probe instead of two at most.
void ReflectionProbes::GetClosestProbes(const AABB& bounds, Transform* anchor, ReflectionProbeUsage usage,
                                        dynamic_array<ReflectionProbeBlendInfo>& result) const
{
    if (usage == kReflectionProbesOff)
        return;
    result.clear();
    AABB lookup = bounds;
    if (ReflectionProbe* probe = FindProbeFromAnchor(anchor, lookup))
    {
        result.push_back(ReflectionProbeBlendInfo{probe, 1.0f});
        return;
    }
    for (ReflectionProbe* probe : m_Probes)
    {
        const float influence = CalculateProbeInfluence(lookup, probe->GetGlobalAABB());
        if (influence > 0.0f)
            result.push_back(ReflectionProbeBlendInfo{probe, influence});
    }
    if (result.empty())
        return;
    std::sort(result.begin(), result.end(),
              MakeCompare(lookup, [](const ReflectionProbeBlendInfo& info) { return info.probe->GetGlobalCenter(); }));
    if (usage == kReflectionProbesSingleProbe)
    {
        // The probes after the first stay in the list with weight 0.
        for (size_t i = 0; i < result.size(); ++i)
            result[i].weight = i == 0 ? 1.0f : 0.0f;
        return;
    }
    const bool second = result.size() > 1;
    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const float l = CalculateReflectionProbeLerpValue(result[0].weight, result[0].probe->m_Importance, result[0].probe->GetGlobalAABB(),
                                                      second ? result[1].weight : 0.0f, second ? result[1].probe->m_Importance : -1,
                                                      second ? result[1].probe->GetGlobalAABB() : zero, lookup, usage);
    // The first two share the weight and the rest get none: a factor of 0.75 over three probes
    // gives 0.75, 0.25 and 0. With a single probe, what it lacks to 1 is the default texture's
    // part.
    for (size_t i = 0; i < result.size(); ++i)
        result[i].weight = i == 0 ? l : (i == 1 ? 1.0f - l : 0.0f);
}

// Writes the lookup index and the importance of the probe on the anchor, the pair that the second
// GetSample takes. Both stay -1 when there is no manager, no anchor or no cube probe on it.
void FindReflectionProbeFromAnchor(PPtr<Transform> anchor, int32_t probe[2])
{
    probe[0] = probe[1] = -1;
    const ReflectionProbes* manager = GetReflectionProbes();
    Transform* transform = manager != nullptr ? anchor.Resolve() : nullptr;
    // Only receives the box that FindProbeFromAnchor may move; it is not used afterwards.
    AABB bounds;
    if (const ReflectionProbe* found = transform != nullptr ? manager->FindProbeFromAnchor(transform, bounds) : nullptr)
    {
        probe[0] = found->m_LookupIndex;
        probe[1] = found->m_Importance;
    }
}

void UpdateReflectionProbesForFrame()
{
    if (ReflectionProbes* manager = GetReflectionProbes())
        manager->Update();
}
