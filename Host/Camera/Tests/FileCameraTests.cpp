/*
 * Checks the camera that draws numbered scenes or plays a folder of images, and the list that
 * joins several backends into one. A tick makes a frame and queues its delivery; the handler runs
 * only when the main run loop is turned, so each test ticks first and then calls RunOnce. Pictures
 * are compared with the scene drawn afresh for the same frame number, or with known image colours.
 * The fixture resets the shared run loop before and after each test, so no queued work passes from
 * one to the next.
 */
#include "Host/Camera/FileCamera.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "Host/Camera/Tests/JpegTestImage.h"
#include "Host/Log/Tests/ScopedHostLogCapture.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/ImageFile.h"

namespace
{
using host::CameraFramePtr;

// Same channel order as the frames' bytes, so yellow is written {0, 255, 255}.
struct Bgr
{
    int b, g, r;
};

// Rows are packed without padding: at width 1280 the pixel (80, 540) starts at byte (540 * 1280 +
// 80) * 4 = 2765120. Every pixel looked at must also be opaque.
Bgr At(const std::vector<uint8_t>& bgra, int width, int x, int y)
{
    const uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
    EXPECT_EQ(255, p[3]);
    return {p[0], p[1], p[2]};
}

void ExpectColour(Bgr expected, Bgr actual, const char* what)
{
    EXPECT_EQ(expected.b, actual.b) << what;
    EXPECT_EQ(expected.g, actual.g) << what;
    EXPECT_EQ(expected.r, actual.r) << what;
}

TEST(FileCameraScene, BarsSquareAndFrameBitsAtTheirPlaces)
{
    std::vector<uint8_t> scene;
    host::DrawFileCameraScene(5, 1280, 720, scene);
    ASSERT_EQ(1280u * 720u * 4u, scene.size());
    // Eight bars of 1280 / 8 = 160 pixels. Each x is a bar's left edge, except the last, which is
    // the right edge of the black bar that starts at 1120.
    const struct
    {
        int x;
        Bgr colour;
        const char* name;
    } bars[] = {{0, {255, 255, 255}, "white"},   {160, {0, 255, 255}, "yellow"}, {320, {255, 255, 0}, "cyan"},
                {480, {0, 255, 0}, "green"},     {640, {255, 0, 255}, "magenta"}, {800, {0, 0, 255}, "red"},
                {960, {255, 0, 0}, "blue"},      {1279, {0, 0, 0}, "black"}};
    for (const auto& bar : bars)
    {
        ExpectColour(bar.colour, At(scene, 1280, bar.x, 0), bar.name);
        // The bars fill the top three quarters, 720 * 3 / 4 = 540 rows, so 539 is their last row.
        ExpectColour(bar.colour, At(scene, 1280, bar.x, 539), bar.name);
    }
    // Square of side 90 at x = 5 * 16 in rows 540 .. 629.
    ExpectColour({255, 255, 255}, At(scene, 1280, 80, 540), "square corner");
    // The far corner is inclusive: 80 + 90 - 1 = 169 and 540 + 90 - 1 = 629. The grey pixels
    // checked next lie just one step outside.
    ExpectColour({255, 255, 255}, At(scene, 1280, 169, 629), "square far corner");
    ExpectColour({64, 64, 64}, At(scene, 1280, 79, 540), "left of the square");
    ExpectColour({64, 64, 64}, At(scene, 1280, 170, 540), "right of the square");
    ExpectColour({64, 64, 64}, At(scene, 1280, 80, 630), "below the square");
    // Frame 5 = bits 0 and 2, in cells of 40 pixels along the last 45 rows.
    ExpectColour({255, 255, 255}, At(scene, 1280, 0, 675), "bit 0");
    // Bit n covers x from n * 40 to n * 40 + 39, so bit 1 starts at 40 and bit 2 ends at 119.
    ExpectColour({0, 0, 0}, At(scene, 1280, 40, 719), "bit 1");
    ExpectColour({255, 255, 255}, At(scene, 1280, 119, 700), "bit 2");
    // The 32 cells fill the width exactly: bit 31 runs from 31 * 40 = 1240 to 1279.
    ExpectColour({0, 0, 0}, At(scene, 1280, 1279, 719), "bit 31");
    ExpectColour({64, 64, 64}, At(scene, 1280, 0, 674), "above the bits");
}

TEST(FileCameraScene, DependsOnTheFrameNumberOnly)
{
    std::vector<uint8_t> a, b, c;
    host::DrawFileCameraScene(77, 1280, 720, a);
    host::DrawFileCameraScene(77, 1280, 720, b);
    host::DrawFileCameraScene(78, 1280, 720, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The square wraps instead of leaving the frame.
    host::DrawFileCameraScene(1000, 1280, 720, a);
    // 1000 * 16 = 16000, and 16000 % 1190 = 530, so the square's left edge is back inside the
    // picture.
    ExpectColour({255, 255, 255}, At(a, 1280, (1000 * 16) % (1280 - 90), 560), "wrapped square");
}

TEST(FileCameraScene, TinySizesGiveBarsOnly)
{
    std::vector<uint8_t> scene;
    host::DrawFileCameraScene(3, 8, 4, scene);
    ASSERT_EQ(8u * 4u * 4u, scene.size());
    // At 8x4 each bar is one pixel wide, and the bottom row still shows a bar instead of the
    // square or the frame bits.
    ExpectColour({0, 0, 0}, At(scene, 8, 7, 3), "black bar to the bottom");
    host::DrawFileCameraScene(3, 0, 4, scene);
    // The vector held 128 bytes from the call before, so a zero width must empty it and not just
    // leave it alone.
    EXPECT_TRUE(scene.empty());
}

class FileCameraTest : public ::testing::Test
{
protected:
    // The main run loop is shared by the whole process, so work left by an earlier test could
    // otherwise call into this one.
    void SetUp() override { host::RunLoop::Main().Reset(); }
    void TearDown() override
    {
        host::RunLoop::Main().Reset();
        std::filesystem::remove_all(folder);
    }

    // Opens the only device and collects what it delivers in `frames`. The handler captures the
    // fixture, so the returned session must not deliver after the fixture is gone.
    std::unique_ptr<host::CameraSession> Start(host::FileCameraBackend& backend)
    {
        host::CameraOpenResult result;
        auto session = backend.Open(0, result);
        EXPECT_EQ(host::CameraOpenResult::kOpened, result);
        if (session)
        {
            EXPECT_TRUE(session->StartRunning([this](const CameraFramePtr& f) { frames.push_back(f); }));
        }
        return session;
    }

    // The process id and the test's name keep tests apart. Only tests that need the folder create
    // it; removing a missing one in TearDown does no harm.
    std::string folder = (std::filesystem::temp_directory_path() /
                          ("file-camera-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .string();
    // Holding every frame also keeps it from being filled again, so earlier pictures can still be
    // compared at the end of a test.
    std::vector<CameraFramePtr> frames;
};

TEST_F(FileCameraTest, OneCameraNamedFileCameraWithEveryPresetAndTwoRanges)
{
    host::FileCameraBackend backend;
    ASSERT_EQ(1, backend.DeviceCount());
    EXPECT_EQ("File Camera", backend.DeviceInfo(0).name);
    EXPECT_FALSE(backend.DeviceInfo(0).frontFacing);
    host::CameraOpenResult result;
    // With one device, index 1 is the first bad one.
    EXPECT_EQ(nullptr, backend.Open(1, result));
    auto session = backend.Open(0, result);
    ASSERT_TRUE(session);
    for (auto [w, h] : {std::pair{352, 288}, {640, 480}, {1280, 720}, {1920, 1080}})
        EXPECT_TRUE(session->CanSetPreset(w, h));
    const std::vector<host::FrameRateRange> ranges = session->SupportedFrameRateRanges();
    ASSERT_EQ(2u, ranges.size());
    EXPECT_FLOAT_EQ(1.0f, ranges[0].minFrameRate);
    EXPECT_FLOAT_EQ(30.0f, ranges[0].maxFrameRate);
    EXPECT_FLOAT_EQ(30.0f, ranges[1].minFrameRate);
    EXPECT_FLOAT_EQ(60.0f, ranges[1].maxFrameRate);
    // The shortest duration belongs to the highest rate, 60 frames per second, hence a timescale
    // of 60.
    EXPECT_EQ(60, ranges[1].minFrameDuration.timescale);
}

TEST_F(FileCameraTest, EachTickMakesTheNextSceneFrameOnTheMainQueue)
{
    host::FileCameraBackend backend;
    auto session = Start(backend);
    backend.Tick();
    // The tick alone has not called the handler; delivery waits for the run loop.
    EXPECT_TRUE(frames.empty());
    host::RunLoop::Main().RunOnce();
    backend.Tick();
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(2u, frames.size());
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(i, frames[i]->sequence);
        EXPECT_EQ(1280, frames[i]->width);
        EXPECT_EQ(720, frames[i]->height);
        host::DrawFileCameraScene(i, 1280, 720, expected);
        EXPECT_EQ(expected, frames[i]->bgra);
    }
}

TEST_F(FileCameraTest, TicksBeforeTheQueueDrainsDeliverTheLatestOnly)
{
    host::FileCameraBackend backend;
    auto session = Start(backend);
    session->SetPreset(640, 480);
    backend.Tick();
    backend.Tick();
    backend.Tick();
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    // Numbers 0 and 1 were used up by the frames that were replaced, so a gap in the sequence
    // shows a dropped frame.
    EXPECT_EQ(2u, frames[0]->sequence);
    EXPECT_EQ(640, frames[0]->width);
}

// A handler that keeps only the latest frame gets the same few frames filled again, each with its
// own scene; a frame it keeps is never drawn over.
TEST_F(FileCameraTest, FramesNoOneHoldsAreFilledAgainAndAKeptOneKeepsItsPicture)
{
    host::FileCameraBackend backend;
    host::CameraOpenResult result;
    auto session = backend.Open(0, result);
    ASSERT_TRUE(session);
    session->SetPreset(640, 480);
    CameraFramePtr latest, kept;
    // Holds addresses for counting only; it does not keep the frames alive or stop them from being
    // reused.
    std::set<const host::CameraFrame*> made;
    ASSERT_TRUE(session->StartRunning([&](const CameraFramePtr& f) {
        latest = f;
        made.insert(f.get());
    }));
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 8; ++i)
    {
        backend.Tick();
        host::RunLoop::Main().RunOnce();
        ASSERT_TRUE(latest);
        EXPECT_EQ(i, latest->sequence);
        host::DrawFileCameraScene(i, 640, 480, expected);
        EXPECT_EQ(expected, latest->bgra) << i;
        // Five more frames, 3 to 7, are drawn while this one is held, which gives reuse a real
        // chance to damage it.
        if (i == 2)
            kept = latest;
    }
    EXPECT_EQ(2u, kept->sequence);
    host::DrawFileCameraScene(2, 640, 480, expected);
    EXPECT_EQ(expected, kept->bgra);
    // Eight frames came from at most four objects, the kept one included.
    EXPECT_LE(made.size(), 4u);
}

TEST_F(FileCameraTest, StoppedSessionsMakeNothingAndDropTheQueuedFrame)
{
    host::FileCameraBackend backend;
    auto session = Start(backend);
    backend.Tick();
    session->StopRunning();
    // A tick on a stopped session must not use up a frame number, which the sequence check further
    // down relies on.
    backend.Tick();
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(frames.empty());
    // Running again goes on with the next frame number.
    ASSERT_TRUE(session->StartRunning([this](const CameraFramePtr& f) { frames.push_back(f); }));
    backend.Tick();
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    // Number 0 went to the frame dropped by the stop, and the tick while stopped took none, so the
    // next is 1.
    EXPECT_EQ(1u, frames[0]->sequence);
    // A destroyed session's queued frame is dropped too.
    backend.Tick();
    // The delivery is still queued when the session dies, so it must notice that and not touch the
    // session.
    session.reset();
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ(1u, frames.size());
}

void WriteJpeg(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    const std::vector<uint8_t> bytes = EncodeSolidJpeg(width, height, r, g, b, 100);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a backend reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(FileCameraTest, FolderImagesPlayInNameOrderAndUnreadableOnesAreSkippedByName)
{
    std::filesystem::create_directories(folder);
    host::Image png;
    png.width = 3;
    png.height = 2;
    // Six pixels of four bytes in RGBA order, each with its own colour, so swapped channels or a
    // shifted row would show.
    png.rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    std::string error;
    // Written before a.jpg on purpose of order: playing by creation time would put this one first
    // and fail the test.
    ASSERT_TRUE(host::SaveImagePNG(folder + "/b.png", png, error)) << error;
    WriteJpeg(folder + "/a.jpg", 16, 8, 200, 100, 50);
    std::ofstream(folder + "/c.png") << "\x89PNG but cut short";
    std::ofstream(folder + "/d.txt") << "notes";

    // Must be in place before the backend is made, or the messages about skipped files could be
    // missed.
    ScopedHostLogCapture log;
    host::FileCameraBackend backend(folder);
    auto session = Start(backend);
    // Checked before the first tick, so bad files are reported by the time the session runs and
    // not when their turn comes.
    EXPECT_EQ(1, log.Count("File Camera: skipping " + folder + "/c.png"));
    EXPECT_EQ(1, log.Count("File Camera: skipping " + folder + "/d.txt"));
    for (int i = 0; i < 3; ++i)
    {
        backend.Tick();
        host::RunLoop::Main().RunOnce();
    }
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(16, frames[0]->width);
    // JPEG is lossy, so the colours may be off by 2. Blue comes first in the frame, hence 50, 100,
    // 200 for an RGB of 200, 100, 50.
    EXPECT_NEAR(50, frames[0]->bgra[0], 2);
    EXPECT_NEAR(100, frames[0]->bgra[1], 2);
    EXPECT_NEAR(200, frames[0]->bgra[2], 2);
    EXPECT_EQ(3, frames[1]->width);
    // PNG is lossless, so the bytes must match exactly with red and blue swapped: 10, 20, 30
    // becomes 30, 20, 10.
    EXPECT_EQ((std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}),
              std::vector<uint8_t>(frames[1]->bgra.begin(), frames[1]->bgra.begin() + 8));
    EXPECT_EQ(16, frames[2]->width) << "the images repeat from the first";
    // The sequence counts frames and not images, so it goes on to 2 while the picture returns to
    // the first.
    EXPECT_EQ(2u, frames[2]->sequence);
}

TEST_F(FileCameraTest, AFolderWithoutImagesShowsTheScene)
{
    std::filesystem::create_directories(folder);
    host::FileCameraBackend backend(folder);
    auto session = Start(backend);
    backend.Tick();
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    // The width of the drawn scene shows that an empty folder falls back to it instead of giving
    // no frames.
    EXPECT_EQ(1280, frames[0]->width);
}

TEST(CameraBackendList, ListsTheBackendsInOrderAndOpensThroughTheOwner)
{
    host::FileCameraBackend first, second;
    // The list is given pointers, so both backends are declared first and outlive it.
    host::CameraBackendList list({&first, &second});
    ASSERT_EQ(2, list.DeviceCount());
    // Each backend has one device, so list index 1 is device 0 of the second backend.
    EXPECT_EQ("File Camera", list.DeviceInfo(1).name);
    EXPECT_EQ("", list.DeviceInfo(2).name);
    // A negative index gets the same empty information as one past the end.
    EXPECT_EQ("", list.DeviceInfo(-1).name);
    host::CameraOpenResult result;
    EXPECT_TRUE(list.Open(1, result));
    EXPECT_EQ(nullptr, list.Open(2, result));
    // The successful Open before this used the same variable, so a failed one has to overwrite it.
    EXPECT_EQ(host::CameraOpenResult::kFailed, result);
    EXPECT_EQ(host::CameraAccess::kGranted, list.Access());
}
}
