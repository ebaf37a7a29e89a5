#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GlobalCallbacks.h"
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

namespace scenetest
{
// The budget clock the tests drive: every read advances it by the step (default 1 ms), so an
// integration that reads the clock once per object can integrate at most `budget` objects.
inline std::atomic<uint64_t>& ManualClockNow()
{
    static std::atomic<uint64_t> now{0};
    return now;
}
inline std::atomic<uint64_t>& ManualClockStep()
{
    static std::atomic<uint64_t> step{1000000};
    return step;
}
inline uint64_t ReadManualClock()
{
    return ManualClockNow().fetch_add(ManualClockStep().load()) + ManualClockStep().load();
}

// Handles of scenes in the order their after-awake callback ran.
inline std::vector<int>& AwakenedScenes()
{
    static std::vector<int> handles;
    return handles;
}
inline void RecordAwakenedScene(int handle, AwakeFromLoadQueue&, int)
{
    AwakenedScenes().push_back(handle);
}

// What a scene file holds, as written.
struct WrittenScene
{
    std::string path;
    int gameObjects = 0;
    int materials = 0;
};

// The object model with the engine's classes and the stand-in material, the file system, the
// asynchronous read thread, a path-name persistent manager and a temporary folder for the
// scene files. Files are written from objects made in code, which are destroyed again before
// anything is loaded, so every object a test sees afterwards came from disk.
class SceneLoadTest : public ::testing::Test
{
protected:
    SceneLoadTest() : m_Model(SceneTestOptions())
    {
        char folder[] = "/tmp/scene-load-XXXXXX";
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
        MaterialAwakeCount() = 0;
        AwakenedScenes().clear();
        GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&RecordAwakenedScene);
    }

    ~SceneLoadTest() override
    {
        GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&RecordAwakenedScene);
        ReleasePreloadManager();
        SetPreloadClock(nullptr);
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        manager.ClearDontDestroyOnLoadObjects();
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectory(m_Folder);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // A scene file of `roots` root game objects with `children` children each (all with a
    // transform) and `materials` stand-in materials.
    WrittenScene WriteScene(const std::string& name, int roots, int children, int materials)
    {
        WrittenScene scene;
        scene.path = PathOf(name);
        std::vector<Object*> objects;
        std::vector<Derud::GameObject*> rootObjects;
        for (int r = 0; r < roots; ++r)
        {
            Derud::GameObject& root = CreateGameObject(name + " root", "Transform", nullptr);
            rootObjects.push_back(&root);
            AddGameObject(root, objects);
            for (int c = 0; c < children; ++c)
            {
                Derud::GameObject& child = CreateGameObject(name + " child", "Transform", nullptr);
                child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>(), Transform::kKeepLocalPose);
                AddGameObject(child, objects);
            }
        }
        std::vector<Material*> made;
        for (int m = 0; m < materials; ++m)
        {
            Material* material = CreateObjectFromCode<Material>();
            material->m_Value = m;
            made.push_back(material);
            objects.push_back(material);
        }
        scene.gameObjects = roots * (1 + children);
        scene.materials = materials;

        WriteObjects(scene.path, objects);
        for (Derud::GameObject* root : rootObjects)
            DestroyObjectHighLevel(root);
        for (Material* material : made)
            DestroySingleObject(material);
        // Creation from code awakened them once; only loads count from here.
        MaterialAwakeCount() = 0;
        return scene;
    }

    // Writes the objects at local ids 1, 2, ... of the file at `path`. References to the objects
    // of `unwritten` go into the file as references to local ids 1001, 1002, ..., which the file
    // does not hold: they resolve to nothing when it is read.
    static void WriteObjects(const std::string& path, const std::vector<Object*>& objects, const std::vector<Object*>& unwritten = {})
    {
        InstanceIDFileTable table;
        for (size_t i = 0; i < objects.size(); ++i)
            table.Add(objects[i]->GetInstanceID(), path, (int64_t)i + 1);
        for (size_t i = 0; i < unwritten.size(); ++i)
            table.Add(unwritten[i]->GetInstanceID(), path, (int64_t)i + 1001);
        SerializedFileWriter writer(path);
        writer.SetInstanceIDTable(&table);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*objects[i], (int64_t)i + 1));
        EXPECT_TRUE(writer.WriteToFile(path)) << writer.GetError();
    }

    void WriteBytes(const std::string& name, const std::string& bytes)
    {
        FILE* file = std::fopen(PathOf(name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Frames of the preload manager until `done` holds; the number of frames run. The loading
    // thread runs below normal priority, so on a loaded machine a load may take many frames: the
    // bound is a deadline far beyond any passing run, there only so that a load that never ends
    // fails the test instead of hanging it.
    template<class Done>
    static int PumpUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int frames = 0;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            GetPreloadManager()->UpdatePreloading();
            ++frames;
            if (!done())
                Thread::Sleep(0.0002);
        }
        return frames;
    }

    // Frames until the operation is done.
    static int PumpUntilDone(AsyncOperation& operation)
    {
        return PumpUntil([&] { return operation.IsDone(); });
    }

    // Frames until the preload manager has nothing queued or integrating.
    static int PumpUntilIdle()
    {
        return PumpUntil([] { return !GetPreloadManager()->IsLoadingOrQueued(); });
    }

    // Frames until the operation was performed on the loading thread and every slice ran, without
    // completing it (its activation is held back).
    void PumpUntilPerformed(PreloadManagerOperation& operation)
    {
        PumpUntil([&] { return operation.GetStatus() == PreloadManagerOperation::kPerformed; });
        // A few more frames for the slices and the one-frame wait.
        for (int frame = 0; frame < 50; ++frame)
            GetPreloadManager()->UpdatePreloading();
    }

    static int CountGameObjectsOf(DerudScene& scene)
    {
        int count = 0;
        for (auto& node : scene.GetRoots())
            count += CountHierarchy(*node);
        return count;
    }
    static int CountHierarchy(Transform& transform)
    {
        int count = 1;
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            count += CountHierarchy(transform.GetChild(i));
        return count;
    }
    static std::vector<int> RootGameObjectIDs(DerudScene& scene)
    {
        std::vector<int> ids;
        for (auto& node : scene.GetRoots())
            ids.push_back((*node).GetGameObject().GetInstanceID());
        return ids;
    }
    static int CountLive(const std::vector<int>& ids)
    {
        int live = 0;
        for (int id : ids)
            live += Object::IDToPointer(id) != nullptr ? 1 : 0;
        return live;
    }

    ScopedObjectModel m_Model;
    std::string m_Folder;
    bool m_StartedFileSystem = false;

    // The game object, then the components it lists, in list order.
    static void AddGameObject(Derud::GameObject& gameObject, std::vector<Object*>& objects)
    {
        objects.push_back(&gameObject);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            objects.push_back(gameObject.GetComponentPtrAtIndex(i));
    }
};
}
