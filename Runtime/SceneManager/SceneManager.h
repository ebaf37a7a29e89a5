#pragma once

#include <set>
#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Utilities/DerudGUID.h"

class AwakeFromLoadQueue;
class LoadSceneOperation;
class Object;
class Transform;

// One scene at run time: its files, its root transforms and its four level managers.
//
// Threads: main thread only; the loading thread reads only the asset path, through the scene's
// load operation. Not an engine object.
class DerudScene
{
public:
    enum LoadingState : int
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
    };
    static constexpr int kLevelGameManagerCount = 4;
    typedef List<ListNode<Transform>> RootList;

    // A scene with no files and handle 0 (the transform hierarchy's tests make these).
    DerudScene() = default;
    DerudScene(int handle, const std::string& path, const std::string& assetPath, const DerudGUID& guid, int buildIndex);
    DerudScene(const DerudScene&) = delete;
    DerudScene& operator=(const DerudScene&) = delete;
    ~DerudScene();

    // When the transform's root node is not linked: appends it and points the transform at the
    // scene. A linked node stays where it is.
    static void AddRootToScene(DerudScene& scene, Transform& transform);
    // Unlinks the transform's node when linked; the flag has no effect.
    static void RemoveRootFromScene(Transform& transform, bool allowEmpty);

    RootList& GetRoots() { return m_Roots; }
    size_t GetRootCount() const { return m_Roots.size_slow(); }
    // Unlinks every root without destroying it.
    void ClearRoots();

    int GetHandle() const { return m_Handle; }
    const std::string& GetPath() const { return m_Path; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetAssetPath() const { return m_AssetPath; }
    // All zero at run time: the player's scenes carry no asset identifier.
    const DerudGUID& GetGUID() const { return m_GUID; }
    int GetBuildIndex() const { return m_BuildIndex; }
    LoadingState GetLoadingState() const { return m_LoadingState; }
    void SetLoadingState(LoadingState state) { m_LoadingState = state; }
    bool IsLoaded() const { return m_LoadingState == kLoaded; }

    // The name is the path's last component without the extension.
    void SetPath(const std::string& path);
    void SetPathAndGUID(const std::string& path, const DerudGUID& guid);

    // Level managers (manager-context slots 23 .. 26).
    void ExtractLevelGameManagers(AwakeFromLoadQueue& queue);
    void CreateLevelGameManagers();
    void RegisterLevelGameManagersWithManagerContext();
    void UnloadLevelGameManagers();
    int GetLevelGameManagerID(int index) const { return m_LevelGameManagers[index]; }

private:
    int m_Handle = 0;
    std::string m_Path;
    std::string m_Name;
    std::string m_AssetPath;
    DerudGUID m_GUID;
    int m_BuildIndex = -1;
    LoadingState m_LoadingState = kNotLoaded;
    int m_LevelGameManagers[kLevelGameManagerCount] = {0, 0, 0, 0};
    RootList m_Roots;
};

struct SceneBuildInfo
{
    std::string path;
    std::string levelPath;
    std::string assetPath;
    int buildIndex = -1;
};

// The scenes that exist at run time, the active one, scene loads through the preload manager,
// unloading, merging and the objects that survive single loads.
//
// Ownership: owns the scenes it made (loads, CreateScene). Scenes listed with AddLoadedScene are
// the caller's and only listed.
// Threads: main thread only.
class RuntimeSceneManager
{
public:
    enum LoadingMode : int
    {
        kLoadSingle = 0,
        kLoadAdditive = 1,
        kLoadFirstScene = 2,
    };

    RuntimeSceneManager() = default;
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    // --- what the transform hierarchy uses (TransformSceneRoots.cpp) -----------------------------

    // The active scene; while none is active, the scene being integrated; else null.
    DerudScene* GetActiveScene() const;
    // Sets the active scene without the checks and callbacks of SetActiveScene(DerudScene&).
    void SetActiveScene(DerudScene* scene) { m_ActiveScene = scene; }
    // The scenes whose load is being integrated (a stack; the last is the innermost): the
    // transform links loaded roots into the last one.
    int GetLoadedSceneCount() const { return (int)m_IntegratingScenes.size(); }
    DerudScene* GetLoadedScene(int index) const { return m_IntegratingScenes[(size_t)index]; }
    void AddLoadedScene(DerudScene* scene) { m_IntegratingScenes.push_back(scene); }
    // Forgets the scene everywhere without deleting it.
    void RemoveLoadedScene(DerudScene* scene);

    // --- loading ---------------------------------------------------------------------------------

    // The caller owns one reference of the operation.
    LoadSceneOperation* LoadSceneAsync(const std::string& path, const std::string& levelPath, const std::string& assetPath,
                                       const DerudGUID& guid, int buildIndex, LoadingMode mode, bool mustCompleteNextFrame,
                                       DerudScene*& outScene);
    LoadSceneOperation* LoadSceneAsyncInto(DerudScene& scene, const std::string& levelPath, LoadingMode mode,
                                           bool mustCompleteNextFrame);
    // Loads and integrates before returning.
    DerudScene* LoadScene(const std::string& path, const std::string& levelPath, const std::string& assetPath,
                          const DerudGUID& guid, int buildIndex, LoadingMode mode);
    DerudScene* CreateScene();
    void PrepareNewBootstrapScene();

    // --- unloading -------------------------------------------------------------------------------

    bool UnloadScene(DerudScene* scene);
    bool UnloadAndRemoveScene(DerudScene* scene);
    bool RemoveScene(DerudScene* scene);
    void UnloadAllScenesWithoutDestroyingGameObjects();
    virtual void MergeScenes(DerudScene& source, DerudScene& destination);

    // --- queries ---------------------------------------------------------------------------------

    int GetSceneCount() const { return (int)m_Scenes.size(); }
    DerudScene* GetSceneAt(int index) const { return m_Scenes[(size_t)index]; }
    virtual DerudScene* GetScene(int handle) const;
    DerudScene* FindSceneByPath(const std::string& path) const;
    DerudScene* FindSceneByName(const std::string& name) const;
    DerudScene* FindSceneByBuildIndex(int buildIndex) const;
    bool SetActiveScene(DerudScene& scene);

    // --- integration bracket ---------------------------------------------------------------------

    void BeginIntegrateMainThread(DerudScene* scene);
    void EndIntegrateMainThread();

    // --- objects that survive single loads -------------------------------------------------------

    bool DontDestroyOnLoad(Object& object);
    void CollectDontDestroyOnLoadObjects(std::set<int>& out);
    void ClearDontDestroyOnLoadObjects() { m_DontDestroyOnLoadObjects.clear(); }
    size_t GetDontDestroyOnLoadCount() const { return m_DontDestroyOnLoadObjects.size(); }

private:
    bool Contains(const DerudScene* scene) const;
    void DeleteScene(DerudScene* scene);

    std::vector<DerudScene*> m_Scenes;
    DerudScene* m_ActiveScene = nullptr;
    std::vector<DerudScene*> m_IntegratingScenes;
    std::vector<int> m_DontDestroyOnLoadObjects;
    // Scenes made here (deleted here); the others were only listed.
    std::set<DerudScene*> m_Owned;
};

RuntimeSceneManager& GetSceneManager();

// The unused-asset sweep's roots of the scenes: the level managers of every scene (the render
// settings with their skybox and the other assets only they hold). Registered by the scene
// manager's start-up below.
struct GarbageCollectorThreadState;
void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& thread);
// Registers (and removes) the marking above with the sweep. Registered with the run-time
// initialize-and-cleanup registry; callable directly by tests. Main thread.
void StaticInitializeRuntimeSceneManager(void*);
void StaticDestroyRuntimeSceneManager(void*);

// The hide-flag value that excludes a game object from scene unloading (the flag of the engine's
// objects that are not saved with a scene).
constexpr int kSceneUnloadExclusionHideFlag = 4;

// The instance ids of every game object that is neither persistent nor hidden with flag 4.
void CollectSceneGameObjects(dynamic_array<int>& out);

// Destroys every scene game object that does not carry the exclusion mark (those collected
// above: roots first, then whatever of them is still alive), then unloads all scenes without
// destroying objects.
void UnloadGameScene();
