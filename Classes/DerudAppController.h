#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "Classes/Derud/DerudInterface.h"
#include "External/MetalLayer/MetalLayer.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Application.h"

namespace host
{
class PlistValue;
class View;
class ViewController;
class Window;
}
struct HostGLContext;
class DerudView;
class DisplayConnection;
class RenderPluginDelegate;

// Process-wide version flags, set by DerudInitTrampoline from the Host's feature level (9.1),
// so every flag up to 9.1 is set. (The kernel release would compare below "7.0" and switch
// OpenGL ES 3 off.)
extern bool _ios42orNewer, _ios43orNewer, _ios50orNewer, _ios60orNewer;
extern bool _ios70orNewer, _ios80orNewer, _ios81orNewer, _ios82orNewer, _ios90orNewer, _ios91orNewer;
extern const char* const kHostFeatureLevel;  // "9.1"
// The numeric comparison of version strings ("9.1" vs "9.0"): -1, 0 or 1.
int CompareVersionNumeric(const std::string& a, const std::string& b);

extern const char* const AppControllerClassName;  // "DerudAppController"

// The application controller: the application's delegate. It starts the engine in three steps
// over two callbacks (launch, first activation, the scheduled start), turns lifecycle callbacks
// into pause, focus and clean-up calls, owns the window, the rendering view, the view controllers,
// the display link and the selected rendering API, and runs the frame loop.
//
// Reached through the application's delegate (GetAppController), never through a global.
// Main thread only; the scheduled start runs on the main run loop after activation returns.
class DerudAppController : public host::ApplicationDelegate
{
public:
    DerudAppController();
    ~DerudAppController() override;

    // The initialisation that needs the whole object (a constructor cannot see a subclass's
    // overrides): each retired hook a subclass still implements is an assertion failure naming
    // what replaced it. Runs once, when the application first asks its delegate.
    void init();
    // Hooks of earlier versions of the controller: nothing calls them for their old purpose.
    virtual void createDerudViewImpl();
    virtual void createViewHierarchyImpl();
    virtual void createViewHierarchy();

    // Lifecycle (host::ApplicationDelegate).
    bool WillFinishLaunching(const host::LaunchOptions&) override;
    bool DidFinishLaunching(const host::LaunchOptions& options) override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void WillTerminate() override;
    void DidReceiveMemoryWarning() override;
    bool OpenURL(const std::string& url, const std::string* sourceApplication, const std::any* annotation) override;
    unsigned SupportedInterfaceOrientationsForWindow(host::Window*) override { return 30; }

    void startDerud();
    virtual void preStartDerud() {}
    virtual void shouldAttachRenderDelegate() {}

    // Notification forwarding (host::ApplicationDelegate): each posts its notification with
    // the payload, then hands the payload to the engine. A completion is answered "no data".
    void DidReceiveLocalNotification(std::any notification) override;
    void DidReceiveRemoteNotification(std::any userInfo, const std::function<void(int)>& completion) override;
    void DidRegisterForRemoteNotificationsWithDeviceToken(std::any token) override;
    void DidFailToRegisterForRemoteNotificationsWithError(std::any error) override;

    bool paused() const { return DerudIsPaused() != 0; }
    void setPaused(bool paused) { DerudPause(paused ? 1 : 0); }

    // Frame loop and API selection.
    void selectRenderingAPI();
    int renderingAPI() const;
    // The API as selected so far (none before selectRenderingAPI), for the engine's queries.
    int selectedRenderingAPI() const { return m_RenderingAPI; }
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int targetFPS);
    host::DisplayLink* displayLink() const { return m_DisplayLink.get(); }
    // Frames the displays presented (present callbacks outside inactivity and skipped presents).
    long long presentedFrames() const { return m_PresentedFrames; }
    bool enableRunLoopAcceptInput() const { return m_EnableRunLoopAcceptInput; }

    // View handling.
    virtual DerudView* createDerudView();
    host::ViewController* createAutorotatingDerudViewController();
    host::ViewController* createDerudViewControllerForOrientation(int orientation);
    host::ViewController* createRootViewControllerForOrientation(int orientation);
    host::ViewController* createRootViewController();
    void willStartWithViewController(host::ViewController* controller);
    // The old controller gives up the rendering view and the new one takes it; a subclass that
    // moves views of its own between controllers does it here.
    virtual void willTransitionToViewController(host::ViewController* toController, host::ViewController* fromController);
    void transitionToViewController(host::ViewController* controller);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void updateAppOrientation(int orientation);
    void orientInterface(int orientation);
    // The named re-orientation plug-ins and the frame's check use: orientInterface.
    void orientDerud(int orientation) { orientInterface(orientation); }
    void checkOrientationRequest();
    host::ViewController* topMostController();
    std::unique_ptr<host::View> createSnapshotView();
    void createUI();
    void showGameUI();

    // Properties.
    host::Window* window() const { return m_Window.get(); }
    DerudView* derudView() const { return m_DerudView.get(); }
    host::View* rootView() const { return m_RootView; }
    host::ViewController* rootViewController() const { return m_RootController; }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    int interfaceOrientation() const { return m_CurOrientation; }
    RenderPluginDelegate* renderDelegate() const { return m_RenderDelegate; }
    void setRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }
    void setQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }
    const std::function<void()>& quitHandler() const { return m_QuitHandler; }
    host::View* snapshotView() const { return m_SnapshotView.get(); }
    HostGLContext* glesContext() const { return m_GlesContext; }
    // The Metal device when Metal was selected, else nil.
    MTLDevice* metalDevice() const { return m_MetalDevice.get(); }

    // Flags of the process (fields here: one controller per process).
    bool renderingInited() const { return m_RenderingInited; }
    bool derudAppReady() const { return m_DerudAppReady; }
    bool wasPausedExternal() const { return m_WasPausedExternal; }
    bool skipPresent() const { return m_SkipPresent; }
    void setSkipPresent(bool skip) { m_SkipPresent = skip; }
    bool didResignActive() const { return m_DidResignActive; }
    void setDidResignActive(bool v) { m_DidResignActive = v; }
    bool startDerudScheduled() const { return m_StartDerudScheduled; }

private:
    std::unique_ptr<DerudView> m_DerudView;
    std::unique_ptr<host::DisplayLink> m_DisplayLink;
    std::unique_ptr<host::Window> m_Window;
    host::View* m_RootView = nullptr;
    host::ViewController* m_RootController = nullptr;
    std::unique_ptr<host::View> m_SnapshotView;
    DisplayConnection* m_MainDisplay = nullptr;
    std::unique_ptr<host::ViewController> m_ViewControllerForOrientation[5];
    int m_CurOrientation = 0;
    RenderPluginDelegate* m_RenderDelegate = nullptr;
    std::function<void()> m_QuitHandler;

    int m_RenderingAPI = apiNone;
    HostGLContext* m_GlesContext = nullptr;
    Ref<MTLDevice> m_MetalDevice;
    bool m_EnableRunLoopAcceptInput = false;
    long long m_PresentedFrames = 0;

    bool m_RenderingInited = false;
    bool m_DerudAppReady = false;
    bool m_WasPausedExternal = false;
    bool m_SkipPresent = false;
    bool m_DidResignActive = false;
    bool m_StartDerudScheduled = false;
    bool m_Initialised = false;
    bool m_RetiredHookReachedBase = false;
};

// The application delegate as the controller (null when the delegate is something else).
DerudAppController* GetAppController();

// The process entry's steps (main.cpp runs them in order).
void DerudInitTrampoline();
// The version flags of the trampoline alone (tests set them without the rest).
void DerudInitVersionFlags();
bool LogToNSLogHandler(int type, const char* format, va_list args);
// Whether standard error is the same terminal, pipe or file as standard output.
bool StandardErrorIsStandardOutput();
// Writes the address of the built-in module registration table to the system log: a crash
// report's addresses can then be placed against the image the process ran.
void LogBuiltinModuleRegistrations();
void RegisterFeatures();

// The bundle: the folder holding "Data"; its information dictionary "Info.plist" is read once
// (missing or malformed: one error with file and line, keys absent).
void DerudSetMainBundlePath(const std::string& path);
const std::string& DerudMainBundlePath();
const host::PlistValue& DerudMainBundleInfo();

// Direction B of the controller.
host::ViewController* DerudGetGLViewController();
host::View* DerudGetGLView();
int DerudCurrentOrientation();
int DerudSelectedRenderingAPI();
void* DerudGetDataContextEAGLForShell();
void DerudGfxInitedCallback();
void DerudFramerateChangeCallback(int targetFPS);
void DerudRepaint();
// The render delegate's "frame resolved", from the present paths.
void DerudNotifyFrameResolved();
void AppController_SendNotificationWithArg(const char* name, std::any arg);
void AppController_SendDerudViewControllerNotification(const char* name);
void DerudNotifyAutoOrientationChange();

// Installs the shell's context services into the engine's platform layer (the controller does
// it when it selects the API; tests that make their own contexts call it too).
void DerudInstallShellContextServices();
