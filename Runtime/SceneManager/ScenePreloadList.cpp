#include "Runtime/SceneManager/ScenePreloadList.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
constexpr int64_t kPreloadDataFileID = 1;

// The preload data of the file, read on this thread when it is not loaded yet; null when the
// object at file id 1 is missing or of another class (which is then not read at all).
PreloadData* ReadPreloadData(PersistentManager& manager, const std::string& assetPath, int& instanceID)
{
    const int classID = manager.GetClassIDFromPathAndFileID(assetPath, kPreloadDataFileID);
    if (classID < 0 || !Object::IsDerivedFromClassID(classID, CLASS_PreloadData))
        return nullptr;
    instanceID = manager.GetInstanceIDFromPathAndFileID(assetPath, kPreloadDataFileID);
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    if (object == nullptr)
        object = manager.ReadObjectThreaded(instanceID);
    return dynamic_pptr_cast<PreloadData>(object);
}

// The entries that can be loaded, in order: an entry whose reference was damaged (read as id 0)
// or names an object missing from its file has nothing to read. The whole file is loaded after
// the list, so nothing the file holds is lost by leaving one out.
void KeepLoadableEntries(PersistentManager& manager, const dynamic_array<int>& ids, dynamic_array<int>& out)
{
    for (int id : ids)
    {
        if (id != 0 && manager.IsObjectAvailable(id))
            out.push_back(id);
    }
}
}

void ReadScenePreloadList(PersistentManager& manager, const std::string& assetPath, ScenePreloadList& out)
{
    // The path names and identifiers looked up below are the manager's to guard.
    manager.Lock();
    PreloadData* preload = ReadPreloadData(manager, assetPath, out.preloadDataID);
    // A list of no assets of its own may still name bundles whose preload lists go first.
    if (preload != nullptr)
    {
        dynamic_array<int> ids(kMemTempAlloc);
        preload->GetInstanceIDArray(ids);
        KeepLoadableEntries(manager, ids, out.assets);
        // Each bundle's preload list is read once, also where bundles depend on each other.
        if (!preload->m_Dependencies.empty())
            GetAssetBundleManager().CollectPreloadDataDependencies(preload->m_Dependencies, false, out.assets);
    }
    manager.Unlock();
}
