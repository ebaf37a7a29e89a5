/*
 * Works out which objects an asynchronous asset request must read, and looks the results up again
 * once they are loaded. The constructor walks the requested entries and fills m_PreloadAssets,
 * LoadAsset then queues the operation or finishes it on the spot, and Perform widens the list
 * before the base class loads it. The result getters share GetLoadedAssets, which finds the bundle
 * by id before it touches the stored range.
 */
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/PreloadManager/PreloadManager.h"

// m_Range starts as an empty range, and main asset mode leaves it that way.
AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(AssetBundle& bundle, const std::string& name, int classID,
                                                             bool withSubAssets)
    : m_SourceBundleID(bundle.GetInstanceID()),
      m_RequestedName(name),
      m_RequestedClassID(classID),
      m_Range(bundle.m_Container.end(), bundle.m_Container.end()),
      m_MainAssetMode(name.empty() && !withSubAssets)
{
    PreparePreloadAssets(bundle, withSubAssets);
}

AssetBundleLoadAssetOperation* AssetBundleLoadAssetOperation::LoadAsset(AssetBundle& bundle, const std::string& name,
                                                                        int classID, bool withSubAssets)
{
    auto* operation = new AssetBundleLoadAssetOperation(bundle, name, classID, withSubAssets);
    // An empty list means there is nothing to read, for instance when no entry matches the name,
    // so the operation skips the queue.
    if (operation->m_PreloadAssets.empty())
        operation->SetNoWorkToDo();
    else
        GetPreloadManager()->AddToQueue(operation);
    return operation;
}

void AssetBundleLoadAssetOperation::SetRequestedTypeCheck(RequestedTypeCheck check, void* scriptClass)
{
    m_TypeCheck = check;
    m_ScriptClass = scriptClass;
}

AssetBundle* AssetBundleLoadAssetOperation::GetBundle() const
{
    return static_cast<AssetBundle*>(Object::IDToPointer(m_SourceBundleID));
}

void AssetBundleLoadAssetOperation::PreparePreloadAssets(AssetBundle& bundle, bool withSubAssets)
{
    if (m_MainAssetMode)
    {
        PrepareMainAssetPreloadList(bundle, m_PreloadAssets);
        return;
    }
    // An empty name here implies withSubAssets, since without it main asset mode has already
    // returned.
    m_Range = m_RequestedName.empty() ? bundle.GetAll() : bundle.GetPathRange(m_RequestedName);
    for (auto it = m_Range.first; it != m_Range.second; ++it)
    {
        // An asset already in memory adds nothing to the list; GetLoadedAssets still resolves it.
        if (Object::IDToPointer(it->second.asset.GetInstanceID()) == nullptr && it->second.preloadSize > 0)
            bundle.AppendPreloadSlice(it->second, m_PreloadAssets);
        if (!withSubAssets)
            break;
    }
}

void AssetBundleLoadAssetOperation::Perform()
{
    // The dependencies must be added before the base Perform, which works on m_PreloadAssets.
    if (AssetBundle* bundle = GetBundle())
        GetAssetBundleManager().CollectPreloadDataDependencies(bundle->m_Dependencies, false, m_PreloadAssets);
    LoadOperation::Perform();
}

void AssetBundleLoadAssetOperation::GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly)
{
    out.clear();
    AssetBundle* bundle = GetBundle();
    if (!IsDone() || bundle == nullptr)
        return;
    if (m_MainAssetMode)
    {
        out.push_back(bundle->m_MainAsset.asset.Resolve());
        return;
    }
    for (auto it = m_Range.first; it != m_Range.second; ++it)
    {
        Object* asset = it->second.asset.Resolve();
        if (!IsRequestedAsset(asset, m_RequestedClassID, m_TypeCheck, m_ScriptClass))
            continue;
        out.push_back(asset);
        if (firstOnly)
            return;
    }
}

Object* AssetBundleLoadAssetOperation::GetLoadedAsset()
{
    dynamic_array<Object*> found(kMemDynamicArray);
    GetLoadedAssets(found, true);
    return found.empty() ? nullptr : found[0];
}

void AssetBundleLoadAssetOperation::GetAllLoadedAssets(dynamic_array<Object*>& out)
{
    GetLoadedAssets(out, false);
}
