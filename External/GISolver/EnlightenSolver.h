#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "External/GISolver/EnlightenRecords.h"
#include "External/GISolver/GeoCore.h"

struct SphericalHarmonicsL1;

// The realtime solver: systems (groups of clusters with their precomputed mutual visibility)
// gather direct light, emission and the environment, and bounce what they send out with their
// albedo; probe sets gather what their probes see of the clusters and of the sky as first-order
// spherical harmonics. Each solve is one bounce over the last solve's results, so light settles
// over a few frames, and every value of a solve depends only on the previous solve: a solve
// gives the same numbers whatever the number of workers and whichever worker takes which task.
namespace Enlighten
{
enum OutputTextureType
{
    ENLIGHTEN_OUTPUT_IRRADIANCE = 0,
    ENLIGHTEN_OUTPUT_DIRECTIONAL = 1,
    ENLIGHTEN_OUTPUT_DIRECTIONAL_SECONDARY = 2,
    ENLIGHTEN_OUTPUT_DIRECTIONAL_TERTIARY = 3,
    ENLIGHTEN_OUTPUT_DEBUG = 4,
    NUM_OUTPUT_TEXTURE_TYPES = 5,
};

enum TextureFormat
{
    TextureFormat_A8R8G8B8 = 0,  // irradiance as RGBM, directionality as a biased direction
    TextureFormat_A16B16G16R16F = 1,
    TextureFormat_A32B32G32R32F = 2,
};

// The RGBM range of the irradiance output: colour = rgb * a * kRgbmRange.
constexpr float kRgbmRange = 5.0f;

// Where the solver writes a system's output: the engine answers with memory it uploads itself.
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual void* GetCpuAccessiblePointer(int mipLevel) = 0;
    virtual int GetRowPitch() const = 0;
    virtual int GetSlicePitch() const = 0;
    virtual int GetNumMipLevels() const = 0;
    virtual void Update() = 0;
    virtual void Update(int x, int y, int width, int height) = 0;
    virtual void UpdateOnWorkerThread() = 0;
    virtual void UpdateOnWorkerThread(int x, int y, int width, int height) = 0;
    virtual bool IsFormat(TextureFormat format) const = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* CreateRenderable(int width, int height, TextureFormat format) = 0;
    virtual IGpuTexture* Create(int width, int height, TextureFormat format) = 0;
    virtual IGpuTexture* CreateCubeMap(int size, TextureFormat format) = 0;
    virtual IGpuTexture* Create3D(int width, int height, int depth, TextureFormat format) = 0;
};

// A light's attenuation over its normalised distance (distance / range), as 16 samples at the
// positions g_TableSampleIndices; linear between samples, 0 at and beyond the range.
struct InputLightFalloffTable
{
    static constexpr int kSampleCount = 16;
    static const float g_TableSampleIndices[kSampleCount];
    float m_Samples[kSampleCount];

    // The default samples: 1 / (1 + 25 d) of the squared normalised distance d, faded to 0
    // from d = 0.64 to 1.
    InputLightFalloffTable();
    float Sample(float normalisedDistance) const;
};

enum LightType
{
    LIGHT_DIRECTIONAL = 0,
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
};

struct InputLight
{
    Geo::GeoGuid m_Id;
    int m_Type = LIGHT_POINT;
    Geo::v128 m_Colour;     // linear intensity per channel
    Geo::v128 m_Position;   // w = 1
    Geo::v128 m_Direction;  // where the light shines to, w = 0 (unused for point lights)
    float m_Range = 10.0f;
    float m_CosOuterAngle = -1.0f;  // spot cone: nothing outside, full inside the inner angle
    float m_CosInnerAngle = -1.0f;
    InputLightFalloffTable m_Falloff;
};

// Per-cluster material inputs a system solves with, in place of the defaults of its input
// workspace: one linear colour per cluster (albedo 0..1, emission any intensity).
struct AlbedoBuffer;
struct EmissiveBuffer;
struct DynamicMaterialWorkspace;

uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
uint32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
// Construct in memory of the size above (16-byte aligned); null when the record is malformed.
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory);
int GetClusterCount(const AlbedoBuffer* buffer);
bool SetClusterAlbedo(AlbedoBuffer* buffer, int cluster, const Geo::v128& colour);
bool SetClusterEmission(EmissiveBuffer* buffer, int cluster, const Geo::v128& colour);
// The cluster's emission as the solve takes it; false (colour untouched) for a bad cluster.
bool GetClusterEmission(const EmissiveBuffer* buffer, int cluster, Geo::v128& colour);

// 8-bit RGBA texels of the albedo image, row by row.
struct TextureSampler
{
    const uint32_t* m_Texels = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowPitch = 0;  // bytes
};
// Each cluster's albedo (emission) becomes the mean of the albedo image's texels the material
// data gives it (emission decoded as RGBM with the range); clusters without texels keep theirs.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureSampler& sampler, int mode, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureSampler& sampler, float decodeRange, int mode, EmissiveBuffer* buffer);

// Linear colours, one Geo::v128 per texel, row by row; w is the texel's weight: 0 where the
// texel holds no colour.
struct LinearTextureSampler
{
    const Geo::v128* m_Texels = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowPitch = 0;  // bytes, a multiple of 16
};
// As above, but a texel with a colour in `exact` (w above 0) counts in its cluster's mean with
// that colour instead of the image's 8-bit texel, so an emission given as a number reaches the
// solve without the image's quantisation. Negative or non-finite channels count as 0. `exact`
// has the image's size.
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureSampler& sampler, const LinearTextureSampler& exact, float decodeRange, int mode,
                                         EmissiveBuffer* buffer);

// Emission by material instance. The material data names the material instance of each
// cluster; a dynamic one's clusters emit the colour set for it, in place of their texels' mean,
// at every initialisation of the emissive buffer from then on (the workspace keeps the colours).
// `lookupWorkspace` is scratch memory of CalcMaterialGuidsLookupWorkspaceSize bytes, 16-byte
// aligned, that the caller frees after the calls. `object` and `subset` would narrow the match to
// one object and one of its sub-meshes; the material data names one material instance a cluster,
// so only Geo::kInvalidGuid matches there. Both calls answer false, changing nothing, when the
// data names no cluster of the material instance.
uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
// Makes the material instance's clusters dynamic; black until a colour is set.
bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData* materialData, DynamicMaterialWorkspace* workspace,
                                         void* lookupWorkspace, const Geo::GeoGuid& material, const Geo::GeoGuid& object, const Geo::GeoGuid& subset);
// The linear emission of a dynamic material instance's clusters (negative or non-finite channels
// count as 0); false as well when its clusters are not dynamic.
bool SetMaterialEmissiveColour(const ClusterAlbedoWorkspaceMaterialData* materialData, DynamicMaterialWorkspace* workspace, void* lookupWorkspace,
                               const Geo::GeoGuid& material, const Geo::GeoGuid& object, const Geo::GeoGuid& subset, const Geo::v128& colour);

struct SystemAlbedoData
{
    const AlbedoBuffer* m_AlbedoBuffer = nullptr;
    const EmissiveBuffer* m_EmissiveBuffer = nullptr;
};

// The worker-level settings of the solve (the engine sends them when they change).
struct UpdateManagerWorkerProperties
{
    int32_t m_Revision = 1;
    float m_IndirectOutputScale = 1.0f;  // scales everything written
    float m_BounceScale = 0.9f;          // scales light bounced between clusters
    float m_TemporalCoherenceThreshold = 1.0f;  // in steps of the 8-bit output (kRgbmRange / 255)
    float m_UpdateTimeBudget = 0.0625f;
    float m_EnvironmentScale = 1.0f;
    int32_t m_Reserved = 0;
    bool m_FreezeSolve = false;
    bool m_SolveSystems = true;
    bool m_SolveProbes = true;
    bool m_WriteOutputs = true;
    bool m_ForceFullSolve = false;
};

class TaskProcessor;

// Workers the solver hands one task per thread to, for each parallel stage.
class IThreadGroup
{
public:
    virtual void Release() = 0;
    virtual ~IThreadGroup() = default;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual int GetNumThreads() const = 0;
    // Returns once every thread has run its task.
    virtual void Run(TaskProcessor* tasks, const wchar_t* name) = 0;
};

// One thread's share of a stage: takes the stage's next work item until none is left.
class TaskProcessor
{
public:
    struct Stage
    {
        std::atomic<int> next{0};
        int count = 0;
        std::function<void(int)> run;
    };
    TaskProcessor() = default;
    explicit TaskProcessor(Stage* stage) : m_Stage(stage) {}
    void operator()();

private:
    Stage* m_Stage = nullptr;
};

struct UpdateManagerProperties
{
    IGpuTextureAllocator* m_GpuTextureAllocator = nullptr;
    int32_t m_Reserved0 = 0;
    int32_t m_MaxQueuedSolves = 6;     // IsUpdateLimited from this many queued solves
    int32_t m_MaxQueuedCommands = 6;   // thousands of commands before a caller waits
    int32_t m_BouncesPerSolve = 1;
    int32_t m_ProbeUpdatesPerSolve = 1;
    int32_t m_ProbeCoefficients = 4;
    int32_t m_Reserved1 = 0;
    int32_t m_Reserved2 = 0;
    IThreadGroup* m_ThreadGroup = nullptr;  // owned by the manager from then on
    int32_t m_Reserved3 = 0;
    int32_t m_Reserved4 = 0;
    int32_t m_CommandThreadProcessor = -1;
    int32_t m_CommandThreadPriority = -1;
    int32_t m_Reserved5 = 0;
    bool m_Synchronous = false;  // no command thread: commands run on the caller's thread
};

class CpuUpdateManager;

class BaseSystem
{
public:
    virtual ~BaseSystem() = default;
    virtual void SetEmissiveEnvironment(Geo::GeoGuid environment) = 0;
    virtual void SetAlbedoData(SystemAlbedoData data) = 0;
};

class BaseProbeSet
{
public:
    virtual ~BaseProbeSet() = default;
    virtual void SetEmissiveEnvironment(Geo::GeoGuid environment) = 0;
};

// A system solved on the CPU. The manager that allocated it fills it (Init) and solves it;
// engines derive to place the outputs (AllocateSolutionSpace) and hand them over
// (UpdateGpuTexture). Once added, the manager releases it when it is removed.
class CpuSystem : public BaseSystem
{
public:
    explicit CpuSystem(int precisionHint = 0);
    virtual void Release();
    ~CpuSystem() override;

    // Textures of types 0 and 1 through AllocateSolutionSpace; false on a malformed record.
    bool Init(const RadSystemCore* core, const InputWorkspace* workspace, const PrecomputedVisibilityData* visibility,
              IGpuTextureAllocator* allocator);

    virtual IGpuTexture* AllocateSolutionSpace(IGpuTextureAllocator* allocator, OutputTextureType type, TextureFormat format);
    virtual void SetGpuTexture(OutputTextureType type, IGpuTexture* texture);
    void* GetOutputPointer(OutputTextureType type) const;
    int GetOutputPitchInBytes(OutputTextureType type) const;
    void MarkUpdate(OutputTextureType type) { m_UpdatePending[type].store(true); }
    bool IsUpdatePending(OutputTextureType type) const { return m_UpdatePending[type].load(); }
    // Hands changed outputs over; on the thread that calls the manager's Update.
    virtual void UpdateGpuTexture();
    // -1 solves in every update; n > 0 solves n more times; 0 not at all.
    void SetUpdateCounter(int counter) { m_UpdateCounter.store(counter); }
    int GetUpdateCounter() const { return m_UpdateCounter.load(); }

    void SetEmissiveEnvironment(Geo::GeoGuid environment) override { m_Environment = environment; }
    void SetAlbedoData(SystemAlbedoData data) override;

    const Geo::GeoGuid& GetId() const { return m_Id; }
    const RadSystemCore* GetRadSystemCore() const { return m_Core; }
    const InputWorkspace* GetInputWorkspace() const { return m_InputWorkspace; }
    IGpuTexture* GetGpuTexture(OutputTextureType type) const { return m_Textures[type]; }
    // The last solved light leaving cluster i (emission plus reflected), linear.
    Geo::v128 GetClusterRadiance(int cluster) const;
    // The light each cluster received in the last solve, three floats a cluster (none before
    // the first). The solve writes it: read it in a queued command (EnqueueCommand), between solves.
    std::vector<float> CopyInputLighting() const { return m_Incident; }

protected:
    Geo::GeoGuid m_Id;
    const RadSystemCore* m_Core = nullptr;
    IGpuTexture* m_Textures[NUM_OUTPUT_TEXTURE_TYPES] = {};
    std::atomic<bool> m_UpdatePending[NUM_OUTPUT_TEXTURE_TYPES];

private:
    friend class CpuUpdateManager;
    struct Cluster
    {
        float position[3];
        float normal[3];
        float area;
        float pad;
    };
    static_assert(sizeof(Cluster) == 32, "a cluster row of the input workspace");
    void ResetState();

    const InputWorkspace* m_InputWorkspace = nullptr;
    const PrecomputedVisibilityData* m_Visibility = nullptr;
    std::atomic<int> m_UpdateCounter{-1};
    Geo::GeoGuid m_Environment;
    SystemAlbedoData m_Materials;
    int m_Width = 0;
    int m_Height = 0;
    int m_ClusterCount = 0;
    const Cluster* m_Clusters = nullptr;
    const float* m_DefaultAlbedo = nullptr;
    const float* m_DefaultEmission = nullptr;
    const int32_t* m_TexelClusters = nullptr;
    const float* m_FormFactors = nullptr;
    const float* m_SkyVisibility = nullptr;
    // Solver state: radiance sent out (double-buffered), all the light received, and the
    // indirect part of it (environment and bounces) with its direction: the outputs carry the
    // indirect light only, as the realtime lights draw their direct light themselves.
    std::vector<float> m_Radiance[2];
    int m_Current = 0;
    std::vector<float> m_Incident;
    std::vector<float> m_Indirect;
    std::vector<float> m_Direction;
    std::vector<float> m_Written;  // indirect light last written to the outputs
    std::vector<uint8_t> m_Changed;
    bool m_Solved = false;
};

// A probe set solved on the CPU: writes one SphericalHarmonicsL1 per probe at its output.
class CpuProbeSet : public BaseProbeSet
{
public:
    void Release();
    bool Init(const RadProbeSetCore* core, const Geo::v128* positions, int coefficients, SphericalHarmonicsL1* output);
    void SetEmissiveEnvironment(Geo::GeoGuid environment) override { m_Environment = environment; }
    const Geo::GeoGuid& GetId() const { return m_Id; }
    int GetProbeCount() const { return m_ProbeCount; }
    SphericalHarmonicsL1* GetOutput() const { return m_Output; }

private:
    friend class CpuUpdateManager;
    struct Entry
    {
        uint32_t probe;
        uint32_t system;
        uint32_t cluster;
        float weight;
        float direction[3];
        float pad;
    };
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_Environment;
    int m_ProbeCount = 0;
    int m_EntryCount = 0;
    const Geo::GeoGuid* m_Systems = nullptr;
    int m_SystemCount = 0;
    const Entry* m_Entries = nullptr;
    const float* m_SkyVisibility = nullptr;
    SphericalHarmonicsL1* m_Output = nullptr;
};

// The solver's front: objects are allocated here, commands queued, solves run. Commands run in
// queue order on the command thread (MultithreadCpuUpdateManager), or at once on the caller's
// thread when there is none. Call the manager from one thread.
class CpuUpdateManager
{
public:
    explicit CpuUpdateManager(const UpdateManagerProperties& properties);
    virtual ~CpuUpdateManager();
    CpuUpdateManager(const CpuUpdateManager&) = delete;
    CpuUpdateManager& operator=(const CpuUpdateManager&) = delete;
    virtual void Release();

    CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* workspace, const PrecomputedVisibilityData* visibility,
                              int outputCount);
    CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, bool transparency, const Geo::v128* positions, int coefficients,
                                  void* output);

    bool EnqueueAddSystem(CpuSystem* system);
    bool EnqueueAddProbeSet(CpuProbeSet* probeSet);
    bool EnqueueRemoveSystem(const Geo::GeoGuid& id);
    bool EnqueueRemoveProbeSet(const Geo::GeoGuid& id, int mode = 0);
    // Adds the light, or replaces the light of the same id.
    bool EnqueueAddLight(const InputLight& light);
    bool EnqueueRemoveLight(const Geo::GeoGuid& id);
    // resolution² texels per face, six faces (+x, -x, +y, -y, +z, -z), linear colours; copied.
    bool EnqueueUpdateEmissiveEnvironment(const Geo::GeoGuid& id, int resolution, const Geo::v128* texels);
    bool EnqueueRemoveEmissiveEnvironment(const Geo::GeoGuid& id);
    bool EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseSystem::*member)(Geo::GeoGuid), Geo::GeoGuid value);
    bool EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseSystem::*member)(SystemAlbedoData), SystemAlbedoData value);
    bool EnqueueSetObjectParameter(const Geo::GeoGuid& id, void (BaseProbeSet::*member)(Geo::GeoGuid), Geo::GeoGuid value);
    bool EnqueueSetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    bool EnqueueSetAllUpdateCounters(int counter);
    bool EnqueueSetDoFullSolveNextFrame();
    // Any other work, in queue order (the engine's worker commands).
    bool EnqueueCommand(std::function<void()> command);

    // UpdateGpuTexture of every system here, then one solve queued.
    virtual void Update();
    bool IsUpdateLimited() const;
    // Returns once every command queued so far has run.
    void FlushCommands();
    // Flushes and ends the command thread; commands run on the caller's thread from then on.
    void StopWorking();
    // Flushes, then releases every system and probe set and forgets lights and environments.
    void Clear();

    int GetSystemCount() const;
    int GetSolveCount() const { return m_SolveCount.load(); }
    bool IsCommandThreadRunning() const { return m_ThreadRunning.load(); }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

protected:
    // The system object of every AllocateSystem; engines override to use their own class.
    virtual CpuSystem* AllocateSystemInternal();
    void StartCommandThread();

private:
    struct Environment
    {
        float sh[3][4];  // radiance, first order
    };
    bool Enqueue(std::function<void()> command, bool solve = false);
    void CommandLoop();
    void Solve();
    void RunStage(int count, const std::function<void(int)>& run);
    void SolveCluster(CpuSystem& system, int cluster, const Environment* environment);
    void AddBouncedLight(const CpuSystem& system, int cluster, float incident[3], float direction[3]) const;
    void CommitSystem(CpuSystem& system, bool full);
    void SolveProbe(CpuProbeSet& probeSet, int probe, const Environment* environment);
    const Environment* FindEnvironment(const Geo::GeoGuid& id) const;
    CpuSystem* FindSystem(const Geo::GeoGuid& id) const;

    UpdateManagerProperties m_Properties;
    UpdateManagerWorkerProperties m_Worker;
    bool m_FullSolveNext = true;
    std::map<Geo::GeoGuid, CpuSystem*> m_Systems;
    std::map<Geo::GeoGuid, CpuProbeSet*> m_ProbeSets;
    std::map<Geo::GeoGuid, InputLight> m_Lights;
    std::map<Geo::GeoGuid, Environment> m_Environments;
    // Changed on the command thread, walked by Update on the caller's: changes hold the lock.
    mutable std::mutex m_SystemsLock;

    mutable std::mutex m_QueueLock;
    std::condition_variable m_QueueChanged;
    std::deque<std::pair<std::function<void()>, bool>> m_Queue;
    int m_QueuedSolves = 0;
    bool m_Executing = false;
    bool m_Quit = false;
    std::thread m_Thread;
    std::atomic<bool> m_ThreadRunning{false};
    std::atomic<int> m_SolveCount{0};
    bool m_GroupInitialised = false;
};

class MultithreadCpuUpdateManager : public CpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* logHandler = nullptr);
};
}
