#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"

class AssetBundle;

// The registry of loaded bundles: by m_AssetBundleName and by the names of the scenes they hold.
// Also collects the objects to load for a list of objects and the bundles they depend on, in
// file order (scripts first).
//
// Registration and removal run on the main thread, where script code may unload or load a
// bundle while an asynchronous asset load collects its objects on the loading thread: the
// registry is guarded by a read-write lock. The collection holds it shared while it walks the
// registered bundles' containers, so a bundle removed here (before it is destroyed) is never
// read by a collection that is still running.
class AssetBundleManager
{
public:
    struct PreloadData
    {
        int32_t instanceID;
        int32_t serializedFileIndex;
        int64_t localIdentifierInFile;
        // -1 for a script (MonoScript), 0 for any other object: scripts load first.
        int32_t sortKey;
    };

    void RegisterAssetBundle(AssetBundle* bundle);
    void UnloadAssetBundle(AssetBundle* bundle);

    AssetBundle* FindAssetBundleByName(const std::string& name) const;
    // The bundle holding a scene of this name, or null.
    AssetBundle* FindAssetBundleWithScene(const std::string& sceneName) const;
    // "archive:/" + the bundle's prefix + "BuildPlayer-" + the scene name, or "" when no loaded
    // bundle with a readable directory holds the scene.
    std::string GetAssetBundleScenePath(const std::string& sceneName) const;

    // Replaces ids by the ordered list of objects to load: with dependencies, each object once,
    // widened by the slices of the dependency bundles that hold the objects as assets.
    void CollectPreloadDataDependencies(const std::vector<std::string>& dependencies, bool scriptsOnly,
                                        dynamic_array<int>& ids) const;

    // The first cycle among the loaded bundles reached from `dependencies` through their own
    // m_Dependencies, as the names along it with the first repeated at the end ("a", "b", "a");
    // empty when there is none. The collection above visits each object once and so ends on a
    // cycle too; this only names it for the caller's error.
    std::vector<std::string> FindDependencyCycle(const std::vector<std::string>& dependencies) const;

    size_t GetRegisteredCount() const;

private:
    // The lookups below expect m_RegistryLock held.
    AssetBundle* FindByNameLocked(const std::string& name) const;
    void AddPreloadData(int instanceID, dynamic_array<PreloadData>& list, bool scriptsOnly) const;
    void CollectPreloadDataRecursively(const std::vector<std::string>& dependencies, const dynamic_array<int>& ids,
                                       std::set<int>& visited) const;
    AssetBundle* CollectPreloadData(int instanceID, const std::vector<std::string>& dependencies,
                                    dynamic_array<int>& out) const;
    bool FindDependencyCycleFrom(const std::string& name, std::vector<std::string>& path, std::set<std::string>& done) const;

    // Ordered byte-wise (std::string's order is strcmp's for these names).
    std::map<std::string, AssetBundle*> m_BundlesByName;
    std::map<std::string, AssetBundle*> m_BundlesBySceneName;
    mutable std::shared_mutex m_RegistryLock;
};

bool SortPreloadDataByIdentifier(const AssetBundleManager::PreloadData& a, const AssetBundleManager::PreloadData& b);

// The one manager, made on first use (runtime initialisation) and freed at runtime clean-up.
AssetBundleManager& GetAssetBundleManager();
