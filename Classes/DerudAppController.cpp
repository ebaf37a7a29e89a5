/*
 * Takes the application from launch to quit. The launch callbacks pick a rendering API, build the
 * window, view and root controller, and put up the splash screen; the first activation then
 * schedules startDerud, which loads the engine and starts the display link. From there a link tick
 * goes through repaint to DerudRepaint, and finished frames come back through the shell service
 * table to callbackPresent. The flags m_DerudAppReady, m_DidResignActive and m_SkipPresent decide
 * which of these steps run. The free functions near the end let code without a controller pointer
 * reach it through GetAppController, and they cope with there being none.
 */
#include "Classes/DerudAppController.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <sys/stat.h>

#include "Classes/Derud/CrashHandling.h"
#include "Classes/Derud/DerudSensors.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/MetalHelper.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/DerudView.h"
#include "Classes/UI/DerudViewControllers.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Host/Assert/HostAssert.h"
#include "Host/GLContext/GLContext.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/PropertyList/PropertyList.h"
#include "Host/UI/Screen.h"
#include "Host/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

// All false until DerudInitVersionFlags has run. selectRenderingAPI and createSnapshotView read
// them, so a read before that sees a system too old for Metal, OpenGL ES 3 and snapshots.
bool _ios42orNewer = false, _ios43orNewer = false, _ios50orNewer = false, _ios60orNewer = false;
bool _ios70orNewer = false, _ios80orNewer = false, _ios81orNewer = false, _ios82orNewer = false, _ios90orNewer = false,
     _ios91orNewer = false;
// The flags from 7.0 upwards are derived from this text. At "8.1", for example, the 8.2, 9.0 and
// 9.1 flags would turn false; below "8.0" Metal and the snapshot view would go as well.
const char* const kHostFeatureLevel = "9.1";
const char* const AppControllerClassName = "DerudAppController";

namespace
{
std::string s_BundlePath;
// Means that a read was tried for the current path, not that it succeeded.
bool s_InfoRead = false;
host::PlistValue s_Info;

// Null while there is no display manager, which is the case until DidFinishLaunching has
// initialised it. Callers have to check, and so do those of MainSurface, which passes the null on.
DisplayConnection* MainDisplay()
{
    DisplayManager* manager = DisplayManager::InstanceIfExists();
    return manager ? manager->mainDisplay() : nullptr;
}

DerudDisplaySurfaceBase* MainSurface()
{
    DisplayConnection* main = MainDisplay();
    return main ? main->surface() : nullptr;
}
}

// ---- process entry helpers ----

int CompareVersionNumeric(const std::string& a, const std::string& b)
{
    // Compares number by number, not as text, and a component one side lacks counts as 0. So
    // "9.10" is above "9.9" because 10 > 9, and "9" equals "9.0". Components must be plain digits,
    // as each character is turned into a value by subtracting '0'.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        long x = 0, y = 0;
        while (i < a.size() && a[i] != '.')
            x = x * 10 + (a[i++] - '0');
        while (j < b.size() && b[j] != '.')
            y = y * 10 + (b[j++] - '0');
        if (x != y)
            return x < y ? -1 : 1;
        // Steps over the dot. On a string already used up the index moves past its size, which is
        // why the loops test with < and not with !=.
        ++i;
        ++j;
    }
    return 0;
}

void DerudInitTrampoline()
{
    InitCrashHandling();
    // Has to come before launch reaches selectRenderingAPI, whose choice depends on these flags.
    DerudInitVersionFlags();
    // A file keeps its position; a terminal or a pipe does not: then the system log takes the
    // engine's lines as well. The system log here is standard error: when that is the very
    // terminal or pipe standard output goes to (a shell's 2>&1, a reader taking both streams
    // as one), the mirror would write every line a second time into what the reader sees.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (std::ftell(stdout) == -1 && !StandardErrorIsStandardOutput())
        DerudSetLogEntryHandler(&LogToNSLogHandler);
}

bool StandardErrorIsStandardOutput()
{
    struct stat out;
    struct stat err;
    // If either stream can't be examined they count as different, so DerudInitTrampoline then
    // installs the mirror for a stream without a position.
    if (fstat(fileno(stdout), &out) != 0 || fstat(fileno(stderr), &err) != 0)
        return false;
    // An inode number is unique only within its device, so both have to match.
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

void DerudInitVersionFlags()
{
    const std::string version = kHostFeatureLevel;
    // These levels are taken as reached without a comparison, whatever kHostFeatureLevel says.
    _ios42orNewer = _ios43orNewer = _ios50orNewer = _ios60orNewer = true;
    // An equal version counts as reached, hence >= 0: "9.1" against "9.1" gives 0, and against
    // "8.2" it gives 1 because 9 > 8 settles it at the first component.
    _ios70orNewer = CompareVersionNumeric(version, "7.0") >= 0;
    _ios80orNewer = CompareVersionNumeric(version, "8.0") >= 0;
    _ios81orNewer = CompareVersionNumeric(version, "8.1") >= 0;
    _ios82orNewer = CompareVersionNumeric(version, "8.2") >= 0;
    _ios90orNewer = CompareVersionNumeric(version, "9.0") >= 0;
    _ios91orNewer = CompareVersionNumeric(version, "9.1") >= 0;
}

bool LogToNSLogHandler(int, const char* format, va_list args)
{
    // The system log of this machine is standard error.
    va_list copy;
    // vfprintf uses up the list it is given. Working on a copy leaves args usable for the caller.
    va_copy(copy, args);
    std::vfprintf(stderr, format, copy);
    va_end(copy);
    return true;
}

// No module registers itself at start in this system: the table holds only its end mark.
static const void* const s_BuiltinModuleRegistrations[] = {nullptr};

void LogBuiltinModuleRegistrations()
{
    std::fprintf(stderr, "Built-in module registrations at %p\n", static_cast<const void*>(s_BuiltinModuleRegistrations));
}

void RegisterFeatures()
{
    // The application uses neither the gyroscope nor the stylus readings.
    SetGyroscopeFeatureEnabled(false);
    iphone::gEnableStylusTouch = false;
}

// Setting a path also drops the cached property list, so the next DerudMainBundleInfo reads from
// the new bundle. References that function returned earlier point at the same object and see the
// change.
void DerudSetMainBundlePath(const std::string& path)
{
    s_BundlePath = path;
    s_InfoRead = false;
    s_Info = host::PlistValue();
}

const std::string& DerudMainBundlePath() { return s_BundlePath; }

const host::PlistValue& DerudMainBundleInfo()
{
    if (!s_InfoRead)
    {
        // Set before the attempt, so a file that can't be read is reported once and not on each
        // call. Only DerudSetMainBundlePath allows another try.
        s_InfoRead = true;
        std::string error;
        if (!host::LoadPropertyList(s_BundlePath + "/Info.plist", s_Info, error))
            std::printf("Info.plist: %s\n", error.c_str());
    }
    return s_Info;
}

// Null both when no delegate is set and when the delegate is of another type, so the result needs
// a check before use.
DerudAppController* GetAppController()
{
    return dynamic_cast<DerudAppController*>(host::Application::Shared().GetDelegate());
}

// ---- the controller ----

DerudAppController::DerudAppController() = default;

DerudAppController::~DerudAppController()
{
    if (m_MetalDevice)
        DerudInstallMetalShell(false);
    // The link's callback captures this, so the link must leave the run loop before the
    // controller's members are gone.
    if (m_DisplayLink)
        host::RunLoop::Main().RemoveDisplayLink(m_DisplayLink.get());
    // The controller owns the context it selected the API with. Display contexts made in its
    // share group may outlive it: the group's objects live while any of its contexts does.
    // Without a backend (already uninstalled) the context went with it.
    if (m_GlesContext)
    {
        if (GLContextBackend* backend = GetGLContextBackend())
        {
            // Unbound first, so that a destroyed context doesn't stay the current one.
            if (backend->GetCurrentContext() == m_GlesContext)
                backend->MakeCurrent(nullptr);
            backend->DestroyContext(m_GlesContext);
        }
        m_GlesContext = nullptr;
    }
}

// The base bodies of the three retired hooks do nothing but record that they were reached, which
// is how init tells an overridden hook from one left alone.
void DerudAppController::createDerudViewImpl() { m_RetiredHookReachedBase = true; }
void DerudAppController::createViewHierarchyImpl() { m_RetiredHookReachedBase = true; }
void DerudAppController::createViewHierarchy() { m_RetiredHookReachedBase = true; }

void DerudAppController::init()
{
    // Makes further calls harmless: the hooks below are called and reported at most once per
    // controller.
    if (m_Initialised)
        return;
    m_Initialised = true;
    // A hook is implemented by the subclass when its call does not reach the base's body.
    const struct
    {
        void (DerudAppController::*hook)();
        const char* message;
    } retired[] = {
        {&DerudAppController::createDerudViewImpl, "createDerudViewImpl is deprecated and will not be called. Override createDerudView"},
        {&DerudAppController::createViewHierarchyImpl,
         "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController"},
        {&DerudAppController::createViewHierarchy, "createViewHierarchy is deprecated and will not be implemented. Use createUI"},
    };
    for (const auto& r : retired)
    {
        // Cleared before each hook so that one result can't pass for the next. The call through
        // the member pointer is virtual: an override that doesn't call the base leaves the flag
        // false and is reported, while one that does call it goes unnoticed. Either way the
        // override's body runs once here.
        m_RetiredHookReachedBase = false;
        (this->*r.hook)();
        if (!m_RetiredHookReachedBase)
            HostReportAssertion(r.message, __FILE__, __LINE__);
    }
}

bool DerudAppController::WillFinishLaunching(const host::LaunchOptions&)
{
    init();
    return true;
}

bool DerudAppController::DidFinishLaunching(const host::LaunchOptions& options)
{
    std::printf("-> applicationDidFinishLaunching()\n");
    if (options.localNotification.has_value())
        DerudSendLocalNotification(&options.localNotification);
    if (options.remoteNotification.has_value())
        DerudSendRemoteNotification(&options.remoteNotification);
    host::Application& app = host::Application::Shared();
    if (!app.IsGeneratingDeviceOrientationNotifications())
        app.BeginGeneratingDeviceOrientationNotifications();
    DerudInitApplicationNoGraphics(s_BundlePath.c_str());
    // Must precede the next line, because renderingAPI reports an assertion while nothing is
    // selected, and the view class has to know its API before a view is created.
    selectRenderingAPI();
    DerudRenderingView::InitializeForAPI(renderingAPI());
    host::Screen* main = host::ScreenList::Get().MainScreen();
    m_Window = std::make_unique<host::Window>(main ? main->GetBounds() : host::Rect());
    m_Window->SetScreen(main);
    // createDerudView hands over a new object, and this member becomes its owner. A subclass
    // overriding it must therefore return a view nobody else deletes.
    m_DerudView.reset(createDerudView());
    DisplayManager::Initialize();
    m_MainDisplay = DisplayManager::Instance().mainDisplay();
    // The display is given its window and view before createUI, which makes the window visible.
    if (m_MainDisplay)
        m_MainDisplay->createWithWindow(m_Window.get(), m_DerudView.get());
    // Needs both the window and the view from above; without either it reports an assertion and
    // builds nothing.
    createUI();
    preStartDerud();
    KeyboardDelegateInitialize();
    return true;
}

void DerudAppController::DidBecomeActive()
{
    std::printf("-> applicationDidBecomeActive()\n");
    // Undoes what WillResignActive put over the root view. The snapshot leaves its superview
    // before it is destroyed, so the view tree keeps no pointer to it.
    if (m_SnapshotView)
    {
        m_SnapshotView->RemoveFromSuperview();
        m_SnapshotView.reset();
    }
    if (m_DerudAppReady)
    {
        // Resumes only a pause that WillResignActive made itself. If the engine was already paused
        // at that time, m_WasPausedExternal is true and it stays paused.
        if (DerudIsPaused() && !m_WasPausedExternal)
        {
            DerudPause(0);
            DerudWillResume();
        }
        DerudSetPlayerFocus(1);
    }
    else if (!m_StartDerudScheduled)
    {
        // Guards against a second activation arriving before the deferred startDerud has run. Two
        // scheduled starts would make the second one hit its assertion.
        m_StartDerudScheduled = true;
        host::RunLoop::Main().PerformAfterDelay0([this] { startDerud(); });
    }
    m_DidResignActive = false;
}

void DerudAppController::WillResignActive()
{
    std::printf("-> applicationWillResignActive()\n");
    if (m_DerudAppReady)
    {
        DerudSetPlayerFocus(0);
        // Has to be read before the pause below, otherwise DidBecomeActive couldn't tell the
        // shell's own pause from an earlier one.
        m_WasPausedExternal = DerudIsPaused() != 0;
        if (!m_WasPausedExternal)
        {
            // Compared unsigned: negative settings keep the player running.
            if ((unsigned)DerudGetAppBackgroundBehavior() <= 1u)
            {
                // Reached for the settings 0 and 1 only; -1 as unsigned is 4294967295 and fails
                // the test. The order matters: the engine hears of the pause, draws one last
                // frame, and only then is paused, because repaint skips DerudRepaint while it is
                // paused.
                DerudWillPause();
                repaint();
                DerudPause(1);
                // Taken after the last frame, so that this is the picture it shows. The controller
                // owns the view and the root view only displays it; null means no snapshot.
                m_SnapshotView = createSnapshotView();
                if (m_SnapshotView && m_RootView)
                    m_RootView->AddSubview(m_SnapshotView.get());
            }
        }
    }
    // Set last on purpose: callbackPresent drops frames once this is true, and the final repaint
    // above still has to be presented.
    m_DidResignActive = true;
}

void DerudAppController::DidEnterBackground() { std::printf("-> applicationDidEnterBackground()\n"); }

void DerudAppController::WillEnterForeground()
{
    std::printf("-> applicationWillEnterForeground()\n");
    if (m_DerudAppReady)
        if (DerudAppController* app = GetAppController(); app && app->derudView())
            app->derudView()->recreateGLESSurfaceIfNeeded();
}

void DerudAppController::WillTerminate()
{
    std::printf("-> applicationWillTerminate()\n");
    DerudCleanup();
    SensorsCleanup();
}

void DerudAppController::DidReceiveMemoryWarning() { std::printf("WARNING -> applicationDidReceiveMemoryWarning()\n"); }

// Runs once, from the run loop, after the first activation. Graphics and the display list are
// ready before the application is loaded, and showGameUI marks the engine ready, which is what the
// check at the top relies on.
void DerudAppController::startDerud()
{
    if (m_DerudAppReady)
    {
        HostReportAssertion("[DerudAppController startDerud:] called after Derud has been initialized", __FILE__, __LINE__);
        return;
    }
    DerudInitApplicationGraphics();
    DisplayManager::Instance().updateDisplayListInDerud();
    DerudLoadApplication();
    showGameUI();
    // Comes after showGameUI, so the first frames are drawn there and no tick can arrive before
    // the engine is ready.
    createDisplayLink();
    // DidBecomeActive gives focus only to an engine that is ready. On the first activation it
    // wasn't, so focus is given here.
    DerudSetPlayerFocus(1);
}

void DerudAppController::DidReceiveLocalNotification(std::any notification)
{
    // Observers of the shell are told first, then the engine. The engine gets the address of this
    // call's parameter, which is valid only until the method returns; the other notification
    // methods below work the same way.
    AppController_SendNotificationWithArg(kDerudDidReceiveLocalNotification, notification);
    DerudSendLocalNotification(&notification);
}

void DerudAppController::DidReceiveRemoteNotification(std::any userInfo, const std::function<void(int)>& completion)
{
    AppController_SendNotificationWithArg(kDerudDidReceiveRemoteNotification, userInfo);
    DerudSendRemoteNotification(&userInfo);
    // An empty std::function would throw if called, hence the test.
    if (completion)
        completion(1);  // no data
}

void DerudAppController::DidRegisterForRemoteNotificationsWithDeviceToken(std::any token)
{
    AppController_SendNotificationWithArg(kDerudDidRegisterForRemoteNotificationsWithDeviceToken, token);
    DerudSendDeviceToken(&token);
}

void DerudAppController::DidFailToRegisterForRemoteNotificationsWithError(std::any error)
{
    AppController_SendNotificationWithArg(kDerudDidFailToRegisterForRemoteNotificationsWithError, error);
    DerudSendRemoteNotificationError(&error);
}

bool DerudAppController::OpenURL(const std::string& url, const std::string* sourceApplication, const std::any* annotation)
{
    std::map<std::string, std::any> info;
    info["url"] = url;
    // A missing source or annotation leaves its key out of the map, so observers must look for the
    // key before reading it. The result is true whatever they make of the URL.
    if (sourceApplication)
        info["sourceApplication"] = *sourceApplication;
    if (annotation && annotation->has_value())
        info["annotation"] = *annotation;
    AppController_SendNotificationWithArg(kDerudOnOpenURL, info);
    return true;
}

// ---- frame loop and API selection ----

void DerudAppController::selectRenderingAPI()
{
    // apiNone stands for "not chosen yet". After an attempt in which no API worked it is still
    // apiNone, so this check does not stop another call.
    if (m_RenderingAPI != apiNone)
    {
        HostReportAssertion("[DerudAppController selectRenderingApi] called twice", __FILE__, __LINE__);
        return;
    }
    const bool canUseMetal = _ios80orNewer;
    const bool canUseGLES30 = _ios70orNewer;
    int apis[3] = {};
    const int count = DerudGetRenderingAPIs(3, apis);
    int selected = apiNone;
    // Goes through the engine's list in its order of preference and stops at the first API that
    // really can be set up. With Metal, ES 3 and ES 2 listed and no Metal device to be had, ES 3
    // is tried next, and ES 2 only if the ES 3 context fails too.
    for (int i = 0; i < count && selected == apiNone; ++i)
    {
        const int api = apis[i];
        if (api == apiOpenGLES2 || (api == apiOpenGLES3 && canUseGLES30))
        {
            // Creating the context is itself the test. The one that succeeds is kept, since
            // ShellDataContext hands it out, and the destructor destroys it.
            m_GlesContext = DerudCreateContextEAGL(nullptr, api);
            if (m_GlesContext)
                selected = api;
        }
        else if (api == apiMetal && canUseMetal)
        {
            // The framework is the Metal layer, whose device replays on a context of its own:
            // it works wherever that context can be made, whatever the Host backend draws with.
            if (MTLBundle::metalBundle())
            {
                m_MetalDevice = MTLCreateSystemDefaultDevice();
                // A null device leaves selected at apiNone and the search goes on. A device that
                // was made also tells the destructor to uninstall the Metal shell.
                if (m_MetalDevice)
                {
                    selected = api;
                    DerudInstallMetalShell(true);
                }
            }
        }
    }
    m_RenderingAPI = selected;
    // Installed once the choice is stored, so that ShellSelectedVersion and ShellDataContext
    // answer with it from their first call.
    DerudInstallShellContextServices();
}

int DerudAppController::renderingAPI() const
{
    if (m_RenderingAPI == apiNone)
        HostReportAssertion("[DerudAppController renderingAPI] called before [DerudAppController selectRenderingApi]", __FILE__,
                            __LINE__);
    return m_RenderingAPI;
}

void DerudAppController::createDisplayLink()
{
    // Display refreshes per frame, with the fraction cut off: 60 gives 1, 30 gives 2, 25 gives 2.4
    // and so 2. A target above 60 gives 0 and stops at the assertion, whereas
    // callbackFramerateChange raises such a result to 1.
    const int interval = (int)(60.0 / (double)DerudGetTargetFPS());
    if (interval < 1)
        HostStopOnAssertion("animationFrameInterval >= 1", __FILE__, __LINE__);
    if (!m_DisplayLink)
        m_DisplayLink = std::make_unique<host::DisplayLink>([this] { repaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(interval);
    host::RunLoop::Main().AddDisplayLink(m_DisplayLink.get());
    // Lets DerudRepaint poll input at the end of a frame, but only when a frame is due on every
    // refresh and there are at least two processors.
    m_EnableRunLoopAcceptInput = interval == 1 && DerudDeviceCPUCount() >= 2;
}

void DerudAppController::repaintDisplayLink()
{
    // Paused for the length of the repaint, so the link can't start a second frame inside the
    // first, for instance while DerudRepaint polls the run loop for input.
    m_DisplayLink->SetPaused(true);
    if (!m_DidResignActive)
        repaint();
    m_DisplayLink->SetPaused(false);
}

void DerudAppController::repaint()
{
    // Orientation comes first because it may swap the root controller and lay the view out again;
    // the surface is then brought up to date before anything is drawn. UI events are delivered
    // even while the engine is paused, and only the drawing is left out.
    checkOrientationRequest();
    if (m_DerudView)
        m_DerudView->recreateGLESSurfaceIfNeeded();
    DerudDeliverUIEvents();
    if (!DerudIsPaused())
        DerudRepaint();
}

void DerudAppController::callbackGfxInited()
{
    if (m_RenderingAPI == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    // From here on order counts: the render delegate is attached, then told of the main display,
    // and only then is the surface recreated. Screenshots are allowed last, when that surface
    // exists.
    m_RenderingInited = true;
    shouldAttachRenderDelegate();
    if (m_RenderDelegate && m_RenderDelegate->RespondsTo(RenderPluginDelegate::kMainDisplayInited))
        m_RenderDelegate->mainDisplayInited(MainSurface());
    if (m_DerudView)
        m_DerudView->recreateGLESSurface();
    if (DerudDisplaySurfaceBase* s = MainSurface())
        s->screenshotAllowed = true;
}

void DerudAppController::callbackPresent(const void*)
{
    // The engine still finishes a frame that is dropped here; it just isn't shown or counted. That
    // happens while the application is inactive and during the hidden first frame of showGameUI.
    if (!m_DidResignActive && !m_SkipPresent)
    {
        DisplayManager::Instance().present();
        ++m_PresentedFrames;
    }
}

void DerudAppController::callbackFramerateChange(int targetFPS)
{
    // Targets below 1 would divide by zero or give a negative interval, so they mean every
    // refresh. A target of 120 gives 0 and is raised to 1 below.
    int interval = targetFPS < 1 ? 1 : (int)(60.0 / (double)targetFPS);
    if (interval < 1)
        interval = 1;
    // Without a link nothing needs remembering, since createDisplayLink asks the engine for the
    // target itself.
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(interval);
}

// ---- view handling ----

DerudView* DerudAppController::createDerudView() { return new DerudView(); }

host::ViewController* DerudAppController::createAutorotatingDerudViewController() { return new DerudDefaultViewController(); }

host::ViewController* DerudAppController::createDerudViewControllerForOrientation(int orientation)
{
    // Makes a new controller on each call and leaves it to the caller to own.
    // createRootViewControllerForOrientation keeps the results, so that there is one controller
    // per orientation.
    switch (orientation)
    {
        case host::kInterfaceOrientationPortrait: return new DerudPortraitOnlyViewController();
        case host::kInterfaceOrientationPortraitUpsideDown: return new DerudPortraitUpsideDownOnlyViewController();
        case host::kInterfaceOrientationLandscapeRight: return new DerudLandscapeRightOnlyViewController();
        case host::kInterfaceOrientationLandscapeLeft: return new DerudLandscapeLeftOnlyViewController();
        default:
            HostReportAssertion("bad UIInterfaceOrientation provided", __FILE__, __LINE__);
            return nullptr;
    }
}

host::ViewController* DerudAppController::createRootViewControllerForOrientation(int orientation)
{
    // Slots 1 to 4 of the cache belong to the fixed orientations and slot 0 to the auto-rotating
    // controller, so 0 is refused here although it is a valid index. The cache keeps ownership of
    // what is returned.
    if (orientation < 1 || orientation > 4)
    {
        HostReportAssertion("Bad UIInterfaceOrientation provided", __FILE__, __LINE__);
        return nullptr;
    }
    if (!m_ViewControllerForOrientation[orientation])
        m_ViewControllerForOrientation[orientation].reset(createDerudViewControllerForOrientation(orientation));
    return m_ViewControllerForOrientation[orientation].get();
}

host::ViewController* DerudAppController::createRootViewController()
{
    host::ViewController* chosen;
    if (DerudShouldAutorotate())
    {
        if (!m_ViewControllerForOrientation[0])
            m_ViewControllerForOrientation[0].reset(createAutorotatingDerudViewController());
        chosen = m_ViewControllerForOrientation[0].get();
    }
    else
        chosen = createRootViewControllerForOrientation(ConvertToIosScreenOrientation(DerudRequestedScreenOrientation()));
    // Zero means that no orientation was ever set, so this runs for the first root controller and
    // not for later switches.
    if (m_CurOrientation == 0 && chosen)
    {
        // A controller not shown yet is in the orientation the window will give it: an
        // auto-rotating one starts the way the device is held, as the platform launches it.
        int o = UIViewControllerOrientation(*chosen);
        // Without a window to ask, the auto-rotating controller is taken to start in orientation 1
        // and a fixed one in the orientation it prefers.
        if (o == 0)
            o = m_Window ? m_Window->ChooseOrientation(*chosen)
                         : chosen == m_ViewControllerForOrientation[0].get() ? 1 : chosen->GetPreferredInterfaceOrientation();
        updateAppOrientation(ConvertToIosScreenOrientation(o));
    }
    return chosen;
}

void DerudAppController::willStartWithViewController(host::ViewController*)
{
    host::Screen* main = host::ScreenList::Get().MainScreen();
    m_DerudView->SetContentScaleFactor(DerudScreenScaleFactor(main));
    m_DerudView->SetAutoresizingMask(18);
    // A plain pointer to the view m_DerudView owns; the controllers and the window are given this
    // same view.
    m_RootView = m_DerudView.get();
    if (m_RootController)
    {
        m_RootController->SetView(m_RootView);
        m_RootController->SetWantsFullScreenLayout(true);
    }
}

void DerudAppController::willTransitionToViewController(host::ViewController* toController, host::ViewController* fromController)
{
    // Taken from the old controller before the new one gets it, so that the view never belongs to
    // both.
    if (fromController)
        fromController->SetView(nullptr);
    toController->SetView(m_RootView);
}

// The window lays the new root out and tells its controller; the view is laid out once more at
// once so that its surface follows before the next frame, without a second notification.
void DerudAppController::transitionToViewController(host::ViewController* controller)
{
    // Needs the old m_RootController as its source, so the member is replaced only afterwards.
    willTransitionToViewController(controller, m_RootController);
    m_RootController = controller;
    m_Window->SetRootViewController(controller);
    if (m_RootView)
        m_RootView->LayoutSubviews();
}

void DerudAppController::interfaceWillChangeOrientationTo(int orientation)
{
    // Kept because the view wants both orientations and the member is overwritten on the next
    // line.
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_DerudView)
        m_DerudView->willRotateToOrientation(orientation, old);
}

void DerudAppController::interfaceDidChangeOrientationFrom(int)
{
    if (m_DerudView)
        m_DerudView->didRotate();
}

void DerudAppController::updateAppOrientation(int orientation)
{
    // For an orientation with no turn leading to it: the view gets 0 as the old one, and both
    // halves of the rotation follow each other at once.
    m_CurOrientation = orientation;
    if (m_DerudView)
    {
        m_DerudView->willRotateToOrientation(orientation, 0);
        m_DerudView->didRotate();
    }
}

void DerudAppController::orientInterface(int orientation)
{
    const bool rootIsAutorotating = m_RootController && m_RootController == m_ViewControllerForOrientation[0].get();
    // The same orientation normally needs no work. An auto-rotating root is the exception: it has
    // to give way to the fixed controller even if the interface already stands the right way, or
    // it would go on rotating.
    if (orientation == m_CurOrientation && !rootIsAutorotating)
        return;
    // Lets the engine finish rendering before the view changes under it; before the engine is
    // ready there is nothing to finish.
    if (m_DerudAppReady)
        DerudFinishRendering();
    KeyboardDelegateStartReorientation();
    // interfaceWillChangeOrientationTo overwrites the member, and the closing hook is still to be
    // told where the turn began.
    const int old = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    if (host::ViewController* vc = createRootViewControllerForOrientation(orientation))
        transitionToViewController(vc);
    interfaceDidChangeOrientationFrom(old);
    KeyboardDelegateFinishReorientation();
}

void DerudAppController::checkOrientationRequest()
{
    // Asked on every repaint, so a change of the engine's setting takes effect with the next
    // frame.
    if (!DerudShouldAutorotate())
        orientDerud(ConvertToIosScreenOrientation(DerudRequestedScreenOrientation()));
    else if (m_RootController != m_ViewControllerForOrientation[0].get())
    {
        // Autorotation was switched on while a fixed controller was showing.
        // createRootViewController now returns the one in slot 0, creating it if need be, and the
        // window then turns to a fitting orientation at once.
        transitionToViewController(createRootViewController());
        if (m_Window)
            m_Window->ApplyOrientation();
    }
}

host::ViewController* DerudAppController::topMostController()
{
    host::ViewController* top = m_Window ? m_Window->GetRootViewController() : nullptr;
    // Follows the chain of presented controllers to its end, so something presented on top of the
    // result isn't hidden behind an earlier one.
    while (top && top->GetPresentedViewController())
        top = top->GetPresentedViewController();
    return top;
}

std::unique_ptr<host::View> DerudAppController::createSnapshotView()
{
    if (!_ios80orNewer || !m_RootView)
        return nullptr;
    // The snapshot shows the last presented frame, as the rendering view does, over it.
    auto snapshot = std::make_unique<host::View>(m_RootView->GetBounds());
    snapshot->SetShowsPresentedFrame(true);
    return snapshot;
}

void DerudAppController::createUI()
{
    if (!m_DerudView)
        HostReportAssertion("_derudView should be inited at this point", __FILE__, __LINE__);
    if (!m_Window)
        HostReportAssertion("_window should be inited at this point", __FILE__, __LINE__);
    if (!m_DerudView || !m_Window)
        return;
    // Chosen before willStartWithViewController, which gives this controller the root view; the
    // window is shown only after that.
    m_RootController = createRootViewController();
    willStartWithViewController(m_RootController);
    if (!m_RootView)
        HostReportAssertion("_rootView  should be inited at this point", __FILE__, __LINE__);
    if (!m_RootController)
        HostReportAssertion("_rootController should be inited at this point", __FILE__, __LINE__);
    m_Window->MakeKeyAndVisible();
    // Until the game view is shown.
    host::View::SetAnimationsEnabled(false);
    ShowSplashScreen(m_Window.get());
    const int style = (int)DerudMainBundleInfo().GetInteger("Derud_LoadingActivityIndicatorStyle", 0);
    ShowActivityIndicator(SplashScreen::Instance(), style);
}

void DerudAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    if (m_DerudView)
        m_DerudView->recreateGLESSurface();
    if (m_Window && m_RootView)
    {
        m_Window->AddSubview(m_RootView);
        m_Window->SetRootViewController(m_RootController);
    }
    // Set before the frames below, which are the first to run with the engine counted as ready.
    m_DerudAppReady = true;
    // The first frame is drawn with presenting blocked, so it never reaches the screen. The
    // repaint after it draws the frame the user sees first.
    m_SkipPresent = true;
    if (!DerudIsPaused())
        DerudRepaint();
    m_SkipPresent = false;
    repaint();
    // Ends the ban on animations that createUI set when it put up the splash screen.
    host::View::SetAnimationsEnabled(true);
}

// ---- direction B ----

host::ViewController* DerudGetGLViewController()
{
    DerudAppController* app = GetAppController();
    return app ? app->rootViewController() : nullptr;
}

host::View* DerudGetGLView()
{
    DerudAppController* app = GetAppController();
    return app ? app->derudView() : nullptr;
}

int DerudCurrentOrientation()
{
    DerudAppController* app = GetAppController();
    // 0 stands for "no controller or no view yet" and is not one of the orientations 1 to 4.
    return app && app->derudView() ? app->derudView()->contentOrientation() : 0;
}

int DerudSelectedRenderingAPI()
{
    DerudAppController* app = GetAppController();
    return app ? app->selectedRenderingAPI() : apiNone;
}

void* DerudGetDataContextEAGLForShell()
{
    DerudAppController* app = GetAppController();
    return app ? app->glesContext() : nullptr;
}

void DerudRequestQuit()
{
    DerudAppController* app = GetAppController();
    // Set before the handler runs, so that further link ticks neither draw nor present while the
    // application is closing.
    if (app)
        app->setDidResignActive(true);
    if (app && app->quitHandler())
    {
        // Returns to the caller afterwards, so ending the process is then up to the handler.
        // Without one, std::exit ends it here and the caller never continues.
        app->quitHandler()();
        return;
    }
    std::exit(0);
}

void DerudGfxInitedCallback()
{
    if (DerudAppController* app = GetAppController())
        app->callbackGfxInited();
}

void DerudFramerateChangeCallback(int targetFPS)
{
    if (DerudAppController* app = GetAppController())
        app->callbackFramerateChange(targetFPS);
}

void DerudRepaint()
{
    DerudDisplaySurfaceBase* surface = MainSurface();
    // Lives until the function returns and so spans the whole frame, the input polling at the end
    // included.
    EAGLContextSetCurrentAutoRestore autorestore(surface);
    DerudInputProcess();
    // Without a main surface the frame still runs, with null buffers.
    DerudStartFrame(surface ? surface->engineColorBuffer : nullptr, surface ? surface->engineDepthBuffer : nullptr);
    DerudPlayerLoop();
    if (DisplayManager* manager = DisplayManager::InstanceIfExists())
        manager->endFrameRendering();
    DerudEndFrame();
    // The check on the API is what makes the cast valid, because only a Metal surface has that
    // type.
    if (surface && surface->api == apiMetal)
        ShowPresentedFrameMTL(static_cast<DerudDisplaySurfaceMTL*>(surface));
    DerudAppController* app = GetAppController();
    if (app && app->enableRunLoopAcceptInput())
        host::RunLoop::Main().PollInput();
}

void DerudNotifyFrameResolved()
{
    DerudAppController* app = GetAppController();
    RenderPluginDelegate* delegate = app ? app->renderDelegate() : nullptr;
    if (delegate && delegate->RespondsTo(RenderPluginDelegate::kFrameResolved))
        delegate->onFrameResolved();
}

void AppController_SendNotificationWithArg(const char* name, std::any arg)
{
    // The application's delegate is posted as the sender; the next function posts the root view
    // controller instead, which matters to observers that filter by sender.
    host::NotificationCenter::Default().Post(name, host::Application::Shared().GetDelegate(), std::move(arg));
}

void AppController_SendDerudViewControllerNotification(const char* name)
{
    host::NotificationCenter::Default().Post(name, DerudGetGLViewController());
}

void DerudNotifyAutoOrientationChange()
{
    if (host::Window* key = host::Application::Shared().GetKeyWindow())
        key->ApplyOrientation();
}

// ---- the shell's context services for the engine's platform layer ----

namespace
{
void* ShellDataContext() { return DerudGetDataContextEAGLForShell(); }
void ShellInitMainScreenRendering()
{
    if (DisplayConnection* main = MainDisplay())
        main->initRendering();
}
void* ShellMainScreenContext()
{
    DerudDisplaySurfaceBase* s = MainSurface();
    // A Metal surface has no such context and is not of the type cast to, so the answer for it is
    // null, as it is without a surface.
    return s && s->api != apiMetal ? static_cast<DerudDisplaySurfaceGLES*>(s)->context : nullptr;
}
void ShellMakeCurrent(void* context)
{
    if (GLContextBackend* backend = GetGLContextBackend())
        backend->MakeCurrent(static_cast<HostGLContext*>(context));
}
void* ShellCurrentContext()
{
    // Without a backend there is no current context to report, and ShellMakeCurrent does nothing.
    GLContextBackend* backend = GetGLContextBackend();
    return backend ? backend->GetCurrentContext() : nullptr;
}
int ShellSelectedVersion()
{
    DerudAppController* app = GetAppController();
    return app ? app->selectedRenderingAPI() : apiNone;
}
void ShellPresent(const void* frameStats)
{
    if (DerudAppController* app = GetAppController())
        app->callbackPresent(frameStats);
}
// Filled by position, so the order must match the fields of DerudShellContextServices. The table
// is static because the engine's layer is given its address, not a copy.
const DerudShellContextServices kShellServices = {&ShellDataContext, &ShellInitMainScreenRendering, &ShellMainScreenContext,
                                                  &ShellMakeCurrent, &ShellCurrentContext, &ShellSelectedVersion, &ShellPresent};
}

void DerudInstallShellContextServices() { DerudSetShellContextServices(&kShellServices); }
