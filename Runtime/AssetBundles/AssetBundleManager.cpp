/*
 * Keeps registered bundles in two maps behind one read-write lock and answers name lookups,
 * preload collection and cycle searches from them. The public methods that use the maps take the
 * lock once and call helpers that expect it held, because a thread must not lock a
 * std::shared_mutex it already holds. A preload collection first gathers ids from the bundles,
 * then asks the persistent manager where each object is stored and sorts by that. The maps hold
 * plain pointers and own nothing, so a bundle has to leave through UnloadAssetBundle before it is
 * destroyed.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    std::unique_lock<std::shared_mutex> write(m_RegistryLock);
    // A bundle without a name is left out of this map, but its scenes are still registered below.
    if (!bundle->m_AssetBundleName.empty())
        m_BundlesByName[bundle->m_AssetBundleName] = bundle;
    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(*bundle, scenes);
    for (const std::string& scene : scenes)
    {
        // insert keeps an existing entry, so the first bundle to register a scene name goes on
        // answering for it and the later one only causes the warning.
        if (!m_BundlesBySceneName.insert(std::make_pair(scene, bundle)).second)
            WarningString(Format("Level '%s' is already registered with another AssetBundle", scene.c_str()));
    }
}

void AssetBundleManager::UnloadAssetBundle(AssetBundle* bundle)
{
    std::unique_lock<std::shared_mutex> write(m_RegistryLock);
    if (!bundle->m_AssetBundleName.empty())
        m_BundlesByName.erase(bundle->m_AssetBundleName);
    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(*bundle, scenes);
    for (const std::string& scene : scenes)
    {
        auto found = m_BundlesBySceneName.find(scene);
        // The pointer test matters when two bundles hold a scene of the same name: the one whose
        // insert was refused must not remove the entry of the one that got in.
        if (found != m_BundlesBySceneName.end() && found->second == bundle)
            m_BundlesBySceneName.erase(found);
    }
}

AssetBundle* AssetBundleManager::FindAssetBundleByName(const std::string& name) const
{
    std::shared_lock<std::shared_mutex> read(m_RegistryLock);
    return FindByNameLocked(name);
}

AssetBundle* AssetBundleManager::FindByNameLocked(const std::string& name) const
{
    auto found = m_BundlesByName.find(name);
    return found != m_BundlesByName.end() ? found->second : nullptr;
}

size_t AssetBundleManager::GetRegisteredCount() const
{
    std::shared_lock<std::shared_mutex> read(m_RegistryLock);
    // Counts distinct names, so bundles registered only through their scenes are not included.
    return m_BundlesByName.size();
}

AssetBundle* AssetBundleManager::FindAssetBundleWithScene(const std::string& sceneName) const
{
    std::shared_lock<std::shared_mutex> read(m_RegistryLock);
    auto found = m_BundlesBySceneName.find(sceneName);
    return found != m_BundlesBySceneName.end() ? found->second : nullptr;
}

std::string AssetBundleManager::GetAssetBundleScenePath(const std::string& sceneName) const
{
    std::shared_lock<std::shared_mutex> read(m_RegistryLock);
    auto found = m_BundlesBySceneName.find(sceneName);
    if (found == m_BundlesBySceneName.end())
        return std::string();
    AssetBundle* bundle = found->second;
    ArchiveStorageReader* reader = bundle->m_ArchiveReader;
    // The directory is looked at only once its flag says it has been read, and nodes[0] below
    // needs at least one node.
    if (reader == nullptr || !reader->m_DirectoryRead.load() || reader->m_DirectoryInfo.nodes.empty())
        return std::string();
    // With a first node "CAB-x" and the scene "Intro" this gives
    // "archive:/CAB-x/BuildPlayer-Intro".
    return AppendPathName(GetAbsoluteAssetBundlePrefix(reader->m_DirectoryInfo.nodes[0].path), "BuildPlayer-" + sceneName);
}

// A strict ordering for std::sort: sort key, then file, then position within the file. A script in
// file 7 (key -1) comes before any other object in file 2 (key 0); among equal keys, file 2 comes
// before file 7.
bool SortPreloadDataByIdentifier(const AssetBundleManager::PreloadData& a, const AssetBundleManager::PreloadData& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    if (a.serializedFileIndex != b.serializedFileIndex)
        return a.serializedFileIndex < b.serializedFileIndex;
    return a.localIdentifierInFile < b.localIdentifierInFile;
}

void AssetBundleManager::AddPreloadData(int instanceID, dynamic_array<PreloadData>& list, bool scriptsOnly) const
{
    PersistentManager& persistent = GetPersistentManager();
    const int classID = persistent.GetSerializedClassID(instanceID);
    const bool isScript = classID == CLASS_MonoScript;
    if (scriptsOnly && !isScript)
        return;
    SerializedObjectIdentifier identifier;
    persistent.InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
    list.push_back(PreloadData{instanceID, identifier.serializedFileIndex, identifier.localIdentifierInFile, isScript ? -1 : 0});
}

// Asks the dependencies in list order and stops at the first bundle that has preload data for the
// object. That bundle is returned so that the caller can go on with its own dependencies. Names
// that are not registered are skipped. Expects m_RegistryLock held.
AssetBundle* AssetBundleManager::CollectPreloadData(int instanceID, const std::vector<std::string>& dependencies,
                                                    dynamic_array<int>& out) const
{
    for (const std::string& name : dependencies)
    {
        AssetBundle* bundle = FindByNameLocked(name);
        if (bundle != nullptr && bundle->GetPreloadData(instanceID, out))
            return bundle;
    }
    return nullptr;
}

void AssetBundleManager::CollectPreloadDataRecursively(const std::vector<std::string>& dependencies,
                                                       const dynamic_array<int>& ids, std::set<int>& visited) const
{
    dynamic_array<int> scratch(kMemDynamicArray);
    for (int id : ids)
    {
        // Marking the id before going deeper is what ends the recursion: if object 1 leads to 2
        // and 2 leads back to 1, the second insert of 1 fails and the walk turns back.
        if (!visited.insert(id).second)
            continue;
        AssetBundle* holder = CollectPreloadData(id, dependencies, scratch);
        // The ids found are looked up among the holder's dependencies, not the caller's. The
        // nested call fills a scratch list of its own, so this one stays unchanged while it is
        // being iterated there.
        if (holder != nullptr)
            CollectPreloadDataRecursively(holder->m_Dependencies, scratch, visited);
        scratch.clear();
    }
}

void AssetBundleManager::CollectPreloadDataDependencies(const std::vector<std::string>& dependencies, bool scriptsOnly,
                                                        dynamic_array<int>& ids) const
{
    if (ids.empty())
        return;
    // Called twice for every asset loaded from a bundle, mostly with a few ids: their records
    // stay in this frame unless the list outgrows it.
    PreloadData inlineRecords[16];
    dynamic_array<PreloadData> records(kMemDynamicArray);
    records.assign_external(inlineRecords, std::size(inlineRecords));
    // Drops the size to zero but keeps the inline storage, so the first records are written there.
    records.clear_keep_memory();
    if (dependencies.empty())
    {
        // Without dependencies nothing is widened and nothing is merged: an id listed twice stays
        // in the result twice.
        for (int id : ids)
            AddPreloadData(id, records, scriptsOnly);
    }
    else
    {
        // Holds the ids passed in as well as those found through the bundles. Its numeric order is
        // of no importance, since the records are sorted afterwards.
        std::set<int> visited;
        {
            // Only the walk over the registry: reading the records below takes the persistent
            // manager's lock, which the main thread may hold while it unloads a bundle.
            std::shared_lock<std::shared_mutex> read(m_RegistryLock);
            CollectPreloadDataRecursively(dependencies, ids, visited);
        }
        for (int id : visited)
            AddPreloadData(id, records, scriptsOnly);
    }
    std::sort(records.begin(), records.end(), &SortPreloadDataByIdentifier);
    // With scriptsOnly the records may be fewer than the ids, even none, so the list can shrink
    // here as well as grow.
    ids.resize_uninitialized(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        ids[i] = records[i].instanceID;
}

bool AssetBundleManager::FindDependencyCycleFrom(const std::string& name, std::vector<std::string>& path,
                                                 std::set<std::string>& done) const
{
    // This test has to come before the one on done. A name on the current path is already in done,
    // so the other order would take a cycle for a finished bundle.
    if (std::find(path.begin(), path.end(), name) != path.end())
    {
        // Cuts off the names that lead to the cycle without being part of it: with the path x, a,
        // b and the name a, the result is a, b, a.
        path.erase(path.begin(), std::find(path.begin(), path.end(), name));
        path.push_back(name);
        return true;
    }
    AssetBundle* bundle = FindByNameLocked(name);
    if (bundle == nullptr || !done.insert(name).second)
        return false;
    path.push_back(name);
    for (const std::string& dependency : bundle->m_Dependencies)
    {
        if (FindDependencyCycleFrom(dependency, path, done))
            return true;
    }
    // Reached only when no cycle was found below, so path is back to what the caller passed. On a
    // cycle it is left in place as the answer.
    path.pop_back();
    return false;
}

std::vector<std::string> AssetBundleManager::FindDependencyCycle(const std::vector<std::string>& dependencies) const
{
    // Bundles finished without a cycle are not walked again, so a wide graph costs each edge once.
    std::shared_lock<std::shared_mutex> read(m_RegistryLock);
    std::set<std::string> done;
    std::vector<std::string> path;
    for (const std::string& name : dependencies)
    {
        if (FindDependencyCycleFrom(name, path, done))
            return path;
    }
    return {};
}

namespace
{
AssetBundleManager* gAssetBundleManager = nullptr;

void DestroyAssetBundleManager(void*)
{
    DERUD_DELETE(gAssetBundleManager, kMemManager);
    // Cleared so that a later GetAssetBundleManager makes a new manager instead of returning the
    // freed one.
    gAssetBundleManager = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_AssetBundleManagerRegistration(nullptr, &DestroyAssetBundleManager);
}

AssetBundleManager& GetAssetBundleManager()
{
    if (gAssetBundleManager == nullptr)
        gAssetBundleManager = DERUD_NEW(AssetBundleManager, kMemManager)();
    return *gAssetBundleManager;
}
