// Native bodies of DerudTesting.Engine's asset-bundle services (Runner/EngineBundles.cs): the
// services bundle loads stand on, bundles of text assets written as the data builder writes
// bundles (one "CAB-" serialized file in an archive, the AssetBundle object at local id 1), and
// one frame's step of what the player loop runs for bundle loads: the preload manager's
// asynchronous loads and the poll of the downloads that stream bundles. Main thread.

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// `folder`: where the suite writes its bundles (admitted as an external path root); the
// download cache's library is its "Library".
void StartBundleServices(ICallString folderText)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const std::string folder = folderText.AsUTF8();
    AddExternalPathRoot(folder + "/");
    FileSystem::Start();
    InitializeAsyncReadManager();
    if (GetPersistentManagerPtr() == nullptr)
        InitPathNamePersistentManager();
    GetBackgroundJobQueue().Initialize(2);
    SetCachingLibraryDirectoryForTests(folder + "/Library");
    GetCachingManager().Reset();
}

std::string StringAt(ScriptingArray* array, uintptr_t index)
{
    return scripting_cpp_string_for((ScriptingString*)scripting_array_get_ref(array, index));
}

// Text assets under the given container keys (the first is the main asset), each named after
// its key's file name without extension; returns the CRC-32 of the archive's data, 0 when it
// could not be written.
uint32_t WriteTextBundle(ICallString pathText, ICallString cabText, ScriptingArray* keys, ScriptingArray* texts)
{
    const std::string path = pathText.AsUTF8();
    const std::string cab = cabText.AsUTF8();
    const std::string scratch = path + ".serialized";
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_AssetBundleName = cab;
    bundle->m_RuntimeCompatibility = 1;
    std::vector<Object*> objects = {bundle};
    for (uintptr_t i = 0; i < scripting_array_length_safe(keys); ++i)
    {
        const std::string key = StringAt(keys, i);
        const std::string text = StringAt(texts, i);
        std::string name = key.substr(key.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
        TextAsset* asset = CreateObjectFromCode<TextAsset>();
        asset->SetName(name.c_str());
        asset->SetScriptDontDirty(TextAsset::ScriptString(text.data(), text.size()));
        AssetBundle::AssetInfo info;
        info.preloadIndex = (int)bundle->m_PreloadTable.size();
        info.preloadSize = 1;
        info.asset = PPtr<Object>(asset);
        bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
        bundle->m_Container.insert({ToBundleLookupKey(key), info});
        if (i == 0)
            bundle->m_MainAsset = info;
        objects.push_back(asset);
    }
    InstanceIDFileTable table;
    for (size_t i = 0; i < objects.size(); ++i)
        table.Add(objects[i]->GetInstanceID(), scratch, (int64_t)i + 1);
    SerializedFileWriter writer(scratch);
    writer.SetInstanceIDTable(&table);
    bool written = true;
    for (size_t i = 0; i < objects.size(); ++i)
        written = writer.AddObject(*objects[i], (int64_t)i + 1) && written;
    written = written && writer.WriteToFile(scratch);
    for (Object* object : objects)
        DestroySingleObject(object);
    std::string data;
    if (!written || !ReadStringFromFile(&data, scratch))
        return 0;
    DeleteFileOrDirectory(scratch);
    ArchiveStorageCreator creator;
    if (!creator.Initialize(path, true, false) || !creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096) ||
        !creator.AppendData(data.data(), data.size()) || !creator.AppendRawNode(cab, 4, 0, data.size()) || !creator.Finalize(nullptr))
        return 0;
    return ComputeCRC32(data.data(), data.size());
}

// A bundle held in memory alone (no archive): its container lists the live objects of
// `instanceIDs` under `keys`, in order (a key may repeat); registered with the bundle manager
// under `name`. DropMemoryBundle takes it away again (it has no files to unload).
ScriptingObject* MakeMemoryBundle(ICallString nameText, ScriptingArray* keys, ScriptingArray* instanceIDs)
{
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_AssetBundleName = nameText.AsUTF8().c_str();
    bundle->m_RuntimeCompatibility = 1;
    for (uintptr_t i = 0; i < scripting_array_length_safe(keys) && i < scripting_array_length_safe(instanceIDs); ++i)
    {
        const int instanceID = *static_cast<int32_t*>(scripting_array_element_ptr(instanceIDs, i, sizeof(int32_t)));
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(instanceID);
        bundle->m_Container.insert({ToBundleLookupKey(StringAt(keys, i)), info});
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    return Scripting::ScriptingWrapperFor(bundle);
}

void DropMemoryBundle(int bundleInstanceID)
{
    AssetBundle* bundle = dynamic_pptr_cast<AssetBundle>(Object::IDToPointer(bundleInstanceID));
    if (bundle == nullptr)
        return;
    GetAssetBundleManager().UnloadAssetBundle(bundle);
    DestroySingleObject(bundle);
}

void PumpBundleLoads()
{
    if (PreloadManager* preload = GetPreloadManager())
        preload->UpdatePreloading();
    DerudWebStream::UpdateAllDerudWebStreams();
}

void RegisterBundlesHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StartBundleServices", (const void*)&StartBundleServices);
    scripting_add_internal_call("DerudTesting.Engine::WriteTextBundle", (const void*)&WriteTextBundle);
    scripting_add_internal_call("DerudTesting.Engine::PumpBundleLoads", (const void*)&PumpBundleLoads);
    scripting_add_internal_call("DerudTesting.Engine::MakeMemoryBundle", (const void*)&MakeMemoryBundle);
    scripting_add_internal_call("DerudTesting.Engine::DropMemoryBundle", (const void*)&DropMemoryBundle);
}
InternalCallRegistration sBundlesHostCalls(&RegisterBundlesHostCalls);
}
