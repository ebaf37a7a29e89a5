/*
 * Routes the shell's plain calls to whichever engine is current, looking it up at each call, so a
 * newly installed engine takes effect from the next call on. Most functions forward unchanged; the
 * others guard an argument, clamp or translate a setting, or skip the engine. The two statics are
 * the only state kept here: the installed engine and whether clean-up has run. The frame step ties
 * them together, since a quit request seen after the step leads into the same guarded clean-up
 * that a terminate uses.
 */
#include "Classes/Derud/DerudInterface.h"

#include "Classes/Derud/ScreenManagerIPhone.h"

namespace
{
// Not owned: whoever installs an engine must keep it alive until another one, or null, replaces
// it.
DerudEngine* s_Engine = nullptr;
bool s_CleanedUp = false;
}

DerudEngine& GetDerudEngine() { return s_Engine ? *s_Engine : GetPlayerDerudEngine(); }

void SetDerudEngine(DerudEngine* engine)
{
    s_Engine = engine;
    // Cleared even when the same engine is installed again, so the next clean-up reaches the
    // engine.
    s_CleanedUp = false;
}

void DerudSetLogEntryHandler(DerudLogEntryHandler handler) { GetDerudEngine().DerudSetLogEntryHandler(handler); }
void DerudParseCommandLine(int argc, char** argv) { GetDerudEngine().DerudParseCommandLine(argc, argv); }
void DerudInitApplicationNoGraphics(const char* appPathName) { GetDerudEngine().DerudInitApplicationNoGraphics(appPathName); }
void DerudInitApplicationGraphics() { GetDerudEngine().DerudInitApplicationGraphics(); }
void DerudLoadApplication() { GetDerudEngine().DerudLoadApplication(); }

void DerudCleanup()
{
    // A script quit cleans up inside the frame; the terminate callback that can follow (or a quit
    // handler that terminates) must not tear the engine down a second time.
    if (s_CleanedUp)
        return;
    // Set before the engine's clean-up runs, so a call that comes back here from inside it returns
    // at once instead of starting over.
    s_CleanedUp = true;
    GetDerudEngine().DerudCleanup();
}

bool DerudWasCleanedUp() { return s_CleanedUp; }

void DerudDeliverUIEvents() { GetDerudEngine().DerudDeliverUIEvents(); }

void DerudInputProcess()
{
    // While paused the input step is skipped altogether; the engine itself need not check.
    if (!GetDerudEngine().DerudIsPaused())
        GetDerudEngine().DerudInputProcess();
}

void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) { GetDerudEngine().DerudStartFrame(color, depth); }

void DerudPlayerLoop()
{
    // Held in a reference so that the engine which ran the step is also the one asked about
    // quitting, even if the step installed another.
    DerudEngine& engine = GetDerudEngine();
    engine.DerudPlayerLoop();
    if (engine.DerudQuitRequested())
    {
        // Clean-up comes before the quit request, so a terminate that the request sets off finds
        // the flag already set.
        DerudCleanup();
        DerudRequestQuit();
    }
}

void DerudEndFrame() { GetDerudEngine().DerudEndFrame(); }
void DerudFinishRendering() { GetDerudEngine().DerudFinishRendering(); }

void DerudPause(int pause) { GetDerudEngine().DerudPause(pause); }
int DerudIsPaused() { return GetDerudEngine().DerudIsPaused() ? 1 : 0; }
void DerudWillPause() { GetDerudEngine().DerudWillPause(); }
void DerudWillResume() { GetDerudEngine().DerudWillResume(); }
void DerudSetPlayerFocus(int focus) { GetDerudEngine().DerudSetPlayerFocus(focus); }

int DerudGetRenderingAPIs(int capacity, int* apis)
{
    DerudEngine& engine = GetDerudEngine();
    const int count = engine.GraphicsAPICodeCount();
    int written = 0;
    // `capacity` limits how many engine codes are looked at, and `written` moves only on a known
    // code, so the output has no gaps. Codes 11, 99, 8 with capacity 3 give 3, 2 and a count of 2.
    for (int i = 0; i < count && i < capacity; ++i)
    {
        switch (engine.GraphicsAPICode(i))
        {
            case 16: apis[written++] = apiMetal; break;
            case 11: apis[written++] = apiOpenGLES3; break;
            case 8: apis[written++] = apiOpenGLES2; break;
            default: break;
        }
    }
    if (written == 0)
    {
        // Nothing was recognised, so one default entry is written; `apis` must have room for it.
        apis[0] = apiOpenGLES2;
        return 1;
    }
    return written;
}

int DerudGetTargetFPS()
{
    // A target of -1 gives 30, 45 stays 45 and 120 gives 60.
    const int target = GetDerudEngine().TargetFrameRate();
    if (target <= 0)
        return 30;
    return target > 60 ? 60 : target;
}

int DerudGetDesiredMSAASampleCount(int defaultSampleCount)
{
    // Only the range is enforced, with no rounding to a power of two: -1 becomes 0, 3 stays 3 and
    // 8 becomes 4.
    const int samples = GetDerudEngine().QualityAntiAliasing(defaultSampleCount);
    return samples < 0 ? 0 : (samples > 4 ? 4 : samples);
}

// Only colour space 1 counts as a request for sRGB; every other value gives 0.
int DerudGetSRGBRequested() { return GetDerudEngine().ActiveColorSpace() == 1 ? 1 : 0; }
int DerudDisableDepthAndStencilBuffers() { return GetDerudEngine().DisableDepthAndStencilBuffers(); }
int DerudUseAnimatedAutorotation() { return GetDerudEngine().UseAnimatedAutorotation(); }
int DerudGetAccelerometerFrequency() { return GetDerudEngine().AccelerometerFrequency(); }
int DerudGetShowActivityIndicatorOnLoading() { return GetDerudEngine().ShowActivityIndicatorOnLoading(); }
// Answered by the screen manager, so installing another engine does not change it.
const char* DerudGetLaunchScreenXib() { return iphone::GetLaunchScreenXib(); }
int DerudGetAppBackgroundBehavior() { return GetDerudEngine().AppBackgroundBehavior(); }

int DerudReportResizeView(unsigned width, unsigned height, int contentOrientation)
{
    return GetDerudEngine().DerudReportResizeView(width, height, contentOrientation);
}
void DerudGetRenderingResolution(unsigned* width, unsigned* height) { GetDerudEngine().DerudGetRenderingResolution(width, height); }
void DerudRequestRenderingResolution(unsigned width, unsigned height) { GetDerudEngine().DerudRequestRenderingResolution(width, height); }
int DerudIsOrientationEnabled(unsigned orientation)
{
    // Orientation 0 is answered here as not enabled, and the engine never sees it.
    return orientation == 0 ? 0 : GetDerudEngine().DerudIsOrientationEnabled(orientation);
}
int DerudRequestedScreenOrientation() { return GetDerudEngine().DerudRequestedScreenOrientation(); }
int DerudShouldAutorotate() { return GetDerudEngine().DerudShouldAutorotate(); }
void DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetDerudEngine().DerudReportBackbufferChange(color, depth);
}

void DerudSetJoystickPosition(int joystick, int axis, float value) { GetDerudEngine().DerudSetJoystickPosition(joystick, axis, value); }
// Any nonzero `pressed` reaches the engine as exactly 1, so engines may compare with 1.
void DerudSetKeyState(int key, int pressed) { GetDerudEngine().DerudSetKeyState(key, pressed != 0 ? 1 : 0); }
int DerudStringToKey(const char* name) { return name ? GetDerudEngine().DerudStringToKey(name) : 0; }

void DerudUpdateDisplayList() { GetDerudEngine().DerudUpdateDisplayList(); }
void DerudSendLocalNotification(const void* n) { GetDerudEngine().DerudSendLocalNotification(n); }
void DerudSendRemoteNotification(const void* n) { GetDerudEngine().DerudSendRemoteNotification(n); }
void DerudSendDeviceToken(const void* t) { GetDerudEngine().DerudSendDeviceToken(t); }
void DerudSendRemoteNotificationError(const void* e) { GetDerudEngine().DerudSendRemoteNotificationError(e); }
