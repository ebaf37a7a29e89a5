#include "Tools/Player/PlayerRunner.h"

#include <chrono>
#include <filesystem>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tools/Player/PersistentPlayerEnvironment.h"

namespace
{
int CountAndLogManagers()
{
    int loaded = 0;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if (Object* manager = GetManagerPtrFromContext(slot))
        {
            printf_console("player: slot %d holds %s\n", slot, manager->GetClassName());
            ++loaded;
        }
    }
    printf_console("player: %d global managers loaded\n", loaded);
    return loaded;
}

// The first scene of the build, read as a scene (its objects are not persistent). The scene
// manager takes this over once it is part of the build.
bool LoadFirstScene(PlayerRunReport& report)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr || build->GetSceneCount() == 0)
    {
        printf_console("player: the build has no scene\n");
        return true;
    }
    GetTimeManager().ResetTime(true);
    const std::string file = build->GetScenePathName(0);
    PersistentManager& persistent = GetPersistentManager();
    LoadProgress progress;
    const bool failed = persistent.LoadFileCompletelyThreaded(file, nullptr, nullptr, -1, true, progress);
    persistent.IntegrateAllThreadedObjects();
    if (failed)
    {
        printf_console("player: the first scene '%s' (%s) could not be loaded\n", build->scenes[0].c_str(), file.c_str());
        return false;
    }
    CleanupAfterLoad();
    GetTimeManager().DidFinishLoadingScene();

    dynamic_array<int> gameObjects(kMemTempAlloc);
    CollectSceneGameObjects(gameObjects);
    report.sceneGameObjects = (int)gameObjects.size();
    for (int id : gameObjects)
    {
        Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
        if (gameObject != nullptr && gameObject->QueryComponent<Transform>() != nullptr)
            ++report.sceneTransforms;
    }
    printf_console("player: scene '%s' from %s: %d game objects, %d transforms\n", build->scenes[0].c_str(), file.c_str(),
                   report.sceneGameObjects, report.sceneTransforms);
    return true;
}

void RunFrames(const PlayerRunOptions& options, PlayerRunReport& report, std::chrono::steady_clock::time_point start)
{
    TimeManager& time = GetTimeManager();
    time.SetCaptureFramerate(options.captureFramerate);
    for (int frame = 0; frame < options.frames; ++frame)
    {
        ClearFrameStats();
        PlayerLoopBatchMode();
        report.fixedSteps += (int)GetFrameStats().fixedUpdateCount;
        ++report.framesRun;
        if (frame == 0)
            report.startupMilliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    printf_console("player: %d frames, %d fixed steps, %.3f s of game time\n", report.framesRun, report.fixedSteps,
                   time.GetCurTime());
}
}

int RunPlayer(const PlayerRunOptions& options, PlayerRunReport* reportOut)
{
    const auto start = std::chrono::steady_clock::now();
    PlayerRunReport report;
    std::error_code ignored;
    const std::string dataFolder = std::filesystem::absolute(options.dataFolder, ignored).lexically_normal().string();

    PersistentPlayerEnvironment environment;
    SetPlayerEnvironment(&environment);
    RuntimeInitialize();
    printf_console("player: data folder %s\n", dataFolder.c_str());

    bool started = PlayerInitEngineNoGraphics(dataFolder, dataFolder) && PlayerInitEngineGraphics(false);
    if (started)
    {
        report.managersLoaded = CountAndLogManagers();
        started = LoadFirstScene(report);
    }
    if (started)
        RunFrames(options, report, start);

    PlayerCleanup(true);
    RuntimeCleanup();
    SetPlayerEnvironment(nullptr);
    printf_console("player: %s\n", started ? "cleaned up" : "start-up failed");
    if (reportOut != nullptr)
        *reportOut = report;
    return started ? 0 : 1;
}
