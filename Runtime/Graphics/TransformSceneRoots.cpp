#include "Runtime/Graphics/TransformSceneRoots.h"

#include <algorithm>

#include "Runtime/Graphics/Transform.h"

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
}

DerudScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_LoadedScenes.empty() ? nullptr : m_LoadedScenes.back();
}

void RuntimeSceneManager::RemoveLoadedScene(DerudScene* scene)
{
    m_LoadedScenes.erase(std::remove(m_LoadedScenes.begin(), m_LoadedScenes.end(), scene), m_LoadedScenes.end());
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
}

RuntimeSceneManager& GetSceneManager()
{
    // Function-local: valid from the first call, whatever the order of static construction.
    static RuntimeSceneManager manager;
    return manager;
}
