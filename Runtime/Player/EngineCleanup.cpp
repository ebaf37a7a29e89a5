// The end of the process: the quit notification and the engine's tear-down.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Hide flag 4: objects that are not saved with the scene (the engine's own helpers).
constexpr int kHideFlagDontSave = 4;

bool HasDontSave(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagDontSave) != 0;
}

// One pass of CleanupAllObjects: the ids of the live objects are taken first, then each id is
// looked up again (an earlier action of the pass may have destroyed it with another).
template<class Action>
void ForEachLiveObject(Action action)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(CLASS_Object, ids, true);
    for (int id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            action(*object);
    }
}

void DestroySceneGameObjects(bool includeDontSave)
{
    ForEachLiveObject([includeDontSave](Object& object) {
        if (object.IsDerivedFrom(CLASS_GameObject) && !object.IsPersistent() && (includeDontSave || !HasDontSave(object)))
            DestroyObjectHighLevel(&object, false);
    });
}

void DeleteObjects(bool includeManagers, bool includeDontSave)
{
    ForEachLiveObject([includeManagers, includeDontSave](Object& object) {
        if ((includeManagers || !object.IsDerivedFrom(CLASS_GameManager)) && (includeDontSave || !HasDontSave(object)))
            delete_object_internal(&object);
    });
}

// Managers from the last scene slot down to slot 1; the player settings in slot 0 go with the
// last pass (their slot is emptied by their own clean-up then).
void DeleteManagers()
{
    const PersistentObjectCallbacks* persistence = GetPersistentObjectCallbacks();
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrFromContext(slot);
        if (manager == nullptr)
            continue;
        if (persistence != nullptr && persistence->makeObjectUnpersistent != nullptr)
            persistence->makeObjectUnpersistent(manager->GetInstanceID(), 0);
        delete_object_internal(manager);
        SetManagerPtrInContext(slot, nullptr);
    }
}

void NetworkOnApplicationQuit(int slot)
{
    GameManager* manager = dynamic_pptr_cast<GameManager>(GetManagerPtrFromContext(slot));
    if (manager != nullptr)
        manager->NetworkOnApplicationQuit();
}

// CleanupEngine, in order. The read thread started by InitializeEngineNoGraphics is stopped
// with the other threads: nothing else stops it, and it must be gone before the memory manager.
const PlayerStep kCleanupEngineSteps[] = {
    {"FinishRendering", +[] {
         if (PlayerGfxDevice* device = GetPlayerGfxDevice())
             device->FinishRendering();
     }},
    {"CleanupAllObjects", &CleanupAllObjects},
    // The last screenshot's file is written before the process can end.
    {"FinishAllCaptureScreenshot", &FinishAllCaptureScreenshot},
    {"Object::CleanupAllClasses", &Object::CleanupAllClasses},
    {"ModuleManager::InvokeCleanupAllModules", +[] { ModuleManager::Get().InvokeCleanupAllModules(); }},
    {"SkyboxGenerator::ReleaseSkyboxVertexBuffers", nullptr},
    {"RenderBufferManager::CleanupRenderBufferManager", nullptr},
    {"CleanupEngineGraphics", +[] { CleanupEngineGraphics(); }},
    {"CleanupBatchDelete", &CleanupBatchDelete},
    {"CleanupAsyncReadManager", &CleanupAsyncReadManager},
    {"BackgroundJobQueue::Shutdown", +[] {
         if (BackgroundJobQueue* background = GetBackgroundJobQueueIfCreated())
             background->Shutdown();
     }},
    {"DestroyJobSystem", &DestroyJobSystem},
    {"Cursors::CleanupCursors", +[] { GetPlayerScreen().CleanupCursors(); }},
    {"ReleaseScreenManager", +[] { GetPlayerScreen().ReleaseScreenManager(); }},
};

// PlayerCleanup after the quit was accepted.
const PlayerStep kPlayerCleanupSteps[] = {
    {"ReleasePreloadManager", &ReleasePreloadManager},
    {"PlayerPrefs::Sync", +[] { GetPlayerPlatform().PlayerPrefsSync(); }},
    {"CleanupEngine", &CleanupEngine},
    {"CleanupScriptingRuntime", &CleanupScriptingRuntime},
    {"InputShutdown", +[] { GetPlayerInput().InputShutdown(); }},
    {"CleanupPersistentManager", +[] { GetPlayerFiles().CleanupPersistentManager(); }},
    {"HardwareInfoReporter::Shutdown", +[] { GetPlayerPlatform().ShutdownHardwareReport(); }},
};
}

bool NotifyPlayerQuit(bool force)
{
    if (GetManagerPtrFromContext(ManagerContext::kPlayerSettings) == nullptr)
        return true;

    // Scripts may clear the flag again (Application.CancelQuit) while handling the message.
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendMessageToEveryone(kPlayerQuit, MessageData());
    input = GetInputManagerPtr();
    if (!force && input != nullptr && !input->GetShouldQuit())
        return false;

    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    NetworkOnApplicationQuit(ManagerContext::kNetworkManager);
    NetworkOnApplicationQuit(ManagerContext::kMasterServerInterface);
    GetPlayerScreen().OnPlayerQuit();
    // Completes what the loading thread took up and drops the rest before anything is torn down.
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool force)
{
    StorePlayerPauseState(kPlayerPaused);
    NotePlayerStep("NotifyPlayerQuit");
    if (!NotifyPlayerQuit(force))
    {
        StorePlayerPauseState(kPlayerRunning);
        return false;
    }
    NotePlayerStep("playerQuit");
    GlobalCallbacks::Get().playerQuit.Invoke();
    RunPlayerSteps(kPlayerCleanupSteps);
    return true;
}

void CleanupEngine()
{
    RunPlayerSteps(kCleanupEngineSteps);
}

void CleanupAllObjects()
{
    GlobalCallbacks::Get().beforeCleanupAllObjects.Invoke();      // 1
    DestroySceneGameObjects(false);                                // 2
    DestroySceneGameObjects(true);                                 // 3
    LockObjectCreation();                                          // 4
    if (TextRendering::ITextRendering* text = TextRendering::GetITextRendering())
        text->TMGenFlush();
    // The pooled temporary render textures go before the objects they are, and the grab passes
    // forget the textures they grabbed into.
    RunProvidedPlayerStep("RenderBufferManager::Cleanup");
    RunProvidedPlayerStep("DuvoraDod::Pass::DidClearAllTempRenderTextures");
    DeleteObjects(false, false);                                   // 5
    DeleteObjects(false, true);                                    // 6
    DeleteManagers();                                              // 7
    DeleteObjects(true, true);                                     // 8
    // 9: a material made while the last pass ran lets go of the textures and buffers its
    // properties name before the device goes. (10, the pending screenshots, is a step of
    // CleanupEngine's own, right after this.)
    ForEachLiveObject([](Object& object) {
        if (object.IsDerivedFrom(CLASS_Material))
            static_cast<Derud::Material&>(object).ClearProperties();
    });
    UnlockObjectCreation();
}
