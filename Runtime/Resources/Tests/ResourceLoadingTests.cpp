#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Resources/Tests/ResourcesTestClasses.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

using namespace restest;

namespace
{
constexpr ClassIDType CLASS_RTScriptUser = 321;

// An asset that, when it is read, notes whether the watched script was already in memory: the
// order a preload read things in, seen from the objects themselves.
class RTScriptUser : public WithLinks<NamedObject>
{
    REGISTER_DERIVED_CLASS(RTScriptUser, NamedObject)
    RESTEST_TRANSFER_REDIRECTS()
public:
    RTScriptUser(MemLabelIdentifier label, ObjectCreationMode mode) : WithLinks<NamedObject>(label, mode) {}
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferLinks(transfer);
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        WithLinks<NamedObject>::AwakeFromLoad(mode);
        sawScriptLoaded = s_WatchedScript != 0 && Object::IDToPointer(s_WatchedScript) != nullptr;
    }

    static inline int s_WatchedScript = 0;
    bool sawScriptLoaded = false;

protected:
    ~RTScriptUser() override = default;
};

void RegisterLoadingTestClasses()
{
    RegisterTestClasses();
    RegisterInitializeClassCallback(CLASS_RTScriptUser, &RTScriptUser::RegisterClass, nullptr, nullptr, nullptr);
}

ScopedObjectModel::Options LoadingOptions()
{
    ScopedObjectModel::Options options = TestOptions();
    options.registerTestClasses = &RegisterLoadingTestClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// Files written from objects made in code, which are destroyed again before anything is loaded:
// every object a test sees afterwards came from disk through the path-name persistent manager.
class ResourceLoadingTest : public ::testing::Test
{
protected:
    ResourceLoadingTest() : m_Model(LoadingOptions())
    {
        char folder[] = "/tmp/resource-load-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            ADD_FAILURE() << "no temporary folder";
        m_Folder = folder;
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
    }

    ~ResourceLoadingTest() override
    {
        RTScriptUser::s_WatchedScript = 0;
        GarbageCollectSharedAssetsStaticDestroy(nullptr);
        ReleasePreloadManager();
        SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
        RuntimeSceneManager& scenes = GetSceneManager();
        while (scenes.GetSceneCount() > 0)
            scenes.RemoveScene(scenes.GetSceneAt(0));
        scenes.SetActiveScene(nullptr);
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // Writes the objects to `name` with path ids 1, 2, ... in order; references into files
    // entered in m_Table before are written as external references.
    void WriteFile(const std::string& name, const std::vector<Object*>& objects)
    {
        const std::string path = PathOf(name);
        for (size_t i = 0; i < objects.size(); ++i)
            m_Table.Add(objects[i]->GetInstanceID(), path, (int64_t)i + 1);
        SerializedFileWriter writer(path);
        writer.SetInstanceIDTable(&m_Table);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*objects[i], (int64_t)i + 1));
        EXPECT_TRUE(writer.WriteToFile(path)) << writer.GetError();
    }

    int IDOf(const std::string& name, int64_t pathID)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(PathOf(name), pathID);
    }

    // "resources.assets": the table (1), "things/hero" -> hero (2) which needs its material (3),
    // "things/hero" -> a texture (4) as a second entry of the same key, "other/lonely" -> an asset
    // (5) without dependencies. Loads the table and installs it as the resource manager.
    void WriteAndLoadResourceTable()
    {
        ResourceManager* table = CreateObjectFromCode<ResourceManager>();
        RTAsset* hero = CreateObjectFromCode<RTAsset>();
        Material* material = CreateObjectFromCode<Material>();
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        RTAsset* lonely = CreateObjectFromCode<RTAsset>();
        hero->m_Links.push_back(PPtr<Object>(material));
        table->AddAsset("things/hero", hero);
        table->AddAsset("things/hero", texture);
        table->AddAsset("other/lonely", lonely);
        table->SetDependencies(hero, {PPtr<Object>(material)});
        WriteFile("resources.assets", {table, hero, material, texture, lonely});
        for (Object* object : std::vector<Object*>{table, hero, material, texture, lonely})
            DestroySingleObject(object);

        ResourceManager* loaded = dynamic_pptr_cast<ResourceManager>(PPtr<Object>(IDOf("resources.assets", 1)).Resolve());
        ASSERT_NE(loaded, nullptr);
        SetManagerPtrInContext(ManagerContext::kResourceManager, loaded);
        AwakeOrder().clear();
    }

    bool IsLoaded(int instanceID) const { return Object::IDToPointer(instanceID) != nullptr; }

    // Frames of the preload manager until the operation is done, recording its progress; bounded
    // so that a load that never ends fails instead of hanging.
    std::vector<float> PumpUntilDone(AsyncOperation& operation)
    {
        std::vector<float> progress;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
        while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            progress.push_back(operation.GetProgress());
            GetPreloadManager()->UpdatePreloading();
            if (!operation.IsDone())
                Thread::Sleep(0.0002);
        }
        progress.push_back(operation.GetProgress());
        return progress;
    }

    ScopedObjectModel m_Model;
    InstanceIDFileTable m_Table;
    std::string m_Folder;
    bool m_StartedFileSystem = false;
};
}

TEST_F(ResourceLoadingTest, WrittenTableRoundTripsThroughThePersistentManager)
{
    WriteAndLoadResourceTable();
    const ResourceManager& table = *GetResourceManagerPtr();
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& entry : table.GetContainer())
        entries.emplace_back(entry.first, entry.second.GetInstanceID());
    const std::vector<std::pair<std::string, int>> expected = {
        {"other/lonely", IDOf("resources.assets", 5)},
        {"things/hero", IDOf("resources.assets", 2)},
        {"things/hero", IDOf("resources.assets", 4)},   // equal keys in the order written
    };
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(table.GetDependentAssets().size(), 1u);
    EXPECT_EQ(table.GetDependentAssets()[0].m_Object.GetInstanceID(), IDOf("resources.assets", 2));
    ASSERT_EQ(table.GetDependentAssets()[0].m_Dependencies.size(), 1u);
    EXPECT_EQ(table.GetDependentAssets()[0].m_Dependencies[0].GetInstanceID(), IDOf("resources.assets", 3));
    // Reading the table loads none of the objects it names.
    for (int pathID = 2; pathID <= 5; ++pathID)
        EXPECT_FALSE(IsLoaded(IDOf("resources.assets", pathID))) << pathID;
}

TEST_F(ResourceLoadingTest, SynchronousLoadReadsTheObjectAndItsDependenciesByPathAndType)
{
    WriteAndLoadResourceTable();
    const int hero = IDOf("resources.assets", 2);
    const int material = IDOf("resources.assets", 3);
    const int texture = IDOf("resources.assets", 4);

    Object* found = LoadResourceByPath("Things/Hero", CLASS_RTAsset);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInstanceID(), hero);
    EXPECT_TRUE(found->IsPersistent());
    EXPECT_TRUE(IsLoaded(material));   // preloaded as the hero's recorded dependency
    EXPECT_EQ(static_cast<RTAsset*>(found)->m_Links.at(0).GetInstanceID(), material);

    // The second entry of the key answers the other type.
    Object* image = LoadResourceByPath("things/hero", CLASS_Texture2D);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetInstanceID(), texture);
    EXPECT_EQ(LoadResourceByPath("things/hero", CLASS_Font), nullptr);
    EXPECT_EQ(LoadResourceByPath("things/nothing", CLASS_Object), nullptr);
    EXPECT_FALSE(IsLoaded(IDOf("resources.assets", 5)));   // nothing asked for it
}

TEST_F(ResourceLoadingTest, AsynchronousLoadReadsTheClosureOnTheLoadingThread)
{
    WriteAndLoadResourceTable();
    const int hero = IDOf("resources.assets", 2);
    const int material = IDOf("resources.assets", 3);
    const int texture = IDOf("resources.assets", 4);

    LoadOperation* operation = LoadResourceAsync("THINGS/hero");
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->IsDone());
    const std::vector<float> progress = PumpUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]);
    // Both entries of the key and the hero's dependency are in memory and awake; the entry of
    // another key is not.
    EXPECT_TRUE(IsLoaded(hero));
    EXPECT_TRUE(IsLoaded(material));
    EXPECT_TRUE(IsLoaded(texture));
    EXPECT_FALSE(IsLoaded(IDOf("resources.assets", 5)));
    for (int id : {hero, material, texture})
        EXPECT_NE(std::find(AwakeOrder().begin(), AwakeOrder().end(), id), AwakeOrder().end()) << id;
    // The request's result: the same lookup, now without reading anything.
    Object* asset = LoadResourceByPath("things/hero", CLASS_RTAsset);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetInstanceID(), hero);
    operation->Release();
}

TEST_F(ResourceLoadingTest, AsynchronousLoadOfAMissingPathEndsDoneWithNull)
{
    WriteAndLoadResourceTable();
    LoadOperation* operation = LoadResourceAsync("things/missing");
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());   // never queued
    EXPECT_EQ(LoadResourceByPath("things/missing", CLASS_Object), nullptr);
    operation->Release();

    // Without a resource manager nothing is found either, and nothing crashes.
    SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
    operation = LoadResourceAsync("things/hero");
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(ResourceLoadingTest, AsynchronousLoadOfTheEmptyPathLoadsEveryEntry)
{
    WriteAndLoadResourceTable();
    LoadOperation* operation = LoadResourceAsync("");
    PumpUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    for (int pathID = 2; pathID <= 5; ++pathID)
        EXPECT_TRUE(IsLoaded(IDOf("resources.assets", pathID))) << pathID;
    operation->Release();
}

TEST_F(ResourceLoadingTest, SingleSceneLoadSweepsAnUnreferencedAssetAndKeepsAReferencedOne)
{
    // Installed as the run-time initialisation does.
    GarbageCollectSharedAssetsStaticInitialize(nullptr);

    // "shared.assets": an asset the scene refers to (1) and one nothing refers to (2).
    RTAsset* used = CreateObjectFromCode<RTAsset>();
    RTAsset* unused = CreateObjectFromCode<RTAsset>();
    WriteFile("shared.assets", {used, unused});
    // "level": one game object whose component refers to the used asset.
    Derud::GameObject& root = CreateGameObject("root", "Transform", "RTComponent", nullptr);
    root.QueryComponent<RTComponent>()->m_Links.push_back(PPtr<Object>(used));
    std::vector<Object*> sceneObjects{&root};
    for (int i = 0; i < root.GetComponentCount(); ++i)
        sceneObjects.push_back(root.GetComponentPtrAtIndex(i));
    WriteFile("level", sceneObjects);
    DestroyObjectHighLevel(&root);
    DestroySingleObject(used);
    DestroySingleObject(unused);

    const int usedID = IDOf("shared.assets", 1);
    const int unusedID = IDOf("shared.assets", 2);
    // Both in memory before the scene loads; only the scene's component will name one of them.
    ASSERT_NE(PPtr<Object>(usedID).Resolve(), nullptr);
    ASSERT_NE(PPtr<Object>(unusedID).Resolve(), nullptr);

    DerudScene* scene = GetSceneManager().LoadScene("Assets/Level.derud", PathOf("level"), "", DerudGUID(), 1, RuntimeSceneManager::kLoadSingle);
    ASSERT_NE(scene, nullptr);
    // The synchronous load waited for the sweep it queued.
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
    EXPECT_TRUE(IsLoaded(usedID));
    EXPECT_FALSE(IsLoaded(unusedID));
    EXPECT_FALSE(scene->GetRoots().empty());
}

TEST_F(ResourceLoadingTest, PreloadReadsTheClosuresScriptsBeforeItsOtherObjects)
{
    // "scripted.assets": a root (1) that needs a user of the script (2) and a holder (3); only
    // the holder's own record names the script (4), after an asset of its own (5). In listed
    // order the user and the holder's asset come before the script.
    RTAsset* root = CreateObjectFromCode<RTAsset>();
    RTScriptUser* user = CreateObjectFromCode<RTScriptUser>();
    RTScriptUser* holder = CreateObjectFromCode<RTScriptUser>();
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    script->Initialize("Mover", "Game", "Assembly-CSharp.dll", false);
    RTScriptUser* holderAsset = CreateObjectFromCode<RTScriptUser>();
    ResourceManager* table = CreateObjectFromCode<ResourceManager>();
    table->SetDependencies(root, {PPtr<Object>(user), PPtr<Object>(holder)});
    table->SetDependencies(holder, {PPtr<Object>(holderAsset), PPtr<Object>(script)});
    WriteFile("scripted.assets", {root, user, holder, script, holderAsset, table});
    for (Object* object : std::vector<Object*>{root, user, holder, script, holderAsset, table})
        DestroySingleObject(object);

    ResourceManager* loaded = dynamic_pptr_cast<ResourceManager>(PPtr<Object>(IDOf("scripted.assets", 6)).Resolve());
    ASSERT_NE(loaded, nullptr);
    const int scriptID = IDOf("scripted.assets", 4);
    RTScriptUser::s_WatchedScript = scriptID;
    for (int pathID = 1; pathID <= 5; ++pathID)
        ASSERT_FALSE(IsLoaded(IDOf("scripted.assets", pathID))) << pathID;
    // The class of an object not yet read comes from the file's record.
    EXPECT_EQ(GetPersistentManager().GetSerializedClassID(scriptID), CLASS_MonoScript);

    loaded->PreloadDependencies(IDOf("scripted.assets", 1));

    MonoScript* readScript = dynamic_pptr_cast<MonoScript>(Object::IDToPointer(scriptID));
    ASSERT_NE(readScript, nullptr);
    EXPECT_EQ(readScript->GetScriptFullClassName(), "Game.Mover");
    for (int pathID : {2, 3, 5})
    {
        RTScriptUser* reader = dynamic_pptr_cast<RTScriptUser>(Object::IDToPointer(IDOf("scripted.assets", pathID)));
        ASSERT_NE(reader, nullptr) << pathID;
        EXPECT_TRUE(reader->sawScriptLoaded) << pathID;
    }
    // The root is what the caller loads; the preload only reads what it needs.
    EXPECT_FALSE(IsLoaded(IDOf("scripted.assets", 1)));
}

namespace
{
// The built-in file as the player finds it: the table's path remapped to a file of the data
// folder. Writes a material, a font and a texture under the one name "Arial.ttf" and the error
// shader; every other row of the table has no object in the file.
class BuiltinResourceFileTest : public ResourceLoadingTest
{
protected:
    void WriteBuiltinFile()
    {
        Material* material = CreateObjectFromCode<Material>();
        Font* font = CreateObjectFromCode<Font>();
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        Shader* shader = CreateObjectFromCode<Shader>();
        const std::vector<std::pair<Object*, int64_t>> rows = {
            {material, 10100}, {font, 10102}, {texture, 10103}, {shader, 17}};
        const std::string path = PathOf("Data/derud default resources");
        CreateDirectory(PathOf("Data"));
        SerializedFileWriter writer(path);
        for (const auto& row : rows)
            m_Table.Add(row.first->GetInstanceID(), path, row.second);
        writer.SetInstanceIDTable(&m_Table);
        for (const auto& row : rows)
            EXPECT_TRUE(writer.AddObject(*row.first, row.second));
        ASSERT_TRUE(writer.WriteToFile(path)) << writer.GetError();
        for (const auto& row : rows)
            DestroySingleObject(row.first);
        GetPersistentManager().SetPathRemap("library/derud default resources", path);
    }

    int BuiltinID(int64_t fileID)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(BuiltinResourceManager::kResourcePath, fileID);
    }

    static constexpr const char* kMissingMessage = " could not be loaded from the resource file!";
};
}

TEST_F(BuiltinResourceFileTest, TheTableIsFilledWithTheFilesInstanceIDsSortedAndUnique)
{
    WriteBuiltinFile();
    BuiltinResourceManager manager;
    manager.InitializeAllResources();
    EXPECT_TRUE(manager.AreResourcesInitialized());
    EXPECT_EQ(manager.GetResourcePath(), "Library/derud default resources");
    const std::vector<BuiltinResourceManager::Resource>& rows = manager.GetResources();
    ASSERT_EQ(rows.size(), 74u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].cachedInstanceID, BuiltinID(rows[i].fileID)) << rows[i].name;
        EXPECT_NE(rows[i].cachedInstanceID, 0) << rows[i].name;
        if (i > 0)
        {
            const int order = std::strcmp(rows[i - 1].name, rows[i].name);
            EXPECT_TRUE(order < 0 || (order == 0 && rows[i - 1].classID < rows[i].classID)) << rows[i].name;
        }
    }
    // Registering reads nothing.
    EXPECT_FALSE(IsLoaded(BuiltinID(10100)));
    EXPECT_EQ(manager.GetResourceInstanceID(CLASS_Font, "Arial.ttf"), BuiltinID(10102));
    EXPECT_EQ(manager.GetResourceInstanceID(CLASS_Font, "arial.ttf"), 0);   // names are exact
    EXPECT_EQ(manager.GetResourceInstanceID(CLASS_Mesh, "Arial.ttf"), 0);
}

TEST_F(BuiltinResourceFileTest, NamesResolveByClassFromTheFileAndMissesAreReported)
{
    WriteBuiltinFile();
    BuiltinResourceManager manager;
    manager.InitializeAllResources();
    ScopedLogCapture log;

    // One name, three objects, chosen by the class asked for.
    struct Hit
    {
        ClassIDType classID;
        const char* name;
        int64_t fileID;
    };
    const Hit hits[] = {{CLASS_Material, "Arial.ttf", 10100},
                        {CLASS_Font, "Arial.ttf", 10102},
                        {CLASS_Texture2D, "Arial.ttf", 10103},
                        {CLASS_Shader, "Internal-ErrorShader.shader", 17}};
    for (const Hit& hit : hits)
    {
        Object* object = manager.GetResource(hit.classID, hit.name);
        ASSERT_NE(object, nullptr) << hit.name << " " << hit.classID;
        EXPECT_EQ(object->GetInstanceID(), BuiltinID(hit.fileID));
        EXPECT_EQ(object->GetClassID(), hit.classID);
        EXPECT_TRUE(object->IsPersistent());
        EXPECT_EQ(object->GetHideFlags(), 63);   // the built-in file hides its objects
    }
    EXPECT_TRUE(log.Lines().empty());

    // Not in the table, in the table under another class, in the table but not in the file.
    struct Miss
    {
        ClassIDType classID;
        const char* name;
    };
    const Miss misses[] = {{CLASS_Shader, "Missing.shader"},
                           {CLASS_Mesh, "Arial.ttf"},
                           {CLASS_NamedObject, "Arial.ttf"},   // rows match on the exact class
                           {CLASS_Shader, "Internal-Halo.shader"},
                           {CLASS_Mesh, "Cube.fbx"}};
    for (const Miss& miss : misses)
    {
        log.Clear();
        EXPECT_EQ(manager.GetResource(miss.classID, miss.name), nullptr) << miss.name;
        EXPECT_EQ(log.Count(std::string("The resource ") + miss.name + kMissingMessage), 1) << miss.name;
    }
    log.Clear();
    EXPECT_EQ(manager.GetResource(CLASS_Shader, nullptr), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BuiltinResourceFileTest, BeforeTheTableIsFilledOnlyTheEarlyNamesAreReported)
{
    WriteBuiltinFile();
    BuiltinResourceManager manager;
    ScopedLogCapture log;
    EXPECT_EQ(manager.GetResource(CLASS_Texture2D, "Arial.ttf"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(manager.GetResource(CLASS_Shader, "Internal-Halo.shader"), nullptr);
    EXPECT_EQ(log.Count(std::string("The resource Internal-Halo.shader") + kMissingMessage), 1);
    EXPECT_FALSE(IsLoaded(BuiltinID(10103)));
}

TEST_F(BuiltinResourceFileTest, DestroyAllResourcesDestroysTheLoadedObjectsAndEmptiesTheTable)
{
    WriteBuiltinFile();
    BuiltinResourceManager manager;
    manager.InitializeAllResources();
    ASSERT_NE(manager.GetResource(CLASS_Font, "Arial.ttf"), nullptr);
    ASSERT_NE(manager.GetResource(CLASS_Shader, "Internal-ErrorShader.shader"), nullptr);
    manager.DestroyAllResources();
    EXPECT_TRUE(manager.GetResources().empty());
    EXPECT_FALSE(IsLoaded(BuiltinID(10102)));
    EXPECT_FALSE(IsLoaded(BuiltinID(17)));
    EXPECT_EQ(manager.GetResourceInstanceID(CLASS_Font, "Arial.ttf"), 0);
    // A second clean-up finds nothing to do.
    manager.DestroyAllResources();
    EXPECT_TRUE(manager.GetResources().empty());
}
