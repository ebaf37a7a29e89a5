#include "Runtime/Graphics/TransformSceneRoots.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Transform.h"

// The members of the scene manager that the transform hierarchy reaches. Everything else of the
// scene manager is in Runtime/SceneManager.

DerudScene::DerudScene(int handle, const std::string& path, const std::string& assetPath, const DerudGUID& guid,
                       int buildIndex)
    : m_Handle(handle)
    , m_AssetPath(assetPath)
    , m_BuildIndex(buildIndex)
{
    SetPathAndGUID(path, guid);
}

void DerudScene::SetPathAndGUID(const std::string& path, const DerudGUID& guid)
{
    SetPath(path);
    m_GUID = guid;
}

DerudScene::~DerudScene()
{
    // No root may keep a node into freed memory.
    ClearRoots();
}

void DerudScene::SetPath(const std::string& path)
{
    m_Path = path;
    const size_t slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    if (dot != std::string::npos)
        last.erase(dot);
    m_Name = last;
}

void DerudScene::AddRootToScene(DerudScene& scene, Transform& transform)
{
    ListNode<Transform>& node = transform.GetSceneRootNode();
    if (node.IsInList())
        return;
    scene.m_Roots.push_back(node);
    transform.SetSceneInternal(&scene);
}

void DerudScene::RemoveRootFromScene(Transform& transform, bool)
{
    transform.GetSceneRootNode().RemoveFromList();
    // The scene pointer goes with the membership: a root taken out (kept across loads, made a
    // child, its scene closed without destroying it) is in no scene, and may outlive the scene
    // it left, which must then not be named through it.
    transform.SetSceneInternal(nullptr);
}

void DerudScene::ClearRoots()
{
    while (!m_Roots.empty())
        RemoveRootFromScene(**m_Roots.begin(), false);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    for (DerudScene* scene : m_Owned)
        DERUD_DELETE(scene, kMemSceneManager);
}

DerudScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

void RuntimeSceneManager::RemoveLoadedScene(DerudScene* scene)
{
    m_IntegratingScenes.erase(std::remove(m_IntegratingScenes.begin(), m_IntegratingScenes.end(), scene), m_IntegratingScenes.end());
    m_Scenes.erase(std::remove(m_Scenes.begin(), m_Scenes.end(), scene), m_Scenes.end());
    m_Owned.erase(scene);
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
}

RuntimeSceneManager& GetSceneManager()
{
    // Function-local: valid from the first call, whatever the order of static construction.
    static RuntimeSceneManager manager;
    return manager;
}
