#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Classes/Derud/PlayerEngine.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Host/UI/Screen.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// A bundle of the given files (relative paths), in a temporary folder of its own.
std::string MakeBundle(std::initializer_list<const char*> files)
{
    char pattern[] = "/tmp/player-engine-bundle-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return std::string();
    for (const char* file : files)
    {
        const std::filesystem::path path = std::filesystem::path(folder) / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "not an assembly";
    }
    return folder;
}

// A bundle whose data folder has the built assemblies (and nothing else), in a temporary folder
// of its own: the script runtime starts over it, the engine finds no global managers.
std::string MakeBundleWithScripts()
{
    const std::string bundle = MakeBundle({});
    if (bundle.empty())
        return bundle;
    std::filesystem::create_directories(bundle + "/Data");
    std::error_code error;
    std::filesystem::create_directory_symlink(std::string(DERUD_SHELL_BUNDLE) + "/Data/Managed", bundle + "/Data/Managed", error);
    return error ? std::string() : bundle;
}

// The shell's start without graphics over the built data (a death test's child runs it: once
// per process).
DerudEngine& StartOverTheBuiltData()
{
    char arg0[] = "derud";
    char* argv[] = {arg0, nullptr};
    DerudEngine& engine = GetPlayerDerudEngine();
    engine.DerudParseCommandLine(1, argv);
    engine.DerudInitApplicationNoGraphics(DERUD_SHELL_BUNDLE);
    return engine;
}

// Says on standard error, for every engine console line, whether "res:" is served then.
bool ReportAssetCatalogMount(int, const char*, va_list)
{
    FileSystem* files = GetFileSystem();
    FileSystemHandler* handler = files != nullptr ? files->GetHandlerForPath("res:probe") : nullptr;
    if (handler != nullptr && std::strcmp(handler->Name(), "AssetCatalog") == 0)
        std::fputs("res: is mounted while the engine starts\n", stderr);
    return true;
}

TEST(ShellPlayerEngine, TheScriptRuntimeAndResAreReadyBeforeTheEngineStarts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The engine's first console line (no global managers in the bundle) already finds the data
    // assets' file system.
    const std::string scripts = MakeBundleWithScripts();
    ASSERT_FALSE(scripts.empty());
    auto start = [&scripts] {
        dup2(2, 1);
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        GetPlayerDerudEngine().DerudSetLogEntryHandler(&ReportAssetCatalogMount);
        GetPlayerDerudEngine().DerudInitApplicationNoGraphics(scripts.c_str());
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), "res: is mounted while the engine starts\n(.|\n)*   engine intialization failed\n");
    std::filesystem::remove_all(scripts);

    // A runtime that cannot start (one was started and stopped in this process already) ends
    // the start with the shell's one line, before the engine or "res:" is touched.
    const std::string bundle = MakeBundle({"Data/Managed/VuzerAroved.dll"});
    ASSERT_FALSE(bundle.empty());
    auto noRuntime = [&bundle] {
        dup2(2, 1);
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        if (!InitializeScriptingRuntimeFromMain(nullptr, nullptr, 0, nullptr))
            std::exit(3);
        CleanupScriptingRuntime();
        GetPlayerDerudEngine().DerudSetLogEntryHandler(&ReportAssetCatalogMount);
        GetPlayerDerudEngine().DerudInitApplicationNoGraphics(bundle.c_str());
    };
    EXPECT_EXIT(noRuntime(), ::testing::ExitedWithCode(1), "(^|\n)   the script runtime failed to initialize over [^\n]*/Data/Managed\n$");
    std::filesystem::remove_all(bundle);
}

// Says on standard error whether "res:" is served now (the test calls it, then the engine's
// clean-up as it starts).
void ReportAssetCatalogAtQuit()
{
    FileSystem* files = GetFileSystem();
    FileSystemHandler* handler = files != nullptr ? files->GetHandlerForPath("res:probe") : nullptr;
    const bool mounted = handler != nullptr && std::strcmp(handler->Name(), "AssetCatalog") == 0;
    std::fputs(mounted ? "res: mounted\n" : "res: not mounted\n", stderr);
}

TEST(ShellPlayerEngine, TheCleanUpTakesResAwayBeforeTheEngineQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The whole start without graphics over the built data, then the shell's clean-up.
    auto startAndCleanUp = [] {
        StartOverTheBuiltData();
        ReportAssetCatalogAtQuit();
        GlobalCallbacks::Get().playerQuit.Register(&ReportAssetCatalogAtQuit);
        GetPlayerDerudEngine().DerudCleanup();
        std::exit(0);
    };
    EXPECT_EXIT(startAndCleanUp(), ::testing::ExitedWithCode(0),
                "(^|\n)res: mounted\n(.|\n)*res: not mounted\n");
}

TEST(ShellPlayerEngine, StartUpFailuresPrintOneLineAndExitWithStatusOne)
{
    // The lines go to standard output; the child sends it to standard error for the matcher.
    auto start = [](const std::string& bundle) {
        dup2(2, 1);
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        GetPlayerDerudEngine().DerudInitApplicationNoGraphics(bundle.c_str());
    };
    // Forked alone, a child can inherit a lock another thread held at the fork and hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string scripts = MakeBundleWithScripts();
    ASSERT_FALSE(scripts.empty());
    EXPECT_EXIT(start(scripts), ::testing::ExitedWithCode(1), "   engine intialization failed\n");
    std::filesystem::remove_all(scripts);
    // The application is script code: without the engine's assembly the runtime has not started,
    // and nothing after it runs (not the engine, whose line would follow).
    EXPECT_EXIT(start("/nonexistent-bundle"), ::testing::ExitedWithCode(1),
                "(^|\n)   the script runtime failed to initialize: no /nonexistent-bundle/Data/Managed/VuzerAroved.dll\n$");

    // No graphics API selected: no device can be made. The machine's memory was handed to the
    // device's probe before it was asked for a device.
    auto noDevice = [] {
        dup2(2, 1);
        std::atexit([] {
            const int known = GetGraphicsCaps().physicalMemoryMB;
            std::fprintf(stderr, "probe memory %s\n", known > 0 && known == systeminfo::GetPhysicalMemoryMB() ? "known" : "unknown");
        });
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        GetPlayerDerudEngine().DerudParseCommandLine(1, argv);
        GetPlayerDerudEngine().DerudInitApplicationGraphics();
    };
    EXPECT_EXIT(noDevice(), ::testing::ExitedWithCode(1), "   gfx device intialization failed\n(.|\n)*probe memory known\n");
}

// Over the built data: the player's per-frame cursor answer, its pause and its quit reach the
// shell's screen manager, and the engine's clean-up takes the cursor registry with it.
TEST(ShellPlayerEngine, PauseQuitAndFramesReachTheScreenManagersCursor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        DerudEngine& engine = StartOverTheBuiltData();
        ScreenManager& screen = GetScreenManager();
        auto state = [&](const char* when) {
            std::fprintf(stderr, "%s: inside %d, lock allowed %d\n", when, screen.GetCursorInsideWindow() ? 1 : 0,
                         screen.GetAllowCursorLock() ? 1 : 0);
        };
        GetInputManager().SetMousePosition(Vector2f(0, 0));
        ProcessMouseInWindow();
        state("mouse at the corner");
        GetInputManager().SetMousePosition(Vector2f(-1, 0));
        ProcessMouseInWindow();
        state("mouse left of the window");
        GetInputManager().SetMousePosition(Vector2f(0, 0));
        ProcessMouseInWindow();
        SetPlayerPause(kPlayerPaused, false);
        state("paused");
        SetPlayerPause(kPlayerRunning, false);
        screen.SetAllowCursorLock(true);
        ProcessMouseInWindow();
        NotifyPlayerQuit(true);
        state("quit");
        Cursors::SetCursor(nullptr, Vector2f(0, 0), 0);
        std::fprintf(stderr, "cursors before clean-up: %d\n", Cursors::GetCursorManagerPtr() != nullptr ? 1 : 0);
        engine.DerudCleanup();
        std::fprintf(stderr, "cursors after clean-up: %d\n", Cursors::GetCursorManagerPtr() != nullptr ? 1 : 0);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "mouse at the corner: inside 1, lock allowed 1\n(.|\n)*"
                "mouse left of the window: inside 0, lock allowed 1\n(.|\n)*"
                "paused: inside 0, lock allowed 0\n(.|\n)*"
                "quit: inside 0, lock allowed 0\n(.|\n)*"
                "cursors before clean-up: 1\n(.|\n)*"
                "cursors after clean-up: 0\n");
}

// Input is processed (the frame's touches published, the event frame advanced) only while the
// player runs: neither while it is paused nor while a soft pause lets the frame finish.
TEST(ShellPlayerEngine, InputIsProcessedOnlyWhileThePlayerRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        DerudEngine& engine = StartOverTheBuiltData();
        for (PlayerPause state : {kPlayerRunning, kPlayerPausing, kPlayerPaused, kPlayerRunning})
        {
            StorePlayerPauseState(state);
            const uint32_t before = GetInputEventFrame();
            engine.DerudInputProcess();
            std::fprintf(stderr, "state %d: input %s\n", int(state), GetInputEventFrame() != before ? "processed" : "waits");
        }
        StorePlayerPauseState(kPlayerRunning);
        engine.DerudCleanup();
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "state 0: input processed\n(.|\n)*"
                "state 1: input waits\n(.|\n)*"
                "state 2: input waits\n(.|\n)*"
                "state 0: input processed\n");
}

// Over the built data: a camera is disabled as it is added when its target display is not one of
// the display manager's, and only then; before the application controller has made the manager,
// the main display is the one there is.
TEST(ShellPlayerEngine, ACameraForADisplayThatIsNotThereIsDisabled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        StartOverTheBuiltData();
        Camera& camera = *CreateGameObject("Camera", "Transform", "Camera", nullptr).QueryComponent<Camera>();
        const auto added = [&](const char* when, int display) {
            camera.SetEnabled(false);
            camera.SetTargetDisplay(display);
            camera.SetEnabled(true);
            std::fprintf(stderr, "%s, display %d: %s\n", when, display, camera.GetEnabled() ? "enabled" : "disabled");
        };
        for (int display : {0, 1})
            added("no display manager", display);
        host::ScreenList::Get().Connect(800, 600, 1.0f);
        DisplayManager::Initialize();
        std::fprintf(stderr, "displays: %d\n", DerudDisplayManager_DisplayCount());
        for (int display : {0, 1, 2})
            added("two displays", display);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
                "no display manager, display 0: enabled\n(.|\n)*"
                "no display manager, display 1: disabled\n(.|\n)*"
                "displays: 2\n(.|\n)*"
                "two displays, display 0: enabled\n(.|\n)*"
                "two displays, display 1: enabled\n(.|\n)*"
                "two displays, display 2: disabled\n");
}

TEST(ShellPlayerEngine, ResolutionRequestsArePrinted)
{
    testing::internal::CaptureStdout();
    GetPlayerDerudEngine().DerudRequestRenderingResolution(640, 480);
    GetPlayerDerudEngine().DerudRequestRenderingResolution(0, 480);
    EXPECT_EQ("Requesting Resolution: 640x480\nRequesting Native Resolution\n", testing::internal::GetCapturedStdout());
}

TEST_F(ShellTest, SettingsQueriesAreClamped)
{
    struct Case
    {
        int target, fps;
    };
    for (const Case c : {Case{0, 30}, Case{-1, 30}, Case{1, 1}, Case{60, 60}, Case{61, 60}, Case{240, 60}})
    {
        engine.targetFrameRate = c.target;
        EXPECT_EQ(c.fps, DerudGetTargetFPS()) << c.target;
    }
    for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{8, 4}})
    {
        engine.antiAliasing = c.target;
        EXPECT_EQ(c.fps, DerudGetDesiredMSAASampleCount(0)) << c.target;
    }
    EXPECT_EQ(0, DerudIsOrientationEnabled(0));
    EXPECT_EQ(1, DerudIsOrientationEnabled(3));
}

TEST_F(ShellTest, InputWaitsWhileThePlayerIsPaused)
{
    DerudPause(1);
    DerudInputProcess();
    DerudPause(0);
    DerudInputProcess();
    EXPECT_EQ((std::vector<std::string>{"DerudPause(1)", "DerudPause(0)", "DerudInputProcess"}), engine.Take());
}
}
