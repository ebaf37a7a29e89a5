#pragma once

#include "Runtime/Graphics/ScreenManager.h"

// The engine's view of the screen on this platform: one process-wide record the shell keeps
// current (view size and orientation reports, back-buffer changes) and the script requests it
// remembers, read back by the shell's view controllers and surfaces. Main thread only.
struct ViewInfo
{
    unsigned viewWidth = 0, viewHeight = 0;
    unsigned width = 0, height = 0;
    int requestedWidth = -1, requestedHeight = -1;
    int orientation = 0;
    int requestedOrientation = 0;
};
extern ViewInfo g_ViewInfo;
void ResetViewInfo();

int ViewInfo_OnViewResized(unsigned width, unsigned height, int orientation);
// The new back-buffer size; the cameras whose aspect follows the screen take the new one.
void ViewInfo_OnBackbufferResized(unsigned width, unsigned height);
bool ViewInfo_ShouldAutorotate();
int ViewInfo_RequestedScreenOrientation();

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() override;
    int GetScreenTimeout() const override;
    void SetScreenTimeout(int timeout) override;
    int GetWidth() const override { return (int)g_ViewInfo.width; }
    int GetHeight() const override { return (int)g_ViewInfo.height; }
    // The device's density as the device settings answer it (Screen.dpi reads the same).
    float GetDPI() const override;
    void RequestOrientation(ScreenOrientation orientation) override;
    ScreenOrientation GetScreenOrientation() const override { return (ScreenOrientation)g_ViewInfo.orientation; }
    void SetScreenOrientation(ScreenOrientation orientation) override;
};

// The player's screen manager on this platform: the factory making a ScreenManagerIPhone, and
// the changes of the allowed orientations told to the view controllers
// (DerudNotifyAutoOrientationChange). false takes both away again. Main thread.
void InstallShellScreenManager(bool install);

// Platform services of the engine.
namespace iphone
{
// Reachability answers: 0 not reachable, 1 carrier data network, 2 local area network.
int ReachabilityFromFlags(unsigned flags);
const char* GetLaunchScreenXib();
}
// Over the Host's reachability flags (never cellular on this machine); 0 when none can be read.
int GetInternetReachability();
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// No vibration motor: counts the requests, which tests read. Any thread.
void Vibrate();
int GetVibrationCount();
