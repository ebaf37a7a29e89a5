#pragma once

#include <cstring>
#include <deque>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Utilities/Hash128.h"

class Camera;
class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

enum ReflectionProbeUsage
{
    kReflectionProbesOff = 0,
    kReflectionProbesBlendProbes = 1,
    kReflectionProbesBlendProbesAndDefault = 2,
    kReflectionProbesSingleProbe = 3,
};

// Which one or two probes light an object's reflections, and how much of entry 0 the mix takes.
// The render loops compare samples as raw memory, so a sample is zeroed whole (padding too)
// before any field is set.
struct ReflectionSample
{
    struct Entry
    {
        AABB bounds;
        TextureID texture;
        Vector4f hdrDecode;
        Vector4f probePosition;  // the probe's position; w 1 with box projection
    };
    Entry entries[2];
    float blendFactor;

    ReflectionSample() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
    // Copies carry every byte, so copies compare equal as raw memory.
    ReflectionSample(const ReflectionSample& other) { std::memcpy(static_cast<void*>(this), &other, sizeof(*this)); }
    ReflectionSample& operator=(const ReflectionSample& other)
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
        return *this;
    }
    bool SameBytes(const ReflectionSample& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};

struct ReflectionProbeBlendInfo
{
    ReflectionProbe* probe;
    float weight;
};

// A realtime render request of a probe: one step of its render.
struct ReflectionProbeJob
{
    enum JobType { kRenderFaces = 0, kBlurFaces = 1, kBlurMipmapsAndPresent = 2, kRenderImmediately = 3 };
    ReflectionProbe* probe;
    int faceMask;  // bit i selects cube face i
    JobType type;
    // The render texture a script's request named for its result, on the steps that present;
    // none: the probe's own texture. It goes with the request, so a later render of the probe
    // asked by nobody in particular (a mode change) presents into the probe's own texture.
    PPtr<RenderTexture> target;

    // Nothing for a job whose probe was cleared (it left the manager).
    void Run() const;
};

// A render target and a scratch texture of one probe configuration, lent to one probe while its
// render is in progress.
struct ProbeRenderer
{
    Hash128 key;
    bool available = true;
    RenderTexture* texture = nullptr;
    RenderTexture* scratch = nullptr;

    void Render(ReflectionProbe* probe, int faceMask, bool useOcclusionCulling);
    void RenderCube(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling);
    void RenderQuad(ReflectionProbe* probe, RenderTexture* target, int faceMask, bool useOcclusionCulling);
    void Convolve(bool skipPreCopy, int faceMask, unsigned int firstMip, unsigned int lastMip, bool finish);
};

// The registered reflection probes and the per-frame lookup data that picks a renderer's
// probes, with the scene's default reflection. One global manager, made by the render settings'
// class set-up. Main thread.
class ReflectionProbes
{
public:
    struct CubeInfo
    {
        TextureID texture;
        Vector4f hdrDecode;
        Vector3f position;
        float boxProjection;
        int importance;
    };

    static void InitializeClass();
    static void CleanupClass();

    void AddProbe(ReflectionProbe& probe) { m_Probes.push_back(&probe); }
    void RemoveProbe(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // Queues a step for a registered probe: immediate renders once per probe (a second request
    // while one waits is dropped, target and all), every other step at the back of the one
    // time-sliced queue all probes share.
    void Schedule(ReflectionProbeJob::JobType type, ReflectionProbe* probe, int faceMask,
                  PPtr<RenderTexture> target = PPtr<RenderTexture>());
    const dynamic_array<ReflectionProbeJob>& GetImmediateJobs() const { return m_ImmediateJobs; }
    const std::deque<ReflectionProbeJob>& GetTimeSlicedJobs() const { return m_TimeSlicedJobs; }

    // Once per frame, after the off-screen cameras: the automatic refreshes queued, the lookup
    // data made again, then the realtime jobs of the frame.
    void Update();
    void ScheduleAutomaticRefresh();
    // While the quality level turns realtime probes off, every job waits.
    void UpdateRealtimeReflectionProbesTimesliced();
    int GetLastSeenQualityFlag() const { return m_LastQualityFlag; }

    // The steps of a render; each takes the probe's renderer, borrowing one first if it has none.
    void RenderProbeFaces(ReflectionProbe* probe, int faceMask);
    void BlurProbeFaces(ReflectionProbe* probe, int faceMask);
    void BlurMipmapLevelsFrom(ReflectionProbe* probe, int firstMip);
    void PresentProbe(ReflectionProbe* probe, PPtr<RenderTexture> target);
    // Whether a job of the probe waits in either queue.
    bool HasQueuedJobs(const ReflectionProbe& probe) const;

    ProbeRenderer* AcquireRenderer(const ReflectionProbe* probe);
    static RenderTexture* AllocateRenderTexture(const ReflectionProbe& probe, bool mipmaps);
    static bool IsSmoothnessSupported();
    static Hash128 RendererKey(const ReflectionProbe& probe);
    const dynamic_array<ProbeRenderer*>& GetRenderers() const { return m_Renderers; }
    // The hidden camera every probe renders through, made on first need and never enabled.
    Camera* GetCamera();

    // The render settings push their bounce count (1 to 5) here.
    void SetReflectionBounces(int bounces) { m_ReflectionBounces = bounces; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }

    ~ReflectionProbes();
    void UpdateSampleData();
    void UpdateProbe(ReflectionProbe& probe, unsigned long index);
    void ForceProbeToUseTexture(ReflectionProbe& probe, Texture* texture);

    void SetDefaultTexture(PPtr<Texture> texture, float intensity);
    PPtr<Texture> GetDefaultTexture() const;
    Vector4f CalculateHDRDecodeValuesForDefaultTexture() const;
    ReflectionSample GenerateDefaultSample() const;
    ReflectionSample GetDefaultSample() const { return m_DefaultSample; }

    // Without an anchor null; an anchor on a registered cube probe is that probe; otherwise the
    // bounds move to the anchor's position (keeping their size) and the result is null.
    ReflectionProbe* FindProbeFromAnchor(Transform* anchor, AABB& bounds) const;
    void GetSample(const AABB& bounds, PPtr<Transform> anchor, ReflectionProbeUsage usage, ReflectionSample& out) const;
    void GetSample(const AABB& lookupBounds, int anchorIndex, int anchorImportance, ReflectionProbeUsage usage,
                   ReflectionSample& out) const;
    void GetClosestProbes(const AABB& bounds, Transform* anchor, ReflectionProbeUsage usage,
                          dynamic_array<ReflectionProbeBlendInfo>& result) const;

    size_t GetCubeCount() const { return m_CubeBounds.size(); }
    const AABB& GetCubeBounds(size_t index) const { return m_CubeBounds[index]; }
    const CubeInfo& GetCubeInfo(size_t index) const { return m_CubeInfos[index]; }

private:
    PPtr<Texture> m_DefaultTexture;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes;
    dynamic_array<ReflectionProbeJob> m_ImmediateJobs;
    // The immediate jobs of the update that runs them; a probe that leaves meanwhile has its
    // entries cleared (probe none), and the job in progress stops after the step it is in.
    dynamic_array<ReflectionProbeJob> m_RunningImmediateJobs;
    std::deque<ReflectionProbeJob> m_TimeSlicedJobs;
    dynamic_array<ProbeRenderer*> m_Renderers;
    int m_CameraInstanceID = 0;  // by id: the object model may be made again under the manager
    int m_LastQualityFlag = -1;
    int m_ReflectionBounces = 1;
    dynamic_array<AABB> m_CubeBounds;
    dynamic_array<CubeInfo> m_CubeInfos;
    ReflectionSample m_DefaultSample;
};

ReflectionProbes* GetReflectionProbes();

// The volume of the two boxes' intersection (at least 0.00001 when they only touch), -1 when
// they do not meet.
float CalculateProbeInfluence(const AABB& a, const AABB& b);
// The share of the first probe in the mix of the first two candidates (sorted: i0 >= i1).
float CalculateReflectionProbeLerpValue(float w0, int i0, const AABB& b0, float w1, int i1, const AABB& b1, const AABB& object,
                                        ReflectionProbeUsage usage);
