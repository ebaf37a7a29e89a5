#include "Runtime/AssetBundles/AssetBundle.h"

#include <algorithm>
#include <iterator>

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

AssetBundle::AssetBundle(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode),
      m_TableNodes(kMemDynamicArray, 8192),
      m_PreloadTable(kMemDynamicArray),
      m_Container(AssetMap::allocator_type(&m_TableNodes)),
      m_RuntimeCompatibility(1),
      m_IsStreamedSceneAssetBundle(false),
      m_ContainerByFileName(AssetMap::allocator_type(&m_TableNodes)),
      m_ArchiveReader(nullptr),
      m_DataFolderIsCached(false)
{
    SetHideFlags(61);
}

AssetBundle::~AssetBundle() = default;

std::string ToBundleLookupKey(const std::string& query)
{
    std::string key = query;
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return key;
}

namespace
{
const char* LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The text after the last "." of the last component; empty without one.
std::string ExtensionOf(const std::string& path)
{
    const std::string last = LastComponent(path);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

std::string FileNameWithoutExtension(const std::string& path)
{
    std::string last = LastComponent(path);
    const size_t dot = last.rfind('.');
    if (dot != std::string::npos)
        last.resize(dot);
    return last;
}
}

AssetBundle::range AssetBundle::GetPathRange(const std::string& path) const
{
    const std::string key = ToBundleLookupKey(path);
    if (key.find('/') != std::string::npos)
        return m_Container.equal_range(key);
    if (!ExtensionOf(key).empty())
    {
        // A file name with extension: the first key (in key order) ending in it, with all its
        // entries; keys of the same file name in later folders are not returned.
        for (auto it = m_Container.begin(); it != m_Container.end(); ++it)
            if (key == LastComponent(it->first))
                return m_Container.equal_range(it->first);
        return m_Container.equal_range(key);
    }
    return m_ContainerByFileName.equal_range(key);
}

void AssetBundle::AppendPreloadSlice(const AssetInfo& info, dynamic_array<int>& out) const
{
    const int64_t tableSize = (int64_t)m_PreloadTable.size();
    const int64_t begin = std::max<int64_t>(info.preloadIndex, 0);
    const int64_t end = std::min<int64_t>((int64_t)info.preloadIndex + std::max(info.preloadSize, 0), tableSize);
    for (int64_t i = begin; i < end; ++i)
        out.push_back(m_PreloadTable[(size_t)i].GetInstanceID());
}

bool AssetBundle::GetPreloadData(int instanceID, dynamic_array<int>& out) const
{
    bool found = false;
    for (const auto& entry : m_Container)
    {
        if (entry.second.asset.GetInstanceID() != instanceID)
            continue;
        AppendPreloadSlice(entry.second, out);
        found = true;
    }
    return found;
}

void AssetBundle::BuildNameContainerFromPathContainer()
{
    m_ContainerByFileName.clear();
    // Paths in key order mostly give their file names in key order too (one folder, one
    // extension): the hint then saves the walk down the tree, and is harmless where it is wrong.
    for (const auto& entry : m_Container)
        m_ContainerByFileName.emplace_hint(m_ContainerByFileName.end(), FileNameWithoutExtension(entry.first), entry.second);
}

void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly)
{
    // Runs twice for every asset loaded, and a slice is mostly a handful of objects: those stay
    // in this frame (a longer list moves to the heap as it grows).
    int inlineIDs[16];
    dynamic_array<int> ids(kMemDynamicArray);
    ids.assign_external(inlineIDs, std::size(inlineIDs));
    ids.clear_keep_memory();
    bundle.AppendPreloadSlice(info, ids);
    GetAssetBundleManager().CollectPreloadDataDependencies(bundle.m_Dependencies, scriptsOnly, ids);
    for (int id : ids)
        PPtr<Object>(id).Resolve();
}

bool IsRequestedAsset(Object* asset, int classID, AssetTypeCheck check, void* context)
{
    return asset != nullptr && asset->IsDerivedFrom(classID) && (check == nullptr || check(*asset, context));
}

namespace
{
// The entries' assets that the load asked for; the first only when asked.
void LoadMatchingAssets(AssetBundle& bundle, AssetBundle::range entries, int classID, AssetTypeCheck check,
                        void* context, bool firstOnly, std::vector<Object*>& out)
{
    for (auto it = entries.first; it != entries.second; ++it)
    {
        ForcePreload(bundle, it->second, true);
        Object* asset = it->second.asset.Resolve();
        if (!IsRequestedAsset(asset, classID, check, context))
            continue;
        ForcePreload(bundle, it->second, false);
        out.push_back(asset);
        if (firstOnly)
            return;
    }
}
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name, int classID,
                                       AssetTypeCheck check, void* context)
{
    std::vector<Object*> found;
    LoadMatchingAssets(bundle, bundle.GetPathRange(name), classID, check, context, true, found);
    return found.empty() ? nullptr : found[0];
}

void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& name, int classID,
                                          std::vector<Object*>& out, AssetTypeCheck check, void* context)
{
    LoadMatchingAssets(bundle, name.empty() ? bundle.GetAll() : bundle.GetPathRange(name), classID, check, context,
                       false, out);
}

int PrepareMainAssetPreloadList(AssetBundle& bundle, dynamic_array<int>& out)
{
    const AssetBundle::AssetInfo& main = bundle.m_MainAsset;
    if (Object::IDToPointer(main.asset.GetInstanceID()) != nullptr)
        return 0;
    if (main.preloadSize == 0)
    {
        if (main.asset.GetInstanceID() == 0)
            ErrorString(Format("AssetBundle %s doesn't have main asset!", bundle.m_AssetBundleName.c_str()));
        return 0;
    }
    bundle.AppendPreloadSlice(main, out);
    return main.asset.GetInstanceID();
}

// The preload-list step answers 0 both for "nothing to preload" and for "no main asset"; the
// caller wants the main asset whenever there is one, so a set reference is resolved either way.
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle)
{
    ForcePreload(bundle, bundle.m_MainAsset, true);
    dynamic_array<int> ids(kMemDynamicArray);
    const int mainID = PrepareMainAssetPreloadList(bundle, ids);
    for (int id : ids)
        PPtr<Object>(id).Resolve();
    if (mainID == 0 && bundle.m_MainAsset.asset.GetInstanceID() == 0)
        return nullptr;
    return bundle.m_MainAsset.asset.Resolve();
}

void GetAllAssetNamesFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out)
{
    if (bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        if (out.empty() || out.back() != entry.first)
            out.push_back(entry.first);
}

IMPLEMENT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)
