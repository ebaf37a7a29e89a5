#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// Entry of the scene-loading fuzz harness (Fuzz/SceneLoadFuzzer.cpp, `make fuzz`), also called by
// the corpus replay test: the input is a level file, loaded through the scene manager, the
// preload manager and the persistent manager as the player loads a level, then unloaded again.
namespace scenefuzz
{
// What a level load needs, set up the way the player sets it up: every class of the build, the
// file system, the read thread and a path-name persistent manager, plus a temporary folder that
// holds the file under test. One at a time per process (the managers are global); main thread.
class SceneLoadEnvironment
{
public:
    SceneLoadEnvironment() : m_Model(ModelOptions())
    {
        char folder[] = "/tmp/scene-fuzz-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            m_Folder = folder;
        if (GetFileSystem() == nullptr)
        {
            FileSystem::Start();
            m_StartedFileSystem = true;
        }
        AddExternalPathRoot(m_Folder + "/");
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        // The scene the player starts in: the level under test is loaded beside it, so that it is
        // never the last loaded scene, which the scene manager refuses to unload.
        GetSceneManager().PrepareNewBootstrapScene();
    }

    ~SceneLoadEnvironment()
    {
        ReleasePreloadManager();
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        CleanupPersistentManager();
        RemoveExternalPathRoot(m_Folder + "/");
        DeleteFileOrDirectoryIfExists(m_Folder, true);
        if (m_StartedFileSystem)
            FileSystem::Shutdown();
    }

    // False when the folder could not be made or the bytes not written.
    bool WriteLevel(const uint8_t* data, size_t size) const
    {
        if (m_Folder.empty())
            return false;
        FILE* file = std::fopen(LevelPath().c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool whole = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && whole;
    }

    std::string LevelPath() const { return m_Folder + "/level-under-test"; }

private:
    // Message ids are assigned where start-up assigns them: loaded components are sent messages.
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    ScopedObjectModel m_Model;
    std::string m_Folder;
    bool m_StartedFileSystem = false;
};

// What must hold of a loaded scene on any input: walking down from the roots reaches each
// transform once, every child names the transform that lists it as its parent, and roots have
// none. The walk is iterative, so a deep hierarchy cannot exhaust the stack of the check itself.
inline const char* CheckHierarchy(DerudScene& scene)
{
    std::unordered_set<const Transform*> seen;
    std::vector<const Transform*> pending;
    for (auto& node : scene.GetRoots())
    {
        const Transform& root = *node;
        if (root.GetParent() != nullptr)
            return "a scene root has a parent";
        pending.push_back(&root);
    }
    while (!pending.empty())
    {
        const Transform* transform = pending.back();
        pending.pop_back();
        if (!seen.insert(transform).second)
            return "a loaded hierarchy reaches one transform twice";
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            const Transform& child = transform->GetChild(i);
            if (child.GetParent() != transform)
                return "a child does not name the transform that lists it as its parent";
            pending.push_back(&child);
        }
    }
    return nullptr;
}

// One level file: loaded additively and integrated, checked, then unloaded with its objects and
// forgotten by the persistent manager, so the next input is read afresh from the same path.
// Null when what must hold held.
inline const char* FuzzSceneLoad(SceneLoadEnvironment& environment, const uint8_t* data, size_t size)
{
    if (!environment.WriteLevel(data, size))
        return nullptr; // the machine's fault, not the input's
    RuntimeSceneManager& manager = GetSceneManager();
    const int scenesBefore = manager.GetSceneCount();
    DerudScene* scene = manager.LoadScene("Assets/FuzzLevel.derud", environment.LevelPath(), "", DerudGUID(), -1,
                                          RuntimeSceneManager::kLoadAdditive);
    const char* failure = nullptr;
    if (scene != nullptr)
    {
        if (!scene->IsLoaded())
            failure = "a synchronous load returned before the scene was loaded";
        else
            failure = CheckHierarchy(*scene);
        manager.UnloadAndRemoveScene(scene);
    }
    if (GetPreloadManager()->IsLoadingOrQueued())
        GetPreloadManager()->WaitForAllAsyncOperationsToComplete();
    GetPersistentManager().UnloadStream(environment.LevelPath(), true);
    if (failure == nullptr && manager.GetSceneCount() != scenesBefore)
        failure = "an unloaded scene stays listed";
    return failure;
}
}
