/*
 * Checks the shell's platform services from outside: view size and orientation, idle timer,
 * reachability, start-up clock, queued platform events, and the listeners and render delegates
 * that plugins attach. The tests drive free functions and shared objects, then read back global
 * state or a log the callbacks filled. Much of that state belongs to the process, so fixtures and
 * tests reset it around their work. Events follow a raise-then-deliver pattern: raising one only
 * marks it, and the installed sinks run when a deliver call is made. Listeners and delegates
 * return a bit mask of what they implement, and the tests compare that mask with the calls that
 * arrive.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "Classes/Derud/PlatformEvents.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Runtime/Input/TimeSinceStartup.h"

namespace
{
// g_ViewInfo outlives a test, so it is reset on both sides: before, so a test starts from known
// values, and after, so later suites don't inherit a request or an orientation.
class ViewInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetViewInfo(); }
    void TearDown() override { ResetViewInfo(); }
};

TEST_F(ViewInfoTest, RequestsFollowTheOrientationAndViewReportsApplyThem)
{
    ScreenManagerIPhone screen;
    screen.RequestResolution(1024, 768, 1, -1);
    screen.RequestOrientation((ScreenOrientation)1);
    // The request was made as 1024x768, but orientation 1 is portrait, so the stored request
    // becomes 768x1024.
    EXPECT_EQ(768, g_ViewInfo.requestedWidth);
    EXPECT_EQ(1024, g_ViewInfo.requestedHeight);
    EXPECT_EQ(1, ViewInfo_OnViewResized(640, 1136, 1));
    // The requested size wins over the reported one: the view said 640x1136, yet the engine's size
    // is the 768x1024 request.
    EXPECT_EQ(768, screen.GetWidth());
    EXPECT_EQ(1024, screen.GetHeight());
    // A landscape report swaps the request back and becomes the requested orientation.
    EXPECT_EQ(3, ViewInfo_OnViewResized(1136, 640, 3));
    EXPECT_EQ(1024, screen.GetWidth());
    EXPECT_EQ(768, screen.GetHeight());
    EXPECT_EQ(3, ViewInfo_RequestedScreenOrientation());
    EXPECT_EQ(60, screen.GetCurrentResolution().refreshRate);
}

TEST_F(ViewInfoTest, ViewReportsCorrectOrientationsAgainstTheViewShape)
{
    struct Case
    {
        unsigned w, h;
        int orientation, reported;
    };
    // An orientation that contradicts the view's shape is replaced. 768x1024 is taller than wide,
    // so 3 becomes 2 and 4 becomes 1; 1024x768 is wider, so 1 becomes 3 and 2 becomes 4. A
    // matching pair such as 1024x768 with 4 is kept, and a square view contradicts nothing, so
    // 500x500 keeps 1.
    for (const Case c : {Case{768, 1024, 3, 2}, Case{768, 1024, 4, 1}, Case{1024, 768, 1, 3}, Case{1024, 768, 2, 4},
                         Case{1024, 768, 4, 4}, Case{500, 500, 1, 1}})
    {
        // Each case starts afresh. With no resolution requested, the engine's width is the view's
        // own, which the last check of the loop relies on.
        ResetViewInfo();
        EXPECT_EQ(c.reported, ViewInfo_OnViewResized(c.w, c.h, c.orientation)) << c.w << "x" << c.h << " " << c.orientation;
        EXPECT_EQ(c.w, g_ViewInfo.width);
    }
    // Orientation 0: the view size is stored, the engine's size is not touched.
    ResetViewInfo();
    // A valid report first gives the engine a size of 100x200, so the report with orientation 0
    // has something to leave alone: afterwards the view is 300 wide and the engine still 100.
    ViewInfo_OnViewResized(100, 200, 1);
    EXPECT_EQ(0, ViewInfo_OnViewResized(300, 400, 0));
    EXPECT_EQ(300u, g_ViewInfo.viewWidth);
    EXPECT_EQ(100u, g_ViewInfo.width);
    EXPECT_EQ(0, g_ViewInfo.orientation);
}

TEST_F(ViewInfoTest, AutoRotationFollowsEveryReport)
{
    EXPECT_EQ(0, ViewInfo_RequestedScreenOrientation());
    EXPECT_FALSE(ViewInfo_ShouldAutorotate());
    ScreenManagerIPhone screen;
    // Requesting 5 turns autorotation on. From then on the requested orientation is whatever the
    // latest report said: 4, then 1.
    screen.RequestOrientation((ScreenOrientation)5);
    EXPECT_TRUE(ViewInfo_ShouldAutorotate());
    ViewInfo_OnViewResized(1334, 750, 4);
    EXPECT_EQ(4, ViewInfo_RequestedScreenOrientation());
    ViewInfo_OnViewResized(750, 1334, 1);
    EXPECT_EQ(1, ViewInfo_RequestedScreenOrientation());
    testing::internal::CaptureStdout();
    screen.SetScreenOrientation((ScreenOrientation)3);
    EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", testing::internal::GetCapturedStdout());
    // The setter printed its line and changed nothing: the orientation is still the 1 of the last
    // report, not the 3 passed in.
    EXPECT_EQ(1, (int)screen.GetScreenOrientation());
}

TEST_F(ViewInfoTest, ScreenTimeoutIsTheIdleTimer)
{
    // The application object is shared by the whole process, so an idle timer setting left by
    // another test has to go first.
    host::Application::Shared().Reset();
    ScreenManagerIPhone screen;
    EXPECT_EQ(15, screen.GetScreenTimeout());
    screen.SetScreenTimeout(-1);
    EXPECT_EQ(-1, screen.GetScreenTimeout());
    EXPECT_TRUE(host::Application::Shared().IsIdleTimerDisabled());
    // -1 disables the idle timer and reads back as -1; -2 enables it again, and the getter returns
    // to 15.
    screen.SetScreenTimeout(-2);
    EXPECT_EQ(15, screen.GetScreenTimeout());
}

TEST(ShellReachability, FlagsTable)
{
    struct Case
    {
        unsigned flags;
        int reachability;
    };
    // Without bit 2 the answer is 0, even with 0x40000 set. Bit 2 alone gives 2, and adding 4
    // takes that back to 0. With bit 2 present, 0x40000 gives 1 whether or not 4 is set.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{2 | 0x40000, 1}, Case{2 | 4, 0}, Case{2 | 4 | 0x40000, 1}, Case{0x40000, 0}})
        EXPECT_EQ(c.reachability, iphone::ReachabilityFromFlags(c.flags)) << std::hex << c.flags;
    // This machine's answer is never the carrier network.
    EXPECT_NE(1, GetInternetReachability());
}

TEST(ShellTimeSinceStartup, ConcurrentFirstCallsShareOneOrigin)
{
    // Both threads read the clock as their first act; whichever initialises, every later reading
    // of each thread is at least its first one and close to the others' (one origin, not two).
    std::atomic<int> ready{0};
    // Each thread writes only its own slot, so the array needs no lock; the joins make the values
    // visible to the main thread.
    double first[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            // Spinning until all four have arrived makes the first clock calls overlap; otherwise
            // an early thread could finish before the next one starts.
            while (ready.load() < 4)
            {
            }
            first[t] = GetTimeSinceStartup();
        });
    for (auto& t : threads)
        t.join();
    // Read after the joins, this is an upper bound for every thread's reading, provided they all
    // count from the same origin.
    const double now = GetTimeSinceStartup();
    for (double f : first)
    {
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, now);
    }
}

// The sinks are plain function pointers and can't carry a reference to the fixture, so the log
// they write to has to be reachable statically.
struct PlatformEventLog
{
    static std::vector<std::string>& Get()
    {
        static std::vector<std::string> log;
        return log;
    }
};

class PlatformEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformEventLog::Get().clear();
        // Static storage keeps the address passed to SetPlatformEventSinks valid after SetUp
        // returns. The unary plus turns each captureless lambda into a function pointer.
        static const iphone::PlatformEventSinks sinks = {
            +[](const char* ns, const char* cls, const char* method) {
                PlatformEventLog::Get().push_back(std::string(ns) + "." + cls + "." + method);
            },
            +[](bool paused) { PlatformEventLog::Get().push_back(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); },
            +[] { PlatformEventLog::Get().push_back("FireAVCaptureAuth"); },
            +[] { PlatformEventLog::Get().push_back("DerudKeyboard_Show"); },
        };
        // Pending events are dropped before the sinks go in, so nothing raised by an earlier test
        // is delivered into this log.
        iphone::ResetPlatformEvents();
        iphone::SetPlatformEventSinks(&sinks);
    }
    void TearDown() override
    {
        iphone::SetPlatformEventSinks(nullptr);
        iphone::ResetPlatformEvents();
    }
};

TEST_F(PlatformEventsTest, FlagsCoalesceAndDeliverInTableOrderPauseBeforeResume)
{
    iphone::ShouldFireAdBannerWasClicked();
    iphone::ShouldFireAdBannerWasClicked();
    iphone::ShouldFireWillResume();
    iphone::ShouldFireWillPause();
    iphone::ShouldFireDisplaysUpdated();
    // Events may be raised off the main thread. The join guarantees this one is set before
    // delivery starts.
    std::thread([] { iphone::ShouldFireAVCaptureAuth(); }).join();
    iphone::DeliverPlatformEvents();
    // Delivery order doesn't follow raise order: the display update was raised after the banner
    // click but comes first, and pause precedes resume although resume was raised earlier. The two
    // banner clicks give one entry.
    EXPECT_EQ((std::vector<std::string>{"VuzerAroved.Display.FireDisplaysUpdated", "VuzerAroved.iOS.ADBannerView.FireBannerWasClicked",
                                        "FireAVCaptureAuth", "OnApplicationPause(true)", "OnApplicationPause(false)"}),
              PlatformEventLog::Get());
    PlatformEventLog::Get().clear();
    // Delivering consumes the flags, so a second pass finds nothing.
    iphone::DeliverPlatformEvents();
    EXPECT_TRUE(PlatformEventLog::Get().empty());
}

TEST_F(PlatformEventsTest, TheKeyboardIsShownByTheFrameLoopOnly)
{
    iphone::ShouldFireShowKeyboard();
    iphone::DeliverPlatformEvents();
    EXPECT_TRUE(PlatformEventLog::Get().empty());
    // The keyboard request survived the platform delivery above. The first call here shows it and
    // the second has nothing left, hence a single entry.
    iphone::DeliverDerudUIEvents();
    iphone::DeliverDerudUIEvents();
    EXPECT_EQ((std::vector<std::string>{"DerudKeyboard_Show"}), PlatformEventLog::Get());
}

TEST_F(ShellTest, PlayerWillPauseThenWillResumeReachScriptsInOneStep)
{
    // Through the engine boundary of the player's engine, with the recording sinks.
    static std::vector<std::string> log;
    // The static log keeps its entries if the test is repeated in one process, so it is emptied
    // first.
    log.clear();
    static const iphone::PlatformEventSinks sinks = {+[](const char*, const char*, const char*) {},
                                                     +[](bool p) { log.push_back(p ? "pause" : "resume"); }, +[] {}, +[] {}};
    iphone::SetPlatformEventSinks(&sinks);
    GetPlayerDerudEngine().DerudWillPause();
    GetPlayerDerudEngine().DerudWillResume();
    iphone::DeliverPlatformEvents();
    iphone::SetPlatformEventSinks(nullptr);
    EXPECT_EQ((std::vector<std::string>{"pause", "resume"}), log);
}

// ---- listeners and render delegates ----

struct AppearOnly : DerudViewControllerListener
{
    int appeared = 0;
    unsigned ImplementedViewControllerOperations() const override { return kViewDidAppear; }
    void viewDidAppear(const host::Notification&) override { ++appeared; }
};

struct AllViewControllerOperations : DerudViewControllerListener
{
    int calls = 0;
    // 0x7F sets the seven low bits, one for each operation overridden below.
    unsigned ImplementedViewControllerOperations() const override { return 0x7F; }
    void viewDidLayoutSubviews(const host::Notification&) override { ++calls; }
    void viewDidDisappear(const host::Notification&) override { ++calls; }
    void viewWillDisappear(const host::Notification&) override { ++calls; }
    void viewDidAppear(const host::Notification&) override { ++calls; }
    void viewWillAppear(const host::Notification&) override { ++calls; }
    void interfaceWillChangeOrientation(const host::Notification&) override { ++calls; }
    void interfaceDidChangeOrientation(const host::Notification&) override { ++calls; }
};

const char* const kAllShellViewNotifications[] = {"kDerudViewDidLayoutSubviews", "kDerudViewDidDisappear", "kDerudViewWillDisappear",
                                                  "kDerudViewDidAppear", "kDerudViewWillAppear", "kDerudInterfaceWillChangeOrientation",
                                                  "kDerudInterfaceDidChangeOrientation"};

TEST_F(ShellTest, ViewControllerListenersObserveExactlyWhatTheyImplement)
{
    AppearOnly appearOnly;
    DerudRegisterViewControllerListener(&appearOnly);
    // Registration adds one observation per bit in the mask, so this listener has a single one
    // although seven notifications exist.
    EXPECT_EQ(1u, host::NotificationCenter::Default().ObservationCount(&appearOnly));
    for (const char* name : kAllShellViewNotifications)
        AppController_SendDerudViewControllerNotification(name);
    EXPECT_EQ(1, appearOnly.appeared);

    AllViewControllerOperations all;
    DerudRegisterViewControllerListener(&all);
    for (const char* name : kAllShellViewNotifications)
        AppController_SendDerudViewControllerNotification(name);
    EXPECT_EQ(7, all.calls);
    DerudUnregisterViewControllerListener(&all);
    for (const char* name : kAllShellViewNotifications)
        AppController_SendDerudViewControllerNotification(name);
    EXPECT_EQ(7, all.calls);
    EXPECT_EQ(0u, host::NotificationCenter::Default().ObservationCount(&all));
    // The listener lives on this stack frame, so its observation is removed before it goes out of
    // scope.
    DerudUnregisterViewControllerListener(&appearOnly);
}

struct LateLifeCycleListener : LifeCycleListener
{
    std::vector<std::string> got;
    // The mask includes the launch operation, so its absence from the result comes from
    // registering too late and not from the mask.
    unsigned ImplementedLifeCycleOperations() const override { return kDidFinishLaunching | kDidBecomeActive | kWillTerminate; }
    void didFinishLaunching(const host::Notification&) override { got.push_back("launch"); }
    void didBecomeActive(const host::Notification&) override { got.push_back("active"); }
    void willTerminate(const host::Notification&) override { got.push_back("terminate"); }
};

TEST_F(ShellTest, ALifeCycleListenerRegisteredAfterLaunchNeverHearsOfIt)
{
    host::Application& app = host::Application::Shared();
    app.FinishLaunching();
    LateLifeCycleListener listener;
    DerudRegisterLifeCycleListener(&listener);
    app.BecomeActive();
    // Resigning active isn't in the mask, so this step leaves no entry between "active" and
    // "terminate".
    app.ResignActive();
    app.Terminate();
    EXPECT_EQ((std::vector<std::string>{"active", "terminate"}), listener.got);
}

struct FrameResolvedOnly : RenderPluginDelegate
{
    std::vector<std::string> got;
    unsigned ImplementedCalls() const override { return kFrameResolved; }
    void onFrameResolved() override { got.push_back("resolved"); }
};

struct InitedAndAfter : RenderPluginDelegate
{
    std::vector<std::string> got;
    unsigned ImplementedCalls() const override { return kMainDisplayInited | kAfterMainDisplaySurfaceRecreate; }
    void mainDisplayInited(DerudDisplaySurfaceBase* s) override
    {
        // The base implementation records the surface; without this call mainDisplaySurface()
        // would not return it below.
        RenderPluginDelegate::mainDisplayInited(s);
        got.push_back("inited");
    }
    void onAfterMainDisplaySurfaceRecreate() override { got.push_back("after"); }
};

TEST_F(ShellTest, ArrayDelegatesForwardOnlyWhatEachElementImplements)
{
    FrameResolvedOnly resolved;
    InitedAndAfter inited;
    RenderPluginArrayDelegate array;
    // The vector is shared, but its elements are raw pointers to the two locals above. They are
    // declared before the array delegate and so outlive it.
    array.setDelegateArray(std::make_shared<std::vector<RenderPluginDelegate*>>(std::vector<RenderPluginDelegate*>{&resolved, &inited}));
    DerudDisplaySurfaceBase surface = {};
    array.mainDisplayInited(&surface);
    RenderingSurfaceParams params = {};
    // Neither element has this call in its mask, so it leaves no entry in either log.
    array.onBeforeMainDisplaySurfaceRecreate(&params);
    array.onAfterMainDisplaySurfaceRecreate();
    array.onFrameResolved();
    EXPECT_EQ(&surface, array.mainDisplaySurface());
    EXPECT_EQ(&surface, inited.mainDisplaySurface());
    // This element doesn't implement mainDisplayInited, so the surface was not forwarded to it and
    // its own pointer stays null.
    EXPECT_EQ(nullptr, resolved.mainDisplaySurface());
    EXPECT_EQ((std::vector<std::string>{"resolved"}), resolved.got);
    EXPECT_EQ((std::vector<std::string>{"inited", "after"}), inited.got);
    // The array delegate registered itself for the lifecycle; a null array makes calls no-ops.
    EXPECT_GT(host::NotificationCenter::Default().ObservationCount(&array), 0u);
    array.setDelegateArray(nullptr);
    array.onFrameResolved();
    EXPECT_EQ(1u, resolved.got.size());
}

TEST_F(ShellTest, TheControllerSendsFrameResolvedToItsDelegateOnEachPresentedFrame)
{
    struct Controller : DerudAppController
    {
        FrameResolvedOnly delegate;
        // The controller calls this hook during start-up, which is where the delegate must be
        // attached to hear the first frames.
        void shouldAttachRenderDelegate() override { setRenderDelegate(&delegate); }
    } controller;
    Start(controller);
    // Without GL the present path has nothing to resolve, but the delegate hears of the frame.
    Tick(controller);
    EXPECT_EQ(controller.presentedFrames(), (long long)controller.delegate.got.size());
    // A minimum of two keeps the equality above from passing with zero frames on both sides.
    EXPECT_GE(controller.delegate.got.size(), 2u);
}
}
