#include "Runtime/SceneManager/LoadSceneOperation.h"

#include <set>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/ScreenKeyboard.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/ScenePreloadList.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
constexpr float kMaxLoadingProgress = 0.9f;
void (*gSceneLoadInputReset)() = nullptr;
}

void SetSceneLoadInputReset(void (*reset)())
{
    gSceneLoadInputReset = reset;
}

SceneLoadInputReset GetSceneLoadInputReset()
{
    return gSceneLoadInputReset;
}

LoadSceneOperation::LoadSceneOperation(DerudScene& scene, const std::string& levelPath,
                                       RuntimeSceneManager::LoadingMode mode, bool mustCompleteNextFrame)
    : m_Scene(&scene)
    , m_LevelPath(levelPath)
    , m_AssetPath(scene.GetAssetPath())
    , m_AwakeQueue(kMemSerialization)
    , m_LoadingMode(mode)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    // Dropped before integration: leave no half-loaded scene behind.
    if (m_Scene != nullptr && m_Scene->GetLoadingState() == DerudScene::kLoading)
        GetSceneManager().RemoveScene(m_Scene);
}

void LoadSceneOperation::RecordError(const std::string& error)
{
    if (m_Error.empty())
        m_Error = error;
}

void LoadSceneOperation::Perform()
{
    CountPreloadProceduralLoad();
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        RecordError("No persistent manager to load the scene '" + m_LevelPath + "' with");
        ErrorString(m_Error);
        SetProgress(kMaxLoadingProgress);
        return;
    }

    ScenePreloadList preload;
    if (!m_AssetPath.empty())
        ReadScenePreloadList(*manager, m_AssetPath, preload);

    const std::string loadError = manager->GetLoadErrorMessageFromPath(m_LevelPath);
    if (!loadError.empty())
    {
        RecordError(loadError);
        ErrorString(loadError);
    }

    manager->Lock();
    dynamic_array<int64_t> fileIDs(kMemTempAlloc);
    dynamic_array<int> classIDs(kMemTempAlloc);
    manager->GetAllFileIDsAndClassIDsFromPath(m_LevelPath, fileIDs, classIDs);
    dynamic_array<int64_t> kept(kMemTempAlloc);
    dynamic_array<size_t> awakePositions(kMemTempAlloc);
    for (size_t i = 0; i < fileIDs.size(); ++i)
    {
        // Global managers stored in a scene file are never loaded from it.
        if (Object::IsDerivedFromClassID(classIDs[i], CLASS_GlobalGameManager))
            continue;
        if (!IsTimeslicableAsset(classIDs[i]))
            awakePositions.push_back(kept.size());
        kept.push_back(fileIDs[i]);
    }

    LoadProgress progress(GetProgressPointer(), kMaxLoadingProgress, (float)(kept.size() + preload.assets.size()));
    progress.AddCallback(&AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
    LoadSharedAssets(*manager, preload, progress);

    dynamic_array<int> instanceIDs(kMemTempAlloc);
    instanceIDs.resize_initialized(kept.size(), 0);
    if (!kept.empty())
    {
        if (manager->LoadFileCompletelyThreaded(m_LevelPath, kept.data(), instanceIDs.data(), (int)kept.size(), true, progress))
            RecordError("The scene file '" + m_LevelPath + "' could not be read completely");
    }
    else if (fileIDs.empty() && loadError.empty())
    {
        // An empty or unreadable file the manager had no message for.
        if (!manager->IsStreamLoaded(m_LevelPath))
        {
            RecordError("The scene file '" + m_LevelPath + "' could not be loaded");
            ErrorString(m_Error);
        }
    }

    dynamic_array<int> awakeIDs(kMemTempAlloc);
    for (size_t position : awakePositions)
        awakeIDs.push_back(instanceIDs[position]);
    manager->ExtractAwakeFromLoadQueue(awakeIDs.data(), (int)awakeIDs.size(), m_AwakeQueue);
    // The time-sliceable rest (materials, sprites and the callback's classes) in slices.
    QueueHeldObjectsForSlices(*manager);

    // A bundle's scene files stay open while the bundle is loaded: the scene may load again.
    if (!manager->HasMemoryOrCachedSerializedFile(m_LevelPath))
        manager->UnloadStream(m_LevelPath, true);
    if (!m_AssetPath.empty() && !manager->HasMemoryOrCachedSerializedFile(m_AssetPath))
        manager->UnloadStream(m_AssetPath, true);
    manager->Unlock();
    SetProgress(kMaxLoadingProgress);
}

void LoadSceneOperation::LoadSharedAssets(PersistentManager& manager, const ScenePreloadList& preload, LoadProgress& progress)
{
    // What the scene uses of the shared assets (and of the bundles they depend on) is integrated
    // in slices ahead of the scene; an id queued twice is integrated once, the second pop finds
    // nothing.
    manager.LoadObjectsThreaded(preload.assets.data(), (int)preload.assets.size(), progress);
    // The rest of the file after what the list names first; the total grows by its object count.
    if (!m_AssetPath.empty())
        manager.LoadFileCompletelyThreaded(m_AssetPath, nullptr, nullptr, -1, false, progress);
    QueueHeldObjectsForSlices(manager);
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    if (m_WaitedOneFrame)
        return true;
    if (GetStatus() == kPerformed)
    {
        // Integrate one step after both the loading thread and the slices are done.
        m_WaitedOneFrame = true;
        return false;
    }
    return true;
}

void LoadSceneOperation::CompleteAwakeSequence()
{
    // Before the loaded-scene callbacks, which may walk the hierarchy the file linked up.
    m_AwakeQueue.SetFileName(m_LevelPath);
    m_AwakeQueue.RepairLoadedHierarchy();
    m_Scene->ExtractLevelGameManagers(m_AwakeQueue);
    if (m_LoadingMode != RuntimeSceneManager::kLoadAdditive)
        m_Scene->RegisterLevelGameManagersWithManagerContext();
    const int handle = m_Scene->GetHandle();
    GlobalCallbacks::Get().sceneLoadedBeforeAwake.Invoke(handle, m_AwakeQueue, (int)m_LoadingMode);
    m_AwakeQueue.PersistentManagerAwakeFromLoad();
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Invoke(handle, m_AwakeQueue, (int)m_LoadingMode);
}

void LoadSceneOperation::PlayerLoadSceneFromThread()
{
    // A keyboard opened for the old scene's text field does not stay over the new one.
    GetScreenKeyboardService().Hide();
    // What the DontDestroyOnLoad objects reach survives: marked for the unload, unmarked after.
    std::set<int> survivors;
    GetSceneManager().CollectDontDestroyOnLoadObjects(survivors);
    dynamic_array<int> marked(kMemTempAlloc);
    for (int instanceID : survivors)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || (object->GetHideFlags() & kSceneUnloadExclusionHideFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kSceneUnloadExclusionHideFlag);
        marked.push_back(instanceID);
    }
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
    UnloadGameScene();
    for (int instanceID : marked)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kSceneUnloadExclusionHideFlag);
    }

    // Touches and acceleration of the old scene do not reach the new one.
    if (gSceneLoadInputReset != nullptr)
        gSceneLoadInputReset();
    m_AwakeQueue.RegisterObjectInstanceIDs();
    CompleteAwakeSequence();
    CleanupAfterLoad();
    if (m_LoadingMode != RuntimeSceneManager::kLoadFirstScene)
    {
        MessageData data;
        data.SetInt(m_Scene->GetBuildIndex());
        SendMessageToEveryone(kSceneWasLoaded, data);
    }
    GlobalCallbacks::Get().levelLoaded.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingScene();
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& sceneManager = GetSceneManager();
    sceneManager.BeginIntegrateMainThread(m_Scene);
    LoadOperation::IntegrateMainThread();
    if (m_LoadingMode == RuntimeSceneManager::kLoadAdditive)
    {
        m_AwakeQueue.RegisterObjectInstanceIDs();
        CompleteAwakeSequence();
    }
    else
    {
        PlayerLoadSceneFromThread();
        if (m_LoadingMode == RuntimeSceneManager::kLoadFirstScene)
        {
            if (Object* physics = GetManagerFromContext(ManagerContext::kPhysicsManager))
                physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
    }
    sceneManager.EndIntegrateMainThread();
    m_Scene = nullptr;
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
}

void CleanupAfterLoad()
{
    // Modules with after-load work of their own do it here: particles and text rendering, the
    // render module (unused temporary textures, the device's state cache, the renderers) and
    // the script runtime (a full collection of what the old scene left).
    GlobalCallbacks::Get().cleanupAfterLoad.Invoke();
    // A message the new scene repeats is reported again.
    ClearRepeatingLogMessageState();
    // The physics settings reach the scene's new bodies.
    if (Object* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(DelayedCallManager::kAfterLoadingCompleted);
    // The quality level reaches what the scene loaded (textures, level-of-detail groups).
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}
