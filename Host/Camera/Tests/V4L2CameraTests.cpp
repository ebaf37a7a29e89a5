/*
 * Drives the V4L2 backend and its sessions against a fake device layer, so no camera is needed.
 * The first tests cover listing, access, presets and rate ranges, which need no streaming. The
 * StreamingTest cases run the real capture thread: they push a buffer into the fake, wait until
 * the thread has queued it again, then run the main loop once to let the frame reach the handler.
 * That order makes the threaded tests repeatable.
 */
#include "Host/Camera/V4L2Camera.h"

#include <gtest/gtest.h>

#include <thread>

#include "Host/Camera/Tests/FakeV4L2Device.h"
#include "Host/Log/Tests/ScopedHostLogCapture.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/RunLoop/RunLoop.h"

namespace
{
using host::CameraFramePtr;
using host::CameraOpenResult;
using Node = FakeV4L2Node;

// V4L2 states rates as intervals in seconds, so 30 frames per second is 1/30.
v4l2_fract Per(uint32_t rate) { return v4l2_fract{1, rate}; }

Node CaptureNode(const std::string& card, std::vector<Node::Format> formats)
{
    Node node;
    node.card = card;
    node.formats = std::move(formats);
    return node;
}

// The main run loop is shared by the whole process, so it is reset on both sides of a test to keep
// a posted frame from reaching the next one. The fake device lives here, in the base, so that it
// outlives the backend and session of derived fixtures.
class V4L2CameraTest : public ::testing::Test
{
protected:
    void SetUp() override { host::RunLoop::Main().Reset(); }
    void TearDown() override { host::RunLoop::Main().Reset(); }

    // Uses EXPECT since ASSERT cannot be used in a function that returns a value; a failed open
    // comes back as null, for the caller to check.
    std::unique_ptr<host::CameraSession> OpenFirst(host::V4L2CameraBackend& backend)
    {
        CameraOpenResult result;
        auto session = backend.Open(0, result);
        EXPECT_EQ(CameraOpenResult::kOpened, result);
        return session;
    }

    FakeV4L2Io io;
    std::vector<CameraFramePtr> frames;
};

TEST_F(V4L2CameraTest, ListsCaptureCapableNodesByCardNameInNodeOrder)
{
    // Streams but cannot capture; the next node captures but cannot stream. Both capabilities are
    // required, so neither is listed.
    Node output = CaptureNode("Output Only", {{V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30)}}}}});
    output.caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING;
    Node noStreaming = CaptureNode("Read Only", {{V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30)}}}}});
    noStreaming.caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
    Node denied = CaptureNode("Denied", {});
    denied.openError = EACCES;
    io.nodes = {CaptureNode("Cam A", {{V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30)}}}}}), output, noStreaming, denied,
                CaptureNode("Cam B", {{V4L2_PIX_FMT_MJPEG, {{1280, 720, {Per(30)}}}}})};
    host::V4L2CameraBackend backend(io);
    ASSERT_EQ(2, backend.DeviceCount());
    EXPECT_EQ("Cam A", backend.DeviceInfo(0).name);
    EXPECT_EQ("Cam B", backend.DeviceInfo(1).name);
    EXPECT_FALSE(backend.DeviceInfo(0).frontFacing);
    EXPECT_FALSE(backend.DeviceInfo(1).frontFacing);
    // Index 2 is past the two listed devices and yields a default info instead of reading beyond
    // the list.
    EXPECT_EQ("", backend.DeviceInfo(2).name);
    // One node refused access, yet two cameras are usable, so access still counts as granted.
    EXPECT_EQ(host::CameraAccess::kGranted, backend.Access());
    EXPECT_EQ(0, io.OpenCount()) << "listing leaves no node open";
}

TEST_F(V4L2CameraTest, AccessIsRefusedWhenEveryNodeRefusedUs)
{
    Node denied = CaptureNode("Denied", {});
    denied.openError = EACCES;
    // Two refusals and no usable device is the one combination that Access reports as refused.
    io.nodes = {denied, denied};
    host::V4L2CameraBackend backend(io);
    EXPECT_EQ(0, backend.DeviceCount());
    EXPECT_EQ(host::CameraAccess::kRefused, backend.Access());

    FakeV4L2Io none;
    host::V4L2CameraBackend empty(none);
    EXPECT_EQ(host::CameraAccess::kGranted, empty.Access()) << "no camera is no refusal";
}

TEST_F(V4L2CameraTest, OpeningANodeThatTurnedUsAwayReportsDenial)
{
    io.nodes = {CaptureNode("Cam", {{V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30)}}}}})};
    host::V4L2CameraBackend backend(io);
    ASSERT_EQ(1, backend.DeviceCount());
    // The node was listed while it could be opened. Open goes to the path again, so the new error
    // decides the result: EACCES is a denial, ENODEV a plain failure.
    io.nodes[0].openError = EACCES;
    CameraOpenResult result;
    EXPECT_EQ(nullptr, backend.Open(0, result));
    EXPECT_EQ(CameraOpenResult::kAccessDenied, result);
    io.nodes[0].openError = ENODEV;
    EXPECT_EQ(nullptr, backend.Open(0, result));
    EXPECT_EQ(CameraOpenResult::kFailed, result);
    // The index is out of range, so this fails before a node is opened.
    EXPECT_EQ(nullptr, backend.Open(5, result));
    EXPECT_EQ(CameraOpenResult::kFailed, result);
}

TEST_F(V4L2CameraTest, PresetsAreTheSizesOfferedInConvertibleFormats)
{
    // Grey has no conversion and is left out of the description, so 1920 x 1080, offered in grey
    // alone, cannot be set.
    io.nodes = {CaptureNode("Cam", {{V4L2_PIX_FMT_GREY, {{1920, 1080, {Per(30)}}}},
                                    {V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30)}}}},
                                    {V4L2_PIX_FMT_MJPEG, {{1280, 720, {Per(30)}}}},
                                    {V4L2_PIX_FMT_RGB24, {{352, 288, {Per(15)}}}}})};
    host::V4L2CameraBackend backend(io);
    auto session = OpenFirst(backend);
    ASSERT_TRUE(session);
    const struct
    {
        int width, height;
        bool settable;
    } cases[] = {{352, 288, true},   {640, 480, true},  {1280, 720, true}, {1920, 1080, false},
                 {1280, 1, false},   {1280, 5000, false}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.settable, session->CanSetPreset(c.width, c.height)) << c.width << " x " << c.height;
}

TEST_F(V4L2CameraTest, RateRangesComeFromTheActiveSizesIntervals)
{
    // The trailing true makes the second size answer stepwise, with 1/60 as its shortest and 1/2
    // as its longest interval.
    Node node = CaptureNode("Cam", {{V4L2_PIX_FMT_YUYV, {{640, 480, {Per(30), Per(15)}}, {1280, 720, {Per(60), Per(2)}, true}}}});
    io.nodes = {node};
    host::V4L2CameraBackend backend(io);
    auto session = OpenFirst(backend);

    // Before a preset: the device's current size (640 x 480 here), discrete intervals one range each.
    std::vector<host::FrameRateRange> ranges = session->SupportedFrameRateRanges();
    ASSERT_EQ(2u, ranges.size());
    EXPECT_FLOAT_EQ(30.0f, ranges[0].minFrameRate);
    EXPECT_FLOAT_EQ(30.0f, ranges[0].maxFrameRate);
    EXPECT_EQ(1, ranges[0].minFrameDuration.value);
    EXPECT_EQ(30, ranges[0].minFrameDuration.timescale);
    EXPECT_FLOAT_EQ(15.0f, ranges[1].maxFrameRate);

    // A stepwise answer is one range from its longest to its shortest interval.
    session->SetPreset(1280, 720);
    ranges = session->SupportedFrameRateRanges();
    ASSERT_EQ(1u, ranges.size());
    // The longest interval gives the lowest rate: 1/2 s is 2 frames per second and 1/60 s is 60.
    EXPECT_FLOAT_EQ(2.0f, ranges[0].minFrameRate);
    EXPECT_FLOAT_EQ(60.0f, ranges[0].maxFrameRate);
    EXPECT_EQ(60, ranges[0].minFrameDuration.timescale);
    EXPECT_EQ(2, ranges[0].maxFrameDuration.timescale);
    EXPECT_TRUE(session->HasActiveFormat());
}

TEST_F(V4L2CameraTest, ASizeWithoutIntervalsIsAnActiveFormatWithoutRanges)
{
    // The first device has a usable size without rates, the second has rates but no convertible
    // format. Only a size is needed for an active format.
    io.nodes = {CaptureNode("No Intervals", {{V4L2_PIX_FMT_YUYV, {{640, 480, {}}}}}),
                CaptureNode("Grey Only", {{V4L2_PIX_FMT_GREY, {{640, 480, {Per(30)}}}}})};
    host::V4L2CameraBackend backend(io);
    ASSERT_EQ(2, backend.DeviceCount());
    const struct
    {
        int device;
        bool active;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases)
    {
        CameraOpenResult result;
        auto session = backend.Open(c.device, result);
        ASSERT_TRUE(session) << c.device;
        EXPECT_EQ(c.active, session->HasActiveFormat()) << c.device;
        EXPECT_TRUE(session->SupportedFrameRateRanges().empty()) << c.device;
        // Goes through the largest-size path, which must also cope with an empty size list.
        session->SetPreset(0, 0);
        EXPECT_EQ(c.active, session->HasActiveFormat()) << c.device << " at its largest";
    }
}

// A 4 x 2 YUYV frame with 8 bytes of row padding: white, black, then mid grey, black.
std::vector<uint8_t> YuyvFrame(uint8_t firstLuma)
{
    // Four pixels take 8 bytes and the padding 8 more, so a row is 16 bytes and the frame 32. Only
    // the first pixel takes firstLuma, which lets a test tell frames apart by their first byte.
    return {firstLuma, 128, 235, 128, 16, 128, 16, 128, 0, 0, 0, 0, 0, 0, 0, 0,
            126,       128, 126, 128, 16, 128, 16, 128, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Starts a session on a 4 x 2 camera, so each test begins with a live capture thread and a handler
// that collects frames.
class StreamingTest : public V4L2CameraTest
{
protected:
    void SetUp() override
    {
        V4L2CameraTest::SetUp();
        Node node = CaptureNode("Cam", {{V4L2_PIX_FMT_YUYV, {{4, 2, {Per(30)}}}}});
        node.paddingPerRow = 8;
        io.nodes = {node};
        backend = std::make_unique<host::V4L2CameraBackend>(io);
        session = OpenFirst(*backend);
        ASSERT_TRUE(session);
        // Size and rate are set before the start because the session hands them to the device only
        // while starting.
        session->SetPreset(4, 2);
        session->SetActiveFrameDurations({1, 30}, {1, 30});
        ASSERT_TRUE(session->StartRunning([this](const CameraFramePtr& f) { frames.push_back(f); }));
    }
    void TearDown() override
    {
        // Ends the capture thread before the base fixture resets the run loop, so no frame can be
        // posted afterwards.
        session.reset();
        V4L2CameraTest::TearDown();
    }

    std::unique_ptr<host::V4L2CameraBackend> backend;
    std::unique_ptr<host::CameraSession> session;
};

TEST_F(StreamingTest, FramesArriveAsBGRAOnTheMainQueue)
{
    EXPECT_TRUE(io.streaming);
    EXPECT_EQ(1u, io.timePerFrame.numerator);
    EXPECT_EQ(30u, io.timePerFrame.denominator);
    ASSERT_TRUE(io.Push(YuyvFrame(235)));
    // The thread posts a frame before it queues the buffer again, so once the buffer is back the
    // frame is already waiting for the main loop.
    ASSERT_TRUE(io.WaitRequeued(1)) << "the capture thread handed back no buffer";
    EXPECT_TRUE(frames.empty()) << "nothing reaches the handler off the main queue";
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    const host::CameraFrame& f = *frames[0];
    EXPECT_EQ(4, f.width);
    EXPECT_EQ(2, f.height);
    // The output is packed, 4 pixels of 4 bytes; the 8 padding bytes of the source row are gone.
    EXPECT_EQ(16u, f.bytesPerRow);
    EXPECT_EQ(0u, f.sequence);
    const uint8_t expected[] = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                128, 128, 128, 255, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_EQ(sizeof(expected), f.bgra.size());
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_NEAR(expected[i], f.bgra[i], 1) << "byte " << i;
}

TEST_F(StreamingTest, OnlyTheLatestFrameWaitingOnTheQueueIsDelivered)
{
    for (uint8_t luma : {uint8_t(16), uint8_t(126), uint8_t(235)})
    {
        ASSERT_TRUE(io.Push(YuyvFrame(luma)));
        // The count is the total since the start. Waiting after each push makes sure that all
        // three frames were converted before the loop runs.
        ASSERT_TRUE(io.WaitRequeued(luma == 16 ? 1 : luma == 126 ? 2 : 3)) << "the capture thread handed back no buffer";
    }
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    // The sequence numbers converted frames, not delivered ones, so the third frame carries 2
    // although the handler saw no other.
    EXPECT_EQ(2u, frames[0]->sequence);
    EXPECT_EQ(255, frames[0]->bgra[0]);
}

TEST_F(StreamingTest, BadAndShortFramesAreDropped)
{
    // The driver marked this buffer as damaged, so its full and valid pixels are ignored.
    ASSERT_TRUE(io.Push(YuyvFrame(235), V4L2_BUF_FLAG_ERROR));
    ASSERT_TRUE(io.Push(YuyvFrame(235), 0, 20));   // two rows need 16 + 8 bytes
    // Dropped buffers must also go back to the driver, or a few bad frames would leave it with
    // nothing to fill.
    ASSERT_TRUE(io.WaitRequeued(2)) << "the capture thread handed back no buffer";
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(frames.empty());
    ASSERT_TRUE(io.Push(YuyvFrame(235)));
    ASSERT_TRUE(io.WaitRequeued(3)) << "the capture thread handed back no buffer";
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(0u, frames[0]->sequence) << "dropped frames are not counted";
}

TEST_F(StreamingTest, AnUnpluggedCameraStopsWithOneErrorAndKeepsItsLastFrame)
{
    ScopedHostLogCapture log;
    ASSERT_TRUE(io.Push(YuyvFrame(235)));
    ASSERT_TRUE(io.WaitRequeued(1)) << "the capture thread handed back no buffer";
    host::RunLoop::Main().RunOnce();
    ASSERT_EQ(1u, frames.size());
    io.Unplug();
    // The thread marks the session as lost before it logs, so once the message is there IsRunning
    // must already be false.
    ASSERT_TRUE(hosttest::WaitUntil([&] { return log.Contains("stopped delivering frames"); }))
        << "the unplugged camera reported no loss";
    EXPECT_FALSE(session->IsRunning()) << "a lost camera is not running";
    host::RunLoop::Main().RunOnce();
    EXPECT_EQ(1u, frames.size());
    EXPECT_EQ(1, log.Count("Camera \"Cam\" stopped delivering frames"));
    // The thread has ended but still has to be joined; stopping after a loss must not log a second
    // time.
    session->StopRunning();
    EXPECT_EQ(1, log.Count("stopped delivering frames"));
}

TEST_F(StreamingTest, StoppingReleasesTheBuffersAndDropsAQueuedFrame)
{
    ASSERT_TRUE(io.Push(YuyvFrame(235)));
    ASSERT_TRUE(io.WaitRequeued(1)) << "the capture thread handed back no buffer";
    // The frame is already posted but not delivered. Closing the mailbox must keep it from the
    // handler even though the loop runs afterwards.
    session->StopRunning();
    EXPECT_FALSE(session->IsRunning());
    EXPECT_FALSE(io.streaming);
    // Stopping gives back the mappings but keeps the node open; the descriptor is closed when the
    // session is destroyed.
    EXPECT_EQ(0, io.mapped);
    host::RunLoop::Main().RunOnce();
    EXPECT_TRUE(frames.empty());
    session.reset();
    EXPECT_EQ(0, io.OpenCount());
}
}
