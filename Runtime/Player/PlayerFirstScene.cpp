/*
 * Starts the build's content by handing one scene to the scene manager in first-scene mode. Both
 * load paths clear the kept objects and reset time before the load call, so the new scene starts
 * without them. PlayerStartFirstScene leaves the bootstrap scene to its caller, while
 * PlayerLoadBuildSceneAsFirst does every step itself and does not consult the VR device.
 */
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Interfaces/IVRDevice.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Settings/BuildSettings.h"

void PlayerLoadFirstScene()
{
    // Comes before the VR check because neither branch below prepares it again.
    GetSceneManager().PrepareNewBootstrapScene();
    // A VR device may show its splash screen instead, which then loads the scene itself.
    if (IVRDevice* device = GetIVRDevice(); device != nullptr && device->GetShowVRSplashScreen())
    {
        device->CreateVRSplashScreen();
        return;
    }
    PlayerStartFirstScene(false);
}

LoadSceneOperation* PlayerStartFirstScene(bool async)
{
    RuntimeSceneManager& sceneManager = GetSceneManager();
    sceneManager.ClearDontDestroyOnLoadObjects();
    // Checked rather than asserted: a start-up without a time manager already failed loudly.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    const std::string path = GetPlayerFiles().GetFirstScenePath();
    if (async)
    {
        // Only fills the out parameter; the caller follows the load through the returned
        // operation.
        DerudScene* scene = nullptr;
        return sceneManager.LoadSceneAsync(path, kFirstSceneName, kFirstSceneSharedAssets, DerudGUID(), 0,
                                           RuntimeSceneManager::kLoadFirstScene, false, scene);
    }
    sceneManager.LoadScene(path, kFirstSceneName, kFirstSceneSharedAssets, DerudGUID(), 0, RuntimeSceneManager::kLoadFirstScene);
    return nullptr;
}

bool PlayerLoadBuildSceneAsFirst(int index, std::string& scenePath)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Tested before any state changes, so a false return leaves scenePath, the kept objects and
    // time untouched. With 3 scenes, 0 to 2 pass and 3 fails.
    if (settings == nullptr || index < 0 || index >= settings->GetSceneCount())
        return false;
    scenePath = settings->scenes[index].c_str();
    RuntimeSceneManager& sceneManager = GetSceneManager();
    sceneManager.PrepareNewBootstrapScene();
    sceneManager.ClearDontDestroyOnLoadObjects();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    // Index 2 gives "level2" and "sharedassets2.assets".
    const std::string number = std::to_string(index);
    sceneManager.LoadScene(scenePath, "level" + number, "sharedassets" + number + ".assets", DerudGUID(), index, RuntimeSceneManager::kLoadFirstScene);
    // True means the index was in range and LoadScene returned, not that the scene was readable.
    return true;
}
