/*
 * Drives the host UI layer through its public calls and checks what can be observed: delegate
 * calls, notifications, orientations, screen sizes, layouts and pixels. Tests of the application,
 * windows and screens share process-wide singletons, so their fixture resets these around each
 * test. Controllers and delegates defined here append to logs, and comparing a whole log checks
 * both the calls and their order. The image and compositor tests need no fixture: they build small
 * pictures or view trees and compare exact bytes. Time comes from a variable the test moves, so
 * nothing waits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Application.h"
#include "Host/UI/Screen.h"
#include "Host/UI/ViewController.h"
#include "Host/UI/Window.h"

namespace
{
using namespace host;

// Logs the lifecycle calls in order. Launching also queues a zero-delay block, which shows when
// the run loop first gets to deferred work.
class RecordingDelegate : public ApplicationDelegate
{
public:
    std::vector<std::string> calls;
    bool DidFinishLaunching(const LaunchOptions&) override
    {
        calls.push_back("launch");
        // The block captures `this`, so the delegate must outlive the run loop's turn that
        // performs it.
        RunLoop::Main().PerformAfterDelay0([this] { calls.push_back("performed"); });
        return true;
    }
    void DidBecomeActive() override { calls.push_back("active"); }
    void WillResignActive() override { calls.push_back("inactive"); }
    void WillTerminate() override { calls.push_back("terminate"); }
};

// The application, run loop, notification centre and screen list are singletons, so state left by
// one test would reach the next without these resets.
class HostUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application::Shared().Reset();
        RunLoop::Main().Reset();
        NotificationCenter::Default().Reset();
        ScreenList::Get().Reset(kDefaultScreenWidth, kDefaultScreenHeight, kDefaultScreenScale);
    }
    // Resetting afterwards too keeps this test's state from reaching tests that do not use the
    // fixture.
    void TearDown() override { SetUp(); }
};

// A whole headless run through ApplicationMain. Termination comes straight from the active state:
// the expected log has no "inactive" before "terminate".
TEST_F(HostUITest, HeadlessBackendLaunchesActivatesRunsFramesAndTerminates)
{
    RecordingDelegate delegate;
    std::vector<std::string> posted;
    // The address of `posted` serves as the observer's identity, and the null object leaves the
    // sender open.
    for (const char* n : {kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
                          kApplicationWillTerminateNotification})
        NotificationCenter::Default().AddObserver(&posted, n, nullptr, [&](const Notification& note) { posted.push_back(note.name); });
    int ticks = 0;
    DisplayLink link([&] { ++ticks; });
    RunLoop::Main().AddDisplayLink(&link);
    HeadlessUIBackend backend(120);
    EXPECT_EQ(0, ApplicationMain(&delegate, backend));
    // "performed" follows "active" although it was queued during launch: deferred blocks wait for
    // the run loop, which turns after activation.
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "performed", "terminate"}), delegate.calls);
    // Spelled out rather than taken from the constants, so a changed notification name fails here.
    EXPECT_EQ((std::vector<std::string>{"UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                                        "UIApplicationWillTerminateNotification"}),
              posted);
    // One tick per refresh: 120 refreshes, 120 ticks.
    EXPECT_EQ(120, ticks);
    EXPECT_EQ(120, backend.GetRefreshesRun());
    EXPECT_EQ(Application::kTerminated, Application::Shared().GetState());
}

// Logs that it was asked, then answers with a fixed `uses`: true ends the search, false passes the
// key to the controller below. The log is held by reference and must outlive the controller.
class EscapeController : public ViewController
{
public:
    EscapeController(std::vector<std::string>& log, std::string name, bool uses) : m_Log(log), m_Name(std::move(name)), m_Uses(uses) {}
    bool HandleEscapeKey() override
    {
        m_Log.push_back(m_Name);
        return m_Uses;
    }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_Uses;
};

// Checks who is asked and in which order, first without a key window or root controller, then with
// a stack of presented controllers.
TEST_F(HostUITest, EscapeGoesFromTheTopMostControllerDownUntilOneUsesIt)
{
    std::vector<std::string> log;
    Application& app = Application::Shared();
    EXPECT_FALSE(app.DeliverEscapeKey()) << "no key window";
    Window window(Rect{0, 0, 320, 480});
    window.MakeKeyAndVisible();
    EXPECT_FALSE(app.DeliverEscapeKey()) << "no root controller";

    // Root presents middle, middle presents top. The two upper ones decline, so the key travels
    // the whole stack and the root's true becomes the result.
    EscapeController root(log, "root", true), middle(log, "middle", false), top(log, "top", false);
    window.SetRootViewController(&root);
    root.PresentViewController(&middle);
    middle.PresentViewController(&top);
    EXPECT_TRUE(app.DeliverEscapeKey());
    EXPECT_EQ((std::vector<std::string>{"top", "middle", "root"}), log);

    log.clear();
    // Presented over `top` and using the key, this one ends the search at once, so the log holds a
    // single name.
    EscapeController user(log, "user", true);
    top.PresentViewController(&user);
    EXPECT_TRUE(app.DeliverEscapeKey());
    EXPECT_EQ((std::vector<std::string>{"user"}), log);

    // With a new root the old stack is no longer asked. When nobody uses the key, the delivery
    // itself reports false.
    EscapeController idle(log, "idle", false);
    window.SetRootViewController(&idle);
    log.clear();
    EXPECT_FALSE(app.DeliverEscapeKey());
    EXPECT_EQ((std::vector<std::string>{"idle"}), log);
    // The application outlives this window, and `idle` is destroyed before the window does, so
    // both references are cleared while their targets still exist.
    app.SetKeyWindow(nullptr);
    window.SetRootViewController(nullptr);
}

// Each step takes effect from the right state alone. Of the eight calls below four are ignored:
// activating before launch, resigning before activation, and the second activation and
// termination. "performed" is missing from the log because the run loop never turns here.
TEST_F(HostUITest, LifecycleStepsOutOfOrderDoNothing)
{
    RecordingDelegate delegate;
    Application& app = Application::Shared();
    app.SetDelegate(&delegate);
    app.BecomeActive();  // not launched
    app.FinishLaunching();
    app.ResignActive();  // not active
    app.BecomeActive();
    app.BecomeActive();
    app.ResignActive();
    app.Terminate();
    app.Terminate();
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "inactive", "terminate"}), delegate.calls);
}

// Supports exactly one orientation and refuses to autorotate, so making it the root forces the
// interface to that orientation. It logs rotations and appearance changes.
class FixedController : public ViewController
{
public:
    explicit FixedController(InterfaceOrientation o) : m_O(o) {}
    // The mask has one bit per orientation, at the enumerator's value: portrait is 1, so its mask
    // is 1 << 1 = 2.
    unsigned GetSupportedInterfaceOrientations() const override { return 1u << m_O; }
    bool ShouldAutorotate() const override { return false; }
    InterfaceOrientation GetPreferredInterfaceOrientation() const override { return m_O; }
    void WillRotateToInterfaceOrientation(InterfaceOrientation to) override { rotations.push_back(to); }
    void ViewWillAppear() override { events.push_back("will appear"); }
    void ViewDidDisappear() override { events.push_back("did disappear"); }
    std::vector<int> rotations;
    std::vector<std::string> events;

private:
    InterfaceOrientation m_O;
};

// One view is handed from a landscape controller to a portrait one. The default screen is 1334 x
// 750 pixels at scale 2, hence 667 x 375 points; turning to portrait swaps both pairs.
TEST_F(HostUITest, RotatingTheInterfaceSwapsTheScreenSidesAndMovesTheRootView)
{
    Screen* screen = ScreenList::Get().MainScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ((Size{667, 375}), screen->GetBounds().size);
    Window window(screen->GetBounds());
    window.SetScreen(screen);
    View view;
    FixedController landscape(kInterfaceOrientationLandscapeLeft), portrait(kInterfaceOrientationPortrait);
    landscape.SetView(&view);
    window.SetRootViewController(&landscape);
    EXPECT_EQ(kInterfaceOrientationLandscapeLeft, window.GetInterfaceOrientation());
    EXPECT_EQ((Size{1334, 750}), screen->GetCurrentModeSize());
    // Setting the root controller also puts its view into the window.
    EXPECT_EQ(&window, view.GetSuperview());

    // Both controllers now refer to the same view, so the change of root has to leave it in place
    // with the portrait size.
    portrait.SetView(&view);
    window.SetRootViewController(&portrait);
    // The outgoing controller saw one appearance and one disappearance, with no repeated events
    // from the rotation.
    EXPECT_EQ((std::vector<std::string>{"will appear", "did disappear"}), landscape.events);
    EXPECT_EQ(kInterfaceOrientationPortrait, window.GetInterfaceOrientation());
    EXPECT_EQ((Size{750, 1334}), screen->GetCurrentModeSize());
    EXPECT_EQ((Size{375, 667}), view.GetBounds().size);
    // The incoming controller is told of the rotation once, with portrait's value 1.
    EXPECT_EQ(std::vector<int>{1}, portrait.rotations);
}

// This controller keeps the default autorotation, so the device's orientation decides as long as
// the mask has its bit.
TEST_F(HostUITest, AutorotatingControllerFollowsTheDeviceWithinItsMask)
{
    Screen* screen = ScreenList::Get().MainScreen();
    Window window(screen->GetBounds());
    window.SetScreen(screen);
    window.MakeKeyAndVisible();
    struct Landscapes : ViewController
    {
        // Bits 3 and 4 stand for the two landscape orientations.
        unsigned GetSupportedInterfaceOrientations() const override { return (1u << 3) | (1u << 4); }
    } controller;
    View view;
    controller.SetView(&view);
    // Set before the controller becomes root, so the first orientation chosen must already take
    // the device into account.
    Application::Shared().SetDeviceOrientation(kInterfaceOrientationLandscapeRight);
    window.SetRootViewController(&controller);
    EXPECT_EQ(kInterfaceOrientationLandscapeRight, window.GetInterfaceOrientation());
    Application::Shared().SetDeviceOrientation(kInterfaceOrientationPortrait);  // outside the mask
    EXPECT_EQ(kInterfaceOrientationLandscapeRight, window.GetInterfaceOrientation());
    // An allowed turn is followed while the controller is on screen. Going from one landscape to
    // the other leaves the sides unswapped, so the mode size stays 1334 x 750.
    Application::Shared().SetDeviceOrientation(kInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(kInterfaceOrientationLandscapeLeft, controller.GetInterfaceOrientation());
    EXPECT_EQ((Size{1334, 750}), screen->GetCurrentModeSize());
}

// The main screen can be neither disconnected nor replaced by one of impossible size, and such
// attempts leave the list as it was.
TEST_F(HostUITest, ScreensConnectAndDisconnectWithNotificationsAndBadSizesAreRefused)
{
    // The sender is kept as a bare address for comparison and is not dereferenced after the screen
    // has been disconnected.
    std::vector<std::pair<std::string, const void*>> posted;
    for (const char* n : {kScreenDidConnectNotification, kScreenDidDisconnectNotification})
        NotificationCenter::Default().AddObserver(&posted, n, nullptr,
                                                  [&](const Notification& note) { posted.emplace_back(note.name, note.object); });
    Screen* external = ScreenList::Get().Connect(1920, 1080, 1.0f);
    EXPECT_EQ(2u, ScreenList::Get().Screens().size());
    ScreenList::Get().Disconnect(external);
    ScreenList::Get().Disconnect(ScreenList::Get().MainScreen());  // the main screen stays
    EXPECT_EQ(1u, ScreenList::Get().Screens().size());
    // One connection and one disconnection. The refused attempt on the main screen posts nothing,
    // or there would be a third entry.
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(external, posted[1].second);
    EXPECT_EQ("UIScreenDidDisconnectNotification", posted[1].first);

    // A zero side, a negative side and a zero scale are each refused, and the check after them
    // shows that the earlier screen survives.
    EXPECT_FALSE(ScreenList::Get().Reset(0, 750, 2.0f));
    EXPECT_FALSE(ScreenList::Get().Reset(1334, -1, 2.0f));
    EXPECT_FALSE(ScreenList::Get().Reset(1334, 750, 0.0f));
    EXPECT_EQ((Size{1334, 750}), ScreenList::Get().MainScreen()->GetCurrentModeSize());
}

// Covers the layer's copied geometry and the layout flag that makes a second pass do nothing.
TEST_F(HostUITest, LayerFollowsTheViewAndTheLayoutPassReachesSubviews)
{
    struct Plugin : View, ViewLayoutListener
    {
        int layouts = 0;
        void LayoutSubviews() override { ++layouts; }
        void OnDerudUpdateViewLayout() override {}
    } child;
    // Fractional sizes make the rounding visible: 320.4 x 2 = 640.8 truncates to 640, and 480.6 x
    // 2 = 961.2 to 961.
    View parent(MakeRect(0, 0, 320.4f, 480.6f));
    parent.SetContentScaleFactor(2.0f);
    parent.AddSubview(&child);
    parent.LayoutIfNeeded();
    parent.LayoutIfNeeded();
    // The first pass clears the child's flag, so the second one does not lay it out again.
    EXPECT_EQ(1, child.layouts);
    // First use of the layer, after the scale was set: the new layer has to pick up geometry that
    // predates it.
    Layer* layer = parent.GetLayer();
    EXPECT_EQ(640u, (unsigned)(layer->GetBounds().size.width * layer->GetContentsScale()));
    EXPECT_EQ(961u, (unsigned)(layer->GetBounds().size.height * layer->GetContentsScale()));
    child.RemoveFromSuperview();
    EXPECT_TRUE(parent.GetSubviews().empty());
}
}

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Host/UI/Compositor.h"
#include "Host/UI/ImageFile.h"

namespace
{
using namespace host;

// Saves and reloads a picture byte for byte, then tries unreadable input and impossible saves.
TEST(HostImageFile, PNGRoundTripsAndBadFilesAreRefusedWithoutPartialOutput)
{
    Image image;
    image.width = 3;
    image.height = 2;
    // Six different pixels, red rising from 0 to 200 and green falling from 255 to 250, so a
    // swapped row, column or channel breaks the comparison.
    for (int i = 0; i < 6; ++i)
        image.rgba.insert(image.rgba.end(), {(uint8_t)(i * 40), (uint8_t)(255 - i), 7, 255});
    const std::string path = "host-image-roundtrip.png";
    std::string error;
    ASSERT_TRUE(SaveImagePNG(path, image, error)) << error;
    Image back;
    ASSERT_TRUE(LoadImagePNG(path, back, error)) << error;
    EXPECT_EQ(3, back.width);
    EXPECT_EQ(2, back.height);
    EXPECT_EQ(image.rgba, back.rgba);

    std::ofstream("host-image-bad.png") << "not a png at all";
    // `back` still holds the good picture here, so finding it empty proves that a failed load
    // clears its output.
    EXPECT_FALSE(LoadImagePNG("host-image-bad.png", back, error));
    EXPECT_TRUE(back.Empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LoadImagePNG("host-image-missing.png", back, error));

    // Two ways a save must fail: a folder that does not exist, and an image without pixels.
    EXPECT_FALSE(SaveImagePNG("/nonexistent-folder/x.png", image, error));
    EXPECT_FALSE(SaveImagePNG(path, Image(), error));
    std::remove(path.c_str());
    std::remove("host-image-bad.png");
}

// The CRC-32 of PNG chunks (ISO 3309), bit by bit: only the test's few bytes go through it.
uint32_t ChunkCrc(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        // The inner mask avoids a branch: with the low bit set, 0 - 1 wraps to all ones and the
        // polynomial is applied; with it clear, the mask is 0 and the step is a plain shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid 3 x 2 file whose header is rewritten to state a size past the limit (30000 x 30000,
// 3.6 GB as RGBA): refused from the header, before the pixels are allocated.
TEST(HostImageFile, APNGStatingMoreThanTheLargestImageIsRefusedFromItsHeader)
{
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(24, 200);
    const std::string path = "host-image-huge.png";
    std::string error;
    ASSERT_TRUE(SaveImagePNG(path, image, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The signature (8 bytes) and the whole header chunk (length 4, type 4, data 13, checksum 4)
    // add up to 33, so the fixed offsets below stay inside the file.
    ASSERT_GT(bytes.size(), 33u);
    ASSERT_EQ(0, std::memcmp(&bytes[12], "IHDR", 4));
    // Width starts at byte 16 and height at 20, both big-endian: 30000 is 0x7530, written as 00 00
    // 75 30.
    for (int field : {16, 20})
    {
        const uint32_t side = 30000;
        for (int k = 0; k < 4; ++k)
            bytes[size_t(field + k)] = uint8_t(side >> (24 - 8 * k));
    }
    // The checksum covers the chunk's type and data, 4 + 13 bytes from offset 12, and is stored at
    // 29. Left stale, it could get the file refused for damage instead of for its size.
    const uint32_t crc = ChunkCrc(&bytes[12], 17);
    for (int k = 0; k < 4; ++k)
        bytes[size_t(29 + k)] = uint8_t(crc >> (24 - 8 * k));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Image back;
    EXPECT_FALSE(LoadImagePNG(path, back, error));
    // The exact text shows that the size was the reason for refusal, with both numbers read from
    // the header.
    EXPECT_EQ("image too large (30000 x 30000)", error);
    EXPECT_TRUE(back.Empty());
    std::remove(path.c_str());
}

// At two pixels a point the 4 x 2 window becomes 8 x 4 pixels, and a single red pixel has to fill
// the shown view's 4 x 4.
TEST(HostCompositor, ImagesScaleOverTheirFramesAndHiddenViewsAreSkipped)
{
    Window window(MakeRect(0, 0, 4, 2));
    View shown(MakeRect(0, 0, 2, 2)), hidden(MakeRect(2, 0, 2, 2));
    auto red = std::make_shared<Image>();
    red->width = red->height = 1;
    red->rgba = {255, 0, 0, 255};
    shown.SetImage(red);
    hidden.SetImage(red);
    hidden.SetHidden(true);
    window.AddSubview(&shown);
    window.AddSubview(&hidden);
    const Image out = ComposeWindow(window, 2.0f, nullptr);
    ASSERT_EQ(8, out.width);
    ASSERT_EQ(4, out.height);
    auto px = [&](int x, int y) { return &out.rgba[((size_t)y * out.width + x) * 4]; };
    // The last pixel of the shown view, where scaling that falls short would show; the next check
    // takes the first column of the hidden one.
    EXPECT_EQ(255, px(3, 3)[0]);  // inside the shown view (4 x 4 pixels)
    EXPECT_EQ(0, px(4, 0)[0]);    // the hidden view leaves black
    // Black but opaque: uncovered parts of a composed window do not stay transparent.
    EXPECT_EQ(255, px(4, 0)[3]);
}

// Host views over a presented frame: only what lies over the rendering view paints, onto the
// frame's own pixels (two a point here); with nothing over it the frame is never fetched.
TEST(HostCompositor, ViewsOverTheRenderingViewAreDrawnOntoThePresentedFrame)
{
    constexpr int kWidth = 80, kHeight = 40;
    Window window(MakeRect(0, 0, 40, 20));
    // `under` is added to the window before `rendering` and so lies below it. `clear` and `hidden`
    // are subviews of `rendering`, above it but with nothing to paint.
    View under(MakeRect(0, 0, 40, 20)), rendering(MakeRect(0, 0, 40, 20)), clear(MakeRect(0, 0, 40, 20)), hidden(MakeRect(0, 0, 20, 20));
    View over(MakeRect(20, 0, 20, 20));
    ActivityIndicatorView spinner(0);
    under.SetBackgroundColor({1.0f, 0.0f, 0.0f, 1.0f});
    rendering.SetShowsPresentedFrame(true);
    hidden.SetBackgroundColor({0.0f, 1.0f, 0.0f, 1.0f});
    hidden.SetHidden(true);
    over.SetBackgroundColor({0.0f, 0.0f, 1.0f, 0.5f});
    window.AddSubview(&under);
    window.AddSubview(&rendering);
    rendering.AddSubview(&clear);
    rendering.AddSubview(&hidden);
    // The presented frame: one grey, half transparent.
    const std::vector<uint8_t> grey{100, 100, 100, 128};
    // Counts fetches, so the test can tell "nothing to draw" (no fetch) from "could not fetch"
    // (one more fetch), which both return false.
    int loads = 0;
    Image frame;
    // Refills the whole frame on every call, wiping what an earlier composition painted.
    const auto load = [&](Image& target) {
        ++loads;
        target.width = kWidth;
        target.height = kHeight;
        target.rgba.clear();
        for (int i = 0; i < kWidth * kHeight; ++i)
            target.rgba.insert(target.rgba.end(), grey.begin(), grey.end());
        return true;
    };
    auto px = [&](int x, int y) {
        const uint8_t* p = &frame.rgba[((size_t)y * kWidth + x) * 4];
        return std::vector<uint8_t>(p, p + 4);
    };

    // The red view under the frame, a transparent and a hidden view over it: nothing to draw.
    EXPECT_FALSE(ComposeOverPresentedFrame(window, kWidth, kHeight, frame, load));
    EXPECT_EQ(0, loads);
    EXPECT_TRUE(frame.Empty());
    // An empty frame puts the spinner's centre at its origin, (10, 10) in points or pixel (20,
    // 20).
    spinner.SetFrame(MakeRect(10, 10, 0, 0));
    rendering.AddSubview(&spinner);
    EXPECT_FALSE(ComposeOverPresentedFrame(window, kWidth, kHeight, frame, load)) << "a spinner that does not spin";
    EXPECT_EQ(0, loads);

    // A half-blue view over the right half: blended onto the frame, the left half as it was.
    rendering.AddSubview(&over);
    ASSERT_TRUE(ComposeOverPresentedFrame(window, kWidth, kHeight, frame, load));
    EXPECT_EQ(1, loads);
    // Each channel is (source x 128 + frame x 127) / 255, rounded down: 100 x 127 / 255 gives 49,
    // (255 x 128 + 100 x 127) / 255 gives 177 for blue, and (255 x 128 + 128 x 127) / 255 gives
    // 191 for alpha.
    const std::vector<uint8_t> blended{49, 49, 177, 191};   // 128 of 255 blue over the grey
    // The view starts at 20 points, so pixel column 40 is the first blended one.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(x < 40 ? grey : blended, px(x, y)) << x << ", " << y;

    // A spinning spinner: its first dot, white, 12 points right of its centre.
    over.RemoveFromSuperview();
    spinner.StartAnimating();
    ASSERT_TRUE(ComposeOverPresentedFrame(window, kWidth, kHeight, frame, load));
    EXPECT_EQ(2, loads);
    // The dot's centre is at (10 + 12, 10) points, which is pixel (44, 20). The spinner's own
    // centre stays bare.
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), px(44, 20));
    EXPECT_EQ(grey, px(20, 20));
    // This corner was blue in the previous composition; grey again means the frame was fetched
    // anew.
    EXPECT_EQ(grey, px(79, 0));

    // A frame that cannot be fetched is not drawn on.
    const auto fails = [&](Image&) {
        ++loads;
        return false;
    };
    // The spinner still spins, so a fetch is attempted and its failure becomes the result.
    EXPECT_FALSE(ComposeOverPresentedFrame(window, kWidth, kHeight, frame, fails));
    EXPECT_EQ(3, loads);
}
}

namespace
{
// Background tasks over a clock the test moves: the time counts only in the background, a task
// ended in time never hears of its expiry, and once the allowance is used up each task still
// begun gets its handler once and is ended, whether or not the handler ended it.
TEST_F(HostUITest, BackgroundTasksExpireWhenTheBackgroundTimeIsUsedUp)
{
    Application& app = Application::Shared();
    double now = 1000.0;
    // The clock reads `now` by reference, so adding to the variable is all it takes to pass time.
    app.SetBackgroundClock([&] { return now; });
    std::vector<std::string> expired;
    app.FinishLaunching();
    app.BecomeActive();

    const Application::BackgroundTaskIdentifier ended = app.BeginBackgroundTask([&] { expired.push_back("ended"); });
    // Declared before its task begins because the handler captures it by reference and needs the
    // identifier when it runs, by which time the assignment below is done.
    Application::BackgroundTaskIdentifier self = Application::kInvalidBackgroundTask;
    self = app.BeginBackgroundTask([&] {
        expired.push_back("self");
        app.EndBackgroundTask(self);
        self = Application::kInvalidBackgroundTask;
    });
    // Its handler does not end the task, which leaves that to the application.
    const Application::BackgroundTaskIdentifier stubborn = app.BeginBackgroundTask([&] { expired.push_back("stubborn"); });
    EXPECT_NE(Application::kInvalidBackgroundTask, ended);
    EXPECT_NE(ended, self);
    EXPECT_NE(self, stubborn);
    EXPECT_EQ(3u, app.GetBackgroundTaskCount());
    EXPECT_EQ(std::numeric_limits<double>::max(), app.GetBackgroundTimeRemaining()) << "not counted in the foreground";

    now += 500.0;   // a long foreground stay uses none of the background time
    app.ResignActive();
    app.EnterBackground();
    EXPECT_DOUBLE_EQ(Application::kBackgroundTimeAllowed, app.GetBackgroundTimeRemaining());
    app.EndBackgroundTask(ended);
    app.EndBackgroundTask(ended);                              // twice: nothing
    app.EndBackgroundTask(Application::kInvalidBackgroundTask);   // nothing
    // One second short of the allowance: the check must expire nothing yet.
    now += Application::kBackgroundTimeAllowed - 1.0;
    app.CheckBackgroundTime();
    EXPECT_DOUBLE_EQ(1.0, app.GetBackgroundTimeRemaining());
    EXPECT_TRUE(expired.empty());
    EXPECT_EQ(2u, app.GetBackgroundTaskCount());

    // Exactly at the limit, with 0 seconds left, the time counts as used up.
    now += 1.0;
    app.CheckBackgroundTime();
    EXPECT_EQ(0.0, app.GetBackgroundTimeRemaining());
    // Handlers run in the order their tasks began. "ended" is absent because that task was over
    // before the limit.
    EXPECT_EQ((std::vector<std::string>{"self", "stubborn"}), expired);
    EXPECT_EQ(Application::kInvalidBackgroundTask, self);
    EXPECT_FALSE(app.IsBackgroundTaskRunning(stubborn)) << "a task its handler left is ended after it";
    EXPECT_EQ(0u, app.GetBackgroundTaskCount());
    app.CheckBackgroundTime();
    EXPECT_EQ(2u, expired.size()) << "each handler runs once";

    // Back in the foreground and away again: a new stay has the whole allowance.
    app.EnterForeground();
    app.BecomeActive();
    const Application::BackgroundTaskIdentifier later = app.BeginBackgroundTask([&] { expired.push_back("later"); });
    EXPECT_TRUE(app.IsBackgroundTaskRunning(later));
    app.ResignActive();
    app.EnterBackground();
    // Half of the new allowance. Had the earlier stay been carried over, this check would already
    // expire the task.
    now += Application::kBackgroundTimeAllowed / 2;
    app.CheckBackgroundTime();
    EXPECT_TRUE(app.IsBackgroundTaskRunning(later));
    app.EndBackgroundTask(later);
    // The stay is now one and a half allowances long, but with its task ended no handler is left
    // to run.
    now += Application::kBackgroundTimeAllowed;
    app.CheckBackgroundTime();
    EXPECT_EQ(2u, expired.size());
}
}  // namespace

namespace
{
// Paint over a picture: clipped to it, blended by its alpha, and an uncovered pixel's alpha grows
// as it would under paint (a view's own content starts transparent).
TEST(HostCompositor, FillRectBlendsItsColourAndStaysInsideTheImage)
{
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba = {200, 200, 200, 255};   // (0, 0): opaque grey, the rest transparent
    // Resizing keeps the first pixel's four bytes and fills the other five pixels with zeros.
    image.rgba.resize(3 * 2 * 4, 0);
    const uint8_t red[4] = {255, 0, 0, 102};
    // From -5, a width of 7 ends before x = 2 and a height of 6 before y = 1, so clipping leaves
    // two pixels of the top row.
    FillRect(image, red, -5, -5, 7, 6);   // covers (0, 0) and (1, 0) only
    auto px = [&](int x, int y) { return std::vector<uint8_t>(&image.rgba[((size_t)y * 3 + x) * 4], &image.rgba[((size_t)y * 3 + x) * 4 + 4]); };
    // Alpha 102 is 0.4 of 255: red becomes 255 x 0.4 + 200 x 0.6 = 222, green and blue 200 x 0.6 =
    // 120, and the opaque pixel stays opaque.
    EXPECT_EQ((std::vector<uint8_t>{222, 120, 120, 255}), px(0, 0));
    // Over a transparent pixel the stored red is already scaled by the alpha, 255 x 0.4 = 102,
    // beside an alpha of 102.
    EXPECT_EQ((std::vector<uint8_t>{102, 0, 0, 102}), px(1, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), px(2, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), px(0, 1));
    const uint8_t blue[4] = {0, 0, 255, 255};
    // Runs past the right and bottom edges, leaving the last pixel alone to be painted; opaque
    // paint replaces it entirely.
    FillRect(image, blue, 2, 1, 10, 10);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), px(2, 1));
}
}
