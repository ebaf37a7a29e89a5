#pragma once

#include <vector>

#include "Runtime/GameCode/LinkedList.h"

class Transform;

// The share of the scene manager that the transform hierarchy uses: each scene's list of root
// transforms, the active scene and the list of loaded scenes.
//
// The scene manager (file system and asset loading) does not exist in this build yet; this is
// its minimal stand-in, carrying exactly the operations the transform calls, under the names the
// scene manager will give them. When the scene manager lands it takes these classes over and the
// transform keeps calling the same functions.
//
// Threads: main thread only, like the hierarchy.
class DerudScene
{
public:
    typedef List<ListNode<Transform>> RootList;

    DerudScene() = default;
    DerudScene(const DerudScene&) = delete;
    DerudScene& operator=(const DerudScene&) = delete;

    // When the transform's root node is not linked: appends it to the scene's roots and records
    // the scene in the transform. A linked node is left where it is.
    static void AddRootToScene(DerudScene& scene, Transform& transform);
    // Unlinks the transform's root node when linked; the transform keeps its scene. The flag is
    // the caller's "may the scene be empty now" hint and is not used.
    static void RemoveRootFromScene(Transform& transform, bool allowEmpty);

    RootList& GetRoots() { return m_Roots; }
    size_t GetRootCount() const { return m_Roots.size_slow(); }

private:
    RootList m_Roots;
};

// The scenes the player has loaded and the one set active. Scenes are owned by whoever loaded
// them; the manager only lists them.
class RuntimeSceneManager
{
public:
    // The scene set active; otherwise the most recently loaded scene; otherwise null.
    DerudScene* GetActiveScene() const;
    void SetActiveScene(DerudScene* scene) { m_ActiveScene = scene; }

    int GetLoadedSceneCount() const { return (int)m_LoadedScenes.size(); }
    DerudScene* GetLoadedScene(int index) const { return m_LoadedScenes[index]; }
    void AddLoadedScene(DerudScene* scene) { m_LoadedScenes.push_back(scene); }
    // Forgets the scene (and clears the active scene when it was that one).
    void RemoveLoadedScene(DerudScene* scene);

private:
    DerudScene* m_ActiveScene = nullptr;
    std::vector<DerudScene*> m_LoadedScenes;
};

RuntimeSceneManager& GetSceneManager();
