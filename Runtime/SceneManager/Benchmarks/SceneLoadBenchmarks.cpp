// A background scene load of 10,000 objects from a file on disk, frame by frame as the player
// drives it: 3,000 game objects with their transforms under 30 roots, and 4,000 stand-in
// materials (integrated in time slices). Reported per load:
//   loaded_ms        from the request to the loading thread having read everything,
//   integrated_ms    from the request to the scene being done (also the iteration time),
//   longest_frame_ms the longest single UpdatePreloading on the main thread after the read,
//   frames           frames from the request to done.
// Frames are spaced by a 0.5 ms sleep, standing in for the rest of a player frame. The same scene
// is also loaded synchronously (below).
//
// BM_SharedAssetSceneLoad: a scene of 10,000 objects with shared assets (3,000 game objects with
// their transforms, 2,000 scene materials each using one of 2,000 shared materials), whose
// shared-asset file also holds 2,000 materials nothing of the scene uses. Loaded with the file's
// preload data naming what the scene uses (preload:1) and with an empty one, as the files written
// before the lists hold, which loads the whole file (preload:0); both in one run, side by side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestClasses.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
const int kRoots = 30;
const int kChildrenPerRoot = 99;
const int kMaterials = 4000;

double NowMs()
{
    return (double)TimeToNanoseconds(GetMonotonicTicks()) / 1e6;
}

// The object model, the manager and the scene file, for one benchmark run.
class SceneSetup
{
public:
    SceneSetup() : m_Model(scenetest::SceneTestOptions())
    {
        char folder[] = "/tmp/scene-bench-XXXXXX";
        m_Ok = mkdtemp(folder) != nullptr;
        m_Folder = folder;
        m_Path = m_Folder + "/level1";
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        m_Ok = m_Ok && WriteScene();
    }
    ~SceneSetup()
    {
        ReleasePreloadManager();
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    bool IsOk() const { return m_Ok; }
    const std::string& GetPath() const { return m_Path; }
    int GetObjectCount() const { return m_ObjectCount; }

private:
    static void Collect(Derud::GameObject& gameObject, std::vector<Object*>& objects)
    {
        objects.push_back(&gameObject);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            objects.push_back(gameObject.GetComponentPtrAtIndex(i));
    }

    bool WriteScene()
    {
        std::vector<Object*> objects;
        std::vector<Derud::GameObject*> roots;
        for (int r = 0; r < kRoots; ++r)
        {
            Derud::GameObject& root = CreateGameObject("Root", "Transform", nullptr);
            roots.push_back(&root);
            Collect(root, objects);
            for (int c = 0; c < kChildrenPerRoot; ++c)
            {
                Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
                child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>(), Transform::kKeepLocalPose);
                Collect(child, objects);
            }
        }
        std::vector<scenetest::Material*> materials;
        for (int m = 0; m < kMaterials; ++m)
        {
            materials.push_back(CreateObjectFromCode<scenetest::Material>());
            objects.push_back(materials.back());
        }
        m_ObjectCount = (int)objects.size();

        InstanceIDFileTable table;
        for (size_t i = 0; i < objects.size(); ++i)
            table.Add(objects[i]->GetInstanceID(), m_Path, (int64_t)i + 1);
        SerializedFileWriter writer(m_Path);
        writer.SetInstanceIDTable(&table);
        bool ok = true;
        for (size_t i = 0; i < objects.size(); ++i)
            ok = writer.AddObject(*objects[i], (int64_t)i + 1) && ok;
        ok = writer.WriteToFile(m_Path) && ok;
        for (Derud::GameObject* root : roots)
            DestroyObjectHighLevel(root);
        for (scenetest::Material* material : materials)
            DestroySingleObject(material);
        return ok;
    }

    ScopedObjectModel m_Model;
    std::string m_Folder;
    std::string m_Path;
    bool m_StartedFileSystem = false;
    bool m_Ok = false;
    int m_ObjectCount = 0;
};

// The shared-asset scene of BM_SharedAssetSceneLoad, in both forms: "level-whole" with
// "shared-whole.assets" (empty preload data) and "level-listed" with "shared-listed.assets".
class SharedAssetSceneSetup
{
public:
    static constexpr int kSceneMaterials = 2000;
    static constexpr int kUnusedMaterials = 2000;

    SharedAssetSceneSetup() : m_Model(scenetest::SceneTestOptions())
    {
        char folder[] = "/tmp/scene-bench-XXXXXX";
        m_Ok = mkdtemp(folder) != nullptr;
        m_Folder = folder;
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        m_Ok = m_Ok && WriteScene(false) && WriteScene(true);
    }
    ~SharedAssetSceneSetup()
    {
        ReleasePreloadManager();
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    bool IsOk() const { return m_Ok; }
    std::string LevelPath(bool listed) const { return m_Folder + (listed ? "/level-listed" : "/level-whole"); }
    std::string SharedPath(bool listed) const { return m_Folder + (listed ? "/shared-listed.assets" : "/shared-whole.assets"); }
    int GetObjectCount() const { return m_ObjectCount; }

private:
    static void Collect(Derud::GameObject& gameObject, std::vector<Object*>& objects)
    {
        objects.push_back(&gameObject);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            objects.push_back(gameObject.GetComponentPtrAtIndex(i));
    }

    bool WriteScene(bool listed)
    {
        std::vector<Object*> level;
        std::vector<Derud::GameObject*> roots;
        for (int r = 0; r < kRoots; ++r)
        {
            Derud::GameObject& root = CreateGameObject("Root", "Transform", nullptr);
            roots.push_back(&root);
            Collect(root, level);
            for (int c = 0; c < kChildrenPerRoot; ++c)
            {
                Derud::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
                child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>(), Transform::kKeepLocalPose);
                Collect(child, level);
            }
        }
        PreloadData* preload = CreateObjectFromCode<PreloadData>();
        std::vector<Object*> shared = {preload};
        std::vector<Object*> materials;
        for (int m = 0; m < kSceneMaterials; ++m)
        {
            scenetest::Material* used = CreateObjectFromCode<scenetest::Material>();
            scenetest::Material* user = CreateObjectFromCode<scenetest::Material>();
            user->m_Reference = PPtr<Object>(used);
            shared.push_back(used);
            level.push_back(user);
            materials.push_back(used);
            materials.push_back(user);
            if (listed)
                preload->m_Assets.push_back(PPtr<Object>(used));
        }
        for (int m = 0; m < kUnusedMaterials; ++m)
        {
            scenetest::Material* unused = CreateObjectFromCode<scenetest::Material>();
            unused->SetName(std::string(200, 'u').c_str());
            shared.push_back(unused);
            materials.push_back(unused);
        }
        m_ObjectCount = (int)level.size() + kSceneMaterials;

        InstanceIDFileTable table;
        for (size_t i = 0; i < level.size(); ++i)
            table.Add(level[i]->GetInstanceID(), LevelPath(listed), (int64_t)i + 1);
        for (size_t i = 0; i < shared.size(); ++i)
            table.Add(shared[i]->GetInstanceID(), SharedPath(listed), (int64_t)i + 1);
        bool ok = WriteFile(LevelPath(listed), level, table) && WriteFile(SharedPath(listed), shared, table);
        for (Derud::GameObject* root : roots)
            DestroyObjectHighLevel(root);
        for (Object* material : materials)
            DestroySingleObject(material);
        DestroySingleObject(preload);
        return ok;
    }

    static bool WriteFile(const std::string& path, const std::vector<Object*>& objects, const InstanceIDFileTable& table)
    {
        SerializedFileWriter writer(path);
        writer.SetInstanceIDTable(&table);
        bool ok = true;
        for (size_t i = 0; i < objects.size(); ++i)
            ok = writer.AddObject(*objects[i], (int64_t)i + 1) && ok;
        return writer.WriteToFile(path) && ok;
    }

    ScopedObjectModel m_Model;
    std::string m_Folder;
    bool m_StartedFileSystem = false;
    bool m_Ok = false;
    int m_ObjectCount = 0;
};

// Destroys the loaded scene's objects and forgets the scene, so the next load reads the file again.
void UnloadLoadedScene(DerudScene* scene)
{
    RuntimeSceneManager& manager = GetSceneManager();
    std::vector<int> roots;
    for (auto& node : scene->GetRoots())
        roots.push_back((*node).GetGameObject().GetInstanceID());
    for (int id : roots)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    }
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_Material, materials);
    for (Object* material : materials)
        DestroySingleObject(material);
    manager.RemoveScene(scene);
}

void BM_BackgroundSceneLoad(benchmark::State& state)
{
    SceneSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the scene file");
        return;
    }
    double loadedSum = 0.0;
    double integratedSum = 0.0;
    double longestFrame = 0.0;
    double framesSum = 0.0;
    for (auto _ : state)
    {
        DerudScene* scene = nullptr;
        const double start = NowMs();
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/Bench.derud", setup.GetPath(), "", DerudGUID(), 1,
                                                                          RuntimeSceneManager::kLoadAdditive, false, scene);
        double loaded = -1.0;
        int frames = 0;
        while (!operation->IsDone())
        {
            const bool wasPerformed = operation->GetStatus() != PreloadManagerOperation::kQueued;
            const double frameStart = NowMs();
            GetPreloadManager()->UpdatePreloading();
            const double frameEnd = NowMs();
            ++frames;
            if (wasPerformed)
                longestFrame = std::max(longestFrame, frameEnd - frameStart);
            if (loaded < 0.0 && operation->GetStatus() != PreloadManagerOperation::kQueued)
                loaded = frameEnd - start;
            if (!operation->IsDone())
                Thread::Sleep(0.0005);
        }
        const double integrated = NowMs() - start;
        state.SetIterationTime(integrated / 1000.0);
        loadedSum += loaded;
        integratedSum += integrated;
        framesSum += frames;
        operation->Release();

        state.PauseTiming();
        UnloadLoadedScene(scene);
        state.ResumeTiming();
    }
    const double iterations = (double)state.iterations();
    state.counters["objects"] = setup.GetObjectCount();
    state.counters["loaded_ms"] = loadedSum / iterations;
    state.counters["integrated_ms"] = integratedSum / iterations;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["frames"] = framesSum / iterations;
}
BENCHMARK(BM_BackgroundSceneLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same scene loaded synchronously: the read, the consistency pass and the awakening in one
// call, with no frames in between, so that the cost of the load's own steps is not drowned in
// frame spacing. Compared across builds (the same program run against each engine library).
void BM_SynchronousSceneLoad(benchmark::State& state)
{
    SceneSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the scene file");
        return;
    }
    for (auto _ : state)
    {
        const double start = NowMs();
        DerudScene* scene = GetSceneManager().LoadScene("Assets/Bench.derud", setup.GetPath(), "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
        state.SetIterationTime((NowMs() - start) / 1000.0);
        state.PauseTiming();
        if (scene != nullptr)
            UnloadLoadedScene(scene);
        state.ResumeTiming();
    }
    state.counters["objects"] = setup.GetObjectCount();
}
BENCHMARK(BM_SynchronousSceneLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Shared assets stay loaded between loads unless destroyed: every load starts from disk.
void UnloadSharedAssets(const std::string& sharedPath)
{
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    GetPersistentManager().GetAllFileIDs(sharedPath, fileIDs);
    for (int64_t fileID : fileIDs)
    {
        if (Object* object = Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(sharedPath, fileID)))
            DestroySingleObject(object);
    }
}

void BM_SharedAssetSceneLoad(benchmark::State& state)
{
    const bool listed = state.range(0) != 0;
    SharedAssetSceneSetup setup;
    if (!setup.IsOk())
    {
        state.SkipWithError("could not write the scene files");
        return;
    }
    for (auto _ : state)
    {
        DerudScene* scene = nullptr;
        const double start = NowMs();
        LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(
            "Assets/Shared.derud", setup.LevelPath(listed), setup.SharedPath(listed), DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive, false, scene);
        while (!operation->IsDone())
        {
            GetPreloadManager()->UpdatePreloading();
            if (!operation->IsDone())
                Thread::Sleep(0.0005);
        }
        state.SetIterationTime((NowMs() - start) / 1000.0);
        operation->Release();

        state.PauseTiming();
        UnloadLoadedScene(scene);
        UnloadSharedAssets(setup.SharedPath(listed));
        state.ResumeTiming();
    }
    state.counters["objects"] = setup.GetObjectCount();
}
// Twenty loads each: single loads vary by a third on a busy machine.
BENCHMARK(BM_SharedAssetSceneLoad)->ArgName("preload")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
}
