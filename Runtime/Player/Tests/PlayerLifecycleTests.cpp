// The whole life of the player in a child process: the process-wide run-time table, the class
// registry and the engine's threads are real there, and nothing of them leaks into the other
// tests. Each child prints what the parent checks on standard error and exits 0 when its own
// checks held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

using namespace playertest;

namespace
{
// The list is built on first use and gathers the step names of the whole process. It is never
// cleared, which is fine for a child process that lives through one run only.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> steps;
    return steps;
}

void RecordStep(const char* name)
{
    Steps().push_back(name);
}

// Console lines go to standard error, where the parent reads them.
bool ConsoleToStandardError(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return false;
}

// Serves the managers of a data folder as objects produced on the first request, the way the
// persistent manager produces them from the file.
class ProducingFiles : public PlayerFiles
{
public:
    // (file id in "globalgamemanagers") -> class id; the assets file's object 1 is the preload data.
    std::vector<std::pair<int64_t, int>> m_Managers;
    // When false, object 1 of the assets file is reported as absent, like any other unknown id.
    bool m_HasPreloadData = true;

    // Turns a path and file id into a class id, then into a live object, and returns the object's
    // instance id, or 0 when nothing matches or nothing can be produced. With the entry {8,
    // CLASS_TimeManager}, file id 8 of the managers file yields a time manager. No result is
    // remembered, so asking twice for the same pair produces two objects.
    int GetInstanceIDFromPathAndFileID(const char* path, int64_t fileID) override
    {
        int classID = -1;
        if (std::string(path) == kGlobalGameManagersAssetPath)
            classID = fileID == 1 && m_HasPreloadData ? CLASS_PreloadData : -1;
        for (const auto& entry : m_Managers)
        {
            if (std::string(path) == kGlobalGameManagersPath && entry.first == fileID)
                classID = entry.second;
        }
        if (classID < 0)
            return 0;
        Object* object = Object::Produce(classID);
        if (object == nullptr)
            return 0;
        // The object gets its default values and its awake call before its id is handed out, so
        // the caller receives an object that is ready to use.
        object->Reset();
        object->AwakeFromLoad(kDefaultAwakeFromLoad);
        return object->GetInstanceID();
    }
    bool GetPreloadDataInstanceIDs(Object&, dynamic_array<int>& out) override
    {
        // An empty list with a true result means success with nothing to preload.
        out.clear();
        return true;
    }
    bool LoadFileCompletely(const char*) override { return true; }
};

// A data folder of its own, with or without the global managers file.
std::string MakeDataFolder(bool withGlobalManagers)
{
    // The process id keeps the folders of children that run at the same time apart.
    const std::string folder = (std::filesystem::temp_directory_path() / ("player-data-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // The content is a mere placeholder: in the batch runs ProducingFiles supplies the managers.
    if (withGlobalManagers)
        std::ofstream(folder + "/globalgamemanagers") << "managers";
    return folder;
}

// The real settings classes take over from these stand-ins once they are linked into the player
// (their later registration replaces the stand-in's, with a one-line notice).
void RegisterSettingsStandIns()
{
    // These registrations must come before start-up, which requests objects of these classes from
    // ProducingFiles.
    RegisterInitializeClassCallback(CLASS_PlayerSettings, &RegisterStandIn<CLASS_PlayerSettings>, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_BuildSettings, &RegisterStandIn<CLASS_BuildSettings>, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_GraphicsSettings, &RegisterStandIn<CLASS_GraphicsSettings>, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_QualitySettings, &RegisterStandIn<CLASS_QualitySettings>, nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_RuntimeInitializeOnLoadManager, &RegisterStandIn<CLASS_RuntimeInitializeOnLoadManager>,
                                    nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(CLASS_PreloadData, &RegisterStandIn<CLASS_PreloadData>, nullptr, nullptr, nullptr);
}

// Returns only when the recorded steps match exactly, in number and order. Otherwise it prints
// what was recorded and ends the child with code 3, which the parent reports as a failure.
void ExpectSteps(const std::vector<std::string>& expected)
{
    if (Steps() == expected)
        return;
    std::fprintf(stderr, "steps differ; got:\n");
    for (const std::string& step : Steps())
        std::fprintf(stderr, "  %s\n", step.c_str());
    std::_Exit(3);
}

const std::vector<std::string> kRuntimeInitializeSteps = {"SetMainThread", "MemoryManager::StaticInitialize",
                                                          "FileSystem::Start", "ExecuteInitializations"};
// SetMainThread stands here as well as in the run-time list, because both phases perform it. The
// list ends at the point where a start-up without the managers file stops.
const std::vector<std::string> kEngineNoGraphicsSteps = {
    "SetMainThread",
    "InitializeBatchDelete",
    "RegisterAllClasses",
    "Object::InitializeAllClasses",
    "InitializeAsyncReadManager",
    "GameObject::InitializeMessageIdentifiers",
    "ManagerContextInitializeClasses",
    "RenderBufferManager::InitRenderBufferManager",
    "ModuleManager::InvokeSetup",
    "InitScreenManager",
    "DerudDisplayManager_Initialize",
    "InitFloatExceptions",
    "Object::CallInitializeClass",
};
// Covers PlayerCleanup and RuntimeCleanup together. Objects go before their classes, and the
// memory manager, among the first things started, is the last to go.
const std::vector<std::string> kCleanupSteps = {
    "NotifyPlayerQuit",
    "playerQuit",
    "ReleasePreloadManager",
    "PlayerPrefs::Sync",
    "CleanupEngine",
    "FinishRendering",
    "CleanupAllObjects",
    "FinishAllCaptureScreenshot",
    "Object::CleanupAllClasses",
    "ModuleManager::InvokeCleanupAllModules",
    "RenderBufferManager::CleanupRenderBufferManager",
    "CleanupEngineGraphics",
    "CleanupBatchDelete",
    "CleanupAsyncReadManager",
    "BackgroundJobQueue::Shutdown",
    "DestroyJobSystem",
    "Cursors::CleanupCursors",
    "ReleaseScreenManager",
    "CleanupScriptingRuntime",
    "InputShutdown",
    "CleanupPersistentManager",
    "HardwareInfoReporter::Shutdown",
    "ExecuteCleanup",
    "FileSystem::Shutdown",
    "File::CleanupClass",
    "MemoryManager::FrameMaintenance",
    "ReleaseLogHandlers",
    "MemoryManager::StaticDestroy",
};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Without the global managers file: the message, false, and a clean shut-down in its order.
void RunWithoutGlobalManagers()
{
    const std::string folder = MakeDataFolder(false);
    // The observer must be in place before RuntimeInitialize, or the first four expected steps
    // would go unrecorded.
    SetPlayerStepObserver(&RecordStep);
    RuntimeInitialize();
    RuntimeInitialize();   // runs once
    // Has to be set before the engine starts, since the parent searches standard error for the
    // message about the missing file.
    SetLogEntryHandler(&ConsoleToStandardError);
    const bool started = PlayerInitEngineNoGraphics(folder, folder);
    // Clean-up runs although start-up failed, and must still report success and go through its
    // full list of steps.
    const bool quit = PlayerCleanup(false);
    RuntimeCleanup();
    RuntimeCleanup();      // nothing left to do
    SetPlayerStepObserver(nullptr);
    std::filesystem::remove_all(folder);
    // Start-up has to fail, the quit has to be accepted and the run-time has to be down. Code 2
    // marks a wrong result here, code 3 a wrong order of steps.
    if (started || !quit || IsRuntimeInitialized())
        std::_Exit(2);
    // The second RuntimeInitialize and the second RuntimeCleanup must add no steps, so each list
    // appears just once.
    ExpectSteps(Concat({kRuntimeInitializeSteps, kEngineNoGraphicsSteps, kCleanupSteps}));
    std::_Exit(0);
}

// A data folder whose managers are produced in code: start-up, frames in batch mode, shut-down.
// `omitSlot` leaves one manager out of the file.
void RunBatchMode(int omitSlot, int frames, PlayerGfxDevice* device = nullptr)
{
    const std::string folder = MakeDataFolder(true);
    ProducingFiles files;
    // Each pair is a manager slot and its class. File ids are one higher than slots, so slot 7,
    // the time manager, is served as file id 8.
    const int slots[][2] = {{0, CLASS_PlayerSettings},  {1, CLASS_InputManager},   {6, CLASS_GraphicsSettings},
                            {7, CLASS_TimeManager},     {8, CLASS_DelayedCallManager}, {10, CLASS_BuildSettings},
                            {11, CLASS_QualitySettings}, {19, CLASS_RuntimeInitializeOnLoadManager}};
    for (const auto& slot : slots)
    {
        // An omitSlot of -1 equals no slot and so leaves every manager in.
        if (slot[0] != omitSlot)
            files.m_Managers.push_back({slot[0] + 1, slot[1]});
    }
    // The engine keeps using this local object through start-up and clean-up, so it is detached
    // only after RuntimeCleanup.
    SetPlayerFiles(&files);

    RuntimeInitialize();
    SetLogEntryHandler(&ConsoleToStandardError);
    RegisterSettingsStandIns();
    SetPlayerGfxDevice(device);
    // If the first stage fails the second is not tried, so the error text shows which stage
    // stopped the start-up.
    bool started = PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics(false);
    if (started)
    {
        for (int frame = 0; frame < frames; ++frame)
            PlayerLoopBatchMode();
        // The count comes from the time manager, not from the loop variable, so it shows that each
        // batch-mode call advanced the player by one frame.
        std::fprintf(stderr, "frames run: %d\n", GetTimeManager().GetFrameCount());
        if (GetPreloadSceneLoadingLoop() == &SceneLoadingLoop)
            std::fprintf(stderr, "synchronous loads wait in the player's scene-loading loop\n");
        // What a single scene load calls at its completion reaches the player's input.
        struct CountingInput : PlayerInput
        {
            int resets = 0;
            void ResetInput() override { ++resets; }
        } input;
        SetPlayerInput(&input);
        // The hook may be unset. In that case the count stays 0, the line below is not printed and
        // the parent's pattern fails.
        if (SceneLoadInputReset reset = GetSceneLoadInputReset())
            reset();
        // The input is a local of this block and must be detached before the block ends.
        SetPlayerInput(nullptr);
        if (input.resets == 1)
            std::fprintf(stderr, "a single scene load resets the player's input\n");
        // The end of play takes the one-frame renderers queued for every camera.
        auto* renderer = new MeshIntermediateRenderer();
        // No frame runs after this point, so the renderer is never drawn and needs neither a real
        // mesh nor a material. Only its presence in the queue matters.
        renderer->Initialize(Matrix4x4f::identity, nullptr, AABB(), PPtr<Derud::Material>(), 0, 0, false, 0);
        GetSceneIntermediateRenderers().Add(renderer);
        GlobalCallbacks::Get().exitPlayMode.Invoke();
        std::fprintf(stderr, "intermediate renderers after play: %zu\n", GetSceneIntermediateRenderers().GetRendererCount());
    }
    // Must be read before the clean-up, which empties the same list that is counted again
    // afterwards.
    const bool hadBuiltinResources = !GetBuiltinResourceManager().GetResources().empty();
    PlayerCleanup(true);
    if (started)
        std::fprintf(stderr, "built-in resources: %s before clean-up, %zu after\n", hadBuiltinResources ? "some" : "none",
                     GetBuiltinResourceManager().GetResources().size());
    RuntimeCleanup();
    SetPlayerFiles(nullptr);
    std::filesystem::remove_all(folder);
    // Code 4 stands for a failed start-up, which several tests below expect. Ending with _Exit
    // skips static destructors and exit handlers, so nothing runs after the engine is down.
    std::_Exit(started ? 0 : 4);
}
}

TEST(PlayerLifecycleDeathTest, MissingGlobalManagersStopsStartUpAndShutsDownInOrder)
{
    // In this style the child starts the test program anew instead of continuing from a bare fork,
    // which matters for code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutGlobalManagers(), ::testing::ExitedWithCode(0),
                "No GlobalGameManagers file was found, quitting player!");
}

TEST(PlayerLifecycleDeathTest, BatchModeStartsRunsFramesAndShutsDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lines from the frame count to the intermediate renderers must follow each other
    // directly. Other log output is accepted only where the pattern has a wildcard.
    EXPECT_EXIT(RunBatchMode(-1, 5), ::testing::ExitedWithCode(0),
                "Initialize engine version: 5\\.3\\.4v1 \\(zuri5133d820\\).*frames run: 5\n"
                "synchronous loads wait in the player's scene-loading loop\n"
                "a single scene load resets the player's input\n"
                "intermediate renderers after play: 0\n.*"
                "built-in resources: some before clean-up, 0 after");
}

// A device whose GPU offers too old an API version.
class OldGPUDevice : public PlayerGfxDevice
{
public:
    // A text that is not empty refuses the GPU, and start-up logs it as the reason.
    std::string CheckGPUSupported() override
    {
        return "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0";
    }
};

TEST(PlayerLifecycleDeathTest, AGPUBelowTheRequiredAPIVersionStopsStartUpWithItsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static OldGPUDevice device;
    // All managers are served, so the device alone stops the start-up, in the graphics stage and
    // before the single requested frame.
    EXPECT_EXIT(RunBatchMode(-1, 1, &device), ::testing::ExitedWithCode(4),
                "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3\\.0 is required\\. Your GPU \\(TestGPU\\) or "
                "OpenGL ES drivers only supports OpenGL 2\\.0");
}

TEST(PlayerLifecycleDeathTest, GlobalManagersWithoutTimeManagerFailStartUpWithAClearError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Leaving out slot 7 passes the first stage. The gap is noticed only when the graphics stage
    // needs the time manager.
    EXPECT_EXIT(RunBatchMode(7, 1), ::testing::ExitedWithCode(4),
                "PlayerInitEngineGraphics: TimeManager is missing \\(internal index #7\\)");
}

TEST(PlayerLifecycleDeathTest, GlobalManagersWithoutDelayedCallManagerFailStartUpWithAClearError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunBatchMode(8, 1), ::testing::ExitedWithCode(4),
                "PlayerInitEngineGraphics: DelayedCallManager is missing \\(internal index #8\\)");
}

TEST(PlayerLifecycleDeathTest, SettingsManagerMissingFromTheFileFailsStartUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Unlike slots 7 and 8, slot 10 is required by the first stage, so PlayerInitEngineGraphics is
    // never called.
    EXPECT_EXIT(RunBatchMode(10, 1), ::testing::ExitedWithCode(4),
                "PlayerInitEngineNoGraphics settings: Failed to load BuildSettings \\(internal index #10\\)");
}
