#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "External/GISolver/EnlightenSolver.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GI/Enlighten/EnlightenThreads.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/Hash128.h"

class Renderer;
class Texture2D;

extern const char* const kGIDataFolder;

Geo::GeoGuid Hash128ToGuid(const Hash128& hash);
Hash128 GuidToHash128(const Geo::GeoGuid& id);

struct LoadedSystemData
{
    Hash128 hash;  // radiosity system hash
    Hash128 guid;  // solver id
};

struct LoadedProbeSetData
{
    Hash128 hash;  // probe set hash
    Hash128 guid;
};

struct LightData
{
    Hash128 hash;  // what the solver sees of the light
    int instanceID = 0;
};

// The probe-set hash to where its probes lie in the scene's light probes.
typedef LightProbes::PendingProbeSets ProbeSetIndexMap;

// What the runtime takes from the lights, the environment and the material renderer. Those
// parts connect their own implementation; until then every answer is "nothing".
class IEnlightenInputs
{
public:
    virtual ~IEnlightenInputs() = default;
    // The lights taking part in realtime GI (lightmapping mask 4), with the hash of what the
    // solver sees of each.
    virtual void ExtractLights(dynamic_array<LightData>& out) { out.clear(); }
    // Sends the light of the instance id to the solver under Hash128ToGuid(hash).
    virtual void SetEnlightenLight(const Hash128&, int, Enlighten::CpuUpdateManager&) {}
    virtual Hash128 ComputeEnvironmentLightingHash() { return Hash128(); }
    // Fills resolution² texels of each of six faces; false when it cannot.
    virtual bool GenerateEnvironmentData(int, Geo::v128*) { return false; }
    // Renders the system's albedo and emission into its working buffers.
    virtual bool UpdateAlbedo(const Geo::GeoGuid&, bool, bool) { return false; }
    // Sets one renderer's emission in the system's emissive input.
    virtual bool FastUpdateEmissive(const Geo::GeoGuid&, SystemCoreData*, const ColorRGBAf&) { return false; }
};

// One lit input point of a system, for the debug views: its status (the lowest three bytes the
// solver's point, here its cluster; the highest byte 1), the light it receives (linear, alpha 1)
// and its geometry (position, then its cluster's normal).
struct EnlightenDebugPoint
{
    uint32_t status = 0;
    float colour[4] = {0, 0, 0, 1};
    float geometry[6] = {0, 0, 0, 0, 0, 0};
};

// Who else learns of the realtime lightmap textures of each atlas (the lightmap settings always
// do): (irradiance, directional, directionality) texture ids, one triple per atlas.
typedef void (*DynamicGILightmapTexturesSink)(const RealtimeLightmapIDData* textures, int count);

// The one realtime GI runtime: keeps the solver on exactly the systems and probe sets the
// loaded scenes' GI data names, feeds it once a frame and hands its outputs to the renderers.
// Main thread; the solver's threads only read records and write outputs.
class EnlightenRuntimeManager : public IEnlighten, public IGISystemTextureSource
{
public:
    EnlightenRuntimeManager();
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;
    // Sorted sets of systems, in GI memory like the rest of the runtime's.
    typedef std::set<Geo::GeoGuid, std::less<Geo::GeoGuid>, stl_allocator<Geo::GeoGuid, kMemGI>> GuidSet;

    static void InitializeClass(void*);
    static void CleanupClass();
    static bool IsAvailable();
    static EnlightenRuntimeManager* Get();

    // IEnlighten
    void FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& colour) override;
    bool FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& colour);
    bool ScheduleMaterialUpdate(int instanceID) override;
    void SyncRuntimeData(int sceneHandle) override;
    void SyncRuntimeData(const std::string& folder) override;
    void UpdateAllMaterials() override;

    // The GI folder of a scene path: Assets/A/B.derud keeps it at Assets/A/GI/B.
    static std::string GetGIFolderForScenePath(const std::string& scenePath);

    void Prepare();
    void Clear();
    void ReallocatePendingCoefficients(int probeCount);
    void RepairSystemState(SortedHashArray<Hash128>& wanted, bool removeData);
    void RepairProbeSetState(SortedHashArray<Hash128>& wanted, bool removeData, const ProbeSetIndexMap& probeSetMap);
    void UpdateFromDataManager(const ProbeSetIndexMap& probeSetMap);
    void RemoveRuntimeSystemAndProbeState(bool removeData);
    void PatchLightmapsOnLightmapSettings();
    Hash128 GetSystemHash(const Geo::GeoGuid& id) const;
    int ComputeThreadCount(int processorCount) const;

    // Per frame.
    void Update();
    void SetWorkerProperties(bool force);
    bool ScheduleTerrainMaterialUpdate(int instanceID, const RectT<float>& rect);
    void ClearAlbedoAndEmissiveInputs();
    // Queues the system's albedo and emissive buffers for its solver system.
    bool ApplyAlbedoData(const Geo::GeoGuid& id);
    void ScheduleEnvironmentUpdate() { m_EnvironmentHash = AllOnes(); }
    Enlighten::InputLightFalloffTable* GetFalloffTable();
    static void ComputeFalloffTable(Enlighten::InputLightFalloffTable& table);

    // Atlases.
    void* GetSystemTexturePointer(const Geo::GeoGuid& id, DynamicOutputTextures*& atlas, Enlighten::OutputTextureType type, int, int) override;
    int GetSystemTexturePitch(const Geo::GeoGuid& id, Enlighten::OutputTextureType type) override;
    Texture2D* GetSystemTexture(const Hash128& radiositySystemHash, DynamicTextureType slot);
    void FreeAllocatedAtlases();
    // Uploads the slots the solver wrote and frees atlases no output uses any more.
    void UpdateDynamicOutputTextures();
    bool GetRuntimeTextureSize(const Hash128& inputSystemHash, GITextureType kind, int& width, int& height);
    bool GetRuntimeTextureData(const Hash128& inputSystemHash, GITextureType kind, ColorRGBA32* texels, int count);
    Hash128 GetRuntimeTextureHash(const Hash128& inputSystemHash, GITextureType kind) const;
    Texture2D* CreateRuntimeTexture(const Hash128& inputSystemHash, GITextureType kind);
    // The system's input points, -1 when the runtime does not hold it.
    int GetNumLitDusterPoints(const Hash128& inputSystemHash);
    // Each input point with the light the last solve gave it (a copy the solver makes between
    // solves); false when the runtime, its solver or the system's data is missing.
    bool GetLitDusterPoints(const Hash128& inputSystemHash, dynamic_array<EnlightenDebugPoint>& points);

    // Seams the lead connects; null restores the defaults.
    void SetInputs(IEnlightenInputs* inputs);
    IEnlightenInputs& GetInputs() const { return *m_Inputs; }
    static void SetDynamicGILightmapTexturesSink(DynamicGILightmapTexturesSink sink);
    // What the last patch handed on (also without a sink).
    const dynamic_array<RealtimeLightmapIDData>& GetPatchedLightmaps() const { return m_PatchedLightmaps; }

    // The state, for the profiler, the debug views and tests.
    RadiosityDataManager& GetDataManager() { return m_DataManager; }
    Enlighten::CpuUpdateManager* GetUpdateManager() const { return m_UpdateManager; }
    const dynamic_array<SphericalHarmonicsL1>& GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }
    const std::map<Geo::GeoGuid, AtlasedSystem*>& GetSystems() const { return m_Systems; }
    const std::map<Geo::GeoGuid, Enlighten::CpuProbeSet*>& GetProbeSets() const { return m_RuntimeProbeSets; }
    const std::map<Hash128, DynamicOutputTextures*>& GetAtlases() const { return m_Atlases; }
    const GuidSet& GetMaterialUpdateSystems() const { return m_MaterialUpdateSystems; }
    const GuidSet& GetAlbedoUpdateSystems() const { return m_AlbedoUpdateSystems; }
    SortedHashArray<LoadedSystemData>& GetLoadedSystems() { return m_LoadedSystems; }
    SortedHashArray<LoadedProbeSetData>& GetLoadedProbeSets() { return m_LoadedProbeSets; }
    SortedHashArray<LightData>& GetLights() { return m_Lights; }
    const Enlighten::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    int GetThreadCount() const { return m_ThreadCount; }
    uint64_t GetUpdateCount() const { return m_UpdateCount; }
    int GetInputTexturesVersion() const { return m_InputTexturesVersion; }
    int GetOutputTexturesVersion() const { return m_OutputTexturesVersion; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    size_t GetEnvironmentDataSize() const { return m_EnvironmentDataSize; }
    const Geo::GeoGuid& GetEnvironmentId() const { return m_EnvironmentId; }
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    bool m_SynchronousMode = false;

    static Hash128 AllOnes();

private:
    struct ProbeWork;
    void IssueSystemUpdates(const JobArray& jobs);
    void IssueProbeSetUpdates(const JobArray& jobs, const ProbeSetIndexMap& probeSetMap);
    bool AllocateAndEnqueProbeSet(const Hash128& hash, ProbeSetData& data, const ProbeSetIndexMap& probeSetMap);
    void RemoveRadiosityData(const JobArray& jobs);
    void RemoveProbeSetData(const JobArray& jobs);
    // Takes every probe set out of the solver and waits until it no longer writes.
    void DetachProbeSets();
    void UpdateMaterialsScheduled();
    bool UpdateMaterialsForSystem(const Geo::GeoGuid& id);
    void UpdateLights();
    void UpdateLights(const JobArray& jobs);
    Hash128 ComputeHashForEnvironmentLighting();
    void UpdateEnvironmentLighting();
    bool AnySystemStillCounting() const;
    SystemCoreData* GetSystemDataForInputSystemHash(const Hash128& inputSystemHash);
    bool GetLitInputPointTexels(const Hash128& inputSystemHash, ColorRGBA32* texels, int count);
    // A terrain's chunks' images (albedo, emission, lit points) side by side as the terrain's.
    bool GetTerrainChunkTexels(int firstSystem, int chunksX, int chunksY, GITextureType kind, int& width, int& height,
                               dynamic_array<ColorRGBA32>& texels);

    GuidSet m_MaterialUpdateSystems;
    GuidSet m_AlbedoUpdateSystems;
    int m_InputTexturesVersion = 0;
    int m_OutputTexturesVersion = 0;
    RadiosityDataManager m_DataManager;
    int m_ThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties m_WorkerProperties;
    DerudGPUTextureAllocator m_TextureAllocator;
    std::map<Geo::GeoGuid, Hash128> m_GuidToHash;
    std::map<Geo::GeoGuid, AtlasedSystem*> m_Systems;
    std::map<Hash128, DynamicOutputTextures*> m_Atlases;
    SortedHashArray<LightData> m_Lights;
    std::map<Geo::GeoGuid, Enlighten::CpuProbeSet*> m_RuntimeProbeSets;
    dynamic_array<SphericalHarmonicsL1> m_RealtimeCoefficients{kMemDynamicArray};
    SortedHashArray<LoadedSystemData> m_LoadedSystems;
    SortedHashArray<LoadedProbeSetData> m_LoadedProbeSets;
    Hash128 m_EnvironmentHash;
    int m_EnvironmentResolution = 8;
    Geo::v128* m_EnvironmentData = nullptr;
    size_t m_EnvironmentDataSize = 0;
    Geo::GeoGuid m_EnvironmentId;
    uint64_t m_UpdateCount = 0;
    int m_ProcessorCount = 1;
    Enlighten::InputLightFalloffTable* m_FalloffTable = nullptr;
    IEnlightenInputs* m_Inputs;
    ProbeSetIndexMap m_ProbeSetMap;  // the last one the probe sets were added with
    dynamic_array<RealtimeLightmapIDData> m_PatchedLightmaps{kMemDynamicArray};
};

// The player loop's entry (slot 33): one Update of the runtime when it exists.
void UpdateEnlightenRuntimeManager();
