#pragma once

#include <cstdarg>

// The boundary between the shell and the engine: the plain `Derud*` functions the shell calls
// (direction A) and the ones of the shell the engine calls back (direction B, declared by their
// owners: DerudAppController.h, DisplayManager.h, DerudDisplaySurfaceGLES.h).
//
// Direction A forwards to the installed `DerudEngine`: the player's engine in the process
// (PlayerEngine.cpp), a recording engine in tests. Where a function has a rule of its own
// (the API list, the clamps, "clean up once", "quit after the frame") the rule lives here, in
// front of the engine, so every engine obeys it.
//
// Main thread only (the controller, its views, the frame loop and engine code inside a frame).

struct RenderSurfaceBase;

enum DerudRenderingAPI : int
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// {width, height, depth, sample count, back-buffer flag}, passed to the surface constructors.
struct DerudRenderingSurfaceDescriptor
{
    unsigned width, height, depth, samples, backbuffer;
};

typedef bool (*DerudLogEntryHandler)(int type, const char* format, va_list args);

class DerudEngine
{
public:
    virtual ~DerudEngine() = default;

    // Start-up and shutdown.
    virtual void DerudSetLogEntryHandler(DerudLogEntryHandler handler) = 0;
    virtual void DerudParseCommandLine(int argc, char** argv) = 0;
    virtual void DerudInitApplicationNoGraphics(const char* appPathName) = 0;
    virtual void DerudInitApplicationGraphics() = 0;
    virtual void DerudLoadApplication() = 0;
    // The engine's clean-up; the plain function runs it at most once per process.
    virtual void DerudCleanup() = 0;

    // Frame.
    virtual void DerudDeliverUIEvents() = 0;
    virtual void DerudInputProcess() = 0;
    virtual void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // One PlayerLoop step with rendering; the plain function then checks the quit flag.
    virtual void DerudPlayerLoop() = 0;
    virtual bool DerudQuitRequested() = 0;
    virtual void DerudEndFrame() = 0;
    virtual void DerudFinishRendering() = 0;

    // Pause and focus.
    virtual void DerudPause(int pause) = 0;
    virtual int DerudIsPaused() = 0;
    virtual void DerudWillPause() = 0;
    virtual void DerudWillResume() = 0;
    virtual void DerudSetPlayerFocus(int focus) = 0;

    // Settings queries: raw values; the plain functions apply the clamps.
    virtual int GraphicsAPICodeCount() = 0;
    virtual int GraphicsAPICode(int index) = 0;
    virtual int TargetFrameRate() = 0;
    virtual int QualityAntiAliasing(int fallback) = 0;
    virtual int ActiveColorSpace() = 0;
    virtual int DisableDepthAndStencilBuffers() = 0;
    virtual int UseAnimatedAutorotation() = 0;
    virtual int AccelerometerFrequency() = 0;
    virtual int ShowActivityIndicatorOnLoading() = 0;
    virtual int AppBackgroundBehavior() = 0;

    // View, resolution and orientation.
    virtual int DerudReportResizeView(unsigned width, unsigned height, int contentOrientation) = 0;
    virtual void DerudGetRenderingResolution(unsigned* width, unsigned* height) = 0;
    virtual void DerudRequestRenderingResolution(unsigned width, unsigned height) = 0;
    virtual int DerudIsOrientationEnabled(unsigned orientation) = 0;
    virtual int DerudRequestedScreenOrientation() = 0;
    virtual int DerudShouldAutorotate() = 0;
    virtual void DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;

    // Input state the shell's game controllers report.
    virtual void DerudSetJoystickPosition(int joystick, int axis, float value) = 0;
    virtual void DerudSetKeyState(int key, int pressed) = 0;
    virtual int DerudStringToKey(const char* name) = 0;

    // Events and display list.
    virtual void DerudUpdateDisplayList() = 0;
    // Each argument points at the shell's std::any: a local notification, a remote payload
    // (a host::PlistValue dictionary), the device token (std::vector<uint8_t>), the
    // registration error's description (std::string).
    virtual void DerudSendLocalNotification(const void* notification) = 0;
    virtual void DerudSendRemoteNotification(const void* userInfo) = 0;
    virtual void DerudSendDeviceToken(const void* deviceToken) = 0;
    virtual void DerudSendRemoteNotificationError(const void* error) = 0;
};

// The engine the plain functions forward to; the player's engine unless a test installed one.
DerudEngine& GetDerudEngine();
// Null restores the player's engine. The caller keeps ownership. Also forgets that the engine
// was cleaned up (tests start each process-like run fresh).
void SetDerudEngine(DerudEngine* engine);
DerudEngine& GetPlayerDerudEngine();

// Direction A, the plain functions.
void DerudSetLogEntryHandler(DerudLogEntryHandler handler);
void DerudParseCommandLine(int argc, char** argv);
void DerudInitApplicationNoGraphics(const char* appPathName);
void DerudInitApplicationGraphics();
void DerudLoadApplication();
// Cleans the engine up once: a script quit cleans up, and the terminate that may follow does not
// clean a second time.
void DerudCleanup();
bool DerudWasCleanedUp();

void DerudDeliverUIEvents();
void DerudInputProcess();
void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// PlayerLoop, then, when a script asked to quit: DerudCleanup, DerudRequestQuit.
void DerudPlayerLoop();
void DerudEndFrame();
void DerudFinishRendering();

void DerudPause(int pause);
int DerudIsPaused();
void DerudWillPause();
void DerudWillResume();
void DerudSetPlayerFocus(int focus);

// Codes 16, 11, 8 of the build settings' list become 4, 3, 2, other codes nothing; an empty
// result gives the single entry 2. Returns the count, never 0.
int DerudGetRenderingAPIs(int capacity, int* apis);
// 30 for a target of 0 or less, 60 above 60.
int DerudGetTargetFPS();
// The quality level's anti-aliasing (the argument without quality settings), clamped to 0..4.
int DerudGetDesiredMSAASampleCount(int defaultSampleCount);
int DerudGetSRGBRequested();
int DerudDisableDepthAndStencilBuffers();
int DerudUseAnimatedAutorotation();
// The player setting "accelerometerFrequency" (samples per second; 0 leaves it off).
int DerudGetAccelerometerFrequency();
int DerudGetShowActivityIndicatorOnLoading();
// The launch screen interface file the application names ("UILaunchStoryboardName" of its
// information dictionary), null when it names none.
const char* DerudGetLaunchScreenXib();
int DerudGetAppBackgroundBehavior();

int DerudReportResizeView(unsigned width, unsigned height, int contentOrientation);
void DerudGetRenderingResolution(unsigned* width, unsigned* height);
void DerudRequestRenderingResolution(unsigned width, unsigned height);
int DerudIsOrientationEnabled(unsigned orientation);
int DerudRequestedScreenOrientation();
int DerudShouldAutorotate();
void DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth);

void DerudSetJoystickPosition(int joystick, int axis, float value);
void DerudSetKeyState(int key, int pressed);
// 0 for a null or unknown name.
int DerudStringToKey(const char* name);

void DerudUpdateDisplayList();
void DerudSendLocalNotification(const void* notification);
void DerudSendRemoteNotification(const void* userInfo);
void DerudSendDeviceToken(const void* deviceToken);
void DerudSendRemoteNotificationError(const void* error);

// Direction B owned by the application controller (DerudAppController.cpp).
void DerudRequestQuit();
