/*
 * Plays small generated movies against a hand-driven clock and checks which frame comes out. The
 * fixture writes a ten-frame movie at 10 fps in which each frame is one grey level, so reading a
 * pixel tells which frame was decoded. One test asks the frame source directly by time, one checks
 * the picture rectangle arithmetic alone, and one runs player, layer and view together through run
 * loop refreshes. Time moves in the last one by advancing the clock, and results are read after a
 * refresh.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

#include "Host/MoviePlayer/MoviePlayer.h"
#include "Host/MoviePlayer/PlayerLayer.h"
#include "Host/MoviePlayer/Tests/LoadAndWait.h"
#include "Host/MoviePlayer/Tests/TestMovieWriter.h"
#include "Host/NotificationCenter/NotificationCenter.h"

namespace
{
// The middle pixel's green stands for a grey frame's level.
int Grey(const host::Image& image)
{
    // For the 64 x 48 movie this is row 24, column 32: byte (24 * 64 + 32) * 4 + 1 = 6273.
    return image.rgba[((size_t)(image.height / 2) * image.width + image.width / 2) * 4 + 1];
}

// Decoding may shift a level slightly. Neighbouring frames are 7 levels apart, so a tolerance of 3
// still tells them apart.
bool Near(int expected, int actual) { return std::abs(expected - actual) <= 3; }

class PlayerLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The run loop, notification centre and media clock are shared by the whole process, so
        // each test starts from a cleared state.
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        host::SetMediaClock(&clock);
        // The process id keeps test processes running side by side in one folder off each other's
        // movie.
        path = "layer-" + std::to_string(getpid()) + ".mov";
        ASSERT_TRUE(WriteTestMovie(path, 10, 10, 64, 48));
    }
    void TearDown() override
    {
        // The clock is a member of the fixture, so the global pointer to it must go before the
        // fixture is destroyed.
        host::SetMediaClock(nullptr);
        host::RunLoop::Main().Reset();
        host::NotificationCenter::Default().Reset();
        std::remove(path.c_str());
    }

    host::ManualMediaClock clock;
    std::string path;
};

TEST_F(PlayerLayerTest, SourceGivesTheFrameOfEachTimeAndStartsAgainForEarlierTimes)
{
    host::MovieFrameSource source;
    std::string error;
    ASSERT_TRUE(source.Open(path, &error)) << error;
    std::shared_ptr<const host::Image> first = source.FrameAt(0.0);
    ASSERT_TRUE(first);
    EXPECT_EQ(64, first->width);
    EXPECT_EQ(48, first->height);
    EXPECT_PRED2(Near, TestMovieGrey(0), Grey(*first));
    // Comparing shared pointers compares addresses: equal pixels in a new image would not pass.
    EXPECT_EQ(first, source.FrameAt(0.05)) << "the same image until the next frame is due";

    // At 10 fps frame 4 covers 0.4 to 0.5 s, and its level is 20 + 4 * 7 = 48.
    EXPECT_PRED2(Near, TestMovieGrey(4), Grey(*source.FrameAt(0.45)));
    EXPECT_PRED2(Near, TestMovieGrey(9), Grey(*source.FrameAt(5.0))) << "the last frame stays past the end";
    EXPECT_PRED2(Near, TestMovieGrey(2), Grey(*source.FrameAt(0.2))) << "a seek back";

    host::MovieFrameSource missing;
    EXPECT_FALSE(missing.Open("no-such-movie.mov", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(nullptr, missing.FrameAt(0.0));
}

TEST(PlayerLayerGravity, PictureFrames)
{
    // For 160 x 90 in 320 x 480 the scales are 2 across and 5.333 down. Aspect takes the smaller:
    // 320 x 180, with (480 - 180) / 2 = 150 above. Fill takes the larger: 853.33 x 480, starting
    // at (320 - 853.33) / 2 = -266.67. A picture with no width has no shape to keep, so the whole
    // bounds are expected.
    const host::Rect bounds = host::MakeRect(0, 0, 320, 480);
    struct Case
    {
        host::PlayerLayer::Gravity gravity;
        float w, h;
        host::Rect expected;
    } cases[] = {
        {host::PlayerLayer::kGravityResize, 160, 90, host::MakeRect(0, 0, 320, 480)},
        {host::PlayerLayer::kGravityAspect, 160, 90, host::MakeRect(0, 150, 320, 180)},
        {host::PlayerLayer::kGravityAspectFill, 160, 90, host::MakeRect(-266.6667f, 0, 853.3333f, 480)},
        {host::PlayerLayer::kGravityNaturalSize, 160, 90, host::MakeRect(80, 195, 160, 90)},
        {host::PlayerLayer::kGravityAspect, 0, 90, host::MakeRect(0, 0, 320, 480)},
    };
    for (const Case& c : cases)
    {
        const host::Rect r = host::PlayerLayer::PictureFrame(c.gravity, bounds, c.w, c.h);
        EXPECT_NEAR(c.expected.origin.x, r.origin.x, 0.01f) << c.gravity;
        EXPECT_NEAR(c.expected.origin.y, r.origin.y, 0.01f) << c.gravity;
        EXPECT_NEAR(c.expected.size.width, r.size.width, 0.01f) << c.gravity;
        EXPECT_NEAR(c.expected.size.height, r.size.height, 0.01f) << c.gravity;
    }
}

TEST_F(PlayerLayerTest, TheViewShowsThePlayersCurrentFrameOnEachRefresh)
{
    std::shared_ptr<host::MovieAsset> asset = host::MovieAsset::Make(path);
    ASSERT_TRUE(LoadAndWait(asset)) << "the asset never finished loading";
    auto item = std::make_shared<host::MoviePlayerItem>(asset);
    host::MoviePlayer player(item);
    host::View view;
    // Declared after the player and the view, the layer is destroyed before both.
    host::PlayerLayer layer(view);
    layer.SetPlayer(&player);
    host::ManualRefreshClock refresh;
    host::RunLoop::Main().RunRefresh(refresh);
    ASSERT_EQ(host::MoviePlayerItem::kStatusReadyToPlay, item->GetStatus());
    host::RunLoop::Main().RunRefresh(refresh);
    ASSERT_TRUE(layer.GetPictureView().GetImage());
    EXPECT_PRED2(Near, TestMovieGrey(0), Grey(*layer.GetPictureView().GetImage()));

    player.Play();
    // 0.62 s falls inside frame 6 (0.6 to 0.7 s), clear of the boundaries where rounding could
    // pick a neighbour.
    clock.Advance(0.62);
    host::RunLoop::Main().RunRefresh(refresh);
    EXPECT_PRED2(Near, TestMovieGrey(6), Grey(*layer.GetPictureView().GetImage()));

    // The picture keeps its shape inside the view: 64 x 48 in 200 x 100 is 133.3 x 100, centred.
    view.SetFrame(host::MakeRect(0, 0, 200, 100));
    // The height limits the scale: 100 / 48 = 2.083 against 200 / 64 = 3.125. The side margin is
    // (200 - 133.33) / 2 = 33.33.
    host::RunLoop::Main().RunRefresh(refresh);
    const host::Rect frame = layer.GetPictureView().GetFrame();
    EXPECT_NEAR(133.33f, frame.size.width, 0.01f);
    EXPECT_FLOAT_EQ(100.0f, frame.size.height);
    EXPECT_NEAR(33.33f, frame.origin.x, 0.01f);
    EXPECT_EQ(&view, layer.GetPictureView().GetSuperview());

    // Once the layer lets go of the player, the view keeps its last picture.
    layer.SetPlayer(nullptr);
    // 0.1 s is frame 1, level 27, so a layer still following the player would no longer show level
    // 62.
    player.SeekTo(host::MediaTime::FromSeconds(0.1, 1000));
    host::RunLoop::Main().RunRefresh(refresh);
    EXPECT_PRED2(Near, TestMovieGrey(6), Grey(*layer.GetPictureView().GetImage()));
}
}
