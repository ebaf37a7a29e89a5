/*
 * Keeps the realtime GI solver in step with the loaded scenes and publishes its output as atlas
 * textures. SyncRuntimeData loads data from disk and compares loaded hashes with wanted ones; the
 * differences become add and remove commands for the solver. Update then runs once a frame: it
 * queues changed materials, environment and lights, steps the solver and uploads the atlases that
 * were written. A system's data is filed under its radiosity hash, while the solver and the
 * scheduled sets use its guid, which equals the input system hash. Commands are queued, so
 * FlushCommands has to run before memory the solver was given is freed.
 */
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/PerObjectLightCulling.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Jobs/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"

const char* const kGIDataFolder = "GI";

namespace
{
EnlightenRuntimeManager* gRuntimeManagerPtr = nullptr;
Geo::AnsiAllocator* g_EnlightenAlloc = nullptr;
// Stands in whenever no inputs are set, so m_Inputs is never null and its users need no test.
IEnlightenInputs gNoInputs;
EnlightenRuntimeInputs* gSceneInputs = nullptr;
DynamicGILightmapTexturesSink gLightmapSink = nullptr;

// No cleanup function is registered here: InitializeClass hooks CleanupClass to
// beforeCleanupAllObjects instead, so the atlas textures can still be destroyed as objects.
RegisterRuntimeInitializeAndCleanup s_EnlightenRuntimeRegistration(&EnlightenRuntimeManager::InitializeClass, nullptr, 0);

// Without settings the callers get a shared empty mapping, so their lookups simply find nothing
// and need no null test.
const EnlightenSceneMapping& SceneMapping()
{
    static const EnlightenSceneMapping empty;
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetEnlightenSceneMapping() : empty;
}

GISettings GetGISettingsOrDefault()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetGISettings() : GISettings();
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

// The probe sets as the scene loaded them, rebuilt in the asset for this synchronisation.
ProbeSetIndexMap MakeProbeSetMap(LightProbes* probes)
{
    if (probes == nullptr)
        return ProbeSetIndexMap();
    // Must come first, because it rebuilds the pending sets that the next line reads.
    probes->ApplyFromSceneLoad();
    return probes->GetPendingProbeSets();
}

// Walks both maps in step after the size test, which keeps the second iterator in range. Offsets
// and sizes count too: a set that merely moved within the coefficient array makes the maps differ.
bool SameProbeSetMaps(const ProbeSetIndexMap& a, const ProbeSetIndexMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.m_Offset != j->second.m_Offset || i->second.m_Size != j->second.m_Size)
            return false;
    return true;
}


// One fixed id for the single environment. Systems and probe sets are pointed at it when added, so
// a new environment sent under the same id needs no further command for them.
Geo::GeoGuid MakeEnvironmentId()
{
    Geo::GeoGuid id;
    id.C = 8;
    return id;
}

// 6 faces x 4 floats x 4 bytes. At a resolution of 8 the buffer takes 8 * 8 * 96 = 6144 bytes.
constexpr size_t kEnvironmentTexelBytes = 96;  // six faces of four floats
}

// A plain byte copy, undone exactly by GuidToHash128, which lets solver ids and mapping hashes be
// exchanged freely. It relies on both types having the same size.
Geo::GeoGuid Hash128ToGuid(const Hash128& hash)
{
    Geo::GeoGuid id;
    std::memcpy(static_cast<void*>(&id), &hash, sizeof(id));
    return id;
}

Hash128 GuidToHash128(const Geo::GeoGuid& id)
{
    Hash128 hash;
    std::memcpy(static_cast<void*>(&hash), &id, sizeof(hash));
    return hash;
}

// A marker stored as the environment hash to force an update. Zero would not do, since zero
// already means that there is no realtime environment.
Hash128 EnlightenRuntimeManager::AllOnes()
{
    return Hash128(~0ull, ~0ull);
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

EnlightenRuntimeManager::EnlightenRuntimeManager()
    : m_EnvironmentId(MakeEnvironmentId()), m_ProcessorCount(jobs_systeminfo::GetProcessorCount()), m_Inputs(&gNoInputs)
{
    // Installed before any system can be allocated, because systems ask this source for their
    // output addresses at that point.
    SetGISystemTextureSource(this);
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The light probes hold a pointer to this object's coefficient array, so it is taken back
    // before anything is torn down.
    if (LightProbes* probes = GetLightProbes())
        probes->SetRealtimeCoefficients(nullptr);
    // Needs the solver still alive: the removals it queues have to run before the atlases and data
    // can be freed.
    Clear();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (GetGISystemTextureSource() == this)
        SetGISystemTextureSource(nullptr);
    // Freed after the solver has been released, since the solver was handed this address.
    Geo::AlignedFree(m_EnvironmentData);
    m_EnvironmentData = nullptr;
    DERUD_DELETE(m_FalloffTable, kMemGI);
}

void EnlightenRuntimeManager::InitializeClass(void*)
{
    // The allocator is installed before the manager exists so that solver memory comes from it
    // from the start. The scene inputs follow the manager because they hold a reference to it.
    g_EnlightenAlloc = DERUD_NEW(Geo::AnsiAllocator, kMemGI)();
    Geo::SetMemoryAllocator(g_EnlightenAlloc);
    gRuntimeManagerPtr = DERUD_NEW(EnlightenRuntimeManager, kMemGI)();
    // The scene's lights, environment and materials feed the one runtime.
    gSceneInputs = DERUD_NEW(EnlightenRuntimeInputs, kMemGI)(*gRuntimeManagerPtr);
    gRuntimeManagerPtr->SetInputs(gSceneInputs);
    SetIEnlighten(gRuntimeManagerPtr);
    GlobalCallbacks::Get().beforeCleanupAllObjects.Register(&EnlightenRuntimeManager::CleanupClass);
    gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = &UpdateEnlightenRuntimeManager;
}

void EnlightenRuntimeManager::CleanupClass()
{
    GlobalCallbacks::Get().beforeCleanupAllObjects.Unregister(&EnlightenRuntimeManager::CleanupClass);
    // The hook is cleared only while it is still ours; another owner's function is left in place.
    // The same goes for the IEnlighten pointer below.
    if (gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager == &UpdateEnlightenRuntimeManager)
        gPlayerLoopCallbacks.UpdateEnlightenRuntimeManager = nullptr;
    if (GetIEnlighten() == gRuntimeManagerPtr)
        SetIEnlighten(nullptr);
    // The manager goes before the inputs it points to, and the allocator goes last because the
    // manager's destructor still returns solver memory.
    DERUD_DELETE(gRuntimeManagerPtr, kMemGI);
    gRuntimeManagerPtr = nullptr;
    DERUD_DELETE(gSceneInputs, kMemGI);
    gSceneInputs = nullptr;
    Geo::SetMemoryAllocator(nullptr);
    DERUD_DELETE(g_EnlightenAlloc, kMemGI);
    g_EnlightenAlloc = nullptr;
}

bool EnlightenRuntimeManager::IsAvailable()
{
    return gRuntimeManagerPtr != nullptr;
}

EnlightenRuntimeManager* EnlightenRuntimeManager::Get()
{
    return gRuntimeManagerPtr;
}

void UpdateEnlightenRuntimeManager()
{
    if (gRuntimeManagerPtr != nullptr)
        gRuntimeManagerPtr->Update();
}

void EnlightenRuntimeManager::SetInputs(IEnlightenInputs* inputs)
{
    m_Inputs = inputs != nullptr ? inputs : &gNoInputs;
}

void EnlightenRuntimeManager::SetDynamicGILightmapTexturesSink(DynamicGILightmapTexturesSink sink)
{
    gLightmapSink = sink;
}

// With 8 processors, a share of 150% asks for 12 threads and is cut to 8; without settings the
// share is 25%, giving 2. A processor count below one still yields one thread.
int EnlightenRuntimeManager::ComputeThreadCount(int processorCount) const
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // Never more workers than processors, whatever share the settings ask for.
    const int count = ::ComputeThreadCount(processorCount, settings != nullptr ? settings->m_RuntimeCPUUsage : 25);
    return count > processorCount ? (processorCount < 1 ? 1 : processorCount) : count;
}

void EnlightenRuntimeManager::Prepare()
{
    // Rebuilds the solver but keeps the loaded data (false), so UpdateFromDataManager can add the
    // same systems and probe sets to the new one without reading files again.
    RemoveRuntimeSystemAndProbeState(false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->StopWorking();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The new solver knows no lights and no environment. Forgetting what was sent makes the next
    // Update send all of it again.
    m_Lights.clear();
    m_EnvironmentHash = Hash128();
    m_ThreadCount = ComputeThreadCount(m_ProcessorCount);
    m_UpdateManager = HLRTManager::Create(MakeUpdateManagerProperties(&m_TextureAllocator, HLRTThreadGroup::Create(m_ThreadCount)));
    // Forced, because the stored properties may equal the settings although this solver has never
    // received them.
    SetWorkerProperties(true);
    // UpdateFromDataManager calls Prepare when there is no solver, so m_UpdateManager must be set
    // before this line.
    UpdateFromDataManager(MakeProbeSetMap(GetLightProbes()));
}

void EnlightenRuntimeManager::Clear()
{
    RemoveRuntimeSystemAndProbeState(true);
    if (m_UpdateManager != nullptr)
    {
        // Lets the solver carry out the queued removals, so that systems have given their atlas
        // uses back by the time FreeAllocatedAtlases looks at the counts.
        m_UpdateManager->Update();
        m_UpdateManager->FlushCommands();
    }
    m_MaterialUpdateSystems.clear();
    m_AlbedoUpdateSystems.clear();
    FreeAllocatedAtlases();
    m_Lights.clear();
    m_EnvironmentHash = Hash128();
    m_DataManager.AssertIsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Synchronisation with the scenes' data

std::string EnlightenRuntimeManager::GetGIFolderForScenePath(const std::string& scenePath)
{
    // For example, "Levels/Town.scene" becomes "Levels/GI/Town": the data lies in a folder beside
    // the scene, named after it without the extension.
    return AppendPathName(AppendPathName(DeleteLastPathNameComponent(scenePath), kGIDataFolder),
                          DeletePathNameExtension(GetLastPathNameComponent(scenePath)));
}

void EnlightenRuntimeManager::SyncRuntimeData(int sceneHandle)
{
    DerudScene* scene = GetSceneManager().GetScene(sceneHandle);
    if (scene == nullptr)
        return;
    std::string path = scene->GetPath();
    // For a scene in the build list, the path recorded in the build settings replaces the scene's
    // own one; -1 means that it is not in the list.
    if (scene->GetBuildIndex() != -1)
        if (BuildSettings* build = GetBuildSettingsPtr())
            path = build->GetScenePathName(scene->GetBuildIndex());
    SyncRuntimeData(GetGIFolderForScenePath(path));
}

void EnlightenRuntimeManager::SyncRuntimeData(const std::string& folder)
{
    // Finishes the commands already queued, so the solver is idle with respect to the old data
    // before anything is replaced.
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();

    SortedHashArray<Hash128> wantedSystems;
    dynamic_array<Hash128> systemHashes(kMemDynamicArray);
    SceneMapping().GetRadiositySystemHashes(systemHashes);
    for (const Hash128& hash : systemHashes)
        wantedSystems.push_back(hash);

    LightProbes* probes = GetLightProbes();
    SortedHashArray<Hash128> wantedProbeSets;
    if (probes != nullptr)
        for (const ProbeSetIndex& index : probes->m_Data.m_ProbeSets)
            wantedProbeSets.push_back(index.m_Hash.hash);

    LoadSystemsData(m_DataManager, folder, wantedSystems);
    LoadProbeSetsData(m_DataManager, folder, wantedProbeSets);

    // The solver writes every probe set at the address it was added with: when the array or
    // the sets' places in it change, every set leaves the solver first and comes back at its
    // new place (ReallocatePendingCoefficients), so none writes into freed or foreign entries.
    const ProbeSetIndexMap probeSetMap = MakeProbeSetMap(probes);
    const int probeCount = probes != nullptr ? probes->m_Data.GetNumProbes() : 0;
    // Compares combined hashes, so one added, removed or exchanged probe set is enough. The count
    // and the map are tested as well, because the array can change size or order while the sets
    // stay the same.
    const bool setsChanged = wantedProbeSets.GetCombinedHash() != m_DataManager.GetProbeSetHashes().GetCombinedHash();
    if (static_cast<size_t>(probeCount) != m_RealtimeCoefficients.size() || setsChanged || !SameProbeSetMaps(probeSetMap, m_ProbeSetMap))
    {
        // Stored before the call, which reads m_ProbeSetMap to give the re-added sets their new
        // offsets.
        m_ProbeSetMap = probeSetMap;
        ReallocatePendingCoefficients(probeCount);
    }
    m_ProbeSetMap = probeSetMap;

    // The first synchronisation makes the solver here. Later ones keep it and just repair the
    // differences.
    if (m_UpdateManager == nullptr)
        Prepare();
    RepairSystemState(wantedSystems, true);
    RepairProbeSetState(wantedProbeSets, true, probeSetMap);

    m_DataManager.AppendPending();
    // Purging waits until the repairs above have taken unwanted systems and probe sets out of the
    // solver, which was given pointers into this data.
    m_DataManager.PurgeSystems(wantedSystems);
    m_DataManager.PurgeProbeSets(wantedProbeSets);
    UpdateFromDataManager(probeSetMap);

    // Passes the address of the array object, not of its elements, so the probes' pointer stays
    // valid when the array is resized later.
    if (probes != nullptr)
        probes->SetRealtimeCoefficients(&m_RealtimeCoefficients);
    if (GetGISettingsOrDefault().m_EnableRealtimeLightmaps)
    {
        // Materials and environment are marked as changed here and sent by the next Update;
        // nothing is rendered during the synchronisation itself.
        UpdateAllMaterials();
        m_EnvironmentHash = AllOnes();
    }
    // Comes last because the atlas textures are made while systems are allocated; earlier, newly
    // added atlases would show up as black.
    PatchLightmapsOnLightmapSettings();
}

void EnlightenRuntimeManager::DetachProbeSets()
{
    if (m_UpdateManager == nullptr || m_LoadedProbeSets.empty())
        return;
    // The hashes are copied out first, since IssueProbeSetUpdates removes entries from
    // m_LoadedProbeSets while it works through the list.
    JobArray jobs;
    for (const LoadedProbeSetData& set : m_LoadedProbeSets)
        jobs.second.push_back(set.hash);
    IssueProbeSetUpdates(jobs, ProbeSetIndexMap());
    // After this flush no probe set writes into the coefficient array any more, so the caller may
    // reallocate it.
    m_UpdateManager->FlushCommands();
}

void EnlightenRuntimeManager::ReallocatePendingCoefficients(int probeCount)
{
    SortedHashArray<Hash128> detached;
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        // Remembered before DetachProbeSets empties m_LoadedProbeSets; this list is what brings
        // the sets back after the resize.
        for (const LoadedProbeSetData& set : m_LoadedProbeSets)
            detached.push_back(set.hash);
        DetachProbeSets();
    }
    // The resize leaves new entries undefined, so the whole array is zeroed below and probes read
    // as black until the next solve. A negative count is treated as 0.
    m_RealtimeCoefficients.resize_uninitialized(probeCount < 0 ? 0 : static_cast<size_t>(probeCount));
    if (!m_RealtimeCoefficients.empty())
        std::memset(static_cast<void*>(m_RealtimeCoefficients.data()), 0, m_RealtimeCoefficients.size() * sizeof(SphericalHarmonicsL1));
    // The data is kept (false), as the sets return straight away. A set with no place in the new
    // map is refused by AllocateAndEnqueProbeSet and stays out.
    if (m_UpdateManager != nullptr && !detached.empty())
        RepairProbeSetState(detached, false, m_ProbeSetMap);
}

void EnlightenRuntimeManager::UpdateFromDataManager(const ProbeSetIndexMap& probeSetMap)
{
    if (m_UpdateManager == nullptr)
    {
        Prepare();  // which comes back here with the solver made
        return;
    }
    RepairSystemState(m_DataManager.GetSystemHashes(), true);
    RepairProbeSetState(m_DataManager.GetProbeSetHashes(), true, probeSetMap);
}

// An empty wanted list makes every loaded system and probe set count as surplus, so the ordinary
// repair path removes them all.
void EnlightenRuntimeManager::RemoveRuntimeSystemAndProbeState(bool removeData)
{
    SortedHashArray<Hash128> none;
    RepairSystemState(none, removeData);
    RepairProbeSetState(none, removeData, ProbeSetIndexMap());
}

// CompareHashes puts missing items into jobs.first and surplus ones into jobs.second. With A and B
// loaded and B and C wanted, C is added, A is removed and B is left alone; a result of 0 means
// nothing to do.
void EnlightenRuntimeManager::RepairSystemState(SortedHashArray<Hash128>& wanted, bool removeData)
{
    JobArray jobs;
    if (CompareHashes(m_LoadedSystems, wanted, jobs) == 0)
        return;
    // The removed items' solver ids are read before IssueSystemUpdates forgets them.
    JobArray removal;
    removal.second = jobs.second;
    IssueSystemUpdates(jobs);
    // The data goes after the removal commands were issued. RemoveRadiosityData flushes them
    // before it frees anything.
    if (removeData)
        RemoveRadiosityData(removal);
}

void EnlightenRuntimeManager::RepairProbeSetState(SortedHashArray<Hash128>& wanted, bool removeData, const ProbeSetIndexMap& probeSetMap)
{
    JobArray jobs;
    if (CompareHashes(m_LoadedProbeSets, wanted, jobs) == 0)
        return;
    IssueProbeSetUpdates(jobs, probeSetMap);
    if (removeData)
        RemoveProbeSetData(jobs);
}

// Removals run before additions. Rebuilt data has a new radiosity hash but can keep the same guid;
// in the other order the removal would erase the map entries and the solver system that had just
// been added.
void EnlightenRuntimeManager::IssueSystemUpdates(const JobArray& jobs)
{
    if (m_UpdateManager == nullptr)
        return;
    bool changed = false;
    for (const Hash128& hash : jobs.second)
    {
        auto item = m_LoadedSystems.find(hash);
        if (item == m_LoadedSystems.end())
            continue;
        const Geo::GeoGuid id = Hash128ToGuid(item->guid);
        m_UpdateManager->EnqueueRemoveSystem(id);
        m_GuidToHash.erase(id);
        m_Systems.erase(id);
        m_MaterialUpdateSystems.erase(id);
        m_AlbedoUpdateSystems.erase(id);
        m_LoadedSystems.remove(hash);
        changed = true;
    }
    for (const Hash128& hash : jobs.first)
    {
        SystemCoreData* data = m_DataManager.GetSystemData(hash);
        // Failed items skip the push into m_LoadedSystems further down, so the next comparison
        // lists them as missing again and they are retried.
        if (data == nullptr || data->systemCore == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        const Geo::GeoGuid id = data->systemCore->GetId();
        // The returned system belongs to this method until EnqueueAddSystem accepts it. Its output
        // addresses are requested from GetSystemTexturePointer during this call.
        Enlighten::CpuSystem* system = m_UpdateManager->AllocateSystem(data->systemCore, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            ErrorString("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->EnqueueAddSystem(system))
        {
            m_UpdateManager->EnqueueRemoveSystem(id);
            system->Release();  // never reached the solver, so it is still ours
            ErrorString("Error adding system: Failed to add system to manager.");
            continue;
        }
        m_UpdateManager->EnqueueSetObjectParameter(id, &Enlighten::BaseSystem::SetEmissiveEnvironment, m_EnvironmentId);
        m_LoadedSystems.push_back(LoadedSystemData{hash, GuidToHash128(id)});
        m_Systems[id] = static_cast<AtlasedSystem*>(system);
        m_GuidToHash[id] = hash;
        // A new system has no materials in the solver yet, so it is scheduled for the next Update.
        m_MaterialUpdateSystems.insert(id);
        changed = true;
    }
    // Sent once for the whole batch, after the additions and removals it has to cover.
    if (changed)
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

// Follows the same order as IssueSystemUpdates: a set is removed before one with the same guid is
// added, so the new map entries survive.
void EnlightenRuntimeManager::IssueProbeSetUpdates(const JobArray& jobs, const ProbeSetIndexMap& probeSetMap)
{
    if (m_UpdateManager == nullptr)
        return;
    bool changed = false;
    for (const Hash128& hash : jobs.second)
    {
        auto item = m_LoadedProbeSets.find(hash);
        if (item == m_LoadedProbeSets.end())
            continue;
        const Geo::GeoGuid id = Hash128ToGuid(item->guid);
        m_UpdateManager->EnqueueRemoveProbeSet(id, 0);
        m_GuidToHash.erase(id);
        m_RuntimeProbeSets.erase(id);
        m_LoadedProbeSets.remove(hash);
        changed = true;
    }
    for (const Hash128& hash : jobs.first)
    {
        ProbeSetData* data = m_DataManager.GetProbeSetData(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        const Geo::GeoGuid id = data->probeSetCore->GetId();
        // A set that was refused is not recorded as loaded, so the next repair tries it again.
        if (AllocateAndEnqueProbeSet(hash, *data, probeSetMap))
        {
            m_LoadedProbeSets.push_back(LoadedProbeSetData{hash, GuidToHash128(id)});
            changed = true;
        }
    }
    if (changed)
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
}

// Gives a probe set its stretch of the shared coefficient array and hands it to the solver, which
// from then on writes there directly. The array must therefore not be resized while sets are
// attached; ReallocatePendingCoefficients detaches them first.
bool EnlightenRuntimeManager::AllocateAndEnqueProbeSet(const Hash128& hash, ProbeSetData& data, const ProbeSetIndexMap& probeSetMap)
{
    const int offset = LightProbes::GetPendingCoefficientsOffset(probeSetMap, hash);
    if (offset < 0)
        return false;
    const Geo::v128* positions = nullptr;
    if (data.positions != nullptr && !data.positions->positions.empty())
        positions = reinterpret_cast<const Geo::v128*>(data.positions->positions.data());
    // A set whose probes do not all fit from its offset on would write past the array (the
    // solver clears a set's outputs as soon as it is allocated): it gets no place at all.
    const int probeCount = Enlighten::GetProbeCount(data.probeSetCore);
    // In an array of 100 entries, a set at offset 90 fits with 10 probes but not with 11. The last
    // test refuses offset 100 even for an empty set, as no entry starts there. Adding as size_t
    // avoids integer overflow.
    const bool fits = probeCount >= 0 && static_cast<size_t>(offset) + static_cast<size_t>(probeCount) <= m_RealtimeCoefficients.size() &&
                      static_cast<size_t>(offset) < m_RealtimeCoefficients.size();
    Enlighten::CpuProbeSet* probeSet =
        fits ? m_UpdateManager->AllocateProbeSet(data.probeSetCore, false, positions, 4, m_RealtimeCoefficients.data() + offset) : nullptr;
    if (probeSet == nullptr)
    {
        ErrorString("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    // Acceptance passes the set to the solver. After a refusal it is still ours and has to be
    // released here.
    if (!m_UpdateManager->EnqueueAddProbeSet(probeSet))
    {
        probeSet->Release();
        ErrorString("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    const Geo::GeoGuid id = probeSet->GetId();
    m_UpdateManager->EnqueueSetObjectParameter(id, &Enlighten::BaseProbeSet::SetEmissiveEnvironment, m_EnvironmentId);
    m_RuntimeProbeSets[id] = probeSet;
    m_GuidToHash[id] = hash;
    return true;
}

void EnlightenRuntimeManager::RemoveRadiosityData(const JobArray& jobs)
{
    for (const Hash128& hash : jobs.second)
    {
        // The removal may still be waiting in the queue, with the solver holding pointers into
        // this data. The flush makes sure it has run before the data is freed.
        if (m_UpdateManager != nullptr)
            m_UpdateManager->FlushCommands();
        m_DataManager.RemoveSystemCoreData(hash);
    }
}

void EnlightenRuntimeManager::RemoveProbeSetData(const JobArray& jobs)
{
    for (const Hash128& hash : jobs.second)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->FlushCommands();
        m_DataManager.RemoveProbeSetData(hash);
    }
}

// Builds one entry per atlas in the mapping's order. Missing textures become black instead of
// being left out, so an atlas index still matches its place in the list.
void EnlightenRuntimeManager::PatchLightmapsOnLightmapSettings()
{
    const EnlightenSceneMapping& mapping = SceneMapping();
    m_PatchedLightmaps.clear();
    const TextureID black = builtintex::GetBlackTextureID();
    auto idOf = [&](Texture2D* texture) { return texture != nullptr ? texture->GetTextureID() : black; };
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        RealtimeLightmapIDData ids{black, black, black};
        if (atlas.firstSystemId >= 0 && static_cast<size_t>(atlas.firstSystemId) < mapping.m_Systems.size())
        {
            // The atlas's first system stands for all of them, because the systems of an atlas
            // share one set of textures.
            const EnlightenSystemInformation& system = mapping.m_Systems[atlas.firstSystemId];
            const Hash128 radiosity = system.radiositySystemHash.hash;
            Texture2D* irradiance = GetSystemTexture(radiosity, kDynamicIrradiance);
            if (irradiance == nullptr)
                WarningString(Format("GI output for inputsystem: %s (%s) is missing.", Hash128ToString(system.inputSystemHash.hash).c_str(),
                                     Hash128ToString(radiosity).c_str()));
            ids.irradiance = idOf(irradiance);
            ids.directional = idOf(GetSystemTexture(radiosity, kDynamicDirectional));
            ids.directionality = idOf(GetSystemTexture(radiosity, kDynamicDirectionality));
        }
        m_PatchedLightmaps.push_back(ids);
    }
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetDynamicGILightmapTextures(m_PatchedLightmaps.data(), m_PatchedLightmaps.size());
    if (gLightmapSink != nullptr)
        gLightmapSink(m_PatchedLightmaps.data(), static_cast<int>(m_PatchedLightmaps.size()));
}

// Answers a zero hash for an unknown id. The map also holds probe sets, so the id of a loaded set
// yields that set's hash.
Hash128 EnlightenRuntimeManager::GetSystemHash(const Geo::GeoGuid& id) const
{
    auto found = m_GuidToHash.find(id);
    return found != m_GuidToHash.end() ? found->second : Hash128();
}

// ---------------------------------------------------------------------------------------------
// Per frame

void EnlightenRuntimeManager::Update()
{
    // Returns before anything is consumed, so materials scheduled while realtime lightmaps are off
    // stay scheduled until they are turned on.
    if (!GetGISettingsOrDefault().m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    // A changed CPU share cannot be applied to running workers, so the whole solver is rebuilt
    // with the new thread count.
    if (ComputeThreadCount(m_ProcessorCount) != m_ThreadCount)
        Prepare();
    // Skipping a frame loses nothing, as scheduled work stays in its sets. Synchronous mode does
    // not skip, because its caller expects a finished result.
    if (m_UpdateManager->IsUpdateLimited() && !m_SynchronousMode)
        return;
    // Runs first because it fills m_AlbedoUpdateSystems, which is sent to the solver and emptied
    // further down in the same frame.
    UpdateMaterialsScheduled();
    UpdateEnvironmentLighting();
    UpdateLights();
    SetWorkerProperties(false);
    if (!m_AlbedoUpdateSystems.empty())
    {
        for (const Geo::GeoGuid& id : m_AlbedoUpdateSystems)
            if (!ApplyAlbedoData(id))
                ErrorString("Failed to issue albedo update.");
        // GetRuntimeTextureHash mixes this version in, so albedo and emissive textures get a new
        // hash after each batch.
        ++m_InputTexturesVersion;
        // Cleared after failures as well: a system whose data could not be applied is reported
        // once and waits until it is scheduled again.
        m_AlbedoUpdateSystems.clear();
    }
    if (m_SynchronousMode)
    {
        // Waits for each solve, so the counters read below are the solver's, and stops when
        // every system was solved (at once when there is none); bounded should one never count down.
        m_UpdateManager->FlushCommands();
        // A counter of 1 asks each system for one more solve, and AnySystemStillCounting reads the
        // same counters to end the loop. They are written directly, which is why the queue is
        // flushed first.
        for (auto& entry : m_Systems)
            entry.second->SetUpdateCounter(1);
        constexpr int kMaxSynchronousSolves = 64;
        for (int solve = 0; solve < kMaxSynchronousSolves; ++solve)
        {
            m_UpdateManager->Update();
            ++m_UpdateCount;
            m_UpdateManager->FlushCommands();
            if (!AnySystemStillCounting())
                break;
        }
        // The solver hands a solve's outputs over at the next update: one more when there is
        // anything solved to hand over, none when there is no system (one update a frame).
        if (!m_Systems.empty())
        {
            m_UpdateManager->Update();
            ++m_UpdateCount;
            m_UpdateManager->FlushCommands();
        }
    }
    else
    {
        // Does not wait for the workers; what this step starts is handed over by a later update.
        m_UpdateManager->Update();
        ++m_UpdateCount;
    }
    // Comes after the solver step, since that is what raises the dirty flags read here.
    UpdateDynamicOutputTextures();
}

bool EnlightenRuntimeManager::AnySystemStillCounting() const
{
    for (const auto& entry : m_Systems)
        if (entry.second->GetUpdateCounter() >= 1)
            return true;
    return false;
}

// Sends the solver's scales and threshold only when they differ from the last ones sent. Without
// settings each of them is 1. Passing force skips the comparison, as a newly made solver needs.
void EnlightenRuntimeManager::SetWorkerProperties(bool force)
{
    float bounce = 1.0f, indirect = 1.0f, threshold = 1.0f;
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        const GISettings& gi = settings->GetGISettings();
        bounce = gi.m_BounceScale;
        indirect = gi.m_IndirectOutputScale;
        threshold = gi.m_TemporalCoherenceThreshold;
    }
    Enlighten::UpdateManagerWorkerProperties& p = m_WorkerProperties;
    if (!force && p.m_BounceScale == bounce && p.m_IndirectOutputScale == indirect && p.m_TemporalCoherenceThreshold == threshold &&
        !p.m_ForceFullSolve && p.m_Revision == 2)
        return;
    p.m_UpdateTimeBudget = 0.2f;
    p.m_ForceFullSolve = false;
    p.m_BounceScale = bounce;
    p.m_IndirectOutputScale = indirect;
    p.m_TemporalCoherenceThreshold = threshold;
    p.m_Revision = 2;
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->EnqueueSetWorkerProperties(p);
        // The new properties affect the result of every system, so all counters are reset along
        // with them and not just those of changed systems.
        m_UpdateManager->EnqueueSetAllUpdateCounters(-1);
    }
}

// Only notes the system; its materials are rendered in the next Update. As the ids form a set,
// several calls within a frame cost one render. Returns false when the mapping has no system for
// the object.
bool EnlightenRuntimeManager::ScheduleMaterialUpdate(int instanceID)
{
    const Hash128 hash = SceneMapping().GetInputSystemHash(instanceID);
    if (hash == Hash128())
        return false;
    m_MaterialUpdateSystems.insert(Hash128ToGuid(hash));
    return true;
}

// The rectangle is given in fractions of the terrain, and the chunks it touches are scheduled. An
// object that is not a chunked terrain falls back to ScheduleMaterialUpdate.
bool EnlightenRuntimeManager::ScheduleTerrainMaterialUpdate(int instanceID, const RectT<float>& rect)
{
    const EnlightenSceneMapping& mapping = SceneMapping();
    int first = 0, nx = 1, ny = 1;
    if (!mapping.GetTerrainMainChunkSystemId(first, instanceID, &nx, &ny))
        return ScheduleMaterialUpdate(instanceID);
    if (nx < 1 || ny < 1)
        return true;
    const float cx = 1.0f / nx, cy = 1.0f / ny;
    // Limits a chunk number to 0..high. The negated test also turns NaN into 0, and the upper
    // limit is checked before the cast because converting an oversized float to int is undefined.
    auto clamp = [](float v, int high) {
        if (!(v > 0.0f))
            return 0;
        return v >= static_cast<float>(high) ? high : static_cast<int>(v);
    };
    // The end is exclusive. With 4 chunks of 0.25 each, x = 0.3 and width = 0.3 give floor(1.2) =
    // 1 and ceil(2.4) = 3, so columns 1 and 2 are scheduled.
    const int x0 = clamp(std::floor(rect.x / cx), nx), x1 = clamp(std::ceil((rect.x + rect.width) / cx), nx);
    const int y0 = clamp(std::floor(rect.y / cy), ny), y1 = clamp(std::ceil((rect.y + rect.height) / cy), ny);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            // Chunks are numbered row by row from the first: with first = 10 and nx = 4, the chunk
            // at x = 1, y = 1 is system 15. The test below skips numbers beyond the mapping.
            const size_t system = static_cast<size_t>(first) + static_cast<size_t>(y) * nx + x;
            if (system < mapping.m_Systems.size())
                m_MaterialUpdateSystems.insert(Hash128ToGuid(mapping.m_Systems[system].inputSystemHash.hash));
        }
    }
    return true;
}

void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const auto& entry : m_Systems)
        m_MaterialUpdateSystems.insert(entry.first);
}

void EnlightenRuntimeManager::UpdateMaterialsScheduled()
{
    // The loop can walk the set directly because UpdateMaterialsForSystem inserts into
    // m_AlbedoUpdateSystems, not into this one. Ids whose update fails are dropped with the rest.
    for (const Geo::GeoGuid& id : m_MaterialUpdateSystems)
        UpdateMaterialsForSystem(id);
    m_MaterialUpdateSystems.clear();
}

bool EnlightenRuntimeManager::UpdateMaterialsForSystem(const Geo::GeoGuid& id)
{
    if (!m_Inputs->UpdateAlbedo(id, true, false))
        return false;
    m_AlbedoUpdateSystems.insert(id);
    return true;
}

void EnlightenRuntimeManager::FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& colour)
{
    FastUpdateEmissive(&renderer, colour);
}

// The quick path for a changed emission colour: the inputs recolour images they already hold, and
// the system is queued for a new albedo command without a material render. Returns false when the
// renderer has no valid system or the inputs cannot do it.
bool EnlightenRuntimeManager::FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& colour)
{
    const EnlightenSceneMapping& mapping = SceneMapping();
    const int instanceID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    const EnlightenRendererInformation* info = mapping.GetRendererInformation(instanceID);
    if (info == nullptr || info->systemId < 0 || static_cast<size_t>(info->systemId) >= mapping.m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping.m_Systems[info->systemId];
    SystemCoreData* data = m_DataManager.GetSystemData(system.radiositySystemHash.hash);
    if (!m_Inputs->FastUpdateEmissive(Hash128ToGuid(info->instanceHash.hash), data, colour))
        return false;
    // The data above was found by radiosity hash, but this set holds solver guids, hence the input
    // system hash.
    m_AlbedoUpdateSystems.insert(Hash128ToGuid(system.inputSystemHash.hash));
    return true;
}

bool EnlightenRuntimeManager::ApplyAlbedoData(const Geo::GeoGuid& id)
{
    SystemCoreData* data = m_DataManager.GetSystemData(GetSystemHash(id));
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    // All four parts are required. A system whose buffers were not made yet is refused, not sent
    // half filled.
    if (albedo == nullptr || emissive == nullptr || data->GetDynamicMaterialWorkspace() == nullptr || data->materialData == nullptr)
        return false;
    // The command carries pointers, not texels, so the buffers must outlive it. That is why
    // ClearAlbedoAndEmissiveInputs flushes the queue before releasing them.
    Enlighten::SystemAlbedoData materials;
    materials.m_AlbedoBuffer = albedo;
    materials.m_EmissiveBuffer = emissive;
    return m_UpdateManager->EnqueueSetObjectParameter(id, &Enlighten::BaseSystem::SetAlbedoData, materials);
}

void EnlightenRuntimeManager::ClearAlbedoAndEmissiveInputs()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();  // no queued albedo command still names the buffers
    m_DataManager.ReleaseTextureData();
}

// Sends just the differences between the lights sent before and those extracted now. A light that
// changes gets a new hash and is therefore removed and added, while an unchanged one causes no
// command.
void EnlightenRuntimeManager::UpdateLights()
{
    dynamic_array<LightData> lights(kMemDynamicArray);
    m_Inputs->ExtractLights(lights);
    SortedHashArray<LightData> wanted;
    for (const LightData& light : lights)
        wanted.push_back(light);
    JobArray jobs;
    if (CompareHashes(m_Lights, wanted, jobs) == 0)
        return;
    // The new lights' instance ids come from the wanted set.
    for (const Hash128& hash : jobs.second)
        m_UpdateManager->EnqueueRemoveLight(Hash128ToGuid(hash));
    for (const Hash128& hash : jobs.second)
        m_Lights.remove(hash);
    for (const Hash128& hash : jobs.first)
    {
        auto light = wanted.find(hash);
        m_Lights.push_back(*light);
        m_Inputs->SetEnlightenLight(hash, light->instanceID, *m_UpdateManager);
    }
}

Hash128 EnlightenRuntimeManager::ComputeHashForEnvironmentLighting()
{
    // A zero hash means that realtime environment lighting is off, which UpdateEnvironmentLighting
    // turns into a removal.
    return GetGISettingsOrDefault().IsRealtimeEnvironmentLighting() ? m_Inputs->ComputeEnvironmentLightingHash() : Hash128();
}

void EnlightenRuntimeManager::UpdateEnvironmentLighting()
{
    const Hash128 hash = ComputeHashForEnvironmentLighting();
    if (hash == m_EnvironmentHash)
        return;
    if (hash == Hash128())
    {
        m_UpdateManager->EnqueueRemoveEmissiveEnvironment(m_EnvironmentId);
    }
    else
    {
        const size_t size = static_cast<size_t>(m_EnvironmentResolution) * m_EnvironmentResolution * kEnvironmentTexelBytes;
        // The buffer is reused until the resolution changes. After a failed allocation the size is
        // recorded as 0, so the next environment change tries again.
        if (m_EnvironmentDataSize != size)
        {
            Geo::AlignedFree(m_EnvironmentData);
            m_EnvironmentData = static_cast<Geo::v128*>(Geo::AlignedMalloc(size, 16, __FILE__, __LINE__, "GI environment"));
            m_EnvironmentDataSize = m_EnvironmentData != nullptr ? size : 0;
        }
        // Without a buffer there is nothing to send: the solver drops the old environment
        // rather than read a missing one.
        if (m_EnvironmentData != nullptr && m_Inputs->GenerateEnvironmentData(m_EnvironmentResolution, m_EnvironmentData))
            m_UpdateManager->EnqueueUpdateEmissiveEnvironment(m_EnvironmentId, m_EnvironmentResolution, m_EnvironmentData);
        else
            m_UpdateManager->EnqueueRemoveEmissiveEnvironment(m_EnvironmentId);
    }
    // Queued after the environment command, so the full solve already sees the new environment.
    m_UpdateManager->EnqueueSetDoFullSolveNextFrame();
    // Recorded even when generation failed, so a failure is not repeated every frame but waits
    // until the hash changes.
    m_EnvironmentHash = hash;
}

// Computed on first use and kept until the destructor, so the pointer the inputs pass on stays
// valid while the manager lives.
Enlighten::InputLightFalloffTable* EnlightenRuntimeManager::GetFalloffTable()
{
    if (m_FalloffTable == nullptr)
    {
        m_FalloffTable = DERUD_NEW(Enlighten::InputLightFalloffTable, kMemGI)();
        ComputeFalloffTable(*m_FalloffTable);
    }
    return m_FalloffTable;
}

void EnlightenRuntimeManager::ComputeFalloffTable(Enlighten::InputLightFalloffTable& table)
{
    table.m_Samples[0] = 0.0f;
    table.m_Samples[1] = 0.0f;
    // The first two samples are fixed at zero above. From index 2 to 14 the attenuation function
    // is given the squared sample position.
    for (int i = 2; i < 15; ++i)
    {
        const float s = Enlighten::InputLightFalloffTable::g_TableSampleIndices[i];
        table.m_Samples[i] = LightAttenuateNormalized(s * s);
    }
}

// ---------------------------------------------------------------------------------------------
// Atlases

void* EnlightenRuntimeManager::GetSystemTexturePointer(const Geo::GeoGuid& id, DynamicOutputTextures*& atlas, Enlighten::OutputTextureType type,
                                                        int width, int height)
{
    // The out parameter tells the caller what it owes. If atlas stays null, no use was taken; if
    // it is set, one use was taken and must be given back, even when the returned address is null.
    atlas = nullptr;
    const EnlightenSceneMapping& mapping = SceneMapping();
    const EnlightenSystemInformation* system = mapping.GetEnlightenSystemForInputSystemHash(GuidToHash128(id));
    const EnlightenSystemAtlasInformation* info = system != nullptr ? mapping.GetSystemAtlas(system) : nullptr;
    if (info == nullptr || info->atlasSize < 1)
        return nullptr;
    const DynamicTextureType slot = GetDynamicTextureType(type);
    // All systems of an atlas share this entry. A new entry's initial use counts for the first
    // output that asks, and each later request adds one, so the count is the number of outputs and
    // reaches 0 when the last has gone.
    DynamicOutputTextures*& entry = m_Atlases[info->atlasHash.hash];
    if (entry == nullptr)
        entry = DERUD_NEW(DynamicOutputTextures, kMemGI)();
    else
        entry->useCount.fetch_add(1);

    const int size = info->atlasSize;
    Texture2D* texture = entry->textures[slot];
    // The first system to need a slot builds its texture for the whole atlas. If that fails the
    // slot stays null, and the next request for it tries again.
    if (texture == nullptr)
    {
        texture = BuildSystemTexture(size, size, kGIIrradianceTexture, "Derud GI SystemTex RGBM");
        entry->textures[slot] = texture;
        entry->dirty[slot] = true;
    }
    // Directionality is not solved at run time. The system's stored texels are copied into the
    // atlas once, when its directional output is requested, at the system's own offset.
    if (slot == kDynamicDirectional)
    {
        Texture2D* directionality = entry->textures[kDynamicDirectionality];
        if (directionality == nullptr)
            directionality = BuildSystemTexture(size, size, kGIDirectionalityTexture, "Derud GI SystemTex Directionality");
        SystemCoreData* data = m_DataManager.GetSystemData(system->radiositySystemHash.hash);
        ImageReference target;
        if (directionality != nullptr && data != nullptr && data->systemTexture != nullptr && data->systemTexture->GetTexels() != nullptr &&
            directionality->GetWriteImageReference(&target, 0, 0))
        {
            const Geo::GeoRGBXTexture& stored = *data->systemTexture;
            // BlitImage only reads from this view, but ImageReference takes a writable pointer,
            // hence the const_cast.
            ImageReference source(stored.GetWidth(), stored.GetHeight(), stored.GetWidth() * 4, kTexFormatRGBA32,
                                  const_cast<uint32_t*>(stored.GetTexels()));
            target.BlitImage(system->atlasOffsetX, system->atlasOffsetY, source);
        }
        entry->textures[kDynamicDirectionality] = directionality;
        entry->dirty[kDynamicDirectionality] = true;
    }
    atlas = entry;
    if (texture == nullptr)
        return nullptr;
    // The solver keeps the address returned below and writes through it, so the texture must own
    // its texels before the address is taken.
    texture->UnshareTextureData();
    SharedTextureData* texels = texture->GetTextureData();
    if (texels == nullptr || texels->GetData() == nullptr)
        return nullptr;
    const size_t rowBytes = static_cast<size_t>(GetRowBytesFromWidthAndFormat(size, kTexFormatRGBA32));
    const int x = system->atlasOffsetX, y = system->atlasOffsetY;
    // A rectangle reaching outside its atlas (a damaged mapping) would have the solver write
    // past the texture: such a system gets no output address.
    if (x < 0 || y < 0 || width < 0 || height < 0 || static_cast<int64_t>(x) + width > size || static_cast<int64_t>(y) + height > size)
        return nullptr;
    // In an atlas 64 texels wide a row has 256 bytes, so offset (8, 2) lies 2 * 256 + 8 * 4 = 544
    // bytes in.
    return texels->GetData() + rowBytes * y + static_cast<size_t>(x) * 4;
}

// The pitch is a full row of the atlas, not of the system's rectangle, because the next row of a
// system starts one atlas row further on.
int EnlightenRuntimeManager::GetSystemTexturePitch(const Geo::GeoGuid& id, Enlighten::OutputTextureType)
{
    const EnlightenSystemAtlasInformation* atlas = SceneMapping().GetSystemAtlasForInputSystemHash(GuidToHash128(id));
    return atlas != nullptr ? GetRowBytesFromWidthAndFormat(atlas->atlasSize, kTexFormatRGBA32) : 0;
}

// Goes from radiosity hash to guid to solver system and reads the slot of the atlas that system
// writes to. Null means the system is not loaded, has no atlas, or the slot has no texture.
Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& radiositySystemHash, DynamicTextureType slot)
{
    auto loaded = m_LoadedSystems.find(radiositySystemHash);
    if (loaded == m_LoadedSystems.end())
        return nullptr;
    auto system = m_Systems.find(Hash128ToGuid(loaded->guid));
    if (system == m_Systems.end() || system->second->GetDynamicOutputTextures() == nullptr)
        return nullptr;
    return system->second->GetDynamicOutputTextures()->textures[slot];
}

namespace
{
// Destroys the atlas's textures unless an output still writes into them.
void ReleaseTextures(DynamicOutputTextures& atlas)
{
    if (atlas.useCount.load() >= 1)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (PPtr<Texture2D>& texture : atlas.textures)
    {
        if (Texture2D* object = texture)
            DestroySingleObject(object);
        texture = nullptr;
    }
}
}

void EnlightenRuntimeManager::FreeAllocatedAtlases()
{
    // An atlas a system still writes into stays (its systems hold it and give their uses back
    // when they go); freeing it would leave them writing into freed memory. The per-frame step
    // frees it once unused.
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        // For an atlas still in use this reports an error and leaves the textures alone; the count
        // is then tested again to decide whether the entry itself may go.
        ReleaseTextures(*it->second);
        if (it->second->useCount.load() >= 1)
        {
            ++it;
            continue;
        }
        DERUD_DELETE(it->second, kMemGI);
        it = m_Atlases.erase(it);
    }
}

void EnlightenRuntimeManager::UpdateDynamicOutputTextures()
{
    bool anyDirty = false;
    for (auto& entry : m_Atlases)
    {
        DynamicOutputTextures& atlas = *entry.second;
        for (int slot = 0; slot < kDynamicTextureTypeCount; ++slot)
        {
            if (!atlas.dirty[slot])
                continue;
            // Cleared before the upload and for empty slots too, so one write leads to one Apply
            // and not to one in every frame.
            atlas.dirty[slot] = false;
            anyDirty = true;
            if (Texture2D* texture = atlas.textures[slot])
                texture->Apply(false, false);
        }
    }
    // Rises once per frame however many atlases changed. GetRuntimeTextureHash uses it for the
    // textures that depend on solver output.
    if (anyDirty)
        ++m_OutputTexturesVersion;
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        // The outputs' uses fall when their systems are released, which does not free the atlas.
        // It is freed here, once the count has reached zero.
        if (it->second->useCount.load() == 0)
        {
            ReleaseTextures(*it->second);
            DERUD_DELETE(it->second, kMemGI);
            it = m_Atlases.erase(it);
        }
        else
            ++it;
    }
}

SystemCoreData* EnlightenRuntimeManager::GetSystemDataForInputSystemHash(const Hash128& inputSystemHash)
{
    auto found = m_GuidToHash.find(Hash128ToGuid(inputSystemHash));
    if (found == m_GuidToHash.end())
        return nullptr;
    SystemCoreData* data = m_DataManager.GetSystemData(found->second);
    return data != nullptr && data->systemCore != nullptr ? data : nullptr;
}

bool EnlightenRuntimeManager::GetRuntimeTextureSize(const Hash128& inputSystemHash, GITextureType kind, int& width, int& height)
{
    // The charting texture has the same layout as the irradiance output, so its size is answered
    // the same way.
    if (kind == kGIChartingTexture)
        kind = kGIIrradianceTexture;
    // Read-only: a query never makes the working buffers, so images not made yet (or released)
    // have no runtime texture.
    const SystemCoreData* data = GetSystemDataForInputSystemHash(inputSystemHash);
    if (data == nullptr)
        return false;
    switch (kind)
    {
        case kGIAlbedoTexture:
            return data->GetAlbedoTextureData() != nullptr && data->GetAlbedoSize(width, height);
        case kGIEmissiveTexture:
            return data->GetEmissiveTextureData() != nullptr && data->GetAlbedoSize(width, height);
        case kGIIrradianceTexture:
        case kGIDirectionalityTexture:
            return Enlighten::GetTextureSize(data->systemCore, 1.0f, width, height);
        case kGILitInputPointsTexture:
        {
            const int points = GetNumLitDusterPoints(inputSystemHash);
            if (points <= 0)
                return false;
            // Finds a nearly square image with room for all points. For 10 points the width is 3
            // and the height int(3.33 + 1) = 4, giving 12 texels; 9 points also give 3 x 4, with a
            // spare row.
            width = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(points))));
            height = static_cast<int>(static_cast<float>(points) / static_cast<float>(width) + 1.0f);
            return true;
        }
        default:
            return false;
    }
}

// Serves the images kept in main memory: albedo, emissive and lit points. Irradiance and
// directionality lie in the atlases, so they are refused here and read by CreateRuntimeTexture.
bool EnlightenRuntimeManager::GetRuntimeTextureData(const Hash128& inputSystemHash, GITextureType kind, ColorRGBA32* texels, int count)
{
    if (kind == kGILitInputPointsTexture)
        return GetLitInputPointTexels(inputSystemHash, texels, count);
    if (kind != kGIAlbedoTexture && kind != kGIEmissiveTexture)
        return false;
    int width = 0, height = 0;
    if (texels == nullptr || !GetRuntimeTextureSize(inputSystemHash, kind, width, height))
        return false;
    // Neither pointer needs a null test here, because GetRuntimeTextureSize has just succeeded for
    // the same system and kind.
    const SystemCoreData* data = GetSystemDataForInputSystemHash(inputSystemHash);
    const uint32_t* image = kind == kGIAlbedoTexture ? data->GetAlbedoTextureData() : data->GetEmissiveTextureData();
    const size_t n = static_cast<size_t>(width) * height;
    if (count < 0 || n > static_cast<size_t>(count))
        return false;  // the caller's texels would not hold the image
    std::memcpy(static_cast<void*>(texels), image, n * sizeof(uint32_t));
    return true;
}

// The hash changes exactly with the inputs mixed in: system and kind always, then the input or
// output version depending on where the image comes from. Other kinds, such as charting, get no
// version, so their hash stays the same while the solver runs.
Hash128 EnlightenRuntimeManager::GetRuntimeTextureHash(const Hash128& inputSystemHash, GITextureType kind) const
{
    uint64_t seeds[2];
    std::memcpy(seeds, &inputSystemHash, sizeof(seeds));
    const int32_t value = kind;
    SpookyHash::Hash128(&value, sizeof(value), &seeds[0], &seeds[1]);
    if (kind == kGIAlbedoTexture || kind == kGIEmissiveTexture)
        SpookyHash::Hash128(&m_InputTexturesVersion, sizeof(int32_t), &seeds[0], &seeds[1]);
    else if (kind == kGIIrradianceTexture || kind == kGIDirectionalityTexture || kind == kGILitInputPointsTexture)
        SpookyHash::Hash128(&m_OutputTexturesVersion, sizeof(int32_t), &seeds[0], &seeds[1]);
    return Hash128(seeds[0], seeds[1]);
}

// Assembles one image from the chunks of a terrain, which occupy consecutive systems from
// firstSystem on. Both chunk counts must be positive; CreateRuntimeTexture checks that before
// calling. Any chunk without an image makes the whole call fail.
bool EnlightenRuntimeManager::GetTerrainChunkTexels(int firstSystem, int chunksX, int chunksY, GITextureType kind, int& width, int& height,
                                                    dynamic_array<ColorRGBA32>& texels)
{
    const EnlightenSceneMapping& mapping = SceneMapping();
    const size_t chunks = static_cast<size_t>(chunksX) * static_cast<size_t>(chunksY);
    if (firstSystem < 0 || static_cast<size_t>(firstSystem) + chunks > mapping.m_Systems.size())
        return false;
    const unsigned record = mapping.m_Systems[static_cast<size_t>(firstSystem)].rendererIndex;
    if (record >= mapping.m_Renderers.size())
        return false;
    const int terrain = mapping.m_Renderers[record].renderer.GetInstanceID();
    // Chunks need not share the first chunk's size: every cell of the result is as large as
    // the largest chunk, so no chunk is copied past its cell or the buffer.
    int cellWidth = 0, cellHeight = 0;
    dynamic_array<std::pair<int, int>> sizes(chunks, kMemDynamicArray);
    for (size_t i = 0; i < chunks; ++i)
    {
        const Hash128& chunk = mapping.m_Systems[static_cast<size_t>(firstSystem) + i].inputSystemHash.hash;
        if (!GetRuntimeTextureSize(chunk, kind, sizes[i].first, sizes[i].second) || sizes[i].first <= 0 || sizes[i].second <= 0)
            return false;
        cellWidth = std::max(cellWidth, sizes[i].first);
        cellHeight = std::max(cellHeight, sizes[i].second);
    }
    width = chunksX * cellWidth;
    height = chunksY * cellHeight;
    texels.clear();
    // Two chunks 16 and 12 texels wide share a cell width of 16 and make a row of 32. The 4
    // columns the narrower one does not fill keep this transparent black.
    texels.resize_initialized(static_cast<size_t>(width) * height, ColorRGBA32(0, 0, 0, 0));
    dynamic_array<ColorRGBA32> chunkTexels(kMemDynamicArray);
    for (size_t i = 0; i < chunks; ++i)
    {
        const Hash128& chunk = mapping.m_Systems[static_cast<size_t>(firstSystem) + i].inputSystemHash.hash;
        const int w = sizes[i].first, h = sizes[i].second;
        chunkTexels.resize_uninitialized(static_cast<size_t>(w) * h);
        Vector4f st;
        if (!GetRuntimeTextureData(chunk, kind, chunkTexels.data(), static_cast<int>(chunkTexels.size())) ||
            !mapping.GetTerrainChunkUVST(st, terrain, chunk) || !(st.x > 0.0f) || !(st.y > 0.0f))
            return false;
        // A chunk's offset divided by its scale is its grid position: scale 0.25 and offset 0.5
        // give column 2. Adding 0.5 before the floor rounds to the nearest number, so a ratio of
        // 1.9999 still becomes 2.
        const int column = static_cast<int>(std::floor(st.z / st.x + 0.5f)), row = static_cast<int>(std::floor(st.w / st.y + 0.5f));
        if (column < 0 || column >= chunksX || row < 0 || row >= chunksY)
            return false;
        // Copied row by row, because a row of the result is longer than a row of the chunk.
        for (int y = 0; y < h; ++y)
            std::copy_n(chunkTexels.data() + static_cast<size_t>(y) * w, w,
                        texels.data() + (static_cast<size_t>(row) * cellHeight + y) * width + static_cast<size_t>(column) * cellWidth);
    }
    return true;
}

// Makes a new texture holding a copy of the current image, so later solves do not alter it.
// Returns null when the system, its image or its atlas is unavailable.
Texture2D* EnlightenRuntimeManager::CreateRuntimeTexture(const Hash128& inputSystemHash, GITextureType kind)
{
    int width = 0, height = 0;
    if (!GetRuntimeTextureSize(inputSystemHash, kind, width, height))
        return nullptr;
    const EnlightenSceneMapping& mapping = SceneMapping();
    const EnlightenSystemInformation* system = mapping.GetEnlightenSystemForInputSystemHash(inputSystemHash);
    if (system == nullptr)
        return nullptr;
    // A terrain's first chunk stands for the whole terrain.
    int chunksX = 0, chunksY = 0;
    const bool terrain = mapping.GetTerrainNumChunks(chunksX, chunksY, inputSystemHash) && chunksX > 0 && chunksY > 0;
    dynamic_array<ColorRGBA32> texels(kMemDynamicArray);
    if (kind == kGIIrradianceTexture || kind == kGIDirectionalityTexture)
    {
        Texture2D* atlas = GetSystemTexture(system->radiositySystemHash.hash, kind == kGIIrradianceTexture ? kDynamicIrradiance : kDynamicDirectional);
        if (atlas == nullptr)
            return nullptr;
        if (terrain)
        {
            // The chunks lie side by side in the atlas, neighbours sharing their border texels.
            width = chunksX * (width - 1) + 1;
            height = chunksY * (height - 1) + 1;
        }
        texels.resize_uninitialized(static_cast<size_t>(width) * height);
        if (!atlas->GetPixels(system->atlasOffsetX, system->atlasOffsetY, width, height, 0, texels.data(), 0))
            return nullptr;
    }
    else if (terrain)
    {
        // Width and height are replaced here by the size of the assembled image, which the new
        // texture is then built with.
        if (!GetTerrainChunkTexels(mapping.GetSystemIdFromInputSystemHash(inputSystemHash), chunksX, chunksY, kind, width, height, texels))
            return nullptr;
    }
    else
    {
        texels.resize_uninitialized(static_cast<size_t>(width) * height);
        if (!GetRuntimeTextureData(inputSystemHash, kind, texels.data(), static_cast<int>(texels.size())))
            return nullptr;
    }
    Texture2D* texture = BuildSystemTexture(width, height, kind, Format("Derud GI textype:%d (%dx%d)", static_cast<int>(kind), width, height));
    if (texture == nullptr)
        return nullptr;
    texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// ---------------------------------------------------------------------------------------------
// Lit input points

int EnlightenRuntimeManager::GetNumLitDusterPoints(const Hash128& inputSystemHash)
{
    // Tells a missing system (-1) from one that has no points (0). GetRuntimeTextureSize treats
    // both as having no image.
    SystemCoreData* data = GetSystemDataForInputSystemHash(inputSystemHash);
    if (data == nullptr || data->inputWorkspace == nullptr)
        return -1;
    return Enlighten::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
}

bool EnlightenRuntimeManager::GetLitDusterPoints(const Hash128& inputSystemHash, dynamic_array<EnlightenDebugPoint>& points)
{
    // Emptied before any test, so a failed call does not leave points of an earlier system in the
    // caller's array.
    points.clear();
    const Geo::GeoGuid id = Hash128ToGuid(inputSystemHash);
    auto system = m_Systems.find(id);
    SystemCoreData* data = GetSystemDataForInputSystemHash(inputSystemHash);
    if (system == m_Systems.end() || m_UpdateManager == nullptr || data == nullptr || data->inputWorkspace == nullptr)
        return false;
    // The solve writes the lighting: the copy is made on the solver's thread, between solves.
    std::vector<float> lighting;
    const Enlighten::CpuSystem* solverSystem = system->second;
    // The command writes to a local variable by reference. This works because the flush on the
    // next line waits for it to run before the function can go on or return.
    m_UpdateManager->EnqueueCommand([solverSystem, &lighting] { lighting = solverSystem->CopyInputLighting(); });
    m_UpdateManager->FlushCommands();
    const Enlighten::InputWorkspace* workspace = data->inputWorkspace;
    const int clusters = Enlighten::GetClusterCount(workspace);
    const int count = Enlighten::GetNumberOfPointsInInputWorkspace(workspace);
    for (int i = 0; i < count; ++i)
    {
        Geo::v128 point;
        if (!Enlighten::GetInputWorkspaceDebugPoint(workspace, i, point))
            return false;
        EnlightenDebugPoint out;
        // The fourth component of a debug point carries the index of the cluster it belongs to.
        const int cluster = static_cast<int>(point.w);
        // The low 24 bits hold the cluster and the byte above them is set to 1: cluster 5 gives
        // 0x01000005.
        out.status = (static_cast<uint32_t>(cluster) & 0xFFFFFFu) | 0x01000000u;
        out.geometry[0] = point.x;
        out.geometry[1] = point.y;
        out.geometry[2] = point.z;
        if (cluster >= 0 && cluster < clusters)
        {
            // The lighting holds three floats per cluster, so cluster 5 reads entries 15 to 17.
            // Testing the last of them first leaves the colour alone when the copied lighting is
            // shorter than the cluster list.
            if (static_cast<size_t>(cluster) * 3 + 2 < lighting.size())
                for (int c = 0; c < 3; ++c)
                    out.colour[c] = lighting[static_cast<size_t>(cluster) * 3 + c];
            // The cluster rows: position xyz, normal xyz, area, 0 (after the count).
            float normal[3];
            // Skips the 4-byte count, the 32-byte rows before this cluster and the 12 bytes of its
            // position: for cluster 2 that is 4 + 64 + 12 = 80.
            std::memcpy(normal, static_cast<const uint8_t*>(workspace->m_Blocks[0].m_Data) + 4 + 32 * static_cast<size_t>(cluster) + 12, 12);
            std::copy(normal, normal + 3, out.geometry + 3);
        }
        points.push_back(out);
    }
    return true;
}

bool EnlightenRuntimeManager::GetLitInputPointTexels(const Hash128& inputSystemHash, ColorRGBA32* texels, int count)
{
    dynamic_array<EnlightenDebugPoint> points(kMemDynamicArray);
    if (texels == nullptr || count < 0 || !GetLitDusterPoints(inputSystemHash, points) || points.size() > static_cast<size_t>(count))
        return false;
    // The image usually has more texels than there are points. The surplus stays at alpha 0, while
    // each point is written with alpha 1.
    std::memset(static_cast<void*>(texels), 0, static_cast<size_t>(count) * sizeof(ColorRGBA32));
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float* c = points[i].colour;
        // Lighting brighter than 1 is cut off, since the texel stores eight bits a channel without
        // a range.
        texels[i] = ColorRGBA32(ColorRGBAf(std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f), 1.0f));
    }
    return true;
}
