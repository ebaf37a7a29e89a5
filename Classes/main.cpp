// derud [-bundle PATH] [-frames N] [-screen-width W] [-screen-height H] [-screen-scale S]
//       [-output-folder DIR] [-touch-script PATH] [-camera-folder DIR] [-orientation LandscapeLeft|LandscapeRight]
//       [-headless | -windowed]
//       [-first-scene N] [-frame-png-at N PATH]... [-microphone-wav PATH] [-pick-image PATH|cancel]
//       [-random-seed N]
//       [-audio-output OUTPUT] [engine options...] | -help
//
// Every option is in ShellCommandLine's table, the engine's and the sound system's too
// (Runtime/Player/CommandLineOptions.h); any other argument, or a missing value, ends the run
// with status 2 and the usage text. A bundle, camera folder or picture that cannot be read ends
// it with status 1 and one line; a missing output folder is made.
// The process entry of the shell. The bundle is the folder holding "Data" (default: the build
// folder). The Host backends are chosen once: an SDL2 window with EGL on it when there is a
// display (or -windowed asks for one), else headless on the EGL surfaceless platform. Headless
// the application launches, activates, runs until N frames were presented (default 120), then
// terminates; windowed it runs until the window closes (or N frames when -frames is given). With
// an output folder the splash as launched and the last presented frame are written there as PNG
// files.
// A touch script (Host/Touch/TouchScript.h) plays its fingers, keys and text into the game view
// frame by frame; the run logs the touch count and the mouse position whenever they change.
// The cameras are listed at start: headless the "File Camera" alone (the images of the camera
// folder in name order, else its generated scene), windowed the V4L2 devices before it; the
// file camera makes one frame per display refresh. Windowed runs read SDL game controllers.
// The batch player's run options, spelt with one dash here (Runtime/Player/BatchRunOptions.h):
// -first-scene starts on the build's scene N in level0's place, each -frame-png-at writes the
// N-th presented frame to PATH, -microphone-wav makes a WAV file the one microphone, read one
// display refresh (1/60 s) at a time. Headless, game time, movies and the non-real-time mix run on
// the refreshes too (1/60 s each), so an unpaced run shows the same frames and mixes the same
// sound on any machine (a recording of N seconds of game time holds N seconds of the file) and
// plays a full-screen movie to its end in a bounded number of refreshes; the run logs the
// engine's pause while such a movie plays and its resume after.
// -pick-image answers the photo library's picker headless: the picture at PATH, or cancel. In a
// window without it the picker is the desktop portal's file chooser, or, when no portal answers,
// the host's sheet of the Pictures folder.
// -share-activity answers the share sheet as soon as it is shown: the activity of that type, or
// cancel (without it the sheet waits for a touch).
// -orientation holds the device in one landscape from the start (a headless run cannot be
// turned): the camera then reports its picture turned as that landscape turns it.
#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/FullScreenVideo.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/MetalHelper.h"
#include "Classes/Derud/PlayerEngine.h"
#include "Host/UI/ProcessHeap.h"
#include "Host/Assert/HostAssert.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "Host/Camera/FileCamera.h"
#include "Host/Camera/V4L2Camera.h"
#include "Host/GameController/GameController.h"
#include "Host/GLContext/GLContext.h"
#include "Host/MoviePlayer/MediaTime.h"
#include "Host/MoviePlayer/MovieAsset.h"
#include "Host/MoviePlayer/MovieSound.h"
#include "Host/Motion/IIOMotion.h"
#include "Host/DBus/DBus.h"
#include "Host/DesktopNotifications/DBusDesktopNotifier.h"
#include "Host/Location/GeoClueLocation.h"
#include "Classes/Derud/ApplicationInfoShell.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/TextInput/TextInput.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/Touch/SdlTouchInput.h"
#include "Host/Touch/TouchScript.h"
#include "Host/UserDefaults/UserDefaults.h"
#include "Host/UI/Application.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/ImageFile.h"
#include "Host/UI/SdlUIBackend.h"
#include "Host/UI/Screen.h"
#include "Host/UI/Window.h"
#include "Classes/UI/DerudView.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPreferencesStore.h"
#include "Runtime/Audio/PlayerAudioClock.h"
#include "Runtime/Input/InputInjection.h"
#include "Runtime/Containers/UnicodeConversion.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Host/Sheet/HeadlessSheetChoice.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Player/BatchRunOptions.h"
#include "Runtime/Player/CommandLineOptions.h"
#include "Runtime/Misc/ScriptingRand.h"
#include "Runtime/Utilities/GlobalPreferences.h"

namespace
{
// Keys and text the shown keyboard leaves reach the GUI as key-down events (type 4), one per key
// with its code, one per typed UTF-16 unit with its character.
constexpr int kGUIKeyDownEvent = 4;
constexpr int kMaxTypedUnits = 256;

void QueueGUIKeyDown(int keyCode, uint16_t character)
{
    InputEvent event;
    event.type = kGUIKeyDownEvent;
    event.keycode = (uint16_t)keyCode;
    event.character = character;
    GetGUIEventManager().QueueEvent(event);
}

void QueueGUIText(const std::string& utf8)
{
    UTF16 units[kMaxTypedUnits];
    int count = 0;
    // Longer text than a line of typing is cut rather than overflowing the buffer.
    const int bytes = (int)std::min<size_t>(utf8.size(), kMaxTypedUnits - 1);
    if (!ConvertUTF8toUTF16(utf8.c_str(), bytes, units, count))
        return;
    for (int i = 0; i < count; ++i)
        QueueGUIKeyDown(0, units[i]);
}

// Text no keyboard takes: the input string of the frame and one GUI event per character.
void TypeIntoEngine(const std::string& text)
{
    if (InputManager* input = GetInputManagerPtr())
        input->AppendInputString(text.c_str());
    QueueGUIText(text);
}

// A key by its engine name: its state for the input manager, and its press for the GUI.
void PressEngineKey(const std::string& name, bool down)
{
    const int key = StringToKey(name.c_str());
    if (key == 0)
    {
        std::printf("run: key \"%s\" is no key name; dropped\n", name.c_str());
        return;
    }
    SetKeyState(key, down);
    if (down)
        QueueGUIKeyDown(key, 0);
}

// The main job's controller: the shell's own, which also writes what a person would have seen.
class RunController : public DerudAppController
{
public:
    RunController(std::string outputFolder, std::vector<BatchRunOptions::FrameCapture> captures)
        : m_Output(std::move(outputFolder)), m_Captures(std::move(captures)), m_Written(m_Captures.size(), false)
    {
    }

    // End of launch: the window shows the splash and the spinner.
    void preStartDerud() override
    {
        if (m_Output.empty() || !window())
            return;
        host::Screen* main = host::ScreenList::Get().MainScreen();
        const host::Image splash = host::ComposeWindow(*window(), main ? main->GetScale() : 1.0f, nullptr);
        Save(splash, m_Output + "/splash.png", "splash");
    }

    void WillTerminate() override
    {
        std::printf("run: %lld frames presented\n", presentedFrames());
        WriteDueCaptures();
        for (size_t i = 0; i < m_Captures.size(); ++i)
            if (!m_Written[i])
                std::printf("run: frame %d was never presented, so %s was not written\n", m_Captures[i].frame, m_Captures[i].path.c_str());
        host::Image frame;
        if (!m_Output.empty() && ReadMainFrame(frame))
            Save(frame, m_Output + "/last-frame.png", "last presented frame");
        DerudAppController::WillTerminate();
    }

    // Before each refresh, and at the end: the frames presented so far that a -frame-png-at
    // names are written, each once. The frame still shows on the main surface until the next
    // refresh draws.
    void WriteDueCaptures()
    {
        for (size_t i = 0; i < m_Captures.size(); ++i)
        {
            if (m_Written[i] || m_Captures[i].frame != presentedFrames())
                continue;
            m_Written[i] = true;
            host::Image frame;
            if (ReadMainFrame(frame))
                Save(frame, m_Captures[i].path, ("frame " + std::to_string(m_Captures[i].frame)).c_str());
            else
                std::printf("run: frame %d could not be read back for %s\n", m_Captures[i].frame, m_Captures[i].path.c_str());
        }
    }

private:
    static bool ReadMainFrame(host::Image& frame)
    {
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        if (!main || !main->surface())
            return false;
        int w = 0, h = 0;
        if (main->surface()->api == apiMetal)
        {
            frame.rgba.clear();
            if (!ReadPresentedFrameMTL(main->surfaceMTL(), w, h, frame.rgba))
                return false;
            frame.width = w;
            frame.height = h;
            return true;
        }
        std::vector<uint8_t> bottomUp;
        if (!ReadSystemFramebufferGLES(main->surfaceGLES(), w, h, bottomUp))
            return false;
        frame.width = w;
        frame.height = h;
        frame.rgba.resize(bottomUp.size());
        const size_t row = (size_t)w * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(&frame.rgba[(size_t)y * row], &bottomUp[(size_t)(h - 1 - y) * row], row);
        return true;
    }

    static void Save(const host::Image& image, const std::string& path, const char* what)
    {
        std::string error;
        if (host::SaveImagePNG(path, image, error))
            std::printf("run: %s written to %s (%d x %d)\n", what, path.c_str(), image.width, image.height);
        else
            std::printf("run: %s could not be written to %s: %s\n", what, path.c_str(), error.c_str());
    }

    std::string m_Output;
    std::vector<BatchRunOptions::FrameCapture> m_Captures;
    std::vector<bool> m_Written;
};

// The headless input source: plays the touch script into the game view (and the keyboard's bar
// over it) before each frame and logs what the engine made of it (touch count, emulated mouse)
// when that changes.
class ScriptedInput
{
public:
    ScriptedInput(host::TouchScript script, const DerudAppController& controller)
        : m_Player(std::move(script), m_Tracker), m_Controller(controller)
    {
        m_Player.SetKeyHandler([](const std::string& name, bool down) {
            // Return, Escape and backspace go to the keyboard while one is shown; else Escape
            // goes first to the view controllers (a full-screen movie ends on it).
            host::TextInput& text = host::TextInput::Shared();
            if (text.IsKeyboardShown() && down && text.PressKey(name))
                return;
            if (!text.IsKeyboardShown() && down && name == "escape" && host::Application::Shared().DeliverEscapeKey())
                return;
            PressEngineKey(name, down);
        });
        m_Player.SetTextHandler([](const std::string& text) {
            if (host::TextInput::Shared().IsKeyboardShown())
                host::TextInput::Shared().TypeText(text);
            else
                TypeIntoEngine(text);
        });
    }

    void BeforeRefresh()
    {
        LogChanges();
        DerudView* view = dynamic_cast<DerudView*>(DerudGetGLView());
        if (!view)
            return;   // touches wait for the game view
        if (m_Tracker.GetView() != view)
            m_Tracker.SetTarget(view, view);
        m_Player.ApplyFrame(m_Controller.presentedFrames(), host::SecondsSinceProcessStart());
    }

private:
    void LogChanges()
    {
        InputManager* input = GetInputManagerPtr();
        if (!input)
            return;
        const int touches = GetPlatformInput().GetTouchCount();
        const Vector2f mouse = input->GetMousePosition();
        if (m_Logged && touches == m_Touches && mouse == m_Mouse)
            return;
        m_Logged = true;
        m_Touches = touches;
        m_Mouse = mouse;
        std::printf("run: frame %lld: %d touches, mouse at (%.1f, %.1f)\n", m_Controller.presentedFrames(), touches,
                    mouse.x, mouse.y);
    }

    host::FingerTracker m_Tracker;
    host::TouchScriptPlayer m_Player;
    const DerudAppController& m_Controller;
    bool m_Logged = false;
    int m_Touches = 0;
    Vector2f m_Mouse;
};

// Logs the engine's pause while a full-screen movie plays (the shell's player pauses it for the
// movie's length) and its resume, each with the frames presented so far; other pauses are not
// this log's. Main thread, before each refresh.
class MoviePauseLog
{
public:
    explicit MoviePauseLog(const DerudAppController& controller) : m_Controller(controller) {}

    void BeforeRefresh()
    {
        if (!m_Paused)
        {
            if (!DerudIsFullScreenPlaying() || !DerudIsPaused())
                return;
            m_Paused = true;
            m_Refreshes = 0;
            std::printf("run: %lld frames presented: the engine paused while a full-screen movie plays\n", m_Controller.presentedFrames());
            return;
        }
        if (DerudIsPaused())
        {
            ++m_Refreshes;
            return;
        }
        m_Paused = false;
        std::printf("run: %lld frames presented: the engine resumed after the movie (%lld display refreshes paused)\n",
                    m_Controller.presentedFrames(), m_Refreshes);
    }

private:
    const DerudAppController& m_Controller;
    bool m_Paused = false;
    long long m_Refreshes = 0;
};

// Headless, the movies' clock and the game's start-up clock are the refresh count (see the
// top): the unpaced refreshes follow each other far faster than 60 a second, so on the wall
// clock a run's game time, fixed steps and what its frames show would depend on the machine's
// speed. Installed while it lives; main thread, before each refresh (other threads may read the
// start-up clock, hence the atomic).
class HeadlessClock
{
public:
    HeadlessClock()
    {
        host::SetMediaClock(&m_MovieClock);
        s_GameSeconds.store(0.0);
        SetTimeSinceStartupSource(&GameSeconds);
    }
    ~HeadlessClock()
    {
        SetTimeSinceStartupSource(nullptr);
        host::SetMediaClock(nullptr);
    }

    void BeforeRefresh()
    {
        // A movie being opened is waited for (a bound far above any probe of a local file), so
        // it starts after the same refreshes on any machine.
        if (DerudIsFullScreenPlaying() && !host::WaitForMovieAssetLoads(10.0))
            std::printf("run: a movie was still being opened after 10 s\n");
        m_MovieClock.Advance(kRefreshSeconds);
        s_GameSeconds.store(s_GameSeconds.load() + kRefreshSeconds);
    }

private:
    static constexpr double kRefreshSeconds = 1.0 / 60.0;
    static double GameSeconds() { return s_GameSeconds.load(std::memory_order_relaxed); }

    static inline std::atomic<double> s_GameSeconds{0.0};
    host::ManualMediaClock m_MovieClock;
};

// The windowed input source: SDL fingers and the mouse into the game view (or the keyboard's bar
// over it, which takes the fingers landing on it), SDL text input into the keyboard.
class WindowInput
{
public:
    explicit WindowInput(host::SdlWindow& window) : m_Window(window)
    {
        host::TextInput::Shared().SetShownChangedHook(+[](bool shown) {
            if (shown)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
            // What whoever drives the window waits for before typing, and after done or cancel.
            std::printf("run: the on-screen keyboard is %s\n", shown ? "shown" : "hidden");
            std::fflush(stdout);
        });
        SDL_StopTextInput();
    }
    ~WindowInput() { host::TextInput::Shared().SetShownChangedHook(nullptr); }

    void Handle(const SDL_Event& event)
    {
        if (DerudView* view = dynamic_cast<DerudView*>(DerudGetGLView()); view && m_Tracker.GetView() != view)
            m_Tracker.SetTarget(view, view);
        if (host::HandleSdlTouchEvent(event, m_Tracker, m_Window.GetPointSize(), host::SecondsSinceProcessStart()))
            return;
        host::TextInput& text = host::TextInput::Shared();
        if (event.type == SDL_TEXTINPUT)
        {
            if (text.IsKeyboardShown())
                text.TypeText(event.text.text);
            else
                TypeIntoEngine(event.text.text);
            return;
        }
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
            return;
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        if (down && text.IsKeyboardShown() &&
            text.PressKey(key == SDLK_RETURN ? "return" : key == SDLK_ESCAPE ? "escape" : key == SDLK_BACKSPACE ? "backspace" : ""))
            return;
        if (down && !text.IsKeyboardShown() && key == SDLK_ESCAPE && !event.key.repeat &&
            host::Application::Shared().DeliverEscapeKey())
            return;
        PressEngineKey(EngineKeyName(key), down);
    }

private:
    // SDL's key name in the engine's spelling: lower case ("Left Shift" is "left shift").
    static std::string EngineKeyName(SDL_Keycode key)
    {
        std::string name = SDL_GetKeyName(key);
        for (char& c : name)
            c = (char)std::tolower((unsigned char)c);
        return name;
    }

public:

private:
    host::SdlWindow& m_Window;
    host::FingerTracker m_Tracker;
};

bool ParsePositive(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && out > 0 && std::isfinite(out);
}
}

namespace
{
enum class WindowMode
{
    kAutomatic,
    kHeadless,
    kWindowed,
};

// What the command line asks of the shell (the engine's options stay in argv for it).
struct ShellOptions
{
    std::string bundle = DERUD_DEFAULT_BUNDLE;
    std::string output;
    long long frames = 120;
    bool framesGiven = false;
    WindowMode mode = WindowMode::kAutomatic;
    std::string touchScriptPath;
    std::string cameraFolder;
    std::string pickImage;
    std::string shareActivity;
    // The script API's random generator from this seed instead of the clock.
    bool randomSeedGiven = false;
    uint32_t randomSeed = 0;
    double width = host::kDefaultScreenWidth, height = host::kDefaultScreenHeight, scale = host::kDefaultScreenScale;
    // How the device is held at start; unknown: the way the screen is wider.
    int orientation = host::kInterfaceOrientationUnknown;
    BatchRunOptions batch;
};

// The device's landscapes by the engine's names (Screen.orientation): the engine's landscape
// left is the interface's landscape right, and the other way round.
struct OrientationName
{
    const char* name;
    int orientation;
};
const OrientationName kOrientationNames[] = {
    {"LandscapeLeft", host::kInterfaceOrientationLandscapeRight},
    {"LandscapeRight", host::kInterfaceOrientationLandscapeLeft},
};

const char kShellSummary[] =
    "Runs the app over the bundle's data: in an SDL window where there is a display (mouse as one finger, the\n"
    "machine's V4L2 cameras before the File Camera), else headless for -frames refreshes.";

// A screen size option's value: a positive number, whole for the sides.
std::function<bool(const std::vector<std::string>&)> TakeScreenValue(double& target, bool whole)
{
    return [&target, whole](const std::vector<std::string>& values) {
        double value = 0;
        if (!ParsePositive(values[0], value) || (whole && value != (double)(long long)value))
            return false;
        target = value;
        return true;
    };
}

std::function<bool(const std::vector<std::string>&)> TakeText(std::string& target)
{
    return [&target](const std::vector<std::string>& values) {
        target = values[0];
        return !target.empty();
    };
}

// Everything the shell's command line may hold: its own options, the batch runner's spelt with
// one dash, and what the engine and the sound system read themselves.
std::vector<CommandLineOption> ShellCommandLine(ShellOptions& o)
{
    std::vector<CommandLineOption> table = {
        MakeCommandLineOption("-bundle", {"PATH"}, "a folder", "the folder holding Data (default: the build folder)", TakeText(o.bundle)),
        MakeCommandLineOption("-frames", {"N"}, "a positive whole number", "ends after N presented frames (default 120 headless; windowed: when the window closes)",
                    [&o](const std::vector<std::string>& values) {
                        double frames = 0;
                        if (!ParsePositive(values[0], frames) || frames != (double)(long long)frames)
                            return false;
                        o.frames = (long long)frames;
                        o.framesGiven = true;
                        return true;
                    }),
        MakeCommandLineOption("-screen-width", {"W"}, "a positive whole number", "the screen's width in pixels (default 1334)", TakeScreenValue(o.width, true)),
        MakeCommandLineOption("-screen-height", {"H"}, "a positive whole number", "the screen's height in pixels (default 750)", TakeScreenValue(o.height, true)),
        MakeCommandLineOption("-screen-scale", {"S"}, "a positive number", "pixels a point (default 2)", TakeScreenValue(o.scale, false)),
        MakeCommandLineOption("-output-folder", {"DIR"}, "a folder", "writes the splash and the last presented frame there as PNG files (made when missing)",
                    TakeText(o.output)),
        MakeCommandLineOption("-touch-script", {"PATH"}, "a path", "plays the touch script's fingers, keys and text into the game view", TakeText(o.touchScriptPath)),
        MakeCommandLineOption("-camera-folder", {"DIR"}, "a path", "the File Camera shows the folder's images in name order (default: its generated scene)",
                    TakeText(o.cameraFolder)),
        MakeCommandLineOption("-pick-image", {"PATH|cancel"}, "a path or cancel", "answers the photo library's picker headless with the picture at PATH, or cancels it",
                    TakeText(o.pickImage)),
        MakeCommandLineOption("-share-activity", {"TYPE|cancel"}, "an activity type or cancel",
                    "answers the share sheet headless with the activity of that type (com.derud.activity.SaveToDocuments ...), or cancels it",
                    TakeText(o.shareActivity)),
        MakeCommandLineOption("-random-seed", {"N"}, "a positive whole number",
                    "seeds the script API's random generator with N, so a scripted run draws the same numbers each time",
                    [&o](const std::vector<std::string>& values) {
                        double seed = 0;
                        if (!ParsePositive(values[0], seed) || seed != (double)(long long)seed || seed > 4294967295.0)
                            return false;
                        o.randomSeed = (uint32_t)seed;
                        o.randomSeedGiven = true;
                        return true;
                    }),
        MakeCommandLineOption("-orientation", {"LandscapeLeft|LandscapeRight"}, "LandscapeLeft or LandscapeRight",
                    "holds the device in that landscape from the start (default: LandscapeLeft on a wide screen, else portrait)",
                    [&o](const std::vector<std::string>& values) {
                        for (const OrientationName& entry : kOrientationNames)
                            if (values[0] == entry.name)
                            {
                                o.orientation = entry.orientation;
                                return true;
                            }
                        return false;
                    }),
        MakeCommandLineOption("-headless", {}, "", "no window, even where there is a display", [&o](const std::vector<std::string>&) {
            o.mode = WindowMode::kHeadless;
            return true;
        }),
        MakeCommandLineOption("-windowed", {}, "", "a window, or the run fails", [&o](const std::vector<std::string>&) {
            o.mode = WindowMode::kWindowed;
            return true;
        }),
    };
    for (const std::vector<CommandLineOption>& more : {BatchRunCommandLineOptions("-", o.batch), PassThroughOptions()})
        table.insert(table.end(), more.begin(), more.end());
    return table;
}

// The files and folders the options name, before anything starts: one line for the first that
// cannot serve. The output folder is made when it is missing.
bool CheckShellFiles(const ShellOptions& options)
{
    struct Input
    {
        std::string path;
        bool folder;
        const char* what;
    };
    const std::string data = options.bundle + "/Data";
    const Input inputs[] = {
        {options.bundle, true, "the bundle folder"},
        {data, true, "the bundle's data folder"},
        {options.cameraFolder, true, "the camera folder"},
        {options.pickImage == "cancel" ? std::string() : options.pickImage, false, "the picture to pick"},
    };
    for (const Input& input : inputs)
    {
        if (input.path.empty())
            continue;
        const std::string why = UnreadablePathReason(input.path, input.folder);
        if (!why.empty())
        {
            std::fprintf(stderr, "derud: %s %s %s\n", input.what, input.path.c_str(), why.c_str());
            return false;
        }
    }
    if (!options.output.empty())
    {
        const std::string why = MakeOutputFolder(options.output);
        if (!why.empty())
        {
            std::fprintf(stderr, "derud: the output folder %s %s\n", options.output.c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

// The screen the options describe, the keyboard's window over it, the device held as asked or
// else the way the screen is wider (landscape: interface landscape right, the engine's landscape
// left), and the bundle by its absolute path (the engine keeps the data folder's path for the
// whole run).
void SetUpScreenAndBundle(const ShellOptions& options)
{
    host::ScreenList::Get().Reset((int)options.width, (int)options.height, (float)options.scale);
    host::TextInput::Shared().SetWindowSize(
        host::Size{(float)(options.width / options.scale), (float)(options.height / options.scale)});
    int orientation = options.orientation;
    if (orientation == host::kInterfaceOrientationUnknown)
        orientation = options.width > options.height ? host::kInterfaceOrientationLandscapeRight : host::kInterfaceOrientationPortrait;
    host::Application::Shared().SetDeviceOrientation(orientation);
    std::error_code ignored;
    DerudSetMainBundlePath(std::filesystem::absolute(options.bundle, ignored).lexically_normal().string());
}

// A window when one is asked for, or by default when there is a display. A window asked for
// that cannot open fails the run (`failed`); by default the run goes on headless.
std::unique_ptr<host::SdlWindow> OpenWindow(const ShellOptions& options, bool& failed)
{
    failed = false;
    if (options.mode != WindowMode::kWindowed && !(options.mode == WindowMode::kAutomatic && std::getenv("DISPLAY")))
        return nullptr;
    std::string why;
    std::unique_ptr<host::SdlWindow> window = host::SdlWindow::Create(
        (int)(options.width / options.scale), (int)(options.height / options.scale), "Zoriv3o", why);
    if (!window)
    {
        if (options.mode == WindowMode::kWindowed)
        {
            std::fprintf(stderr, "derud: no window: %s\n", why.c_str());
            failed = true;
        }
        else
            std::printf("derud: no window (%s): running headless\n", why.c_str());
    }
    return window;
}

// The services of the desktop a person at the window has: the kernel's motion sensors, the
// notification service on the session bus and GeoClue on the system bus. Headless runs start
// none, so their readings stay the same from run to run; a missing bus is said once and leaves
// that service's "absent" answers.
struct DesktopServices
{
    std::unique_ptr<host::IIOMotionManager> motion;
    std::unique_ptr<host::DBusDesktopNotifier> notifier;
    std::unique_ptr<host::GeoClueLocationManager> location;

    void Start()
    {
        motion = std::make_unique<host::IIOMotionManager>();
        host::SetMotionManager(motion.get());
        std::string why;
        if (std::unique_ptr<host::DBusConnection> session = host::DBusConnection::Open(host::DBusConnection::Bus::kSession, 2000, why))
        {
            notifier = std::make_unique<host::DBusDesktopNotifier>(std::move(session), 2000);
            host::SetDesktopNotifier(notifier.get());
        }
        else
            std::printf("derud: no session bus (%s): local notifications are not shown\n", why.c_str());
        std::string systemWhy;
        if (std::unique_ptr<host::DBusConnection> system = host::DBusConnection::Open(host::DBusConnection::Bus::kSystem, 2000, systemWhy))
        {
            std::string desktopId = MainBundleInfoString("CFBundleIdentifier");
            location = std::make_unique<host::GeoClueLocationManager>(std::move(system), desktopId.empty() ? "derud" : desktopId, 2000);
            host::SetLocationManager(location.get());
        }
        else
            std::printf("derud: no system bus (%s): no location service\n", systemWhy.c_str());
    }

    void End()
    {
        host::SetMotionManager(nullptr);
        host::SetDesktopNotifier(nullptr);
        host::SetLocationManager(nullptr);
    }
};

// The OpenGL ES 3 contexts: on the window, else EGL surfaceless. Null (with the reason
// printed) when there is none.
std::unique_ptr<GLContextBackend> CreateContexts(host::SdlWindow* window)
{
    std::unique_ptr<GLContextBackend> gl;
    if (window)
    {
        const char* why = nullptr;
        gl.reset(CreateWindowGLContextBackend(window->NativeDisplay(), window->NativeWindow(), kHostGraphicsAPIGLES3, &why));
        if (!gl)
            std::printf("EGL: %s (eglGetError 0x%04X)\n", why ? why : "no window context", (unsigned)eglGetError());
    }
    else
    {
        gl.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!gl)
            std::printf("EGL: no surfaceless display or context (eglGetError 0x%04X)\n", (unsigned)eglGetError());
    }
    return gl;
}

// Runs the application on the window's backend or headless until it ends; its status.
int RunApplication(const ShellOptions& options, host::TouchScript&& touchScript, host::SdlWindow* window,
                   PlayerAudioClock& audio)
{
    // The controller goes while the context backend is still installed: it gives back the
    // context it selected the API with.
    RunController controller(options.output, options.batch.frameCaptures);
    auto presented = [&controller] { return controller.presentedFrames(); };
    std::unique_ptr<ScriptedInput> scripted;
    if (!options.touchScriptPath.empty())
        scripted = std::make_unique<ScriptedInput>(std::move(touchScript), controller);
    std::unique_ptr<HeadlessClock> headlessClock;
    if (!window)
        headlessClock = std::make_unique<HeadlessClock>();
    MoviePauseLog moviePauses(controller);
    // The sound's clock is the refreshes too, not the presented frames: at the engine's default
    // 30 frames a second a frame lasts two refreshes of game time, and so of mix and microphone.
    long long refreshes = 0;
    auto beforeRefresh = [&scripted, &controller, &audio, &headlessClock, &moviePauses, &refreshes] {
        if (headlessClock)
            headlessClock->BeforeRefresh();
        moviePauses.BeforeRefresh();
        controller.WriteDueCaptures();
        audio.AdvanceTo(++refreshes);
        host::GetCameraBackend().Tick();
        if (scripted)
            scripted->BeforeRefresh();
    };
    int status = 0;
    if (window)
    {
        WindowInput input(*window);
        host::SdlUIBackend backend(*window, options.framesGiven ? options.frames : -1, presented);
        backend.SetEventHook([&input](const SDL_Event& event) { input.Handle(event); });
        backend.SetBeforeRefresh(beforeRefresh);
        status = host::ApplicationMain(&controller, backend);
    }
    else
    {
        host::HeadlessUIBackend backend(options.frames, presented);
        backend.SetBeforeRefresh(beforeRefresh);
        status = host::ApplicationMain(&controller, backend);
    }
    host::Application::Shared().SetDelegate(nullptr);
    return status;
}
}

int main(int argc, char** argv)
{
    ProcessHeap::KeepLargeBlocksMappedOnTheirOwn();
    // A command line the shell cannot read ends the run with status 2 before anything starts; a
    // file or folder it names that cannot serve, with status 1.
    ShellOptions options;
    const int answered = AnswerCommandLine(argc, argv, "derud", kShellSummary, ShellCommandLine(options));
    if (answered >= 0)
        return answered;
    if (!CheckShellFiles(options))
        return 1;
    if (!options.pickImage.empty())
        host::SetHeadlessImagePick(options.pickImage);
    host::SetHeadlessSheetChoice(options.shareActivity);
    if (options.randomSeedGiven)
        GetScriptingRand().SetSeed(options.randomSeed);
    // A bad script ends the run before anything starts.
    host::TouchScript touchScript;
    if (!options.touchScriptPath.empty())
    {
        std::string error;
        if (!host::TouchScript::Load(options.touchScriptPath, touchScript, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    SetUpScreenAndBundle(options);
    // A misuse report is one line of the log, and the operation goes on to its fallback (a
    // webcam without the capture sizes asked for opens at its largest); the checks nothing can
    // go on from stop the process themselves.
    SetHostAssertionHandler(&HostLogAssertion);

    // The process entry proper.
    DerudInitTrampoline();
    DerudParseCommandLine(argc, argv);
    LogBuiltinModuleRegistrations();
    RegisterFeatures();
    std::signal(SIGPIPE, SIG_IGN);
    SetPlayerEngineFirstScene(options.batch.firstScene);
    // The microphone is there before the audio engine starts with the managers; the shell's
    // refreshes are 60 a second.
    PlayerAudioClock audio;
    if (!audio.Begin(options.batch.microphoneWav, 60))
        return 1;
    // The lasting preferences: loaded now, written by the engine's Sync (pause, quit).
    std::unique_ptr<UserDefaultsPreferencesStore> preferences;
    const std::string preferencesPath = UserDefaultsStore::DefaultPath();
    if (!preferencesPath.empty())
    {
        preferences = std::make_unique<UserDefaultsPreferencesStore>(preferencesPath);
        SetGlobalPreferencesStore(preferences.get());
    }

    bool windowFailed = false;
    std::unique_ptr<host::SdlWindow> window = OpenWindow(options, windowFailed);
    if (windowFailed)
        return 1;
    // Movies are heard where a person listens; headless they play silently.
    host::SetMovieSoundOutput(window ? host::MovieSoundOutput::kSpeaker : host::MovieSoundOutput::kNone);
    // The cameras, chosen with the window: the machine's devices only where a person can look.
    host::FileCameraBackend fileCamera(options.cameraFolder);
    host::V4L2CameraBackend deviceCameras;
    host::CameraBackendList windowCameras({&deviceCameras, &fileCamera});
    host::SetCameraBackend(window ? static_cast<host::CameraBackend*>(&windowCameras) : &fileCamera);
    for (int i = 0, count = host::GetCameraBackend().DeviceCount(); i < count; ++i)
        std::printf("run: camera %d: \"%s\"\n", i, host::GetCameraBackend().DeviceInfo(i).name.c_str());
    // The photo picker's dialog belongs to the window (the desktop portal names X11 windows so).
    if (window)
    {
        char parent[32];
        std::snprintf(parent, sizeof parent, "x11:%lx", window->NativeWindow());
        host::SetImagePickerParentWindow(parent);
    }

    // Game controllers where a person can hold one; headless runs have no controller support.
    std::unique_ptr<host::SdlGameControllerList> controllers;
    if (window)
    {
        controllers = std::make_unique<host::SdlGameControllerList>();
        if (controllers->IsAvailable())
            host::SetGameControllerList(controllers.get());
    }

    DesktopServices desktop;
    if (window)
        desktop.Start();

    std::unique_ptr<GLContextBackend> gl = CreateContexts(window.get());
    if (!gl)
    {
        std::printf("   gfx device intialization failed\n");
        return 1;
    }
    std::printf("derud: contexts: %s\n", gl->GetName());
    SetGLContextBackend(gl.get());

    const int status = RunApplication(options, std::move(touchScript), window.get(), audio);
    SetGLContextBackend(nullptr);
    host::SetGameControllerList(nullptr);
    desktop.End();
    SetGlobalPreferencesStore(nullptr);
    host::SetCameraBackend(nullptr);
    audio.End();
    return status;
}
