#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Misc/NodePoolAllocator.h"
#include "Runtime/Serialize/SerializeTraits.h"

class ArchiveStorageReader;

// A loaded bundle's table of contents (class 142, base NamedObject): asset paths to assets and
// the slices of m_PreloadTable that must be loaded before each asset is used, the main asset,
// the bundle's name, the bundles its slices may refer into and whether it holds scenes.
//
// The containers are filled once while the object is read and never change while it is
// registered, so lookups from the main and the loading thread need no lock. Container keys are
// compared byte by byte; lookups lower-case the query (ASCII only), never the keys, so only
// lower-case keys can be found.
//
// Unloading (archive, data folder, objects) is UnloadAssetBundle's (Runtime/AssetBundles); the
// destructor frees the tables only.
class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    struct AssetInfo
    {
        DECLARE_SERIALIZE(AssetInfo)

        int preloadIndex = 0;
        int preloadSize = 0;
        PPtr<Object> asset;
    };

    // Both tables' nodes come from the bundle's own pool: a bundle of thousands of assets made
    // and freed as many heap blocks for each table on every load.
    typedef std::multimap<std::string, AssetInfo, std::less<std::string>, NodePoolAllocator<std::pair<const std::string, AssetInfo>>>
        AssetMap;
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> range;

    static constexpr const char* kAssetBundleRootPath = "archive:/";

    AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);

    // The sweep of unused assets does not follow the bundle's references: a loaded bundle keeps
    // none of its assets alive.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Entries matching a path, a file name or a file name without extension (see the .cpp).
    range GetPathRange(const std::string& path) const;
    range GetAll() const { return range(m_Container.begin(), m_Container.end()); }
    // Appends the preload slices of every entry whose asset has this id; true when one matched.
    bool GetPreloadData(int instanceID, dynamic_array<int>& out) const;
    // Appends the instance ids of an entry's preload slice. Slices reaching outside the table
    // (a damaged or hostile file) contribute only their part inside it.
    void AppendPreloadSlice(const AssetInfo& info, dynamic_array<int>& out) const;
    void BuildNameContainerFromPathContainer();

    // Declared before the tables whose nodes it holds, so that it outlives them.
    NodePoolSlot m_TableNodes;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility;
    std::string m_AssetBundleName;
    std::vector<std::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;

    AssetMap m_ContainerByFileName;
    ArchiveStorageReader* m_ArchiveReader;
    std::string m_DataFolder;
    bool m_DataFolderIsCached;

protected:
    ~AssetBundle() override;

private:
    template<class TransferFunction>
    void TransferOldContainer(TransferFunction& transfer);
};

template<class TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

// Version 1 mapped paths straight to assets: every entry becomes an AssetInfo with an empty
// preload slice.
template<class TransferFunction>
void AssetBundle::TransferOldContainer(TransferFunction& transfer)
{
    std::multimap<std::string, PPtr<Object>> container;
    PPtr<Object> mainAsset;
    transfer.Transfer(container, "m_Container");
    transfer.Transfer(mainAsset, "m_MainAsset");
    m_Container.clear();
    for (const auto& entry : container)
    {
        AssetInfo info;
        info.asset = entry.second;
        m_Container.insert(std::make_pair(entry.first, info));
    }
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A stream without the field (version 2, or a reader skipping it) leaves "built for an older
    // runtime".
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;

    if (transfer.IsOldVersion(1))
    {
        TransferOldContainer(transfer);
        BuildNameContainerFromPathContainer();
        return;
    }

    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
    BuildNameContainerFromPathContainer();
}

// The ASCII letters of a query lowered and every backslash made "/": how every bundle lookup
// normalises the name it is given.
std::string ToBundleLookupKey(const std::string& query);

// Narrows a load to the assets whose script wrapper is of the requested script type or derives
// from it (a class id alone maps every script type to its engine class): the script binding's
// check, with the type's class as its context.
typedef bool (*AssetTypeCheck)(Object& asset, void* context);

// Whether a resolved asset is what a load asked for: its class derives from `classID`, and the
// check, when there is one, takes it.
bool IsRequestedAsset(Object* asset, int classID, AssetTypeCheck check, void* context);

// Synchronous loads. `classID` is the engine class the script type maps to (as Resources does):
// an asset matches when its class derives from it and `check` (when given) takes it.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, int classID,
                                       AssetTypeCheck check = nullptr, void* context = nullptr);
void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& name, int classID,
                                          std::vector<Object*>& out, AssetTypeCheck check = nullptr,
                                          void* context = nullptr);
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);
// Loads an entry's preload slice and what it reaches in dependency bundles (only the scripts
// with scriptsOnly).
void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly);
// The main asset's preload slice appended to out and its instance id, or 0 (already in memory,
// or nothing to preload; logs when the bundle has no main asset at all).
int PrepareMainAssetPreloadList(AssetBundle& bundle, dynamic_array<int>& out);
// The container keys of a bundle that does not hold scenes, in key order, each once.
void GetAllAssetNamesFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out);
