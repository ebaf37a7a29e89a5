#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

#include "Classes/Derud/VideoPlayer.h"
#include "Host/MoviePlayer/Tests/TestMovieWriter.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"

namespace
{
// Records what the player told it; `ready` and `failed` are waited for across the asset's load.
class RecordingVideoDelegate : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override { events.push_back("ready"); }
    void onPlayerDidFinishPlayingVideo() override { events.push_back("finished"); }
    void onPlayerError(const VideoPlayerError* error) override
    {
        events.push_back(error ? "error: " + error->localizedDescription : "error");
    }
    std::vector<std::string> events;
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        host::SetMediaClock(&clock);
        recording.Install(api);
        m_PreviousGL = gGL;
        gGL = &api;
        AudioRouteWasChanged = false;
        path = "video-" + std::to_string(getpid()) + ".mov";
        ASSERT_TRUE(WriteTestMovie(path, 30, 10, 64, 48, 1));
        player.delegate = &delegate;
    }
    void TearDown() override
    {
        player.unloadPlayer();
        gGL = m_PreviousGL;
        host::SetMediaClock(nullptr);
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        std::remove(path.c_str());
        AudioRouteWasChanged = false;
    }
    // Runs the main loop until the delegate heard something (the asset loads on a worker).
    void WaitForDelegate()
    {
        while (delegate.events.empty())
            host::RunLoop::Main().RunOnce();
    }
    void LoadReady(const std::string& url)
    {
        ASSERT_TRUE(player.loadVideo(url));
        WaitForDelegate();
        ASSERT_EQ((std::vector<std::string>{"ready"}), delegate.events);
        delegate.events.clear();
    }
    size_t Uploads() { return recording.Count("glTexImage2D") + recording.Count("glTexSubImage2D"); }

    host::ManualMediaClock clock;
    RecordingGL recording;
    ApiGLES api;
    ApiGLES* m_PreviousGL = nullptr;
    std::string path;
    RecordingVideoDelegate delegate;
    VideoPlayer player;
};

TEST_F(VideoPlayerTest, LoadsThenReportsReadyWithSizeAndDuration)
{
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_FALSE(player.playVideoPlayer());
    player.setAudioVolume(0.5f);   // before ready: nothing
    LoadReady("file://" + path);
    EXPECT_TRUE(player.readyToPlay());
    EXPECT_EQ((host::Size{64, 48}), player.videoSize());
    EXPECT_NEAR(3.0f, player.durationSeconds(), 0.01f);
    EXPECT_EQ(1.0f, player.player()->GetCurrentItem()->GetAudioVolume(2));
    player.setAudioVolume(0.25f);
    EXPECT_EQ(0.25f, player.player()->GetCurrentItem()->GetAudioVolume(2));

    EXPECT_FALSE(player.isPlaying());
    VideoPlayerView view;
    EXPECT_TRUE(player.playToView(&view));
    EXPECT_EQ(player.player(), view.player());
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.resume();
    EXPECT_TRUE(player.isPlaying());

    // Whole seconds only.
    player.seekTo(2.7f);
    EXPECT_DOUBLE_EQ(2.0, player.player()->GetCurrentTime().Seconds());
    player.rewind();
    EXPECT_DOUBLE_EQ(0.0, player.player()->GetCurrentTime().Seconds());

    // The end: the delegate is told once, on the main loop.
    clock.Advance(10.0);
    host::ManualRefreshClock refresh;
    host::RunLoop::Main().RunRefresh(refresh);
    host::RunLoop::Main().RunRefresh(refresh);
    EXPECT_EQ((std::vector<std::string>{"finished"}), delegate.events);
    EXPECT_FALSE(player.isPlaying());
}

// The view shows the player through its layer: the frame at the player's time on each display
// refresh, in the layer's picture view; it keeps showing the (paused) player once unloaded.
TEST_F(VideoPlayerTest, AViewShowsThePlayersPictureThroughItsLayer)
{
    LoadReady(path);
    VideoPlayerView view(host::MakeRect(0, 0, 128, 96));
    ASSERT_TRUE(player.playToView(&view));
    host::View& picture = view.playerLayer().GetPictureView();
    EXPECT_EQ(&view, picture.GetSuperview());
    host::ManualRefreshClock refresh;
    clock.Advance(0.25);
    host::RunLoop::Main().RunRefresh(refresh);
    std::shared_ptr<const host::Image> shown = picture.GetImage();
    ASSERT_TRUE(shown) << "the frame at the player's time";
    EXPECT_EQ(64, shown->width);
    EXPECT_EQ(48, shown->height);
    EXPECT_EQ((host::MakeRect(0, 0, 128, 96)), picture.GetFrame()) << "laid out by the layer's gravity";

    clock.Advance(0.5);
    host::RunLoop::Main().RunRefresh(refresh);
    EXPECT_NE(shown, picture.GetImage()) << "a later frame as the time passes";

    host::MoviePlayer* shownPlayer = view.player();
    player.unloadPlayer();
    EXPECT_EQ(shownPlayer, view.player()) << "the view keeps the player it shows";
    EXPECT_EQ(0.0f, shownPlayer->GetRate());
    host::RunLoop::Main().RunRefresh(refresh);
    view.setPlayer(nullptr);
    EXPECT_EQ(nullptr, view.player());
}

// A reader that cannot be made is reported, and the steps after it go on to report that the
// output could not be added: the delegate hears both.
TEST_F(VideoPlayerTest, AReaderThatCannotBeMadeIsReportedAndTheOutputAfterIt)
{
    LoadReady(path);
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.playToTexture());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("[prepareReader]Error: cannot read " + path + ": No such file or directory\n"
              "The movie could not be read.\n"
              "[prepareReader]Error: canAddOutput returned false\n",
              out);
    EXPECT_EQ((std::vector<std::string>{"error: cannot read " + path + ": No such file or directory", "error"}),
              delegate.events);
    EXPECT_EQ(0, player.curFrameTexture());
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, TextureFollowsThePlayerClockSkippingPassedFrames)
{
    LoadReady(path);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_EQ(0, player.curFrameTexture()) << "the clock has not moved from the first query's time";

    clock.Advance(0.05);
    const intptr_t first = player.curFrameTexture();
    EXPECT_NE(0, first);
    EXPECT_NEAR(0.1, player.lastFrameTimestamp().Seconds(), 1e-6) << "the first frame later than the clock";
    EXPECT_EQ(1u, Uploads());
    // The clock stands: the same texture, nothing read or uploaded.
    EXPECT_EQ(first, player.curFrameTexture());
    EXPECT_EQ(1u, Uploads());

    clock.Advance(0.07);   // 0.12: frame 0.2 is next, still in the future
    EXPECT_NE(0, player.curFrameTexture());
    EXPECT_NEAR(0.2, player.lastFrameTimestamp().Seconds(), 1e-6);
    EXPECT_EQ(2u, Uploads());

    clock.Advance(0.5);    // 0.62: 0.3 to 0.6 pass unseen
    player.curFrameTexture();
    EXPECT_NEAR(0.7, player.lastFrameTimestamp().Seconds(), 1e-6);
    EXPECT_EQ(3u, Uploads());
    EXPECT_EQ((host::Size{64, 48}), player.videoSize());

    // Paused: the clock stands, so does the picture.
    player.pause();
    clock.Advance(1.0);
    player.curFrameTexture();
    EXPECT_NEAR(0.7, player.lastFrameTimestamp().Seconds(), 1e-6);
    EXPECT_EQ(3u, Uploads());

    // Past the last frame the reader runs dry: no texture from then on.
    player.resume();
    clock.Advance(10.0);
    EXPECT_EQ(0, player.curFrameTexture());
    EXPECT_EQ(0, player.curFrameTexture());
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(VideoPlayerTest, ARouteChangeResumesAPausedPlayerOnce)
{
    LoadReady(path);
    ASSERT_TRUE(player.playToTexture());
    player.pause();
    host::NotificationCenter::Default().Post(host::kAudioSessionRouteChangeNotification);
    EXPECT_TRUE(AudioRouteWasChanged);
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(AudioRouteWasChanged);
    // Paused again by the user: later queries leave it paused.
    player.pause();
    clock.Advance(0.5);
    player.curFrameTexture();
    player.curFrameTexture();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VideoPlayerTest, UnreadableMoviesReportPrepareAssetErrors)
{
    const std::string garbage = "video-garbage-" + std::to_string(getpid()) + ".mov";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "no movie here";
    }
    for (const std::string& url : {garbage, std::string("/nonexistent/folder/movie.mov")})
    {
        delegate.events.clear();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(player.loadVideo(url)) << "the asset object can be made; the failure comes later";
        WaitForDelegate();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, out.find("[prepareAsset]Error: ")) << out;
        ASSERT_EQ(1u, delegate.events.size());
        EXPECT_EQ(0u, delegate.events[0].find("error: ")) << delegate.events[0];
        EXPECT_FALSE(player.readyToPlay());
        EXPECT_FALSE(player.playToTexture());
    }
    EXPECT_FALSE(player.loadVideo(""));
    std::remove(garbage.c_str());
}

TEST_F(VideoPlayerTest, NetworkMoviesPlayButNotIntoATexture)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Serves the movie with byte ranges, which the demuxer asks for to find its index.
    host::test::LoopbackServer server([&bytes](const host::test::HttpRequest& request, host::test::LoopbackConnection& c) {
        const std::string range = request.Header("Range");
        size_t from = 0;
        if (range.rfind("bytes=", 0) == 0)
            from = std::min(bytes.size(), (size_t)std::stoull(range.substr(6)));
        const std::string body = bytes.substr(from);
        if (range.empty())
            c.Write(host::test::LoopbackServer::Response(200, "OK", {{"Content-Type", "video/quicktime"}}, body));
        else
            c.Write(host::test::LoopbackServer::Response(
                206, "Partial Content",
                {{"Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(bytes.size() - 1) + "/" +
                                       std::to_string(bytes.size())}},
                body));
    });
    ASSERT_TRUE(server.IsRunning());
    const std::string url = server.BaseURL() + "/movie.mov";
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(url));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(path));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file://" + path));
    LoadReady(url);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(player.playToTexture());
    EXPECT_EQ("[prepareReader]Error: non-file url. no video to texture.\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ((std::vector<std::string>{"error"}), delegate.events);
    EXPECT_EQ(0, player.curFrameTexture());
    EXPECT_TRUE(player.playVideoPlayer());
}

TEST_F(VideoPlayerTest, UnloadReturnsToTheStartAndLoadsAgain)
{
    LoadReady(path);
    ASSERT_TRUE(player.playToTexture());
    clock.Advance(0.3);
    EXPECT_NE(0, player.curFrameTexture());
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(nullptr, player.player());
    EXPECT_EQ(0.0f, player.durationSeconds());
    EXPECT_EQ(0, player.curFrameTexture());
    LoadReady(path);
    EXPECT_TRUE(player.playToTexture());
}

TEST(VideoPlayerScaling, AspectFillOnlyForEqualOrSlightlySmallerRatios)
{
    struct Case
    {
        float vw, vh, sw, sh;
        bool fill;
    };
    for (const Case c : {Case{1280, 720, 1280, 720, true}, Case{1280, 720, 1334, 750, true}, Case{1280, 720, 1136, 640, false},
                         Case{640, 480, 1280, 720, false}, Case{640, 480, 1334, 750, false}, Case{640, 480, 1136, 640, false}})
        EXPECT_EQ(c.fill, VideoPlayer::CheckScalingModeAspectFill(host::Size{c.vw, c.vh}, host::Size{c.sw, c.sh}))
            << c.vw << "x" << c.vh << " on " << c.sw << "x" << c.sh;
}
}
