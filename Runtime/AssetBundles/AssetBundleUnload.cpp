#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include <algorithm>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

void GetAssetBundleSerializedFilePaths(const AssetBundle& bundle, std::vector<std::string>& out)
{
    const ArchiveStorageReader* reader = bundle.m_ArchiveReader;
    if (reader == nullptr || !reader->m_DirectoryRead.load() || reader->m_DirectoryInfo.nodes.empty())
        return;
    const std::string prefix = GetAbsoluteAssetBundlePrefix(reader->m_DirectoryInfo.nodes[0].path);
    for (const ArchiveStorageHeader::Node& node : reader->m_DirectoryInfo.nodes)
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            out.push_back(AppendPathName(prefix, node.path));
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects)
{
    if (bundle == nullptr)
        return;
    GetAssetBundleManager().UnloadAssetBundle(bundle);
    ArchiveStorageReader* reader = bundle->m_ArchiveReader;
    if (reader == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }

    std::vector<std::string> paths;
    GetAssetBundleSerializedFilePaths(*bundle, paths);
    const std::string dataFolder = bundle->m_DataFolder;
    const bool dataFolderIsCached = bundle->m_DataFolderIsCached;
    const int bundleID = bundle->GetInstanceID();

    PersistentManager& persistent = GetPersistentManager();
    // The loaded objects of the bundle's files, each once (the bundle object goes last, without
    // being loaded). A sorted array: a tree made a node for each of thousands of assets.
    dynamic_array<int> loaded(kMemTempAlloc);
    for (const std::string& path : paths)
        persistent.GetLoadedInstanceIDsAtPath(path, loaded);
    std::sort(loaded.begin(), loaded.end());
    loaded.erase(std::unique(loaded.begin(), loaded.end()), loaded.end());
    for (int id : loaded)
    {
        if (id == bundleID)
            continue;
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        // Each deletion itself runs under the creation lock (DestroySingleObject takes it), so the
        // loading thread, which registers objects under it, never meets one half deleted. The
        // script callbacks before it (OnDisable, OnDestroy) run outside it: one waiting there for
        // a load would otherwise wait for ever on the loading thread waiting for the lock.
        if (unloadAllLoadedObjects)
            DestroyObjectHighLevel(object, true);
        else
            persistent.MakeObjectUnpersistent(id, kDontDestroyFromFile);
    }
    // Every id of the files is forgotten, loaded or not: a reference kept to an object never
    // loaded reads null afterwards instead of resolving into a later load of the same bundle.
    for (const std::string& path : paths)
        persistent.RemoveObjectsFromPath(path);
    bundle->m_ArchiveReader = nullptr;
    DestroyWithoutLoadingButDontDestroyFromFile(bundleID);
    UnloadAssetBundleFileStreams(paths);

    GetAssetBundleFileSystem().RemoveArchive(reader);
    reader->Release(kMemFile);
    if (dataFolder.empty())
        return;
    if (dataFolderIsCached)
        GetCachingManager().DidUnloadAssetBundle(dataFolder);
    else
        DeleteFileOrDirectory(dataFolder);
}
