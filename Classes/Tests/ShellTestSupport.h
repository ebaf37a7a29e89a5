#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/DerudView.h"
#include "Classes/UI/Keyboard.h"
#include "Host/TextInput/TextInput.h"
#include "Classes/UI/SplashScreen.h"
#include "Host/Assert/HostAssert.h"
#include "Host/GLContext/GLContext.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Application.h"
#include "Host/UI/Screen.h"
#include "Host/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Input/KeyCodes.h"

// An engine that records the boundary calls of the start-up, frame, pause and clean-up families
// (the settings queries answer from its fields and are not recorded; DerudIsPaused is not
// recorded either: the frame loop asks it several times a frame). Its graphics start calls back
// the shell's graphics-initialised callback and its player loop presents, as the player's do.
class RecordingDerudEngine : public DerudEngine
{
public:
    std::vector<std::string> calls;
    std::vector<int> graphicsAPIs = {11, 8};
    int targetFrameRate = 60;
    int backgroundBehavior = 0;
    int antiAliasing = 0;
    bool paused = false;
    bool quitRequested = false;
    unsigned viewWidth = 0, viewHeight = 0;
    int viewOrientation = 0;
    int requestedOrientation = 3;
    bool autorotate = false;
    bool animatedAutorotation = true;
    int accelerometerFrequency = 0;
    // Whether view animations were on when the view last reported its new size.
    bool animationsAtResize = true;
    // Bit (1 << orientation) for each orientation the engine does not allow.
    unsigned disabledOrientations = 0;

    bool recording = true;  // benchmarks run frames without keeping their calls
    void Record(const std::string& call)
    {
        if (recording)
            calls.push_back(call);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    void DerudSetLogEntryHandler(DerudLogEntryHandler) override { Record("DerudSetLogEntryHandler"); }
    void DerudParseCommandLine(int, char**) override { Record("DerudParseCommandLine"); }
    void DerudInitApplicationNoGraphics(const char*) override { Record("DerudInitApplicationNoGraphics"); }
    void DerudInitApplicationGraphics() override
    {
        Record("DerudInitApplicationGraphics");
        DerudGfxInitedCallback();
    }
    void DerudLoadApplication() override { Record("DerudLoadApplication"); }
    void DerudCleanup() override { Record("DerudCleanup"); }
    void DerudDeliverUIEvents() override { Record("DerudDeliverUIEvents"); }
    void DerudInputProcess() override { Record("DerudInputProcess"); }
    void DerudStartFrame(RenderSurfaceBase*, RenderSurfaceBase*) override { Record("DerudStartFrame"); }
    void DerudPlayerLoop() override
    {
        Record("DerudPlayerLoop");
        DerudPresentContextCallback(nullptr);
    }
    bool DerudQuitRequested() override { return quitRequested; }
    void DerudEndFrame() override { Record("DerudEndFrame"); }
    void DerudFinishRendering() override { Record("DerudFinishRendering"); }
    void DerudPause(int pause) override
    {
        Record("DerudPause(" + std::to_string(pause) + ")");
        paused = pause != 0;
    }
    int DerudIsPaused() override { return paused ? 1 : 0; }
    void DerudWillPause() override { Record("DerudWillPause"); }
    void DerudWillResume() override { Record("DerudWillResume"); }
    void DerudSetPlayerFocus(int focus) override { Record("DerudSetPlayerFocus(" + std::to_string(focus) + ")"); }
    int GraphicsAPICodeCount() override
    {
        Record("DerudGetRenderingAPIs");
        return (int)graphicsAPIs.size();
    }
    int GraphicsAPICode(int index) override { return graphicsAPIs[(size_t)index]; }
    int TargetFrameRate() override { return targetFrameRate; }
    int QualityAntiAliasing(int) override { return antiAliasing; }
    int ActiveColorSpace() override { return 0; }
    int DisableDepthAndStencilBuffers() override { return 0; }
    int UseAnimatedAutorotation() override { return animatedAutorotation ? 1 : 0; }
    int AccelerometerFrequency() override { return accelerometerFrequency; }
    int ShowActivityIndicatorOnLoading() override { return -1; }
    int AppBackgroundBehavior() override
    {
        Record("DerudGetAppBackgroundBehavior");
        return backgroundBehavior;
    }
    int DerudReportResizeView(unsigned w, unsigned h, int o) override
    {
        viewWidth = w;
        viewHeight = h;
        viewOrientation = o;
        animationsAtResize = host::View::AreAnimationsEnabled();
        return o;
    }
    void DerudGetRenderingResolution(unsigned* w, unsigned* h) override
    {
        *w = viewWidth;
        *h = viewHeight;
    }
    void DerudRequestRenderingResolution(unsigned, unsigned) override {}
    int DerudIsOrientationEnabled(unsigned orientation) override
    {
        return orientation < 32 && ((disabledOrientations >> orientation) & 1u) != 0 ? 0 : 1;
    }
    int DerudRequestedScreenOrientation() override { return requestedOrientation; }
    int DerudShouldAutorotate() override { return autorotate ? 1 : 0; }
    void DerudReportBackbufferChange(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    // The input state the shell reported, by key code and by joystick and axis.
    std::map<int, bool> keys;
    std::map<std::pair<int, int>, float> axes;
    int keyStateCalls = 0;
    void DerudSetJoystickPosition(int joystick, int axis, float value) override { axes[{joystick, axis}] = value; }
    void DerudSetKeyState(int key, int pressed) override
    {
        ++keyStateCalls;
        keys[key] = pressed != 0;
    }
    int DerudStringToKey(const char* name) override { return StringToKey(name); }

    void DerudUpdateDisplayList() override { Record("DerudUpdateDisplayList"); }
    void DerudSendLocalNotification(const void*) override { Record("DerudSendLocalNotification"); }
    void DerudSendRemoteNotification(const void*) override { Record("DerudSendRemoteNotification"); }
    void DerudSendDeviceToken(const void*) override { Record("DerudSendDeviceToken"); }
    void DerudSendRemoteNotificationError(const void*) override { Record("DerudSendRemoteNotificationError"); }
};

// Contexts without a GL behind them: the controller's API selection and surfaces run on them
// without EGL (nothing issues GL: no device exists).
class FakeGLContextBackend : public GLContextBackend
{
public:
    int created = 0;
    int live = 0;
    HostGLContext* CreateContext(int version, HostGLContext*) override
    {
        if (version != 2 && version != 3)
            return nullptr;
        ++created;
        ++live;
        return reinterpret_cast<HostGLContext*>(new int(version));
    }
    void DestroyContext(HostGLContext* c) override
    {
        if (c == nullptr)
            return;
        --live;
        delete reinterpret_cast<int*>(c);
    }
    bool MakeCurrent(HostGLContext* c) override
    {
        current = c;
        return true;
    }
    HostGLContext* GetCurrentContext() const override { return current; }
    int GetContextVersion(const HostGLContext* c) const override { return c ? *reinterpret_cast<const int*>(c) : 0; }
    bool Present() override { return true; }
    HostGraphicsAPI GetSelectedAPI() const override { return selectedAPI; }
    bool HasDefaultFramebuffer() const override { return false; }
    void* GetProcAddress(const char*) const override { return nullptr; }
    const char* GetName() const override { return "fake"; }
    HostGLContext* current = nullptr;
    // Metal exercises the Metal surfaces (over the Metal layer's device).
    HostGraphicsAPI selectedAPI = kHostGraphicsAPIGLES3;
};

// Assertion reports collected instead of stopping the process.
inline std::vector<std::string>& AssertionReports()
{
    static std::vector<std::string> reports;
    return reports;
}
inline void RecordAssertion(const char* message, const char*, int) { AssertionReports().push_back(message); }

// A clean process-like state for each case: Host singletons, the shell's module state, the
// recording engine, the fake contexts and a returning assertion handler.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetWorld();
        SetDerudEngine(&engine);
        SetGLContextBackend(&gl);
        SetHostAssertionHandler(&RecordAssertion);
        AssertionReports().clear();
        DerudInitVersionFlags();
    }
    void TearDown() override
    {
        ResetWorld();
        SetDerudEngine(nullptr);
        SetGLContextBackend(nullptr);
        SetHostAssertionHandler(nullptr);
    }
    static void ResetWorld()
    {
        KeyboardDelegate::Destroy();
        host::View::SetAnimationsEnabled(true);
        host::TextInput::Shared().Reset();
        HideActivityIndicator();
        HideSplashScreen();
        DisplayManager::Destroy();
        DerudSetShellContextServices(nullptr);
        host::Application::Shared().Reset();
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        host::ScreenList::Get().Reset(host::kDefaultScreenWidth, host::kDefaultScreenHeight, host::kDefaultScreenScale);
        iphone::ResetPlatformEvents();
        DerudSetMainBundlePath("/nonexistent-bundle");
    }

    // Launch, first activation and the scheduled start, as the application runs them.
    void Start(DerudAppController& controller)
    {
        host::Application& app = host::Application::Shared();
        app.SetDelegate(&controller);
        app.FinishLaunching();
        app.BecomeActive();
        host::RunLoop::Main().RunOnce();
    }
    // One display refresh of the controller's display link.
    void Tick(DerudAppController& controller)
    {
        ASSERT_NE(nullptr, controller.displayLink());
        controller.displayLink()->Refresh();
    }

    RecordingDerudEngine engine;
    FakeGLContextBackend gl;
};
