// Scenes with shared assets, loaded through their shared-asset file's preload data and through
// the whole file (the files written before the lists were gathered hold an empty one), and the
// damaged lists that must not stop a load.

#include <atomic>
#include <cstring>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestSupport.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

namespace
{
using scenetest::Material;

// The local files of one folder, counting the bytes read from them (any thread).
class CountingFileSystem : public LocalFileSystemPosix
{
public:
    using FileSystemHandler::Read;

    // One for the process: files it opened may be closed (by the persistent manager's and the
    // read thread's clean-up) after a test has unmounted it.
    static CountingFileSystem& Get()
    {
        static CountingFileSystem* instance = new CountingFileSystem();
        return *instance;
    }
    void SetFolder(const std::string& folder) { m_Folder = folder; }

    bool CanHandle(const char* path) override { return std::strncmp(path, m_Folder.c_str(), m_Folder.size()) == 0; }
    bool Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read) override
    {
        uint64_t got = 0;
        const bool ok = LocalFileSystemPosix::Read(entry, offset, count, buffer, &got);
        m_Bytes += got;
        if (read != nullptr)
            *read = got;
        return ok;
    }
    bool Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read) override
    {
        uint64_t got = 0;
        const bool ok = LocalFileSystemPosix::Read(entry, count, buffer, &got);
        m_Bytes += got;
        if (read != nullptr)
            *read = got;
        return ok;
    }
    // The bytes read since the last call.
    uint64_t TakeBytes() { return m_Bytes.exchange(0); }

private:
    std::string m_Folder;
    std::atomic<uint64_t> m_Bytes{0};
};

// A scene's files as planned: objects in file order, from local id 1.
struct PlannedFile
{
    std::string path;
    std::vector<Object*> objects;
};

// One scene with shared assets: `used` materials of the scene each start a chain of `chain`
// shared materials (each using the next); `unused` bulky shared materials nothing reaches. With
// a bundle, the last material of every chain uses an asset of a dependency bundle, whose preload
// slice also names the asset that one uses in turn.
struct SharedAssetCase
{
    const char* name;
    int used;
    int chain;
    int unused;
    bool throughBundle;
};

// The files of one scene and what its objects are expected to reach.
struct PlannedScene
{
    std::string level;
    std::string shared;
    std::string bundle;
    std::vector<int> levelMaterialIDs;   // local ids in the level file
    std::vector<std::vector<int>> reached;   // per scene material: the values along its chain
    std::vector<int64_t> usedShared;     // local ids in the shared file the scene reaches
    std::vector<int64_t> unusedShared;
};

class ScenePreloadTest : public scenetest::SceneLoadTest
{
protected:
    ScenePreloadTest() : m_Counting(CountingFileSystem::Get())
    {
        m_Counting.SetFolder(m_Folder + "/");
        GetFileSystem()->MountHandler(&m_Counting);
    }
    ~ScenePreloadTest() override
    {
        for (AssetBundle* bundle : m_Bundles)
            GetAssetBundleManager().UnloadAssetBundle(bundle);
        GetFileSystem()->UnmountHandler(&m_Counting);
    }

    static Material* MakeMaterial(int value, Object* reference, size_t nameBytes = 8)
    {
        Material* material = CreateObjectFromCode<Material>();
        material->m_Value = value;
        material->m_Reference = PPtr<Object>(reference);
        material->SetName(std::string(nameBytes, 'm').c_str());
        return material;
    }

    // Writes every planned file through one table (so references across them are external ones),
    // then destroys what was made: everything a test sees afterwards came from disk.
    struct Ghost
    {
        Object* object;
        std::string path;
        int64_t localID;
    };
    static void WriteFiles(const std::vector<PlannedFile>& files, const std::vector<Ghost>& ghosts = {})
    {
        InstanceIDFileTable table;
        for (const PlannedFile& file : files)
            for (size_t i = 0; i < file.objects.size(); ++i)
                table.Add(file.objects[i]->GetInstanceID(), file.path, (int64_t)i + 1);
        // Objects referred to at a place where no file holds them.
        for (const Ghost& ghost : ghosts)
            table.Add(ghost.object->GetInstanceID(), ghost.path, ghost.localID);
        for (const PlannedFile& file : files)
        {
            SerializedFileWriter writer(file.path);
            writer.SetInstanceIDTable(&table);
            for (size_t i = 0; i < file.objects.size(); ++i)
                EXPECT_TRUE(writer.AddObject(*file.objects[i], (int64_t)i + 1));
            EXPECT_TRUE(writer.WriteToFile(file.path)) << writer.GetError();
        }
        // Sorted out before any is destroyed: a game object takes its components with it.
        std::vector<Object*> gameObjects;
        std::vector<Object*> others;
        for (const PlannedFile& file : files)
        {
            for (Object* object : file.objects)
            {
                if (dynamic_pptr_cast<Derud::GameObject>(object) != nullptr)
                    gameObjects.push_back(object);
                else if (dynamic_pptr_cast<Derud::Component>(object) == nullptr)
                    others.push_back(object);
            }
        }
        for (Object* object : gameObjects)
            DestroyObjectHighLevel(object);
        for (Object* object : others)
            DestroySingleObject(object);
        for (const Ghost& ghost : ghosts)
            DestroySingleObject(ghost.object);
        scenetest::MaterialAwakeCount() = 0;
    }

    // A dependency bundle: the bundle object, then an asset that uses a second one; the asset's
    // preload slice names both.
    static std::pair<PlannedFile, Material*> PlanBundle(const std::string& path, const std::string& name,
                                                        const std::vector<std::string>& dependencies)
    {
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        Material* second = MakeMaterial(901, nullptr);
        Material* first = MakeMaterial(900, second);
        bundle->m_AssetBundleName = name;
        bundle->m_Dependencies = dependencies;
        bundle->m_PreloadTable.push_back(PPtr<Object>(first));
        bundle->m_PreloadTable.push_back(PPtr<Object>(second));
        AssetBundle::AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 2;
        info.asset = PPtr<Object>(first);
        bundle->m_Container.insert({"assets/first.asset", info});
        return {PlannedFile{path, {bundle, first, second}}, first};
    }

    void LoadBundle(const std::string& path)
    {
        AssetBundle* bundle = PPtr<AssetBundle>(IDOf(path, 1)).Resolve();
        ASSERT_NE(bundle, nullptr) << path;
        GetAssetBundleManager().RegisterAssetBundle(bundle);
        m_Bundles.push_back(bundle);
    }

    // The files of one case. With `listed`, the shared file's preload data names what the scene
    // reaches there and in the bundle (as the data builder gathers it); else it names nothing.
    PlannedScene PlanScene(const SharedAssetCase& c, const std::string& suffix, bool listed,
                           const std::vector<Ghost>& ghosts = {})
    {
        PlannedScene plan;
        plan.level = PathOf(std::string("level-") + suffix);
        plan.shared = PathOf(std::string("shared-") + suffix + ".assets");
        std::vector<PlannedFile> files;
        Material* bundleAsset = nullptr;
        const std::string bundleName = std::string("dependency-") + suffix;
        if (c.throughBundle)
        {
            plan.bundle = PathOf(bundleName + ".bundle");
            auto [file, first] = PlanBundle(plan.bundle, bundleName, {});
            files.push_back(file);
            bundleAsset = first;
        }
        PreloadData* preload = CreateObjectFromCode<PreloadData>();
        PlannedFile shared{plan.shared, {preload}};
        PlannedFile level{plan.level, {}};
        Derud::GameObject& root = CreateGameObject("Root", "Transform", nullptr);
        level.objects.push_back(&root);
        level.objects.push_back(root.GetComponentPtrAtIndex(0));
        for (int u = 0; u < c.used; ++u)
        {
            // Made from the chain's end back to its head, each using the one made before.
            std::vector<int> values;
            Object* next = bundleAsset;
            std::vector<Material*> chain;
            for (int k = c.chain - 1; k >= 0; --k)
            {
                chain.insert(chain.begin(), MakeMaterial(100 * (u + 1) + k, next));
                next = chain.front();
            }
            for (Material* m : chain)
            {
                shared.objects.push_back(m);
                plan.usedShared.push_back((int64_t)shared.objects.size());
                values.push_back(m->m_Value);
                if (listed)
                    preload->m_Assets.push_back(PPtr<Object>(m));
            }
            if (bundleAsset != nullptr)
            {
                values.push_back(900);
                values.push_back(901);
                if (listed && u == 0)
                    preload->m_Assets.push_back(PPtr<Object>(bundleAsset));
            }
            Material* user = MakeMaterial(u, next);
            level.objects.push_back(user);
            plan.levelMaterialIDs.push_back((int)level.objects.size());
            values.insert(values.begin(), u);
            plan.reached.push_back(values);
        }
        if (listed && c.throughBundle)
            preload->m_Dependencies.push_back(bundleName);
        for (const Ghost& ghost : ghosts)
            preload->m_Assets.push_back(PPtr<Object>(ghost.object));
        for (int n = 0; n < c.unused; ++n)
        {
            shared.objects.push_back(MakeMaterial(-n, nullptr, 2000));
            plan.unusedShared.push_back((int64_t)shared.objects.size());
        }
        files.push_back(shared);
        files.push_back(level);
        WriteFiles(files, ghosts);
        if (c.throughBundle)
            LoadBundle(plan.bundle);
        return plan;
    }

    static int IDOf(const std::string& path, int64_t localID)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndFileID(path, localID);
    }

    DerudScene* LoadScene(const PlannedScene& plan, LoadSceneOperation** keep = nullptr)
    {
        m_Counting.TakeBytes();
        DerudScene* scene = nullptr;
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/" + plan.level + ".derud", plan.level, plan.shared, DerudGUID(),
                                                                          -1, RuntimeSceneManager::kLoadAdditive, false, scene);
        PumpUntilDone(*operation);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_TRUE(scene->IsLoaded());
        m_LastBytes = m_Counting.TakeBytes();
        if (keep != nullptr)
            *keep = operation;
        else
            operation->Release();
        return scene;
    }

    // The values along every scene material's chain, following references (which loads what the
    // load left out).
    static std::vector<std::vector<int>> Reached(const PlannedScene& plan)
    {
        std::vector<std::vector<int>> reached;
        for (int localID : plan.levelMaterialIDs)
        {
            std::vector<int> values;
            Material* material = PPtr<Material>(IDOf(plan.level, localID)).Resolve();
            while (material != nullptr && values.size() < 64)
            {
                values.push_back(material->m_Value);
                material = dynamic_pptr_cast<Material>(material->m_Reference.Resolve());
            }
            reached.push_back(values);
        }
        return reached;
    }

    // How many of the shared file's objects at these local ids are in memory, without loading any.
    static int CountInMemory(const std::string& path, const std::vector<int64_t>& localIDs)
    {
        int count = 0;
        for (int64_t localID : localIDs)
            count += Object::IDToPointer(IDOf(path, localID)) != nullptr ? 1 : 0;
        return count;
    }

    CountingFileSystem& m_Counting;
    std::vector<AssetBundle*> m_Bundles;
    uint64_t m_LastBytes = 0;
};

const SharedAssetCase kSharedAssetCases[] = {
    {"one used asset", 1, 1, 60, false},
    {"chains of assets", 3, 4, 60, false},
    {"assets of a dependency bundle", 2, 2, 60, true},
    {"a dependency bundle reached by one chain", 1, 3, 60, true},
};

// The listed objects are loaded first, then the rest of the shared file: the scene gets what the
// whole-file load gives it, and the file's other objects are loaded too.
TEST_F(ScenePreloadTest, PreloadDataLoadsItsListFirstAndThenTheWholeSharedFile)
{
    for (const SharedAssetCase& c : kSharedAssetCases)
    {
        SCOPED_TRACE(c.name);
        const std::string suffix = std::to_string(&c - kSharedAssetCases);
        const PlannedScene whole = PlanScene(c, "whole" + suffix, false);
        const PlannedScene listed = PlanScene(c, "listed" + suffix, true);

        ScopedLogCapture capture;
        LoadScene(whole);
        EXPECT_EQ(CountInMemory(whole.shared, whole.unusedShared), c.unused);
        LoadScene(listed);
        // Loaded by the load itself, before anything follows a reference.
        EXPECT_EQ(CountInMemory(listed.shared, listed.usedShared), (int)listed.usedShared.size());
        EXPECT_EQ(CountInMemory(listed.shared, listed.unusedShared), c.unused);
        if (c.throughBundle)
        {
            // The dependency's preload slice came with its asset.
            EXPECT_NE(Object::IDToPointer(IDOf(listed.bundle, 2)), nullptr);
            EXPECT_NE(Object::IDToPointer(IDOf(listed.bundle, 3)), nullptr);
        }
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();

        EXPECT_EQ(Reached(listed), whole.reached);
        EXPECT_EQ(Reached(whole), whole.reached);
    }
}

// A list that names objects the player cannot load loses nothing: those entries are left out and
// the whole file follows the list, so the scene gets everything, quietly.
TEST_F(ScenePreloadTest, AListNamingObjectsThatCannotBeLoadedStillGivesTheSceneEverything)
{
    const SharedAssetCase c{"damaged", 2, 2, 5, false};
    {
        SCOPED_TRACE("an object the file lacks");
        const std::string shared = PathOf("shared-lacking.assets");
        const PlannedScene plan = PlanScene(c, "lacking", true, {{CreateObjectFromCode<Material>(), shared, 999}});
        ScopedLogCapture capture;
        LoadScene(plan);
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
        EXPECT_EQ(CountInMemory(plan.shared, plan.unusedShared), c.unused);
        EXPECT_EQ(Reached(plan), plan.reached);
    }
    {
        SCOPED_TRACE("a file index out of range");
        // Written as a reference into another file under a marked local id, then pointed at an
        // external file the shared file does not list.
        const int64_t marker = 0x5a5a5a5a5a5a5a5aLL;
        const PlannedScene plan = PlanScene(c, "range", true, {{CreateObjectFromCode<Material>(), PathOf("elsewhere"), marker}});
        std::string bytes;
        {
            FILE* file = std::fopen(plan.shared.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            bytes.resize(1 << 20);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
            std::fclose(file);
        }
        const size_t at = bytes.find(std::string((const char*)&marker, sizeof(marker)));
        ASSERT_NE(at, std::string::npos);
        const int32_t outOfRange = 77;
        std::memcpy(&bytes[at - sizeof(outOfRange)], &outOfRange, sizeof(outOfRange));
        WriteBytes("shared-range.assets", bytes);

        ScopedLogCapture capture;
        LoadScene(plan);
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
        EXPECT_EQ(CountInMemory(plan.shared, plan.unusedShared), c.unused);
        EXPECT_EQ(Reached(plan), plan.reached);
    }
}

// Bundles that depend on each other: the list is still used and each bundle's list read once.
TEST_F(ScenePreloadTest, ACycleOfDependencyBundlesLoadsTheScene)
{
    const SharedAssetCase c{"cycle", 2, 1, 5, true};
    const PlannedScene plan = PlanScene(c, "cycle", true);
    auto [other, asset] = PlanBundle(PathOf("other.bundle"), "other", {"dependency-cycle"});
    (void)asset;
    WriteFiles({other});
    LoadBundle(other.path);
    m_Bundles.front()->m_Dependencies = {"other"};

    ScopedLogCapture capture;
    LoadScene(plan);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
    EXPECT_EQ(CountInMemory(plan.shared, plan.unusedShared), c.unused);
    EXPECT_EQ(Reached(plan), plan.reached);
}
}
