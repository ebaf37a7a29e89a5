/*
 * Plays full-screen movies over a started shell and checks what the engine, the views and the
 * player see on the way. A request pauses the engine and sets up one of two playbacks: the player
 * view controller's when that class is available, the movie player's otherwise. The next main loop
 * pass makes the player, the asset loads on a worker thread, and a tap, a dismissal, the movie's
 * end or a failed load finishes the playback and resumes the engine. Engine calls collect in a log
 * that Take empties, so tests drop what they don't compare before the step they check. Clocks, the
 * GL table, the bundle path and class availability are global, and the fixture sets them up around
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "Classes/Derud/AVKitVideoPlayback.h"
#include "Classes/Derud/FullScreenVideo.h"
#include "Classes/Derud/MPVideoPlayback.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/UI/CancelOnTouchView.h"
#include "Host/MoviePlayer/Tests/TestMovieWriter.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/Video/FullScreenMovie.h"

namespace
{
typedef std::vector<std::string> Calls;

// A started shell over a bundle whose raw folder holds a 16:9 movie of one second, and a 4:3
// still movie outside the bundle, played by its file URL.
class FullScreenVideoTest : public ShellTest
{
protected:
    // The bundle, the media clock and the GL table are in place before the shell starts.
    void SetUp() override
    {
        ShellTest::SetUp();
        // mkdtemp writes the folder's real name over the X's, so the pattern must be a writable
        // array and not a literal.
        char pattern[] = "/tmp/derud-movie-bundle-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        bundle = pattern;
        ::mkdir((bundle + "/Data").c_str(), 0700);
        ::mkdir((bundle + "/Data/Raw").c_str(), 0700);
        // The scaling checks rest on these shapes: 64 / 36 is 1.78, the screen's own 16:9, while
        // the second movie's 64 / 48 is 1.33 and leaves bars when fitted.
        ASSERT_TRUE(WriteTestMovie(bundle + "/Data/Raw/clip.mov", 10, 10, 64, 36, 1));
        char elsewherePattern[] = "/tmp/derud-movie-elsewhere-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(elsewherePattern));
        elsewhere = elsewherePattern;
        const std::string topPath = elsewhere + "/top.mov";
        ASSERT_TRUE(WriteTestMovie(topPath, 10, 10, 64, 48, 0));
        top = "file://" + topPath;
        // The table test, which has no fixture, leaves this path at its own value, so it is set
        // anew here. Names such as clip.mov resolve under it.
        DerudSetMainBundlePath(bundle);
        // Movie time comes from a clock the tests advance by hand, so a movie's end does not
        // depend on how fast the machine is.
        host::SetMediaClock(&clock);
        recording.Install(api);
        // The old table is kept for TearDown, as gGL must not go on pointing at a member of a
        // destroyed fixture.
        m_PreviousGL = gGL;
        gGL = &api;
        Start(controller);
        // Starting the shell logs calls of its own. They are dropped so that a test can compare
        // the log with just the calls it caused.
        engine.Take();
        AVKitVideoPlayback::ResetClass();
        // Tests begin on the movie player road. Those for the player view controller make it
        // available again before their first request.
        host::PlayerViewController::SetAvailable(false);
    }
    void TearDown() override
    {
        // A test may leave a movie up, or stop early at a failed assertion. The playback is
        // finished while the controller, the clock and the GL table it may use are still there.
        if (_AVKitVideoPlayback)
            _AVKitVideoPlayback->finish();
        if (_MPVideoPlayback)
            _MPVideoPlayback->finish();
        // A finished playback is released on the next loop pass, so one pass runs before the
        // globals below are taken away.
        host::RunLoop::Main().RunOnce();
        host::PlayerViewController::SetAvailable(true);
        AVKitVideoPlayback::ResetClass();
        SetFullScreenMovieServices(nullptr);
        gGL = m_PreviousGL;
        host::SetMediaClock(nullptr);
        // The controller's context is given back while the fake backend ShellTest uninstalls is
        // still there (the address build's leak check found it left over).
        if (controller.glesContext())
            gl.DestroyContext(controller.glesContext());
        // The base class comes after everything that needs its fake backend, and the movie files
        // go once nothing plays them.
        ShellTest::TearDown();
        std::system(("rm -rf '" + bundle + "' '" + elsewhere + "'").c_str());
    }
    // Runs the main loop until `done` holds while the movie is up (its asset loads on a worker
    // thread). A playback that ends first, as one that could not be opened does, fails the wait:
    // `done` is not asked again, as what it reads went with the playback.
    template<typename Predicate>
    void RunUntil(Predicate done)
    {
        // The condition is asked before the first pass, so one that holds already costs no pass.
        // The assertion below leaves just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        while (!done())
        {
            host::RunLoop::Main().RunOnce();
            ASSERT_EQ(1, DerudIsFullScreenPlaying()) << "the playback ended before it came";
        }
    }
    void RunUntilTheMovieEnds()
    {
        // This moves neither the media clock nor the display, so it suits playbacks that end by
        // failing to load. A movie that plays is ended with PlayToTheEnd.
        while (DerudIsFullScreenPlaying() != 0)
            host::RunLoop::Main().RunOnce();
    }
    void Tap()
    {
        // The touch set is empty and goes straight to the rendering view, not to the overlay of
        // mode 2. What a test sees is the answer to a touch's end, wherever it was.
        host::TouchSet touches;
        host::TouchEvent event;
        controller.derudView()->TouchesEnded(touches, event);
    }
    void PlayToTheEnd()
    {
        // The clip lasts one second, so five put the clock well past its end. The refreshes that
        // follow then let the playback notice.
        clock.Advance(5.0);
        host::ManualRefreshClock refresh;
        for (int i = 0; i < 3; ++i)
            host::RunLoop::Main().RunRefresh(refresh);
    }
    // The pause calls the engine heard (display refreshes also run frames).
    Calls TakePauses()
    {
        // Take empties the whole log, so the other calls are lost here too. rfind with position 0
        // can match only at the start, which makes it a prefix test.
        Calls pauses;
        for (const std::string& call : engine.Take())
            if (call.rfind("DerudPause", 0) == 0)
                pauses.push_back(call);
        return pauses;
    }
    bool RootHas(const host::View* view) const
    {
        // Only direct children count, and they are compared by address. With a touch overlay the
        // root holds the overlay, and the player's view sits inside that.
        const std::vector<host::View*>& subviews = controller.rootView()->GetSubviews();
        return std::find(subviews.begin(), subviews.end(), view) != subviews.end();
    }

    // The blue part is 1, which the background check reads back to see that the request's colour
    // arrived.
    const float color[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    std::string bundle;
    std::string elsewhere;
    std::string top;
    DerudAppController controller;
    // Members are destroyed in reverse order, so the clock, the recorder and the table go before
    // the controller declared above them. TearDown must therefore clear the global pointers to
    // them itself.
    host::ManualMediaClock clock;
    RecordingGL recording;
    ApiGLES api;
    ApiGLES* m_PreviousGL = nullptr;
};

// Needs no shell, as the lookups and the URL builder are free functions.
TEST(FullScreenVideoTables, ModesAndURLs)
{
    struct Control
    {
        unsigned mode;
        int style;
        bool controls, cancel;
    };
    // Modes 2 and 3 both hide the controls and differ only in whether a touch cancels. Mode 9 is
    // out of range and gets the values of mode 0.
    for (const Control c : {Control{0, 2, true, false}, Control{1, 1, true, false}, Control{2, 0, false, true},
                            Control{3, 0, false, false}, Control{9, 2, true, false}})
    {
        EXPECT_EQ(c.style, GetFullScreenControlMode(c.mode).mediaPlayerControlStyle) << c.mode;
        EXPECT_EQ(c.controls, GetFullScreenControlMode(c.mode).showsPlaybackControls) << c.mode;
        EXPECT_EQ(c.cancel, GetFullScreenControlMode(c.mode).cancelOnTouch) << c.mode;
    }
    struct Scaling
    {
        unsigned mode;
        int mediaPlayer;
        std::string gravity;
    };
    // Modes 0 and 2 share a gravity but not a media player value, so both columns are checked.
    // Mode 4 is past the table and falls back to mode 0.
    for (const Scaling& s : {Scaling{0, 0, host::kVideoGravityResizeAspectFill}, Scaling{1, 1, host::kVideoGravityResizeAspect},
                            Scaling{2, 2, host::kVideoGravityResizeAspectFill}, Scaling{3, 3, host::kVideoGravityResize},
                            Scaling{4, 0, host::kVideoGravityResizeAspectFill}})
    {
        EXPECT_EQ(s.mediaPlayer, GetFullScreenScalingMode(s.mode).mediaPlayerScalingMode) << s.mode;
        EXPECT_EQ(s.gravity, GetFullScreenScalingMode(s.mode).videoGravity) << s.mode;
    }

    // A plain name goes under Data/Raw, a leading slash counts from the top of the bundle, and a
    // text that already has a scheme stays as it is.
    DerudSetMainBundlePath("/apps/Derud");
    EXPECT_EQ("file:///apps/Derud/Data/Raw/intro.mp4", FullScreenVideoURL("intro.mp4"));
    EXPECT_EQ("file:///apps/Derud/intro.mp4", FullScreenVideoURL("/intro.mp4"));
    EXPECT_EQ("file:///apps/Derud/home/x/m.mp4", FullScreenVideoURL("/home/x/m.mp4"));
    EXPECT_EQ("file:///home/x/m.mp4", FullScreenVideoURL("file:///home/x/m.mp4"));
    // A bundle path that ends in a slash must not give a double one: "/apps/Derud/" and
    // "/intro.mp4" still join to /apps/Derud/intro.mp4.
    DerudSetMainBundlePath("/apps/Derud/");
    EXPECT_EQ("file:///apps/Derud/intro.mp4", FullScreenVideoURL("/intro.mp4"));
    EXPECT_EQ("file:///apps/Derud/Data/Raw/intro.mp4", FullScreenVideoURL("intro.mp4"));
    EXPECT_EQ("file:///apps/Derud/Data/Raw/clips/a.mov", FullScreenVideoURL("clips/a.mov"));
    EXPECT_EQ("https://example.com/intro.mp4", FullScreenVideoURL("https://example.com/intro.mp4"));
}

TEST_F(FullScreenVideoTest, MoviePlayerRoadTapCancelsInModeTwoAndResumesTheEngine)
{
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    DerudPlayFullScreenVideo("clip.mov", color, 2, 1);
    EXPECT_EQ(1, DerudIsFullScreenPlaying());
    // The pause is logged before the request returns, ahead of any loop pass, so no engine frame
    // can slip in before the movie.
    EXPECT_EQ((Calls{"DerudPause(1)"}), engine.Take());
    ASSERT_TRUE(_MPVideoPlayback);
    EXPECT_EQ(nullptr, _MPVideoPlayback->moviePlayer()) << "the movie starts after the request returned";

    host::RunLoop::Main().RunOnce();
    MPVideoPlayback* playback = _MPVideoPlayback.get();
    host::MoviePlayerController* player = playback->moviePlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(0, player->GetControlStyle());
    CancelOnTouchView* cancel = playback->cancelOnTouchView();
    ASSERT_NE(nullptr, cancel);
    EXPECT_TRUE(RootHas(cancel));
    // The overlay covers the root and the player's view fills the overlay, so the frame in the
    // overlay equals the root's bounds.
    EXPECT_EQ(cancel, player->GetView().GetSuperview());
    EXPECT_EQ(controller.rootView()->GetBounds(), player->GetView().GetFrame());
    EXPECT_EQ(1.0f, player->GetBackgroundView().GetBackgroundColor().b);

    // The inner player is null until the asset has loaded, so it is tested before its rate. A rate
    // other than 0 means the movie runs.
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return player->GetPlayer() && player->GetPlayer()->GetRate() != 0.0f; }));
    EXPECT_EQ(host::MoviePlayerController::kSourceTypeFile, player->GetMovieSourceType());
    EXPECT_EQ(3u, player->GetMovieMediaTypes());
    // A 16:9 movie on the 16:9 screen: aspect fit becomes aspect fill.
    EXPECT_EQ(2, player->GetScalingMode());
    // The movie's picture shows in the player's view from the next display refresh.
    host::ManualRefreshClock refresh;
    host::RunLoop::Main().RunRefresh(refresh);
    ASSERT_TRUE(player->GetPlayerLayer().GetPictureView().GetImage());
    EXPECT_FALSE(player->GetPlayerLayer().GetPictureView().GetImage()->Empty());
    EXPECT_EQ(host::PlayerLayer::kGravityAspectFill, player->GetPlayerLayer().GetGravity());
    // The refresh above may have run engine frames. Their calls are dropped so that the tap's
    // resume stands alone in the log.
    engine.Take();

    Tap();
    EXPECT_EQ(0, DerudIsFullScreenPlaying());
    EXPECT_EQ((Calls{"DerudPause(0)"}), engine.Take());
    // The view's address is compared and not followed, so this holds whether or not the view still
    // exists.
    EXPECT_FALSE(RootHas(cancel));
    host::RunLoop::Main().RunOnce();   // the playback is released now, and stays finished
    EXPECT_TRUE(engine.Take().empty());
}

// The movie keeps covering the rendering view when the interface turns under it (no touch overlay
// re-frames it here): the engine asks for another fixed orientation, or the device turns under
// auto-rotation.
TEST_F(FullScreenVideoTest, TheMovieCoversTheRootViewAgainAfterTheInterfaceTurns)
{
    for (bool deviceTurns : {false, true})
    {
        SCOPED_TRACE(deviceTurns);
        // Each round starts from the same fixed landscape, which matters for the second: the first
        // leaves the interface turned to orientation 1.
        engine.autorotate = false;
        engine.requestedOrientation = 3;
        controller.checkOrientationRequest();
        if (deviceTurns)
        {
            // The device is turned before auto-rotation is switched on, so the check that follows
            // finds it in landscape already.
            host::Application::Shared().SetDeviceOrientation(host::kInterfaceOrientationLandscapeRight);
            engine.autorotate = true;
            controller.checkOrientationRequest();
        }
        DerudPlayFullScreenVideo("clip.mov", color, 3, 1);
        host::RunLoop::Main().RunOnce();
        ASSERT_TRUE(_MPVideoPlayback);
        ASSERT_EQ(nullptr, _MPVideoPlayback->cancelOnTouchView());
        host::MoviePlayerController* player = _MPVideoPlayback->moviePlayer();
        ASSERT_NE(nullptr, player);
        const host::Rect before = controller.rootView()->GetBounds();
        EXPECT_EQ(before, player->GetView().GetFrame());

        if (deviceTurns)
            host::Application::Shared().SetDeviceOrientation(host::kInterfaceOrientationPortrait);
        else
        {
            engine.requestedOrientation = 1;
            controller.checkOrientationRequest();
        }
        EXPECT_EQ(1, controller.interfaceOrientation());
        const host::Rect after = controller.rootView()->GetBounds();
        // A turn swaps the sides: 160 x 90 would become 90 x 160, so the old width is the new
        // height. The second check rules out a screen that did not turn.
        ASSERT_EQ(before.size.width, after.size.height);
        ASSERT_NE(before.size.width, after.size.width);
        EXPECT_EQ(after, player->GetView().GetFrame());
        // The movie is finished and released inside the loop, so the second round can open its
        // own.
        _MPVideoPlayback->finish();
        host::RunLoop::Main().RunOnce();
    }
}

TEST_F(FullScreenVideoTest, MoviePlayerRoadModeThreeIgnoresTouchesAndEndsWithTheMovie)
{
    DerudPlayFullScreenVideo(top.c_str(), color, 3, 0);
    host::RunLoop::Main().RunOnce();
    host::MoviePlayerController* player = _MPVideoPlayback->moviePlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(nullptr, _MPVideoPlayback->cancelOnTouchView());
    EXPECT_TRUE(RootHas(&player->GetView()));
    // Scaling mode 0 is passed on as 0, unlike the fit of mode 1, which the movie's shape can
    // change.
    EXPECT_EQ(0, player->GetScalingMode());
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return player->GetPlayer() && player->GetPlayer()->GetRate() != 0.0f; }));
    EXPECT_EQ(1u, player->GetMovieMediaTypes());
    Tap();
    EXPECT_EQ(1, DerudIsFullScreenPlaying()) << "touches go to the engine";
    engine.Take();
    PlayToTheEnd();
    EXPECT_EQ(0, DerudIsFullScreenPlaying());
    // The refreshes that end the movie also run frames, so only the pause calls are compared.
    EXPECT_EQ((Calls{"DerudPause(0)"}), TakePauses());
}

TEST_F(FullScreenVideoTest, AMovieThatCannotBeOpenedEndsAtOnce)
{
    DerudPlayFullScreenVideo("missing.mov", color, 0, 1);
    // The pause comes even for a missing file, as that is found out only while loading. The resume
    // must follow, or the engine would stay stopped.
    EXPECT_EQ((Calls{"DerudPause(1)"}), engine.Take());
    RunUntilTheMovieEnds();
    EXPECT_EQ((Calls{"DerudPause(0)"}), engine.Take());
}

TEST_F(FullScreenVideoTest, APathFromTheTopNamesAFileInTheBundleNotOnTheMachine)
{
    // The name is joined to the bundle path, which gives the clip that SetUp wrote under Data/Raw.
    DerudPlayFullScreenVideo("/Data/Raw/clip.mov", color, 3, 0);
    host::RunLoop::Main().RunOnce();
    host::MoviePlayerController* player = _MPVideoPlayback->moviePlayer();
    ASSERT_NE(nullptr, player);
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return player->GetPlayer() && player->GetPlayer()->GetRate() != 0.0f; }));
    EXPECT_EQ(1, DerudIsFullScreenPlaying());
    PlayToTheEnd();
    engine.Take();

    // The movie outside the bundle, by its path on the machine: not in the bundle, so nothing plays.
    DerudPlayFullScreenVideo((elsewhere + "/top.mov").c_str(), color, 3, 0);
    EXPECT_EQ((Calls{"DerudPause(1)"}), engine.Take());
    // The path is joined to the bundle as well, giving a tmp folder inside it that does not exist.
    // The load fails as for a missing name.
    RunUntilTheMovieEnds();
    EXPECT_EQ((Calls{"DerudPause(0)"}), engine.Take());
}

TEST_F(FullScreenVideoTest, ANewRequestFinishesTheOldOneAndTheEngineStaysPaused)
{
    DerudPlayFullScreenVideo("clip.mov", color, 3, 1);
    host::RunLoop::Main().RunOnce();
    DerudPlayFullScreenVideo(top.c_str(), color, 3, 1);
    // The old movie's resume falls between the two pauses. Were it logged last, the engine would
    // run under the new movie.
    EXPECT_EQ((Calls{"DerudPause(1)", "DerudPause(0)", "DerudPause(1)"}), engine.Take());
    // The old playback goes on the next pass: its end must not resume the engine under the new movie.
    host::RunLoop::Main().RunOnce();
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(engine.paused);
    EXPECT_EQ(1, DerudIsFullScreenPlaying());
}

TEST_F(FullScreenVideoTest, ScriptRequestsWhileAMovieIsUpAreIgnored)
{
    // Connects the script side's movie call to the shell. TearDown disconnects it by clearing the
    // services.
    InstallFullScreenVideoShell();
    EXPECT_TRUE(PlayFullScreenMovie("clip.mov", ColorRGBA32(0, 0, 0, 255), 3, 1));
    MPVideoPlayback* first = _MPVideoPlayback.get();
    ASSERT_NE(nullptr, first);
    // The ignored request still returns true, so a script can't tell from the result. The
    // unchanged playback and the single pause show it, whereas a direct DerudPlayFullScreenVideo
    // replaces the movie.
    EXPECT_TRUE(PlayFullScreenMovie(top, ColorRGBA32(0, 0, 0, 255), 3, 1));
    EXPECT_EQ(first, _MPVideoPlayback.get());
    EXPECT_EQ((Calls{"DerudPause(1)"}), engine.Take());
}

TEST_F(FullScreenVideoTest, PlayerViewControllerRoadPresentsWhenReadyAndEndsOnDismissal)
{
    host::PlayerViewController::SetAvailable(true);
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    DerudPlayFullScreenVideo("clip.mov", color, 0, 1);
    ASSERT_TRUE(_AVKitVideoPlayback);
    EXPECT_EQ((Calls{"DerudPause(1)"}), engine.Take());
    host::RunLoop::Main().RunOnce();
    AVKitVideoPlayback* playback = _AVKitVideoPlayback.get();
    host::PlayerViewController* vc = playback->videoViewController();
    ASSERT_NE(nullptr, vc);
    EXPECT_TRUE(vc->GetShowsPlaybackControls());
    EXPECT_EQ(host::kVideoGravityResizeAspect, vc->GetVideoGravity());
    EXPECT_EQ(nullptr, vc->GetPresentingViewController()) << "shown once the movie is ready";

    // The controller gets its player once the asset has loaded. The movie's shape is known by
    // then, so the fit asked for turns into fill, and the controller is presented.
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return vc->GetPlayer() != nullptr; }));
    EXPECT_EQ(host::kVideoGravityResizeAspectFill, vc->GetVideoGravity()) << "16:9 on 16:9";
    EXPECT_EQ(vc, controller.topMostController());
    EXPECT_NE(nullptr, vc->GetPresentingViewController());
    EXPECT_TRUE(playback->videoPlayer()->isPlaying());
    // Once the item is ready, each display refresh shows the movie's picture in the player view.
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return vc->GetPlayer()->GetCurrentItem()->GetStatus() == host::MoviePlayerItem::kStatusReadyToPlay; }));
    host::ManualRefreshClock refresh;
    host::RunLoop::Main().RunRefresh(refresh);
    ASSERT_TRUE(vc->GetPlayerLayer().GetPictureView().GetImage());
    EXPECT_FALSE(vc->GetPlayerLayer().GetPictureView().GetImage()->Empty());
    EXPECT_EQ(host::PlayerLayer::kGravityAspectFill, vc->GetPlayerLayer().GetGravity());
    engine.Take();
    // It turns like the rest of the interface.
    EXPECT_EQ(controller.rootViewController()->GetSupportedInterfaceOrientations(), vc->GetSupportedInterfaceOrientations());

    // A tap pauses and resumes; the user's dismissal ends the playback.
    Tap();
    EXPECT_FALSE(playback->videoPlayer()->isPlaying());
    Tap();
    EXPECT_TRUE(playback->videoPlayer()->isPlaying());
    // The escape key reaches the top-most controller, the movie's.
    EXPECT_TRUE(host::Application::Shared().DeliverEscapeKey());
    EXPECT_EQ(0, DerudIsFullScreenPlaying());
    EXPECT_EQ(nullptr, vc->GetPresentingViewController());
    EXPECT_EQ((Calls{"DerudPause(0)"}), engine.Take());
}

TEST_F(FullScreenVideoTest, PlayerViewControllerRoadCancelsOnATapAndEndsWithTheMovie)
{
    host::PlayerViewController::SetAvailable(true);
    DerudPlayFullScreenVideo(top.c_str(), color, 2, 0);
    host::RunLoop::Main().RunOnce();
    host::PlayerViewController* vc = _AVKitVideoPlayback->videoViewController();
    EXPECT_FALSE(vc->GetShowsPlaybackControls());
    EXPECT_EQ(host::kVideoGravityResizeAspectFill, vc->GetVideoGravity());
    ASSERT_NE(nullptr, _AVKitVideoPlayback->cancelOnTouchView());
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return vc->GetPlayer() != nullptr; }));
    Tap();
    EXPECT_EQ(0, DerudIsFullScreenPlaying());
    engine.Take();

    // The first movie ended by the tap, and no loop pass has run since, so this request follows
    // directly on a finished playback.
    DerudPlayFullScreenVideo(top.c_str(), color, 3, 1);
    host::RunLoop::Main().RunOnce();
    host::PlayerViewController* second = _AVKitVideoPlayback->videoViewController();
    ASSERT_NO_FATAL_FAILURE(RunUntil([&] { return second->GetPlayer() != nullptr; }));
    // 64 / 48 is 1.33 against the screen's 1.78, so filling would cut the picture and the
    // requested fit stays.
    EXPECT_EQ(host::kVideoGravityResizeAspect, second->GetVideoGravity()) << "4:3 on 16:9 keeps aspect fit";
    engine.Take();
    PlayToTheEnd();
    EXPECT_EQ(0, DerudIsFullScreenPlaying());
    EXPECT_EQ((Calls{"DerudPause(0)"}), TakePauses());
}

TEST_F(FullScreenVideoTest, PlayerViewControllerRoadEndsOnALoadError)
{
    host::PlayerViewController::SetAvailable(true);
    // Capture starts before the request so that it holds all the playback prints. Position 0 below
    // means that the output begins with the error.
    testing::internal::CaptureStdout();
    DerudPlayFullScreenVideo("missing.mov", color, 0, 0);
    RunUntilTheMovieEnds();
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().find("[prepareAsset]Error: "));
    // The log was not taken in between, so it holds the pause and the resume together.
    EXPECT_EQ((Calls{"DerudPause(1)", "DerudPause(0)"}), engine.Take());
}
}
