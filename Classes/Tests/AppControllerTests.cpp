/*
 * Takes a DerudAppController through launch, activation, frames, pause, quit and termination, and
 * compares the calls it makes with those a recording engine logged. Take() returns the log and
 * empties it, so each check covers the calls since the previous one, and a bare Take() discards
 * what the set-up caused. Activation only schedules the start; a pass of the main run loop
 * performs it. Table-driven tests cover the choice of rendering API, the frame interval and
 * version comparison. Tests that end the process or redirect its standard streams do so in a child
 * and report by exit status.
 */
#include <cstdio>
#include <map>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "Classes/Tests/ShellTestSupport.h"
#include "Host/UI/Compositor.h"

namespace
{
typedef std::vector<std::string> Calls;

// The engine calls of one complete frame, in order. A frame in which scripts quit does not match
// it, because the clean-up falls in its middle.
const Calls kFrame = {"DerudInputProcess", "DerudStartFrame", "DerudPlayerLoop", "DerudEndFrame"};

// Joins call lists in the given order, so an expectation can put single calls around whole frames.
Calls Concat(std::initializer_list<Calls> parts)
{
    Calls out;
    for (const Calls& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ShellTest, CallingOrderAcrossTheBoundaryFollowsTheLifecycle)
{
    DerudAppController controller;
    host::Application& app = host::Application::Shared();
    app.SetDelegate(&controller);

    // Launch finished.
    host::LaunchOptions options;
    // Gives the launch a notification to pass on; the engine receives it before it is initialised.
    options.localNotification = std::string("wake up");
    app.FinishLaunching(options);
    EXPECT_EQ((Calls{"DerudSendLocalNotification", "DerudInitApplicationNoGraphics", "DerudGetRenderingAPIs"}), engine.Take());
    // The API is settled during launch, while graphics are initialised only after the first
    // activation.
    EXPECT_EQ(apiOpenGLES3, controller.renderingAPI());

    // First activation: nothing until the next run-loop pass.
    app.BecomeActive();
    EXPECT_TRUE(engine.Take().empty());
    host::RunLoop::Main().RunOnce();
    // The start draws two frames: one right after loading and one after interface events are
    // delivered. Focus comes last, when the player is ready to run.
    EXPECT_EQ(Concat({{"DerudInitApplicationGraphics", "DerudUpdateDisplayList", "DerudLoadApplication"},
                      kFrame,
                      {"DerudDeliverUIEvents"},
                      kFrame,
                      {"DerudSetPlayerFocus(1)"}}),
              engine.Take());
    EXPECT_TRUE(controller.derudAppReady());
    EXPECT_EQ(1, controller.presentedFrames()) << "the first frame is drawn but not shown";

    // Every display refresh.
    Tick(controller);
    EXPECT_EQ(Concat({{"DerudDeliverUIEvents"}, kFrame}), engine.Take());
    // One refresh, one presented frame: the count goes from 1 to 2.
    EXPECT_EQ(2, controller.presentedFrames());

    // Going inactive: the last frame runs (and presents) before the pause.
    app.ResignActive();
    // Focus is lost first, then the background behaviour is asked for. The frame has to come
    // before DerudPause(1), since a paused engine gets interface events but no frame.
    EXPECT_EQ(Concat({{"DerudSetPlayerFocus(0)", "DerudGetAppBackgroundBehavior", "DerudWillPause", "DerudDeliverUIEvents"},
                      kFrame,
                      {"DerudPause(1)"}}),
              engine.Take());
    EXPECT_EQ(3, controller.presentedFrames());
    // The snapshot is there after the last frame was presented, so it has a current picture to
    // show.
    ASSERT_NE(nullptr, controller.snapshotView());
    Tick(controller);
    EXPECT_TRUE(engine.Take().empty()) << "no repaint while inactive";

    // Active again: the shell resumes its own pause.
    app.BecomeActive();
    // The pause is lifted before the player hears that it resumes and has focus again, the reverse
    // of the order on the way out.
    EXPECT_EQ((Calls{"DerudPause(0)", "DerudWillResume", "DerudSetPlayerFocus(1)"}), engine.Take());
    EXPECT_EQ(nullptr, controller.snapshotView());

    // Termination.
    app.Terminate();
    EXPECT_EQ((Calls{"DerudCleanup"}), engine.Take());
    EXPECT_TRUE(AssertionReports().empty());
}

TEST_F(ShellTest, ScriptQuitCleansUpOnceThenCallsTheQuitHandler)
{
    DerudAppController controller;
    int handled = 0;
    // With a handler set the quit returns to the test; without one it ends the process, which a
    // separate test checks.
    controller.setQuitHandler([&] { ++handled; });
    Start(controller);
    engine.Take();
    engine.quitRequested = true;
    Tick(controller);
    // The quit is acted on right after the player loop, so the clean-up comes before DerudEndFrame
    // and the frame is still closed.
    EXPECT_EQ(Concat({{"DerudDeliverUIEvents", "DerudInputProcess", "DerudStartFrame", "DerudPlayerLoop", "DerudCleanup", "DerudEndFrame"}}),
              engine.Take());
    EXPECT_EQ(1, handled);
    // The controller marks itself inactive although the host never sent ResignActive().
    EXPECT_TRUE(controller.didResignActive());
    Tick(controller);
    EXPECT_TRUE(engine.Take().empty()) << "the frame loop stops repainting";
    // A terminate after the quit (the handler may end the application so) cleans nothing twice.
    host::Application::Shared().Terminate();
    EXPECT_TRUE(engine.Take().empty());
    EXPECT_TRUE(DerudWasCleanedUp());
}

// The context the API was selected with belongs to the controller: it is no longer current and
// is destroyed when the controller goes.
TEST_F(ShellTest, TheControllerDestroysTheContextItSelectedTheAPIWith)
{
    int liveWithController = 0;
    HostGLContext* context = nullptr;
    {
        DerudAppController controller;
        Start(controller);
        context = controller.glesContext();
        ASSERT_NE(nullptr, context);
        // Made current on purpose, so that the destruction below has a current context to release.
        gl.MakeCurrent(context);
        liveWithController = gl.live;
    }
    // Exactly one context goes with the controller; any others counted in live are left alone.
    EXPECT_EQ(liveWithController - 1, gl.live);
    // Compares pointer values only. The context is already destroyed here and must not be used.
    EXPECT_NE(context, gl.GetCurrentContext());
}

// A controller whose subclass still implements hooks of earlier versions: each is reported once
// at launch with what replaced it, and launching goes on.
class ControllerWithRetiredHooks : public DerudAppController
{
public:
    // Empty bodies are enough: overriding a retired hook is what gets reported, whatever it does.
    void createDerudViewImpl() override {}
    void createViewHierarchy() override {}
};

TEST_F(ShellTest, RetiredHooksOfASubclassAreReportedAtLaunch)
{
    {
        // The control case: a controller without the old hooks launches with no report.
        DerudAppController plain;
        Start(plain);
        EXPECT_TRUE(AssertionReports().empty());
        // The application must not keep pointing at a controller that is about to go out of scope.
        host::Application::Shared().SetDelegate(nullptr);
    }
    // Clears what the first launch left behind, so the second controller launches from a fresh
    // state and the reports below are its own.
    ResetWorld();
    ControllerWithRetiredHooks controller;
    Start(controller);
    EXPECT_EQ((std::vector<std::string>{"createDerudViewImpl is deprecated and will not be called. Override createDerudView",
                                        "createViewHierarchy is deprecated and will not be implemented. Use createUI"}),
              AssertionReports());
    EXPECT_TRUE(controller.derudAppReady()) << "the launch went on";
    EXPECT_NE(nullptr, controller.derudView());
    // Running init() again adds nothing: the count stays at the two reports of the launch.
    controller.init();
    EXPECT_EQ(2u, AssertionReports().size()) << "reported once";
    host::Application::Shared().SetDelegate(nullptr);
}

TEST_F(ShellTest, ScriptQuitWithoutHandlerExitsWithStatusZeroAfterCleanUp)
{
    // Forked alone, a child can inherit a lock another thread held at the fork and hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 3 would mean that Tick() returned; status 0 shows that the quit ended the process
    // inside it.
    EXPECT_EXIT(
        {
            DerudAppController controller;
            Start(controller);
            engine.quitRequested = true;
            Tick(controller);
            std::exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellTest, SecondActivationBeforeTheStartSchedulesNothing)
{
    DerudAppController controller;
    host::Application& app = host::Application::Shared();
    app.SetDelegate(&controller);
    app.FinishLaunching();
    app.BecomeActive();
    // Going inactive before the start has run does not cancel it, and the activation that follows
    // must not queue another.
    app.ResignActive();
    app.BecomeActive();
    EXPECT_TRUE(controller.startDerudScheduled());
    host::RunLoop::Main().RunOnce();
    // A start queued twice could still run in this second pass, so both passes come before the
    // count.
    host::RunLoop::Main().RunOnce();
    int starts = 0;
    // Counts the graphics initialisation, which happens once in each start; the comparison adds 0
    // or 1.
    for (const std::string& c : engine.Take())
        starts += c == "DerudInitApplicationGraphics";
    EXPECT_EQ(1, starts);
    // Running the start again is the reported misuse.
    controller.startDerud();
    // The misuse is reported and then ignored: the engine receives no call.
    ASSERT_EQ(1u, AssertionReports().size());
    EXPECT_EQ("[DerudAppController startDerud:] called after Derud has been initialized", AssertionReports()[0]);
    EXPECT_TRUE(engine.Take().empty());
}

TEST_F(ShellTest, APauseMadeByScriptsIsKeptOnReturnButFocusComesBack)
{
    DerudAppController controller;
    Start(controller);
    // Set directly on the engine, so the controller finds a pause that it did not make.
    engine.paused = true;  // scripts paused the player
    engine.Take();
    host::Application& app = host::Application::Shared();
    app.ResignActive();
    // With the player already paused, only the focus changes: no background behaviour is asked
    // for, no last frame is drawn and no second pause is sent.
    EXPECT_EQ((Calls{"DerudSetPlayerFocus(0)"}), engine.Take());
    EXPECT_TRUE(controller.wasPausedExternal());
    app.BecomeActive();
    // There is no DerudPause(0), because the shell lifts only a pause of its own.
    EXPECT_EQ((Calls{"DerudSetPlayerFocus(1)"}), engine.Take());
    EXPECT_TRUE(engine.paused);
}

TEST_F(ShellTest, BackgroundBehavioursOtherThanZeroAndOneKeepThePlayerRunning)
{
    struct Case
    {
        int behaviour;
        bool pauses;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{2, false}})
    {
        ResetWorld();
        // ResetWorld() starts each case afresh, and the recording engine is installed again after
        // it.
        SetDerudEngine(&engine);
        // A case that pauses leaves this true. Without the reset, behaviour 1 would find the
        // player paused after behaviour 0 and be taken for a pause made by scripts.
        engine.paused = false;
        engine.backgroundBehavior = c.behaviour;
        DerudAppController controller;
        Start(controller);
        engine.Take();
        host::Application::Shared().ResignActive();
        const Calls calls = engine.Take();
        EXPECT_EQ(c.pauses, engine.paused) << c.behaviour;
        // The snapshot goes with the pause: a player that keeps running in the background gets
        // none.
        EXPECT_EQ(c.pauses, controller.snapshotView() != nullptr) << c.behaviour;
        EXPECT_EQ("DerudSetPlayerFocus(0)", calls.front()) << c.behaviour;
        // Each controller dies at the end of its pass, so the application has to let go of it
        // first.
        host::Application::Shared().SetDelegate(nullptr);
    }
}

TEST_F(ShellTest, OpenURLPostsOnlyThePresentKeys)
{
    DerudAppController controller;
    host::Application::Shared().SetDelegate(&controller);
    std::vector<std::map<std::string, std::any>> posted;
    host::NotificationCenter::Default().AddObserver(&posted, "kDerudOnOpenURL", nullptr, [&](const host::Notification& n) {
        EXPECT_EQ(&controller, n.object);
        // The cast throws on any other type, so this also checks that the user info is exactly a
        // map from strings to std::any.
        posted.push_back(std::any_cast<std::map<std::string, std::any>>(n.userInfo));
    });
    EXPECT_TRUE(host::Application::Shared().OpenURL("zoriv3o://open", nullptr, nullptr));
    const std::string source = "com.example.mail";
    const std::any annotation = 42;
    EXPECT_TRUE(host::Application::Shared().OpenURL("zoriv3o://x", &source, &annotation));
    ASSERT_EQ(2u, posted.size());
    // The null source and annotation leave no keys behind, so only "url" is there; the second
    // post, which has both, carries three.
    ASSERT_EQ(1u, posted[0].size());
    EXPECT_EQ("zoriv3o://open", std::any_cast<std::string>(posted[0].at("url")));
    EXPECT_EQ(3u, posted[1].size());
    EXPECT_EQ(42, std::any_cast<int>(posted[1].at("annotation")));
    EXPECT_TRUE(engine.Take().empty()) << "the engine is not told";
}

TEST_F(ShellTest, RenderingAPIListMapsBuildCodesAndNeverComesBackEmpty)
{
    struct Case
    {
        std::vector<int> codes;
        int capacity;
        std::vector<int> apis;
    };
    // 16 gives 4, 11 gives 3 and 8 gives 2, in the order listed, while codes such as 5, 7 and 99
    // are skipped. If nothing remains the list is {2}. The capacity cuts from the end: {16, 11, 8}
    // with room for 2 gives {4, 3}.
    const Case cases[] = {
        {{16, 11, 8}, 3, {4, 3, 2}},
        {{}, 3, {2}},
        {{5, 7}, 3, {2}},
        {{8, 16}, 1, {2}},
        {{11, 99, 8}, 3, {3, 2}},
        {{16, 11, 8}, 2, {4, 3}},
    };
    for (const Case& c : cases)
    {
        engine.graphicsAPIs = c.codes;
        // One slot more than the largest capacity used, filled with -1, a value that no API has.
        int out[4] = {-1, -1, -1, -1};
        const int n = DerudGetRenderingAPIs(c.capacity, out);
        EXPECT_EQ(c.apis, std::vector<int>(out, out + n));
    }
}

TEST_F(ShellTest, APISelectionTakesTheFirstThatWorksAndOnlyOnce)
{
    struct Case
    {
        std::vector<int> codes;
        int selected;
    };
    // Metal works wherever the Metal layer makes its device: then no OpenGL ES context is made.
    for (const Case& c : {Case{{16, 11, 8}, 4}, Case{{8, 11}, 2}, Case{{11, 16}, 3}, Case{{16, 8}, 4}, Case{{}, 2}})
    {
        engine.graphicsAPIs = c.codes;
        // A new controller for each case, because selecting twice on the same one is reported as
        // misuse.
        DerudAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(c.selected, controller.renderingAPI());
        if (c.selected == 4)
        {
            EXPECT_NE(nullptr, controller.metalDevice());
            EXPECT_EQ(nullptr, controller.glesContext());
            continue;
        }
        EXPECT_EQ(nullptr, controller.metalDevice());
        EXPECT_NE(nullptr, controller.glesContext());
        // For OpenGL ES the API number is also the version of the context that was made.
        EXPECT_EQ(c.selected, gl.GetContextVersion(controller.glesContext()));
    }
    DerudAppController controller;
    // Asking before the selection gives 0 and the first report; the second selection below gives
    // the other. The exact list also shows that the loop above caused none.
    EXPECT_EQ(0, controller.renderingAPI());
    controller.selectRenderingAPI();
    controller.selectRenderingAPI();
    EXPECT_EQ((std::vector<std::string>{"[DerudAppController renderingAPI] called before [DerudAppController selectRenderingApi]",
                                        "[DerudAppController selectRenderingApi] called twice"}),
              AssertionReports());
}

TEST_F(ShellTest, FrameIntervalsFollowTheTargetFrameRate)
{
    struct Case
    {
        int target;
        int interval;
    };
    // The intervals fit 60 divided by the target, rounded down and at least 1: 45 gives 1, 20
    // gives 3, and 120 would give 0 but becomes 1. At start-up zero and negative targets give 2,
    // as 30 does.
    for (const Case c : {Case{30, 2}, Case{45, 1}, Case{0, 2}, Case{-5, 2}, Case{120, 1}, Case{60, 1}, Case{20, 3}})
    {
        engine.targetFrameRate = c.target;
        DerudAppController controller;
        controller.createDisplayLink();
        EXPECT_EQ(c.interval, controller.displayLink()->GetFrameInterval()) << c.target;
    }
    // A change from scripts: 0 gives 1 (the change path has no start-up default).
    DerudAppController controller;
    engine.targetFrameRate = 30;
    // Starts from an interval of 2, so the first change, to 1, is a visible one.
    controller.createDisplayLink();
    for (const Case c : {Case{0, 1}, Case{30, 2}, Case{45, 1}, Case{15, 4}, Case{120, 1}})
    {
        controller.callbackFramerateChange(c.target);
        EXPECT_EQ(c.interval, controller.displayLink()->GetFrameInterval()) << c.target;
    }
}

TEST_F(ShellTest, InterfaceEventsAreDeliveredWhilePausedButNothingElse)
{
    DerudAppController controller;
    Start(controller);
    engine.paused = true;
    engine.Take();
    Tick(controller);
    // Interface events go on during a pause, so the interface still responds while the player
    // stands still.
    EXPECT_EQ((Calls{"DerudDeliverUIEvents"}), engine.Take());
    // A surface recreation while paused draws no invisible frame.
    controller.derudView()->recreateGLESSurface();
    EXPECT_TRUE(engine.Take().empty());
}

TEST_F(ShellTest, AFrameWithSkippedPresentRendersButShowsNothing)
{
    DerudAppController controller;
    Start(controller);
    const long long before = controller.presentedFrames();
    controller.setSkipPresent(true);
    // Called directly rather than through a display refresh, with the flag set only around this
    // one frame.
    DerudRepaint();
    controller.setSkipPresent(false);
    EXPECT_EQ(before, controller.presentedFrames());
}

TEST_F(ShellTest, VersionFlagsComeFromTheHostFeatureLevel)
{
    // The flags are read after this call because it is what fills them in.
    DerudInitTrampoline();
    for (bool flag : {_ios42orNewer, _ios43orNewer, _ios50orNewer, _ios60orNewer, _ios70orNewer, _ios80orNewer, _ios81orNewer,
                      _ios82orNewer, _ios90orNewer, _ios91orNewer})
        EXPECT_TRUE(flag);
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    };
    // Versions are compared part by part as numbers: 8.10 is above 8.2 because 10 exceeds 2, where
    // text order would say the opposite. A missing part counts as 0, so "8" equals "8.0", and
    // 6.0.32 is below 7.0 from the first part on.
    for (const Case c : {Case{"9.1", "9.0", 1}, Case{"9.1", "9.1", 0}, Case{"6.0.32", "7.0", -1}, Case{"10.0", "9.1", 1},
                         Case{"8", "8.0", 0}, Case{"8.10", "8.2", 1}})
        EXPECT_EQ(c.order, CompareVersionNumeric(c.a, c.b)) << c.a << " vs " << c.b;
}

TEST(ShellProcessEntry, StandardOutputToAFileInstallsNoSystemLogHandler)
{
    // In a child: standard output goes to a file, which keeps its position.
    // Forked alone, a child can inherit a lock another thread held at the fork and hang.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The engine's log exists only in the child, so the child judges it: status 2 means the set-up
    // failed, 1 an unexpected engine call and 0 success.
    EXPECT_EXIT(
        {
            RecordingDerudEngine engine;
            SetDerudEngine(&engine);
            std::FILE* file = std::tmpfile();
            if (file == nullptr || dup2(fileno(file), 1) < 0)
                std::exit(2);
            DerudInitTrampoline();
            std::exit(engine.calls.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A pipe has no position: the handler is installed, unless standard error is that same pipe
    // (both streams read as one), where the system log's copy would be every line again.
    struct Case
    {
        bool sharedPipe;
        bool installed;
    };
    // Descriptor 1 is a pipe in both cases and only descriptor 2 differs. The child also fails if
    // no handler was installed but the engine received some other call.
    for (const Case c : {Case{false, true}, Case{true, false}})
        EXPECT_EXIT(
            {
                RecordingDerudEngine engine;
                SetDerudEngine(&engine);
                int fds[2];
                int other[2];
                if (pipe(fds) != 0 || pipe(other) != 0 || dup2(fds[1], 1) < 0 || dup2(c.sharedPipe ? fds[1] : other[1], 2) < 0)
                    std::exit(2);
                DerudInitTrampoline();
                const bool installed = engine.calls == std::vector<std::string>{"DerudSetLogEntryHandler"};
                std::exit(installed == c.installed && (installed || engine.calls.empty()) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "standard error on " << (c.sharedPipe ? "the same pipe" : "another pipe");
}

TEST(ShellProcessEntry, StandardErrorIsStandardOutputComparesTheOpenFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* what;
        int kind;  // 0: one pipe for both, 1: two pipes, 2: one file for both, 3: two files
        bool same;
    };
    // The child redirects both streams, keeps the answer, removes its temporary files and only
    // then exits. Descriptors 1 and 2 are different numbers in each case, so the answer has to
    // come from what they refer to.
    for (const Case c : {Case{"one pipe", 0, true}, Case{"two pipes", 1, false}, Case{"one file", 2, true},
                         Case{"two files", 3, false}})
        EXPECT_EXIT(
            {
                char folder[] = "/tmp/stderr-same-XXXXXX";
                if (!mkdtemp(folder))
                    std::exit(2);
                const std::string a = std::string(folder) + "/a.txt";
                const std::string b = std::string(folder) + "/b.txt";
                int out = -1;
                int err = -1;
                int fds[2];
                int other[2];
                if (c.kind < 2)
                {
                    if (pipe(fds) != 0 || pipe(other) != 0)
                        std::exit(2);
                    out = fds[1];
                    // Both pipes exist for either kind; kind 0 simply uses the first one's write
                    // end twice.
                    err = c.kind == 0 ? fds[1] : other[1];
                }
                else
                {
                    out = open(a.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    // Kind 2 reuses the open descriptor, so both streams share one open file; kind
                    // 3 opens a second path.
                    err = c.kind == 2 ? out : open(b.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                }
                if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                    std::exit(2);
                const bool same = StandardErrorIsStandardOutput();
                std::remove(a.c_str());
                std::remove(b.c_str());
                rmdir(folder);
                std::exit(same == c.same ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
}
}

// View animations stay off from the interface's creation until the game view is shown; going
// inactive, the snapshot laid over the rendering view shows the last presented frame itself.
TEST_F(ShellTest, AnimationsWaitForTheGameViewAndTheSnapshotShowsTheLastFrame)
{
    DerudAppController controller;
    host::Application& app = host::Application::Shared();
    app.SetDelegate(&controller);
    app.FinishLaunching();
    EXPECT_FALSE(host::View::AreAnimationsEnabled()) << "while the splash shows";
    app.BecomeActive();
    host::RunLoop::Main().RunOnce();
    ASSERT_TRUE(controller.derudAppReady());
    // Animations were switched off during launch and come back once the start has run in the pass
    // above.
    EXPECT_TRUE(host::View::AreAnimationsEnabled());

    app.ResignActive();
    host::View* snapshot = controller.snapshotView();
    ASSERT_NE(nullptr, snapshot);
    host::View* game = DerudGetGLView();
    ASSERT_NE(nullptr, game);
    // The snapshot is a child of the rendering view, so it covers what that view draws.
    ASSERT_EQ(game, snapshot->GetSuperview());
    host::Image frame;
    frame.width = frame.height = 4;
    // Four bytes for each of the 4 by 4 pixels, 64 in all; the loop below sets just the first and
    // last byte of each.
    frame.rgba.assign(4 * 4 * 4, 0);
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = frame.rgba[i + 3] = 255;  // red
    // Only the snapshot shows the frame: the rendering view's own drawing of it is left out.
    game->SetShowsPresentedFrame(false);
    const host::Image shown = host::ComposeWindow(*controller.window(), 1.0f, &frame);
    game->SetShowsPresentedFrame(true);
    ASSERT_FALSE(shown.Empty());
    // The byte offset of the middle pixel: full rows above it, then half a row, times 4 bytes. An
    // image of 320 by 480 gives (240 * 320 + 160) * 4 = 307840.
    const size_t centre = ((size_t)(shown.height / 2) * shown.width + shown.width / 2) * 4;
    EXPECT_EQ(255, shown.rgba[centre]);
    // The zero green tells the red frame from a white background, whose red would be 255 as well.
    EXPECT_EQ(0, shown.rgba[centre + 1]);
    app.BecomeActive();
    EXPECT_EQ(nullptr, controller.snapshotView());
    host::Application::Shared().SetDelegate(nullptr);
}
