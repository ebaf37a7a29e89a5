#pragma once

#include <map>
#include <string>

#include "External/GISolver/EnlightenSolver.h"
#include "Runtime/GI/Enlighten/GIHashFiles.h"
#include "Runtime/GI/Enlighten/SortedHashArray.h"
#include "Runtime/Utilities/Hash128.h"

// Everything loaded for one radiosity system. The store owns every record; the working buffers
// are made on first use and released with ReleaseTextureData.
struct SystemCoreData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::PrecomputedVisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Geo::GeoRGBXTexture* systemTexture = nullptr;
    ChartMask* chartMask = nullptr;
    uint32_t* albedoTextureData = nullptr;
    uint32_t* emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    void ReleaseData();
    void ReleaseTextureData();
    // The five working buffers; false (nothing made) without the system core, the material data
    // and the input workspace.
    bool AllocateTextureData();
    uint32_t* GetAlbedoTextureData();
    uint32_t* GetEmissiveTextureData();
    const uint32_t* GetAlbedoTextureData() const { return albedoTextureData; }
    const uint32_t* GetEmissiveTextureData() const { return emissiveTextureData; }
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    // Half the system's output size in each direction; false without a system core.
    bool GetAlbedoSize(int& width, int& height) const;
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    void ReleaseData();
};

// The loaded GI data of the scenes, keyed by hash; which systems and probe sets are live and
// which were loaded since the last AppendPending. Main thread only; the manager makes sure the
// solver no longer reads a record before it is removed here.
class RadiosityDataManager
{
public:
    RadiosityDataManager() = default;
    ~RadiosityDataManager() = default;
    RadiosityDataManager(const RadiosityDataManager&) = delete;
    RadiosityDataManager& operator=(const RadiosityDataManager&) = delete;

    bool AddInputWorkspace(const std::string& folder, const Hash128& hash);
    bool AddVisibilityData(const std::string& folder, const Hash128& hash);
    bool AddAlbedoData(const std::string& folder, const Hash128& hash);
    // System core, system texture and chart mask; on failure the whole system leaves the store.
    bool AddRadiosityData(const std::string& folder, const Hash128& hash);
    bool AddProbeSetData(const std::string& folder, const Hash128& hash);

    void RemoveSystemCoreData(const Hash128& hash);
    void RemoveProbeSetData(const Hash128& hash);
    void AppendPending();
    void PurgeSystems(SortedHashArray<Hash128>& keep);
    void PurgeProbeSets(SortedHashArray<Hash128>& keep);

    SystemCoreData* GetSystemData(const Hash128& hash);
    ProbeSetData* GetProbeSetData(const Hash128& hash);
    void ReleaseTextureData();
    void AssertIsEmpty() const {}

    SortedHashArray<Hash128>& GetSystemHashes() { return m_SystemHashes; }
    SortedHashArray<Hash128>& GetPendingSystemHashes() { return m_PendingSystemHashes; }
    SortedHashArray<Hash128>& GetProbeSetHashes() { return m_ProbeSetHashes; }
    SortedHashArray<Hash128>& GetPendingProbeSetHashes() { return m_PendingProbeSetHashes; }
    size_t GetSystemDataCount() const { return m_SystemData.size(); }
    size_t GetProbeSetDataCount() const { return m_ProbeSetData.size(); }

private:
    SortedHashArray<Hash128> m_SystemHashes;
    SortedHashArray<Hash128> m_PendingSystemHashes;
    std::map<Hash128, SystemCoreData> m_SystemData;
    SortedHashArray<Hash128> m_ProbeSetHashes;
    SortedHashArray<Hash128> m_PendingProbeSetHashes;
    std::map<Hash128, ProbeSetData> m_ProbeSetData;
};

// The runtime's loading of what a scene names, for each wanted hash (in hash order) the store
// does not hold yet: all four adds of a system, each missing or damaged file reported, then
// "Failed loading system data for hash: 0x%s" once for a system that did not load. Such a
// system leaves nothing in the store (not even the records of the adds that worked), so that a
// later sync tries it again and no record is kept that no set names. True when every system is
// available.
bool LoadSystemsData(RadiosityDataManager& store, const std::string& folder, SortedHashArray<Hash128>& wanted);
// AddProbeSetData for each wanted hash the store lacks; true when all of them loaded.
bool LoadProbeSetsData(RadiosityDataManager& store, const std::string& folder, SortedHashArray<Hash128>& wanted);
