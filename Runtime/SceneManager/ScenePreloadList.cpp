#include "Runtime/SceneManager/ScenePreloadList.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Word.h"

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

// Why entry `index` (instance id `id`) cannot be loaded. A reference whose external file index
// is out of range was read as id 0; one into a file that lacks the object keeps its identifier.
std::string DescribeUnloadableEntry(PersistentManager& manager, int id, size_t index)
{
    SerializedObjectIdentifier identifier;
    if (id == 0 || !manager.InstanceIDToSerializedObjectIdentifier(id, identifier))
        return Format("entry %d names no file (its file index is out of range)", (int)index);
    return Format("entry %d names file id %lld of '%s', which that file lacks", (int)index,
                  (long long)identifier.localIdentifierInFile,
                  manager.PathIDToPathNameInternal(identifier.serializedFileIndex).c_str());
}

// Appends the loadable entries to `out`; false, with one message for all the others, when some
// entry is not loadable.
bool KeepLoadableEntries(PersistentManager& manager, const std::string& assetPath, const dynamic_array<int>& ids,
                         dynamic_array<int>& out, std::vector<std::string>& errors)
{
    size_t unloadable = 0;
    std::string first;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] != 0 && manager.IsObjectAvailable(ids[i]))
        {
            out.push_back(ids[i]);
            continue;
        }
        if (unloadable++ == 0)
            first = DescribeUnloadableEntry(manager, ids[i], i);
    }
    if (unloadable == 0)
        return true;
    errors.push_back(Format("The preload data at file id %d of '%s' names %d object(s) that cannot be loaded (%s%s); "
                            "the file is loaded whole instead",
                            (int)kPreloadDataFileID, assetPath.c_str(), (int)unloadable, first.c_str(),
                            unloadable > 1 ? ", and more" : ""));
    return false;
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " -> ") + name;
    return joined;
}
}

void ReadScenePreloadList(PersistentManager& manager, const std::string& assetPath, ScenePreloadList& out,
                          std::vector<std::string>& errors)
{
    // The path names and identifiers looked up below are the manager's to guard.
    manager.Lock();
    PreloadData* preload = ReadPreloadData(manager, assetPath, out.preloadDataID);
    if (preload != nullptr && !preload->m_Assets.empty())
    {
        dynamic_array<int> ids(kMemTempAlloc);
        preload->GetInstanceIDArray(ids);
        out.replacesWholeFile = KeepLoadableEntries(manager, assetPath, ids, out.assets, errors);
        if (!preload->m_Dependencies.empty())
        {
            const std::vector<std::string> cycle = GetAssetBundleManager().FindDependencyCycle(preload->m_Dependencies);
            if (!cycle.empty())
                errors.push_back(Format("The preload data at file id %d of '%s' depends on bundles that depend on each "
                                        "other (%s); each bundle's preload list is read once",
                                        (int)kPreloadDataFileID, assetPath.c_str(), JoinNames(cycle).c_str()));
            GetAssetBundleManager().CollectPreloadDataDependencies(preload->m_Dependencies, false, out.assets);
        }
    }
    manager.Unlock();
}
