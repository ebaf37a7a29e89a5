#include "Tools/Player/PlayerRunner.h"

#include "Runtime/Audio/PlayerAudioClock.h"
#include "Tools/Player/PlayerGraphics.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/ScreenManagerPlayerScreen.h"

namespace
{
// With a device the player's screen is the device's frame buffer: script code and the cameras
// see its size (without a screen seam the screen is 0 x 0 and cameras draw nothing).
class FramebufferScreen : public ScreenManagerPlayerScreen
{
public:
    void InitScreenManager() override
    {
        SetScreenManagerFactory(+[]() -> ScreenManager* {
            ScreenManagerHeadless::Display display;
            display.width = s_Width;
            display.height = s_Height;
            return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
        });
        ::InitScreenManager();
    }
    void ReleaseScreenManager() override
    {
        ::ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
    }

    static inline int s_Width = 0;
    static inline int s_Height = 0;
};

FramebufferScreen s_FramebufferScreen;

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

// The first scene of the build (or the one the options name), through the scene manager as the
// shell of a device loads it. A build without scenes runs with the bootstrap scene alone.
bool LoadFirstScene(const PlayerRunOptions& options, PlayerRunReport& report)
{
    std::string scenePath = GetPlayerFiles().GetFirstScenePath();
    std::string fileName = kFirstSceneName;
    if (options.firstScene > 0)
    {
        if (!PlayerLoadBuildSceneAsFirst(options.firstScene, scenePath))
        {
            printf_console("player: the build has no scene %d\n", options.firstScene);
            return false;
        }
        fileName = "level" + std::to_string(options.firstScene);
    }
    else if (scenePath.empty())
    {
        printf_console("player: the build has no scene\n");
        return true;
    }
    else
    {
        // A level0 that cannot be read is not fatal: the load has logged why, and the frames run
        // with an empty scene.
        PlayerLoadFirstScene();
    }

    dynamic_array<int> gameObjects(kMemTempAlloc);
    CollectSceneGameObjects(gameObjects);
    report.sceneGameObjects = (int)gameObjects.size();
    for (int id : gameObjects)
    {
        Derud::GameObject* gameObject = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
        if (gameObject != nullptr && gameObject->QueryComponent<Transform>() != nullptr)
            ++report.sceneTransforms;
    }
    printf_console("player: scene '%s' from %s: %d game objects, %d transforms\n", scenePath.c_str(), fileName.c_str(),
                   report.sceneGameObjects, report.sceneTransforms);
    return true;
}

void RunFrames(const PlayerRunOptions& options, PlayerRunReport& report, std::chrono::steady_clock::time_point start,
               bool rendering, PlayerAudioClock& audio)
{
    TimeManager& time = GetTimeManager();
    time.SetCaptureFramerate(options.captureFramerate);
    for (int frame = 0; frame < options.frames; ++frame)
    {
        ClearFrameStats();
        // Counted on the fixed clock: presenting a frame clears the frame statistics, so their
        // fixed-update count is gone by the time a rendering frame returns.
        const double fixedTimeBefore = time.GetFixedTime();
        audio.BeforeFrame(frame);
        // With a device the loop renders and presents as on the phone; without one it is batch mode.
        if (rendering)
            PlayerLoop(false, true, nullptr);
        else
            PlayerLoopBatchMode();
        report.fixedSteps += (int)std::lround((time.GetFixedTime() - fixedTimeBefore) / time.GetFixedDeltaTime());
        ++report.framesRun;
        if (rendering)
        {
            for (const PlayerRunOptions::FrameCapture& capture : options.frameCaptures)
            {
                if (capture.frame == report.framesRun)
                    printf_console("player: frame %d %s %s\n", capture.frame,
                                   WriteBackBufferPNG(capture.path) ? "written to" : "could not be written to", capture.path.c_str());
            }
        }
        if (frame == 0)
            report.startupMilliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Application.Quit takes effect at the end of the frame that asked (a CancelQuit later in
        // that frame withdrew it); the shell's loop reads the same flag once it runs the frames.
        const InputManager* input = GetInputManagerPtr();
        if (input != nullptr && input->GetShouldQuit())
        {
            printf_console("player: quit requested in frame %d\n", frame + 1);
            break;
        }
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

    RuntimeInitialize();
    printf_console("player: data folder %s\n", dataFolder.c_str());
    // The microphone is there before the audio engine starts with the managers.
    PlayerAudioClock audio;
    bool started = audio.Begin(options.microphoneWav, options.captureFramerate);

    // The data folder sits in the application's contents folder, as "Data" does in the phone's
    // application bundle: the built-in resources are "Data/derud default resources" from there.
    const std::string contentsFolder = std::filesystem::path(dataFolder).parent_path().string();
    if (options.headlessGraphics)
    {
        FramebufferScreen::s_Width = options.width;
        FramebufferScreen::s_Height = options.height;
        SetPlayerScreen(&s_FramebufferScreen);
    }
    started = started && PlayerInitEngineNoGraphics(dataFolder, contentsFolder);
    // The device exists before the engine's graphics start, as on the phone: the default shaders
    // load there and are parsed for the device's renderer.
    bool graphics = false;
    if (started && options.headlessGraphics)
        graphics = StartHeadlessGraphics(options.width, options.height);
    started = started && PlayerInitEngineGraphics(false);
    if (started)
    {
        report.managersLoaded = CountAndLogManagers();
        started = LoadFirstScene(options, report);
    }
    if (started && !graphics && (!options.frameCaptures.empty() || !options.framePath.empty()))
        printf_console("player: no device, so no frame is written (the frames are written with --graphics headless)\n");
    if (started)
        RunFrames(options, report, start, graphics, audio);
    if (graphics)
    {
        report.framesPresented = GetPresentedFrameCount();
        printf_console("player: %d frames presented\n", report.framesPresented);
        if (!options.framePath.empty())
            printf_console("player: last frame %s %s\n", WriteBackBufferPNG(options.framePath) ? "written to" : "could not be written to",
                           options.framePath.c_str());
    }

    // The objects script code sees and their components go before the device: their clean-up
    // (scripts reading Camera.pixelWidth as they are disabled, a terrain's buffers, textures'
    // GL objects) still finds it, as on the phone, where the device outlives the engine.
    PlayerCleanup(true);
    if (graphics)
        StopHeadlessGraphics();
    if (options.headlessGraphics)
        SetPlayerScreen(nullptr);
    audio.End();
    RuntimeCleanup();
    printf_console("player: %s\n", started ? "cleaned up" : "start-up failed");
    if (reportOut != nullptr)
        *reportOut = report;
    return started ? 0 : 1;
}
