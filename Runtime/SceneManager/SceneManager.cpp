/*
 * Keeps the list of scenes and moves each one between not loaded, loading and loaded, together
 * with the per-scene managers that the global manager context points at. An asynchronous load puts
 * the scene in the list at once, queues a LoadSceneOperation for it, and that operation later
 * calls the begin and end integration pair here to mark it loaded. A single load clears the old
 * world through UnloadGameScene, which destroys objects found among the live ones and then drops
 * the scenes that are not loading. The list, the owned set and the active scene pointer are shared
 * state, so a scene must leave the list before its memory goes.
 */
#include "Runtime/SceneManager/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/DependencyCollection.h"

// --- level managers -------------------------------------------------------------------------------

namespace
{
// Ties the two functions below to runtime start and cleanup, so the garbage-marking callback is
// registered without a call from elsewhere in the code here.
RegisterRuntimeInitializeAndCleanup s_RuntimeSceneManagerRegistration(StaticInitializeRuntimeSceneManager,
                                                                      StaticDestroyRuntimeSceneManager);
}

void MarkLevelGameManagerDependencies(GarbageCollectorThreadState& thread)
{
    // Nothing else refers to a scene's managers: unmarked, the sweep would destroy them (and the
    // skybox and other assets they hold) after every single load.
    RuntimeSceneManager& manager = GetSceneManager();
    for (int i = 0; i < manager.GetSceneCount(); ++i)
    {
        const DerudScene& scene = *manager.GetSceneAt(i);
        for (int slot = 0; slot < DerudScene::kLevelGameManagerCount; ++slot)
            MarkInstanceIDAsRoot(scene.GetLevelGameManagerID(slot), thread);
    }
}

void StaticInitializeRuntimeSceneManager(void*)
{
    GlobalCallbacks::Get().markGarbageDependencies.Register(&MarkLevelGameManagerDependencies);
}

void StaticDestroyRuntimeSceneManager(void*)
{
    GlobalCallbacks::Get().markGarbageDependencies.Unregister(&MarkLevelGameManagerDependencies);
}

// Fills each slot from the queue's managers or, failing that, with a freshly made default, so a
// scene file that lacks one of its managers still ends up with it. Slots are zeroed first: calling
// this again forgets the old ids but does not destroy the managers behind them.
void DerudScene::ExtractLevelGameManagers(AwakeFromLoadQueue& queue)
{
    const ManagerContext& context = GetManagerContext();
    for (int i = 0; i < kLevelGameManagerCount; ++i)
        m_LevelGameManagers[i] = 0;
    for (int i = 0; i < kLevelGameManagerCount; ++i)
    {
        // Slot i mirrors context entry kSceneSettings + i, an offset
        // RegisterLevelGameManagersWithManagerContext relies on as well. An entry of -1 has no
        // class, and its slot stays 0.
        const int classID = context.m_ManagerClassIDs[ManagerContext::kSceneSettings + i];
        if (classID == -1)
            continue;
        for (const AwakeFromLoadQueue::Item& item : queue.GetQueue(AwakeFromLoadQueue::kManagersQueue))
        {
            if (item.classID != classID)
                continue;
            // The first match wins. With two items of the same class, the first one's id is
            // stored, the second finds the slot resolving to a live object, is reported and is
            // skipped.
            if (Object::IDToPointer(m_LevelGameManagers[i]) != nullptr)
            {
                ErrorString(std::string("Multiple managers are loaded of type: ") + Object::ClassIDToString(classID));
                continue;
            }
            // The slot holds an instance id rather than a pointer, so a manager destroyed
            // elsewhere later reads as null instead of dangling.
            if (item.object != nullptr && item.object->IsDerivedFrom(CLASS_LevelGameManager))
                m_LevelGameManagers[i] = item.instanceID;
        }
        // Reached both when nothing matched and when the stored id resolves to no object.
        if (Object::IDToPointer(m_LevelGameManagers[i]) == nullptr)
        {
            Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateAndRegister);
            if (manager == nullptr)
                continue;
            // Defaults go in before the awake, so the manager does not wake up on unset values.
            manager->Reset();
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            manager->SetName(Object::ClassIDToString(classID));
            m_LevelGameManagers[i] = manager->GetInstanceID();
        }
    }
}

void DerudScene::CreateLevelGameManagers()
{
    // With nothing in the queue no item can match, so each slot that has a class takes the
    // default-manager branch.
    AwakeFromLoadQueue empty(kMemTempAlloc);
    ExtractLevelGameManagers(empty);
}

void DerudScene::RegisterLevelGameManagersWithManagerContext()
{
    for (int i = 0; i < kLevelGameManagerCount; ++i)
    {
        // A slot whose manager is gone keeps its previous one.
        if (Object* manager = Object::IDToPointer(m_LevelGameManagers[i]))
            SetManagerPtrInContext(ManagerContext::kSceneSettings + i, manager);
    }
}

void DerudScene::UnloadLevelGameManagers()
{
    for (int i = 0; i < kLevelGameManagerCount; ++i)
    {
        if (Object* manager = Object::IDToPointer(m_LevelGameManagers[i]))
            DestroySingleObject(manager);
        // Zeroing the slot makes a second unload find nothing to destroy.
        m_LevelGameManagers[i] = 0;
    }
}

// --- scene list ------------------------------------------------------------------------------------

bool RuntimeSceneManager::Contains(const DerudScene* scene) const
{
    return std::find(m_Scenes.begin(), m_Scenes.end(), scene) != m_Scenes.end();
}

// Unlike RemoveScene this checks neither the list nor the ownership: the scene must be one
// allocated under kMemSceneManager.
void RuntimeSceneManager::DeleteScene(DerudScene* scene)
{
    RemoveLoadedScene(scene);
    DERUD_DELETE(scene, kMemSceneManager);
}

DerudScene* RuntimeSceneManager::CreateScene()
{
    DerudScene* scene = DERUD_NEW(DerudScene, kMemSceneManager)(AllocateNextLowestInstanceID(), std::string(), std::string(), DerudGUID(), -1);
    m_Scenes.push_back(scene);
    m_Owned.insert(scene);
    // Managers come before the loaded state, because a loaded scene may be made active and
    // activation registers its managers with the context.
    scene->CreateLevelGameManagers();
    scene->SetLoadingState(DerudScene::kLoaded);
    return scene;
}

void RuntimeSceneManager::PrepareNewBootstrapScene()
{
    SetActiveScene(*CreateScene());
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const std::string& path, const std::string& levelPath,
                                                        const std::string& assetPath, const DerudGUID& guid, int buildIndex,
                                                        LoadingMode mode, bool mustCompleteNextFrame, DerudScene*& outScene)
{
    // The scene is listed and handed to the caller before any of its file is read. Until
    // integration ends it can be found by the queries below, but it is not loaded.
    DerudScene* scene = DERUD_NEW(DerudScene, kMemSceneManager)(AllocateNextLowestInstanceID(), path, assetPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    m_Owned.insert(scene);
    outScene = scene;
    return LoadSceneAsyncInto(*scene, levelPath, mode, mustCompleteNextFrame);
}

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsyncInto(DerudScene& scene, const std::string& levelPath, LoadingMode mode,
                                                            bool mustCompleteNextFrame)
{
    LoadSceneOperation* operation = new LoadSceneOperation(scene, levelPath, mode, mustCompleteNextFrame);
    // The loading state guards the scene while the operation is pending: UnloadScene refuses it,
    // the single-load cleanup passes over it, and the operation's destructor removes the scene if
    // it is dropped in this state.
    scene.SetLoadingState(DerudScene::kLoading);
    GetPreloadManager()->AddToQueue(operation);
    // A single load sweeps unused assets right after the new scene is in.
    if (mode == kLoadSingle)
        CreateUnloadUnusedAssetsOperation(true)->Release();
    return operation;
}

DerudScene* RuntimeSceneManager::LoadScene(const std::string& path, const std::string& levelPath, const std::string& assetPath,
                                           const DerudGUID& guid, int buildIndex, LoadingMode mode)
{
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation = LoadSceneAsync(path, levelPath, assetPath, guid, buildIndex, mode, true, scene);
    // Waits for the whole preload queue, not just this load, so operations queued earlier finish
    // here too. The caller's reference to the operation is released only after that.
    GetPreloadManager()->WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return scene;
}

// --- unloading ----------------------------------------------------------------------------------------

static void UnloadSceneObjects(DerudScene& scene)
{
    DerudScene::RootList& roots = scene.GetRoots();
    while (!roots.empty())
    {
        // The first root is fetched afresh on each pass, since destroying one hierarchy changes
        // the list and would invalidate a kept iterator.
        Transform& root = **roots.begin();
        const size_t before = scene.GetRootCount();
        DestroyObjectHighLevel(root.GetGameObjectPtr());
        // A root whose destruction did not unlink it would loop forever: unlink it here.
        if (scene.GetRootCount() == before)
            DerudScene::RemoveRootFromScene(root, false);
    }
}

// True means the scene is now unloaded, including when it already was. False means nothing was
// touched: the scene is unknown, still loading, or the last loaded one. The scene stays in the
// list afterwards; UnloadAndRemoveScene also takes it out.
bool RuntimeSceneManager::UnloadScene(DerudScene* scene)
{
    if (!Contains(scene))
        return false;
    if (scene->GetLoadingState() == DerudScene::kNotLoaded)
        return true;
    if (scene->GetLoadingState() == DerudScene::kLoading)
        return false;
    // Scenes still loading do not count. With one scene loaded and another on its way, the total
    // is 1 and the unload is refused.
    int loaded = 0;
    for (DerudScene* other : m_Scenes)
        loaded += other->IsLoaded() ? 1 : 0;
    if (loaded == 1)
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Unloading the last scene %s(build index: %d), is not supported. Please use "
                 "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                 scene->GetPath().c_str(), scene->GetBuildIndex());
        WarningString(message);
        return false;
    }
    // Activity passes to the first other loaded scene in list order before anything is destroyed,
    // so the manager context already points at that scene's managers when this one's are deleted.
    if (m_ActiveScene == scene)
    {
        for (DerudScene* other : m_Scenes)
        {
            if (other != scene && other->IsLoaded())
            {
                SetActiveScene(*other);
                break;
            }
        }
    }
    UnloadSceneObjects(*scene);
    // Listeners run after the objects are gone but while the scene is still listed, so its handle
    // can still be looked up.
    GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    scene->UnloadLevelGameManagers();
    scene->SetLoadingState(DerudScene::kNotLoaded);
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(DerudScene* scene)
{
    if (!UnloadScene(scene))
        return false;
    return RemoveScene(scene);
}

// Takes the scene out of the list without destroying its objects; unload it first if they must go.
// An owned scene is freed here, so its pointer is dead after a true result, while one that is not
// owned stays with its creator.
bool RuntimeSceneManager::RemoveScene(DerudScene* scene)
{
    if (!Contains(scene))
        return false;
    // Ownership is read before the unlinking, so the answer does not depend on what
    // RemoveLoadedScene does to the owned set.
    const bool owned = m_Owned.count(scene) != 0;
    RemoveLoadedScene(scene);
    if (owned)
        DERUD_DELETE(scene, kMemSceneManager);
    return true;
}

void RuntimeSceneManager::UnloadAllScenesWithoutDestroyingGameObjects()
{
    // All listeners are told first, in a pass of its own, while none of the scenes has been
    // removed yet.
    for (DerudScene* scene : m_Scenes)
    {
        if (scene->IsLoaded())
            GlobalCallbacks::Get().didUnloadScene.Invoke(scene->GetHandle());
    }
    // Iterates over a copy because RemoveScene changes m_Scenes during the loop.
    std::vector<DerudScene*> scenes = m_Scenes;
    for (DerudScene* scene : scenes)
    {
        // During a single load the incoming scene is in this list as loading; removing it would
        // free the scene the operation is about to complete.
        if (scene->GetLoadingState() == DerudScene::kLoading)
            continue;
        if (scene->IsLoaded())
        {
            scene->UnloadLevelGameManagers();
            scene->ClearRoots();
        }
        RemoveScene(scene);
    }
    // A null active scene is what lets EndIntegrateMainThread activate the incoming one.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::MergeScenes(DerudScene& source, DerudScene& destination)
{
    // Each root would be unlinked and appended to the same list again, for ever; and the scene
    // would then be unloaded with the roots it was to keep.
    if (&source == &destination)
        return;
    DerudScene::RootList& roots = source.GetRoots();
    while (!roots.empty())
    {
        Transform& root = **roots.begin();
        // The node leaves the source list before it joins the other, as it can be linked in one
        // list at a time; this also shrinks the source list and ends the loop.
        root.GetSceneRootNode().RemoveFromList();
        destination.GetRoots().push_back(root.GetSceneRootNode());
        root.SetSceneInternal(&destination);
    }
    // The moved roots are no longer in the source, so the unload does not destroy them. If the
    // source is owned and the removal succeeds, the caller's reference to it is dead.
    UnloadAndRemoveScene(&source);
}

void CollectSceneGameObjects(dynamic_array<int>& out)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(CLASS_GameObject, gameObjects, true);
    for (Object* object : gameObjects)
    {
        // Objects carrying the exclusion flag are left out. LoadSceneOperation sets it on what the
        // DontDestroyOnLoad objects reach just before the unload and clears it after.
        if (!object->IsPersistent() && (object->GetHideFlags() & kSceneUnloadExclusionHideFlag) == 0)
            out.push_back(object->GetInstanceID());
    }
}

void UnloadGameScene()
{
    const uint64_t start = GetMonotonicTicks();
    // Every game object of the scenes, found among the live objects rather than through the
    // scenes' root lists: a game object that left its scene's roots is still the scene's.
    dynamic_array<int> gameObjects(kMemTempAlloc);
    CollectSceneGameObjects(gameObjects);
    // Roots first (their children go with them). Ids, not pointers: destroying one hierarchy
    // may destroy another entry (data that listed a root among another root's children).
    for (int id : gameObjects)
    {
        // An id whose object went with an earlier hierarchy resolves to null here and is skipped.
        Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
        Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectHighLevel(gameObject);
    }
    // Then whatever is left: children of a kept parent that are not kept themselves, game
    // objects without a transform.
    for (int id : gameObjects)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    }
    RuntimeSceneManager& manager = GetSceneManager();
    manager.UnloadAllScenesWithoutDestroyingGameObjects();
    // The physics worlds and the directors start afresh for the next scene.
    GlobalCallbacks::Get().didDestroyWorld.Invoke();
    // Nanoseconds become seconds and then milliseconds: 2,000,000 ns gives 0.002 s, printed as 2.0
    // ms.
    printf_console("UnloadTime: %f ms\n", (double)TimeToNanoseconds(GetMonotonicTicks() - start) * 1e-9 * 1000.0);
}

// --- queries ----------------------------------------------------------------------------------------

DerudScene* RuntimeSceneManager::GetScene(int handle) const
{
    for (DerudScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return nullptr;
}

DerudScene* RuntimeSceneManager::FindSceneByPath(const std::string& path) const
{
    for (DerudScene* scene : m_Scenes)
    {
        if (scene->GetPath() == path)
            return scene;
    }
    return nullptr;
}

static bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The cast matters: tolower is undefined for negative values, which bytes above 127 are
        // where char is signed. The comparison goes byte by byte, so letters encoded in several
        // bytes are not folded.
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    }
    return true;
}

static std::string LastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

DerudScene* RuntimeSceneManager::FindSceneByName(const std::string& name) const
{
    // A query without a slash is compared with the last component of each scene's name, one with a
    // slash with the whole name. For a scene named "Levels/Main", both "main" and "levels/main"
    // match, but "Other/Main" does not. The first match in list order wins.
    const bool bare = LastPathComponent(name) == name;
    for (DerudScene* scene : m_Scenes)
    {
        const std::string candidate = bare ? LastPathComponent(scene->GetName()) : scene->GetName();
        if (EqualsIgnoringCase(candidate, name))
            return scene;
    }
    return nullptr;
}

// Scenes made by CreateScene carry index -1, as do bundle scenes by their build info, so asking
// for -1 gives the first of those rather than null.
DerudScene* RuntimeSceneManager::FindSceneByBuildIndex(int buildIndex) const
{
    for (DerudScene* scene : m_Scenes)
    {
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    }
    return nullptr;
}

// False means no change: the scene is not loaded or is already active.
bool RuntimeSceneManager::SetActiveScene(DerudScene& scene)
{
    if (!scene.IsLoaded() || m_ActiveScene == &scene)
        return false;
    DerudScene* previous = m_ActiveScene;
    m_ActiveScene = &scene;
    // The context is switched before the callback, so listeners already see the new scene's
    // managers. The previous scene they receive may be null.
    scene.RegisterLevelGameManagersWithManagerContext();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, &scene);
    return true;
}

// --- integration bracket ------------------------------------------------------------------------------

void RuntimeSceneManager::BeginIntegrateMainThread(DerudScene* scene)
{
    m_IntegratingScenes.push_back(scene);
}

void RuntimeSceneManager::EndIntegrateMainThread()
{
    if (m_IntegratingScenes.empty())
        return;
    // Scenes are taken last in, first out, so a bracket opened inside another closes its own
    // scene.
    DerudScene* scene = m_IntegratingScenes.back();
    m_IntegratingScenes.pop_back();
    // The state must change first, since SetActiveScene turns down a scene that is not loaded.
    scene->SetLoadingState(DerudScene::kLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(*scene);
}

// --- DontDestroyOnLoad ----------------------------------------------------------------------------------

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    Derud::GameObject* target = nullptr;
    if (object.IsDerivedFrom(CLASS_Component))
        target = static_cast<Derud::Component&>(object).GetGameObjectPtr();
    else if (object.IsDerivedFrom(CLASS_GameObject))
        target = static_cast<Derud::GameObject*>(&object);
    Transform* transform = target != nullptr ? target->QueryComponent<Transform>() : nullptr;
    // A game object without a transform has no parent and is accepted as a root.
    if (target == nullptr || (transform != nullptr && transform->GetParent() != nullptr))
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    m_DontDestroyOnLoadObjects.push_back(target->GetInstanceID());
    // Off the root list, the object is not reached by UnloadScene. That alone does not save it in
    // a single load, where UnloadGameScene searches the live objects; there it is the exclusion
    // flag set from the recorded id that keeps it.
    if (transform != nullptr)
        DerudScene::RemoveRootFromScene(*transform, false);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<int>& out)
{
    out.clear();
    for (size_t i = 0; i < m_DontDestroyOnLoadObjects.size();)
    {
        Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(m_DontDestroyOnLoadObjects[i]));
        if (gameObject == nullptr)
        {
            // Dead entries are replaced by the last one and the index stays put, so the moved
            // entry is examined next. With ids 5, 7, 9 and 5 dead, the list becomes 9, 7 and 9 is
            // checked at position 0. Order is not kept.
            m_DontDestroyOnLoadObjects[i] = m_DontDestroyOnLoadObjects.back();
            m_DontDestroyOnLoadObjects.pop_back();
            continue;
        }
        // Gathers what the object refers to into one set, so things shared by several kept
        // objects, or an object recorded twice, appear once.
        CollectPPtrs(*gameObject, out);
        ++i;
    }
}
