/*
 * Loads precomputed GI records from hashed files into maps keyed by hash, and frees them when no
 * scene needs them. The load functions at the end skip hashes the store already has an entry for,
 * run the adds for the rest and clear away failures. A loaded hash first waits in a pending set;
 * AppendPending moves it to the live set, which is the one the purges compare with the hashes to
 * keep. The working buffers of a system are separate from its records: they are made on first
 * request and can be dropped and remade while the records stay.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include <cstring>
#include <utility>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Takes the pointer by reference to null it, because the null tests in AllocateTextureData and the
// getters decide from it whether a buffer must be made again.
template <typename T>
void Free(T*& pointer)
{
    Geo::AlignedFree(pointer);
    pointer = nullptr;
}

template <typename Record>
void Release(Record*& record)
{
    ReleaseGIRecord(record);
    record = nullptr;
}

// A size of 0 gives null, which the callers below pass on to the solver's Create function.
void* Allocate(uint32_t size)
{
    return size > 0 ? Geo::AlignedMalloc(size, 16, __FILE__, __LINE__, "GI working buffer") : nullptr;
}

// Sorting first also drops duplicates: pending B, A, B is appended as A, B. A hash that is already
// live is appended again here and collapses the next time the live set is sorted.
void AppendInto(SortedHashArray<Hash128>& pending, SortedHashArray<Hash128>& live)
{
    pending.sort();
    for (const Hash128& hash : pending)
        live.push_back(hash);
    pending.clear_dealloc();
}
}

void SystemCoreData::ReleaseData()
{
    Release(inputWorkspace);
    Release(visibilityData);
    Release(systemCore);
    Release(materialData);
    Release(systemTexture);
    Release(chartMask);
    ReleaseTextureData();
}

// The records stay, so a later getter can build the buffers again, but pointers handed out earlier
// are dead and the images come back zeroed.
void SystemCoreData::ReleaseTextureData()
{
    Free(dynamicMaterialWorkspace);
    Free(albedoBuffer);
    Free(emissiveBuffer);
    Free(albedoTextureData);
    Free(emissiveTextureData);
}

bool SystemCoreData::GetAlbedoSize(int& width, int& height) const
{
    if (systemCore == nullptr || !Enlighten::GetTextureSize(systemCore, 1.0f, width, height))
        return false;
    // Halves round down but stay at least 1, so that a thin system still has a texel: an output of
    // 65 by 1 gives 32 by 1.
    width = width / 2 < 1 ? 1 : width / 2;
    height = height / 2 < 1 ? 1 : height / 2;
    return true;
}

bool SystemCoreData::AllocateTextureData()
{
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    // Each piece is made only while its pointer is null, so a repeated call fills the gaps and
    // leaves existing buffers where they are.
    if (dynamicMaterialWorkspace == nullptr)
    {
        void* memory = Allocate(Enlighten::CalcDynamicMaterialWorkspaceSize(materialData));
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(materialData, memory);
        // With no object created, nothing else holds this block, so it is freed here; otherwise
        // the stored pointer is what ReleaseTextureData frees later.
        if (dynamicMaterialWorkspace == nullptr)
            Geo::AlignedFree(memory);
    }
    if (albedoBuffer == nullptr)
    {
        void* memory = Allocate(Enlighten::CalcAlbedoBufferSize(inputWorkspace));
        albedoBuffer = Enlighten::CreateAlbedoBuffer(inputWorkspace, memory);
        if (albedoBuffer == nullptr)
            Geo::AlignedFree(memory);
    }
    if (emissiveBuffer == nullptr)
    {
        void* memory = Allocate(Enlighten::CalcEmissiveBufferSize(inputWorkspace));
        emissiveBuffer = Enlighten::CreateEmissiveBuffer(inputWorkspace, memory);
        if (emissiveBuffer == nullptr)
            Geo::AlignedFree(memory);
    }
    // Made once: asking again for a piece that cannot be made (a material workspace from unusable
    // material data) must not wipe the images, nor move them under a caller holding them.
    int width = 0, height = 0;
    if (GetAlbedoSize(width, height))
    {
        // Four bytes a texel, widened before multiplying so the product is not computed in int. An
        // output of 64 by 32 gives images of 32 by 16, which is 2048 bytes each.
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        // Pairs the address of each image pointer with its allocation label, so one body can fill
        // both members.
        for (auto [image, label] : {std::pair(&albedoTextureData, "GI albedo"), std::pair(&emissiveTextureData, "GI emission")})
            if (*image == nullptr)
            {
                *image = static_cast<uint32_t*>(Geo::AlignedMalloc(bytes, 16, __FILE__, __LINE__, label));
                if (*image != nullptr)
                    std::memset(*image, 0, bytes);
            }
    }
    // False can also mean partly made: the pieces that succeeded are kept and remain usable
    // through their getters.
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr && albedoTextureData != nullptr &&
           emissiveTextureData != nullptr;
}

// Like the getters below, asks for all five buffers when its own is missing, and returns null if
// that one still cannot be made. A buffer that cannot be made is therefore tried again on each
// request.
uint32_t* SystemCoreData::GetAlbedoTextureData()
{
    if (albedoTextureData == nullptr)
        AllocateTextureData();
    return albedoTextureData;
}

uint32_t* SystemCoreData::GetEmissiveTextureData()
{
    if (emissiveTextureData == nullptr)
        AllocateTextureData();
    return emissiveTextureData;
}

Enlighten::AlbedoBuffer* SystemCoreData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr)
        AllocateTextureData();
    return albedoBuffer;
}

Enlighten::EmissiveBuffer* SystemCoreData::GetEmissiveBuffer()
{
    if (emissiveBuffer == nullptr)
        AllocateTextureData();
    return emissiveBuffer;
}

Enlighten::DynamicMaterialWorkspace* SystemCoreData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr)
        AllocateTextureData();
    return dynamicMaterialWorkspace;
}

void ProbeSetData::ReleaseData()
{
    Release(probeSetCore);
    Release(positions);
}

// Indexing the map creates the entry before the read, so a failed read leaves an entry behind and
// GetSystemData then finds it. The caller has to remove it, as LoadSystemsData does. The same
// holds for the visibility and albedo adds.
bool RadiosityDataManager::AddInputWorkspace(const std::string& folder, const Hash128& hash)
{
    return ReadHashedData(m_SystemData[hash].inputWorkspace, folder, hash, -1, false);
}

bool RadiosityDataManager::AddVisibilityData(const std::string& folder, const Hash128& hash)
{
    return ReadHashedData(m_SystemData[hash].visibilityData, folder, hash, -1, false);
}

bool RadiosityDataManager::AddAlbedoData(const std::string& folder, const Hash128& hash)
{
    return ReadHashedData(m_SystemData[hash].materialData, folder, hash, -1, false);
}

bool RadiosityDataManager::AddRadiosityData(const std::string& folder, const Hash128& hash)
{
    SystemCoreData& data = m_SystemData[hash];
    // Stops at the first read that fails, since the entry is thrown away in that case.
    const bool ok = ReadHashedData(data.systemCore, folder, hash, -1, false) && ReadHashedData(data.systemTexture, folder, hash, -1, false) &&
                    ReadHashedData(data.chartMask, folder, hash, -1, false);
    if (ok)
    {
        // This is the only add that queues a system as pending; the other three just fill in its
        // entry.
        m_PendingSystemHashes.push_back(hash);
        return true;
    }
    // Nothing of a system that cannot be solved stays behind, not even what earlier adds read.
    RemoveSystemCoreData(hash);
    return false;
}

bool RadiosityDataManager::AddProbeSetData(const std::string& folder, const Hash128& hash)
{
    ProbeSetData& data = m_ProbeSetData[hash];
    // A failed core read too: an empty entry left here would read as loaded to every later sync.
    if (ReadHashedData(data.probeSetCore, folder, hash, -1, false) && ReadHashedData(data.positions, folder, hash, -1, false))
    {
        m_PendingProbeSetHashes.push_back(hash);
        return true;
    }
    RemoveProbeSetData(hash);
    return false;
}

void RadiosityDataManager::RemoveSystemCoreData(const Hash128& hash)
{
    auto found = m_SystemData.find(hash);
    if (found != m_SystemData.end())
    {
        // The entry has no destructor that frees its records, so erasing it alone would leak them.
        found->second.ReleaseData();
        m_SystemData.erase(found);
    }
    // Taken out of both sets, because the hash may be live or still pending; a hash in neither is
    // simply not found.
    m_SystemHashes.remove(hash);
    m_PendingSystemHashes.remove(hash);
}

void RadiosityDataManager::RemoveProbeSetData(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    if (found != m_ProbeSetData.end())
    {
        found->second.ReleaseData();
        m_ProbeSetData.erase(found);
    }
    m_ProbeSetHashes.remove(hash);
    m_PendingProbeSetHashes.remove(hash);
}

void RadiosityDataManager::AppendPending()
{
    AppendInto(m_PendingSystemHashes, m_SystemHashes);
    AppendInto(m_PendingProbeSetHashes, m_ProbeSetHashes);
}

// Removes live systems that are not in keep: with A, B, C live and B, D to keep, A and C go and D
// is ignored. Pending hashes are not compared, so AppendPending has to run first for them to
// count. Comparing also sorts keep and drops its duplicates.
void RadiosityDataManager::PurgeSystems(SortedHashArray<Hash128>& keep)
{
    JobArray jobs;
    CompareHashes(m_SystemHashes, keep, jobs);
    // The job list holds copies of the hashes, so the loop is not disturbed when each removal
    // changes m_SystemHashes.
    for (const Hash128& hash : jobs.second)
        RemoveSystemCoreData(hash);
}

void RadiosityDataManager::PurgeProbeSets(SortedHashArray<Hash128>& keep)
{
    JobArray jobs;
    CompareHashes(m_ProbeSetHashes, keep, jobs);
    for (const Hash128& hash : jobs.second)
        RemoveProbeSetData(hash);
}

// Uses find so that a lookup does not create an entry. The pointer goes into the map and stays
// valid until this hash is removed, whatever else is added.
SystemCoreData* RadiosityDataManager::GetSystemData(const Hash128& hash)
{
    auto found = m_SystemData.find(hash);
    return found != m_SystemData.end() ? &found->second : nullptr;
}

ProbeSetData* RadiosityDataManager::GetProbeSetData(const Hash128& hash)
{
    auto found = m_ProbeSetData.find(hash);
    return found != m_ProbeSetData.end() ? &found->second : nullptr;
}

void RadiosityDataManager::ReleaseTextureData()
{
    for (auto& entry : m_SystemData)
        entry.second.ReleaseTextureData();
}

bool LoadSystemsData(RadiosityDataManager& store, const std::string& folder, SortedHashArray<Hash128>& wanted)
{
    wanted.sort();
    bool all = true;
    for (const Hash128& hash : wanted)
    {
        // An existing entry counts as loaded without a look at its records, which is why failed
        // loads must not leave one.
        if (store.GetSystemData(hash) != nullptr)
            continue;
        bool ok = store.AddInputWorkspace(folder, hash);
        // The call stands left of the && so that it runs even after an earlier failure, and each
        // bad file gets its own report.
        ok = store.AddVisibilityData(folder, hash) && ok;
        ok = store.AddRadiosityData(folder, hash) && ok;
        ok = store.AddAlbedoData(folder, hash) && ok;
        if (ok)
            continue;
        // Needed even though AddRadiosityData cleans up after itself: the albedo add that follows
        // creates the entry anew. It also takes back the pending hash when the radiosity data
        // loaded but another add failed.
        store.RemoveSystemCoreData(hash);
        ErrorString(Format("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()));
        all = false;
    }
    return all;
}

bool LoadProbeSetsData(RadiosityDataManager& store, const std::string& folder, SortedHashArray<Hash128>& wanted)
{
    wanted.sort();
    bool all = true;
    for (const Hash128& hash : wanted)
    {
        // The add comes before the && so that one failure does not stop the remaining sets from
        // loading. No removal is needed here, as AddProbeSetData drops its own failed entry.
        if (store.GetProbeSetData(hash) == nullptr)
            all = store.AddProbeSetData(folder, hash) && all;
    }
    return all;
}
