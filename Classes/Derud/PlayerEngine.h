#pragma once

#include "Classes/Derud/DerudInterface.h"

// The engine the shell runs in the process: the plain functions of the boundary over the
// player's start-up, frame, pause and clean-up (Runtime/Player), the OpenGL ES device, the
// screen manager of this platform and the platform events. Installs the shell's player seams
// (screen, platform, graphics device) as the engine starts. Main thread only; once per process.
class PlayerDerudEngine : public DerudEngine
{
public:
    void DerudSetLogEntryHandler(DerudLogEntryHandler handler) override;
    void DerudParseCommandLine(int argc, char** argv) override;
    void DerudInitApplicationNoGraphics(const char* appPathName) override;
    void DerudInitApplicationGraphics() override;
    void DerudLoadApplication() override;
    void DerudCleanup() override;

    void DerudDeliverUIEvents() override;
    void DerudInputProcess() override;
    void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DerudPlayerLoop() override;
    bool DerudQuitRequested() override;
    void DerudEndFrame() override;
    void DerudFinishRendering() override;

    void DerudPause(int pause) override;
    int DerudIsPaused() override;
    void DerudWillPause() override;
    void DerudWillResume() override;
    void DerudSetPlayerFocus(int focus) override;

    int GraphicsAPICodeCount() override;
    int GraphicsAPICode(int index) override;
    int TargetFrameRate() override;
    int QualityAntiAliasing(int fallback) override;
    int ActiveColorSpace() override;
    int DisableDepthAndStencilBuffers() override;
    int UseAnimatedAutorotation() override;
    int AccelerometerFrequency() override;
    int ShowActivityIndicatorOnLoading() override;
    int AppBackgroundBehavior() override;

    int DerudReportResizeView(unsigned width, unsigned height, int contentOrientation) override;
    void DerudGetRenderingResolution(unsigned* width, unsigned* height) override;
    void DerudRequestRenderingResolution(unsigned width, unsigned height) override;
    int DerudIsOrientationEnabled(unsigned orientation) override;
    int DerudRequestedScreenOrientation() override;
    int DerudShouldAutorotate() override;
    void DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;

    void DerudSetJoystickPosition(int joystick, int axis, float value) override;
    void DerudSetKeyState(int key, int pressed) override;
    int DerudStringToKey(const char* name) override;

    void DerudUpdateDisplayList() override;
    void DerudSendLocalNotification(const void* notification) override;
    void DerudSendRemoteNotification(const void* userInfo) override;
    void DerudSendDeviceToken(const void* deviceToken) override;
    void DerudSendRemoteNotificationError(const void* error) override;

    // Frames the device presented (the main job reports it).
    int PresentedFrames() const;
};

// The build's scene of this index starts in level0's place when the application loads (-1 or 0:
// level0, as on the phone); set by the process entry before the application launches. A build
// without that scene ends the start with status 1.
void SetPlayerEngineFirstScene(int index);
