/*
 * Drives the camera capture entry points without a camera, through a scripted backend that the
 * fixture installs in process-wide hooks. A test opens a capture, starts it and hands the session
 * a frame; the frame waits in the main queue until RunOnce passes it on, and only then do the
 * size, the pixels and the announced texture change. The texture cache is checked over a GL table
 * that records its calls, and the camera texture on a real OpenGL ES device. Backend, permissions,
 * run loop, assertion handler and gGL are globals that point into fixtures or locals, so each
 * fixture takes its own pointers out again in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/CameraCapture.h"
#include "Host/Assert/HostAssert.h"
#include "Host/Camera/CapturePermissions.h"
#include "Host/Camera/FileCamera.h"
#include "Host/Camera/Tests/FakeV4L2Device.h"
#include "Host/Camera/V4L2Camera.h"
#include "Host/RunLoop/RunLoop.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Video/CameraCaptureServices.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
// Cameras whose sizes and rate ranges a test sets; a session records what the shell asked of it
// and delivers the frames the test hands it through the main queue.
class ScriptedCameras : public host::CameraBackend
{
public:
    // What a session is built from. The default ranges are frame durations in fractions of a
    // second: 1/2 to 1/30 stands for 2 to 30 frames a second, 1/30 to 1/60 for 30 to 60, so a
    // request for 30 lies in both.
    struct Device
    {
        std::string name = "Scripted";
        std::vector<std::pair<int, int>> sizes = {{352, 288}, {640, 480}, {1280, 720}, {1920, 1080}};
        std::vector<host::FrameRateRange> ranges = {host::MakeFrameRateRange({1, 2}, {1, 30}),
                                                    host::MakeFrameRateRange({1, 30}, {1, 60})};
        // With false the session reports no active format, the case in which an empty list of
        // ranges is not reported as an assertion.
        bool activeFormat = true;
    };
    // Registers itself with its owner while it lives, so a test reaches the session the capture
    // opened without owning it. It keeps its own copy of the device, so a change to `devices`
    // takes effect at the next Open, not in a running session.
    class Session : public host::QueuedFrameSession
    {
    public:
        Session(ScriptedCameras& owner, const Device& device) : m_Owner(owner), m_Device(device) { owner.session = this; }
        ~Session() override
        {
            // Only the session still registered clears the pointer; if a newer one was opened
            // before this one went, the newer registration stays.
            if (m_Owner.session == this)
                m_Owner.session = nullptr;
        }
        bool CanSetPreset(int w, int h) override
        {
            // A size has to match exactly; the nearest one is for the capture code to find by
            // asking about several sizes.
            for (auto [sw, sh] : m_Device.sizes)
                if (sw == w && sh == h)
                    return true;
            return false;
        }
        void SetPreset(int w, int h) override { preset = {w, h}; }
        bool HasActiveFormat() override { return m_Device.activeFormat; }
        std::vector<host::FrameRateRange> SupportedFrameRateRanges() override { return m_Device.ranges; }
        // Records the durations without checking them against the ranges, so a test sees just what
        // the capture code asked for.
        void SetActiveFrameDurations(host::FrameDuration min, host::FrameDuration max) override
        {
            minDuration = min;
            maxDuration = max;
        }
        bool StartRunning(FrameHandler handler) override
        {
            // Counted before handing on to the queue, so a pause and a restart of the same session
            // show as 2, while a new session would begin again at 0.
            ++starts;
            return QueuedFrameSession::StartRunning(std::move(handler));
        }

        // Starts at -1 because {0, 0} is a real request, the one made when no size fits; -1
        // therefore means that no preset was set.
        std::pair<int, int> preset{-1, -1};
        host::FrameDuration minDuration, maxDuration;
        int starts = 0;

    private:
        ScriptedCameras& m_Owner;
        Device m_Device;
    };

    std::vector<Device> devices = {Device()};
    // Not owned: the capture holds the session through the unique_ptr that Open returns. Null
    // means that no session is alive.
    Session* session = nullptr;
    bool deny = false;

    int DeviceCount() override { return int(devices.size()); }
    host::CameraDeviceInfo DeviceInfo(int index) override { return {devices[size_t(index)].name, false}; }
    // The result is set on both paths. When denied, no Session is constructed, so `session` stays
    // as it was and a test can tell that nothing was built.
    std::unique_ptr<host::CameraSession> Open(int index, host::CameraOpenResult& result) override
    {
        result = deny ? host::CameraOpenResult::kAccessDenied : host::CameraOpenResult::kOpened;
        return deny ? nullptr : std::make_unique<Session>(*this, devices[size_t(index)]);
    }
};

// A 4 x 2 frame with 32-byte rows of which 16 are pixels: row r, pixel p, channel c holds
// 100 r + 10 p + c; the padding holds 0xEE.
host::CameraFramePtr PaddedFrame()
{
    auto frame = std::make_shared<host::CameraFrame>();
    frame->width = 4;
    frame->height = 2;
    frame->bytesPerRow = 32;
    // 64 bytes are two rows of 32. The largest pixel value is 100 + 30 + 3 = 133, so a 0xEE (238)
    // in an output can only come from the padding.
    frame->bgra.assign(64, 0xEE);
    // For example row 1, pixel 2, channel 3 is byte 32 + 8 + 3 = 43 and holds 123, so a value
    // tells where it came from.
    for (int r = 0; r < 2; ++r)
        for (int p = 0; p < 4; ++p)
            for (int c = 0; c < 4; ++c)
                frame->bgra[size_t(r * 32 + p * 4 + c)] = uint8_t(100 * r + 10 * p + c);
    return frame;
}

// At namespace scope because the assertion handler is a plain function pointer and has no way to
// reach the fixture. SetUp empties it, so a test sees its own messages only.
std::vector<std::string> s_Assertions;
void RecordAssertion(const char* message, const char*, int) { s_Assertions.push_back(message); }

class CameraCaptureTest : public ::testing::Test
{
protected:
    // Puts the fakes in place before a test can open a camera. Video permission is granted here,
    // since a refusal would keep Open from building anything; the previous assertion handler is
    // kept for TearDown.
    void SetUp() override
    {
        host::RunLoop::Main().Reset();
        host::SetCameraBackend(&cameras);
        host::SetCapturePermissions(&permissions);
        permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kGranted);
        s_Assertions.clear();
        m_PreviousHandler = SetHostAssertionHandler(&RecordAssertion);
        InstallCameraCaptureShell();
    }
    // Runs before the members are destroyed, so the hooks must let go of `cameras` and
    // `permissions` here; left set, they would point at dead objects in the next test.
    void TearDown() override
    {
        SetCameraCaptureServices(nullptr);
        SetHostAssertionHandler(m_PreviousHandler);
        host::SetCapturePermissions(nullptr);
        host::SetCameraBackend(nullptr);
        host::RunLoop::Main().Reset();
    }

    // Opens camera 0 for the request; the controller, or null.
    CameraCaptureController* Open(int width, int height = 720, int fps = 0, void* user = nullptr)
    {
        // The entry point gives back an untyped handle. A null handle stays null through the cast,
        // so callers can compare the result directly.
        return static_cast<CameraCaptureController*>(DerudInitCameraCapture(0, width, height, fps, user));
    }

    ScriptedCameras cameras;
    host::TestCapturePermissions permissions;
    ScopedLogCapture log;
    HostAssertionHandler m_PreviousHandler = nullptr;
};

// Only the distance in width counts. With 1280 x 720 missing, a request for 1280 is 640 away from
// both 640 and 1920, and the smaller wins; 1600 is 320 away from both 1280 and 1920 and gives
// 1280. Heights of 1 or 5000 change nothing, and widths outside the table, such as -300 or 5000,
// end at its nearest edge.
TEST_F(CameraCaptureTest, PresetsAreChosenByWidthAloneWithTiesKeepingTheSmaller)
{
    const std::vector<std::pair<int, int>> all = {{352, 288}, {640, 480}, {1280, 720}, {1920, 1080}};
    const std::vector<std::pair<int, int>> no720 = {{352, 288}, {640, 480}, {1920, 1080}};
    const struct
    {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
        std::pair<int, int> chosen;
    } cases[] = {{1280, 720, all, {1280, 720}},  {1280, 720, no720, {640, 480}}, {1600, 720, all, {1280, 720}},
                 {0, 0, all, {352, 288}},        {1280, 1, all, {1280, 720}},    {1280, 5000, all, {1280, 720}},
                 {5000, 720, all, {1920, 1080}}, {-300, 720, all, {352, 288}}};
    for (const auto& c : cases)
    {
        // Set before Open, because the session copies the device when it is built.
        cameras.devices[0].sizes = c.sizes;
        void* capture = Open(c.width, c.height);
        ASSERT_NE(nullptr, capture);
        EXPECT_EQ(c.chosen, cameras.session->preset) << c.width << " x " << c.height;
        DerudStopCameraCapture(capture);
    }
    // None of the requests above counts as a failure, however far the chosen width is from the one
    // asked for.
    EXPECT_TRUE(s_Assertions.empty());

    // With no size accepted the capture still opens: it asserts once and asks for {0, 0}.
    cameras.devices[0].sizes.clear();
    void* capture = Open(1280);
    EXPECT_EQ((std::pair<int, int>{0, 0}), cameras.session->preset) << "the high preset";
    EXPECT_EQ((std::vector<std::string>{"Cannot pick capture preset"}), s_Assertions);
    DerudStopCameraCapture(capture);
}

// A webcam whose sizes are none of the table's, under the player's handler: the report is one
// line of the log and the camera opens at its largest size instead of ending the app.
TEST_F(CameraCaptureTest, AWebcamWithoutTableSizesOpensAtItsLargestUnderThePlayersHandler)
{
    FakeV4L2Io io;
    // Offers two sizes at 30 frames a second, so the 1280 x 720 request has no exact match and 800
    // x 600 is the one to expect below.
    FakeV4L2Node node;
    node.card = "Odd Webcam";
    node.formats = {{V4L2_PIX_FMT_YUYV, {{320, 240, {v4l2_fract{1, 30}}}, {800, 600, {v4l2_fract{1, 30}}}}}};
    io.nodes = {node};
    host::V4L2CameraBackend webcams(io);
    host::SetCameraBackend(&webcams);
    // Replaces the recording handler that SetUp installed, so the message goes to the log and not
    // to s_Assertions. TearDown puts back the handler from before SetUp, so nothing has to be
    // undone here.
    SetHostAssertionHandler(&HostLogAssertion);

    WebCamCaptureState state;
    void* capture = DerudInitCameraCapture(0, 1280, 720, 0, &state);
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(1, log.Count("Cannot pick capture preset")) << log.Text();
    // Exactly one entry: neither a second report nor any other line may come with the opening.
    ASSERT_EQ(1u, log.Entries().size()) << log.Text();
    EXPECT_EQ(0u, log.Entries()[0].text.find("Cannot pick capture preset")) << "the message as it stands";

    DerudStartCameraCapture(capture);
    // YUYV takes two bytes a pixel, so a whole 800 x 600 frame is 960000 bytes.
    ASSERT_TRUE(io.Push(std::vector<uint8_t>(800 * 600 * 2, 0x80)));
    // The frame is taken on another thread. Waiting until the buffer is queued again lets that
    // thread finish with it before RunOnce; without the wait the main queue could still be empty
    // and the size still zero.
    ASSERT_TRUE(io.WaitRequeued(1)) << "the capture thread handed back no buffer";
    host::RunLoop::Main().RunOnce();
    int w = 0, h = 0;
    DerudCameraCaptureExtents(capture, &w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    DerudStopCameraCapture(capture);
    // Counted again after start, frame and stop, since the report belongs to the opening alone.
    EXPECT_EQ(1, log.Count("Cannot pick capture preset"));
}

// 30 lies in both ranges, so the first is kept, and 45 lies only in the second. 120 lies in none:
// the two ranges that end at 60 are equally near, and the earlier of them, index 1, wins. 0 is
// below them all, and the range that starts at 2 is nearer than the one that starts at 15.
TEST_F(CameraCaptureTest, FrameRateRangesContainingTheRequestWinAndTheFirstOfEquals)
{
    const struct
    {
        int fps;
        std::vector<host::FrameRateRange> ranges;
        int chosen;
    } cases[] = {
        {30, {host::MakeFrameRateRange({1, 2}, {1, 30}), host::MakeFrameRateRange({1, 30}, {1, 60})}, 0},
        {120, {host::MakeFrameRateRange({1, 2}, {1, 30}), host::MakeFrameRateRange({1, 30}, {1, 60}), host::MakeFrameRateRange({1, 15}, {1, 60})}, 1},
        {0, {host::MakeFrameRateRange({1, 15}, {1, 30}), host::MakeFrameRateRange({1, 2}, {1, 30})}, 1},
        {45, {host::MakeFrameRateRange({1, 2}, {1, 30}), host::MakeFrameRateRange({1, 30}, {1, 60})}, 1},
    };
    for (const auto& c : cases)
    {
        cameras.devices[0].ranges = c.ranges;
        void* capture = Open(1280, 720, c.fps);
        ASSERT_NE(nullptr, capture);
        const host::FrameRateRange& expected = c.ranges[size_t(c.chosen)];
        // The durations here have 1 as numerator, so the timescale is the rate itself. The
        // shortest duration is the highest rate: for the range from 2 to 30 the minimum has
        // timescale 30 and the maximum 2.
        EXPECT_EQ(expected.minFrameDuration.timescale, cameras.session->minDuration.timescale) << c.fps;
        EXPECT_EQ(expected.maxFrameDuration.timescale, cameras.session->maxDuration.timescale) << c.fps;
        DerudStopCameraCapture(capture);
    }
    EXPECT_TRUE(s_Assertions.empty());

    // Without ranges the rate itself is asked for; an active format that lists none is reported
    // first, a device without an active format is not.
    cameras.devices[0].ranges.clear();
    // Both rounds end with the same duration, 1/24 of a second; only the report differs. The
    // recorded messages are cleared in each round, so the second does not see the first one's.
    for (const bool activeFormat : {true, false})
    {
        s_Assertions.clear();
        cameras.devices[0].activeFormat = activeFormat;
        void* capture = Open(1280, 720, 24);
        ASSERT_NE(nullptr, capture);
        EXPECT_EQ(24, cameras.session->minDuration.timescale) << activeFormat;
        EXPECT_EQ(activeFormat ? std::vector<std::string>{"Cannot pick frame rate range"} : std::vector<std::string>{},
                  s_Assertions);
        DerudStopCameraCapture(capture);
    }
}

// Follows one frame from the session to the state: delivered, it only waits in the queue, and
// RunOnce is what sets the size and the newFrame flag.
TEST_F(CameraCaptureTest, ExtentsAreZeroBeforeTheFirstFrameThenTheFramesSize)
{
    WebCamCaptureState state;
    CameraCaptureController* capture = Open(1280, 720, 0, &state);
    ASSERT_NE(nullptr, capture);
    // Starting at -1 shows that the call writes zeros before the first frame and does not just
    // leave its arguments alone.
    int w = -1, h = -1;
    DerudCameraCaptureExtents(capture, &w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    DerudStartCameraCapture(capture);
    cameras.session->Deliver(PaddedFrame());
    EXPECT_FALSE(state.newFrame) << "frames come through the main queue";
    host::RunLoop::Main().RunOnce();
    // The size now comes from the frame, 4 x 2, and not from the 1280 x 720 that was requested.
    DerudCameraCaptureExtents(capture, &w, &h);
    EXPECT_EQ(4, w);
    EXPECT_EQ(2, h);
    EXPECT_TRUE(state.newFrame) << "the frame was announced (without GL, with no texture)";
    EXPECT_EQ(0, state.nativeTexture);
    int w0 = -1, h0 = -1;
    // A null capture is allowed and reads as having no size.
    DerudCameraCaptureExtents(nullptr, &w0, &h0);
    EXPECT_EQ(0, w0);
    DerudStopCameraCapture(capture);
}

// A read copies only when a frame has arrived and the size given is that frame's; otherwise it
// logs and leaves the buffer as it was.
TEST_F(CameraCaptureTest, ReadToMemoryWritesTheBottomRowFirstWithoutRowPadding)
{
    WebCamCaptureState state;
    CameraCaptureController* capture = Open(1280, 720, 0, &state);
    DerudStartCameraCapture(capture);
    // 32 bytes for the 4 x 2 picture and 8 more as a guard; the 0x55 fill shows any byte written
    // past the picture.
    uint8_t out[40];
    std::memset(out, 0x55, sizeof(out));
    DerudCameraCaptureReadToMemory(capture, out, 4, 2);
    EXPECT_EQ(1, log.Count("nothing copied")) << "before the first frame";
    EXPECT_EQ(0x55, out[0]);

    cameras.session->Deliver(PaddedFrame());
    host::RunLoop::Main().RunOnce();
    // 8 x 1 has as many bytes as 4 x 2, so this refusal must come from comparing width and height,
    // not the total size. 4 x 3 would need a row that the frame does not have.
    DerudCameraCaptureReadToMemory(capture, out, 8, 1);
    DerudCameraCaptureReadToMemory(capture, out, 4, 3);
    // The count runs on from the one before the first frame: 1 + 2 = 3.
    EXPECT_EQ(3, log.Count("nothing copied")) << "sizes other than the frame's";
    EXPECT_EQ(0x55, out[0]);

    DerudCameraCaptureReadToMemory(capture, out, 4, 2);
    // The frame's row 1 lands at byte 0, so out[0] is 100, and its row 0 lands at byte 16, so
    // out[16] is 0. A second row at byte 32 instead would mean that the padding had been copied
    // too.
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(100 + 10 * p + c, out[p * 4 + c]) << "destination row 0 is the bottom row";
            EXPECT_EQ(10 * p + c, out[16 + p * 4 + c]);
        }
    EXPECT_EQ(0x55, out[32]) << "exactly 32 bytes written";
    DerudStopCameraCapture(capture);
}

// The widths give rows of 32, 52, 180 and 388 bytes. Each is read to 32 destinations one byte
// apart, with guard bytes on both sides, so a copy that rounds to a block or aligns its pointer
// wrongly shows at the exact byte.
TEST_F(CameraCaptureTest, ReadToMemoryOfWiderRowsAtEveryDestinationAlignmentWritesOnlyTheFlippedRows)
{
    // Rows long enough for the vector copy: whole blocks, blocks and a remainder, a row only a
    // little longer than one vector; destinations at each offset within a vector.
    for (const int width : {8, 13, 45, 97})
    {
        const int height = 3;
        // 12 bytes of padding make the source stride differ from the row, so stepping through the
        // source by the row length would pick up wrong bytes from the second row on.
        const size_t row = size_t(width) * 4, stride = row + 12;
        auto frame = std::make_shared<host::CameraFrame>();
        frame->width = width;
        frame->height = height;
        frame->bytesPerRow = stride;
        frame->bgra.assign(stride * height, 0xEE);
        // Modulo 256, rows differ by 61 or 122 at every byte, so a wrong row cannot pass for the
        // right one; the odd step of 7 does the same for any sideways shift below 256 bytes. Row
        // 2, byte 40 is 122 + 280 = 402, stored as 146.
        for (int r = 0; r < height; ++r)
            for (size_t b = 0; b < row; ++b)
                frame->bgra[r * stride + b] = uint8_t(r * 61 + b * 7);
        WebCamCaptureState state;
        CameraCaptureController* capture = Open(width, height, 0, &state);
        ASSERT_NE(nullptr, capture);
        DerudStartCameraCapture(capture);
        cameras.session->Deliver(frame);
        host::RunLoop::Main().RunOnce();
        // One delivered frame serves all 32 reads, since a read does not use the frame up.
        for (size_t offset = 0; offset < 32; ++offset)
        {
            // 64 spare bytes cover the largest offset, 31, and still leave 33 guard bytes behind
            // the picture.
            std::vector<uint8_t> out(row * height + 64, 0x55);
            DerudCameraCaptureReadToMemory(capture, out.data() + offset, width, height);
            for (size_t i = 0; i < offset; ++i)
                ASSERT_EQ(0x55, out[i]) << width << " at +" << offset << ": byte before the destination";
            // Output row 0 is checked against source row 2, row 1 against 1 and row 2 against 0.
            for (int y = 0; y < height; ++y)
                for (size_t b = 0; b < row; ++b)
                    ASSERT_EQ(uint8_t((height - 1 - y) * 61 + b * 7), out[offset + y * row + b])
                        << width << " at +" << offset << ", row " << y << ", byte " << b;
            for (size_t i = offset + row * height; i < out.size(); ++i)
                ASSERT_EQ(0x55, out[i]) << width << " at +" << offset << ": byte after the destination";
        }
        DerudStopCameraCapture(capture);
    }
    // Without this check a refused read would only show as wrong bytes; here it is known that each
    // size was accepted.
    EXPECT_EQ(0, log.Count("nothing copied"));
}

// Pausing stops the frames but keeps the session object and the last frame's size, so a restart
// needs no new Open.
TEST_F(CameraCaptureTest, PausingKeepsTheSessionAndSizeStoppingReleasesThem)
{
    WebCamCaptureState state;
    CameraCaptureController* capture = Open(1280, 720, 0, &state);
    DerudStartCameraCapture(capture);
    cameras.session->Deliver(PaddedFrame());
    host::RunLoop::Main().RunOnce();
    // Kept to compare identities. It is valid until the capture is stopped, so after that only
    // cameras.session is looked at.
    ScriptedCameras::Session* session = cameras.session;
    DerudPauseCameraCapture(capture);
    EXPECT_FALSE(session->IsRunning());
    EXPECT_EQ(session, cameras.session);
    int w = 0, h = 0;
    DerudCameraCaptureExtents(capture, &w, &h);
    EXPECT_EQ(4, w);
    DerudStartCameraCapture(capture);
    EXPECT_EQ(2, session->starts);
    EXPECT_EQ(session, cameras.session) << "the same session runs again";
    DerudStopCameraCapture(capture);
    EXPECT_EQ(nullptr, cameras.session) << "stopping releases the session";
}

// Two gates stand before a capture. A refused permission ends the opening before a session is
// built; an undetermined one lets it pass. With permission granted the backend can still deny
// access, and that too gives null.
TEST_F(CameraCaptureTest, RefusedOrDeniedCamerasDoNotOpen)
{
    permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kRefused);
    EXPECT_EQ(nullptr, Open(1280));
    EXPECT_EQ(nullptr, cameras.session) << "nothing is built once refused";
    permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kNotDetermined);
    void* undetermined = Open(1280);
    EXPECT_NE(nullptr, undetermined) << "an undetermined answer does not stop the build";
    DerudStopCameraCapture(undetermined);
    permissions.Decide(host::kCaptureMediaVideo, host::CapturePermission::kGranted);
    cameras.deny = true;
    EXPECT_EQ(nullptr, Open(1280));
}

TEST_F(CameraCaptureTest, RotationFollowsTheOrientationTable)
{
    // Without a view the orientation is 0: a failed check in the log, and 270.
    EXPECT_EQ(270, DerudCameraCaptureVideoRotationDeg(nullptr));
    EXPECT_EQ(1, log.Count("bad orientation returned from DerudCurrentOrientation()"));
    EXPECT_TRUE(s_Assertions.empty()) << "the process goes on";
    // Without a capture there is no texture to ask about, so the answer is 0; a capture with an
    // uploaded frame answers 1, as the sampled frame test shows.
    EXPECT_EQ(0, DerudCameraCaptureVerticallyMirrored(nullptr));
}

TEST_F(CameraCaptureTest, CamerasAreListedInBackendOrderWithTheirFacing)
{
    cameras.devices = {ScriptedCameras::Device(), ScriptedCameras::Device()};
    cameras.devices[1].name = "Second";
    std::vector<std::string> names;
    // The lambda captures nothing, so it converts to a plain callback; the list travels through
    // the user pointer instead. The scripted cameras all report false for facing front, hence the
    // ":0".
    DerudEnumVideoCaptureDevices(&names, [](void* user, const char* name, int front) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + ":" + std::to_string(front));
    });
    EXPECT_EQ((std::vector<std::string>{"Scripted:0", "Second:0"}), names);
}

// The answers are codes: 2 for the unknown types 0 and 3, 1 for type 1, about which SetUp decided
// nothing, and 0 for type 2.
TEST_F(CameraCaptureTest, PermissionsOfUnknownTypesAreRefusedAndRequestsReportBack)
{
    EXPECT_EQ(2, DerudGetAVCapturePermission(0));
    EXPECT_EQ(2, DerudGetAVCapturePermission(3));
    EXPECT_EQ(1, DerudGetAVCapturePermission(1));
    EXPECT_EQ(0, DerudGetAVCapturePermission(2));
    // A request for an unknown type must not turn into a request for one of the two known ones, so
    // both counters stay at 0.
    DerudRequestAVCapturePermission(5);
    EXPECT_EQ(0, permissions.RequestCount(2) + permissions.RequestCount(1));
}

// The texture cache over the recording GL table: one upload per frame, GL's BGRA format, a
// texture given back reused (by a sub-image upload) only after the flush.
class TextureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is filled before gGL points to it, so no call can go through an entry that is
        // not set yet.
        recording.Install(api);
        m_Previous = gGL;
        gGL = &api;
    }
    // `api` dies with the fixture, so gGL must not go on pointing at it.
    void TearDown() override { gGL = m_Previous; }

    RecordingGL recording;
    ApiGLES api;
    ApiGLES* m_Previous = nullptr;
};

// Uses four handles over three GL textures: `first` and `second` are new, `third` takes one that
// was given back, and `other` is new because its size differs.
TEST_F(TextureCacheTest, OneUploadPerFrameReusingGivenBackTexturesAfterTheFlush)
{
    void* cache = CreateCVTextureCache();
    ASSERT_NE(nullptr, cache);
    const host::CameraFramePtr frame = PaddedFrame();
    void* first = CreateTextureFromCVTextureCache(cache, frame, 4, 2);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, recording.Count("glTexImage2D"));
    const std::string upload = recording.CallsNamed("glTexImage2D")[0].args;
    EXPECT_NE(std::string::npos, upload.find(std::to_string(GL_BGRA_EXT))) << upload;
    // The padded rows are read with their row length in pixels, which is reset after.
    const std::vector<RecordingGL::Call> stores = recording.CallsNamed("glPixelStorei");
    // One call sets the row length and one resets it. The frame has 32 bytes a row at 4 bytes a
    // pixel, hence 8, although only 4 pixels are visible.
    ASSERT_EQ(2u, stores.size());
    EXPECT_EQ(std::to_string(GL_UNPACK_ROW_LENGTH) + " 8", stores[0].args);
    EXPECT_TRUE(IsCVTextureFlipped(first)) << "rows are uploaded top first";
    const unsigned name = GetGLTextureFromCVTextureCache(first);
    EXPECT_NE(0u, name);

    // Giving a texture back does not make it available at once; the flush does. So `second` gets
    // another name although the size is the same.
    ReleaseCVTextureCacheTexture(first);
    void* second = CreateTextureFromCVTextureCache(cache, frame, 4, 2);
    EXPECT_NE(name, GetGLTextureFromCVTextureCache(second)) << "not reused before the flush";
    ReleaseCVTextureCacheTexture(second);
    FlushCVTextureCache(cache);
    void* third = CreateTextureFromCVTextureCache(cache, frame, 4, 2);
    EXPECT_EQ(1u, recording.Count("glTexSubImage2D"));
    EXPECT_EQ(2u, recording.Count("glTexImage2D"));
    // A size smaller than the 4 x 2 frame is accepted, but neither a waiting texture nor a live
    // one of 4 x 2 is used for it.
    void* other = CreateTextureFromCVTextureCache(cache, frame, 2, 2);
    EXPECT_EQ(3u, recording.Count("glTexImage2D")) << "another size makes a texture of its own";

    // The cache goes first; its textures given back later delete their names then.
    ReleaseCVTextureCache(cache);
    // Releasing the cache deletes nothing while two textures are still out. Once both are back the
    // count is three: the reused texture, the spare one of the same size and the 2 x 2 one.
    EXPECT_EQ(0u, recording.Count("glDeleteTextures"));
    ReleaseCVTextureCacheTexture(third);
    ReleaseCVTextureCacheTexture(other);
    EXPECT_EQ(3u, recording.Count("glDeleteTextures"));
}

// Each call breaks one condition: no frame, 5 pixels wanted from a row of 4, a height of zero, no
// cache. All give null before any upload.
TEST_F(TextureCacheTest, FramesThatDoNotCoverTheSizeMakeNoTexture)
{
    ScopedLogCapture log;
    void* cache = CreateCVTextureCache();
    EXPECT_EQ(nullptr, CreateTextureFromCVTextureCache(cache, nullptr, 4, 2));
    EXPECT_EQ(nullptr, CreateTextureFromCVTextureCache(cache, PaddedFrame(), 5, 2));
    EXPECT_EQ(nullptr, CreateTextureFromCVTextureCache(cache, PaddedFrame(), 4, 0));
    EXPECT_EQ(nullptr, CreateTextureFromCVTextureCache(nullptr, PaddedFrame(), 4, 2));
    EXPECT_EQ(0u, recording.Count("glTexImage2D"));
    EXPECT_FALSE(IsCVTextureFlipped(nullptr));
    ReleaseCVTextureCache(cache);
}

// Joins the capture to the cache. This fixture sets up neither the run loop nor a backend, so both
// are installed here and taken out at the end, before the local `cameras` goes.
TEST_F(TextureCacheTest, SampledFramesAreAnnouncedWithTheirTexture)
{
    host::RunLoop::Main().Reset();
    ScriptedCameras cameras;
    host::SetCameraBackend(&cameras);
    WebCamCaptureState state;
    void* capture = DerudInitCameraCapture(0, 1280, 720, 0, &state);
    ASSERT_NE(nullptr, capture);
    DerudStartCameraCapture(capture);
    cameras.session->Deliver(PaddedFrame());
    host::RunLoop::Main().RunOnce();
    // With a GL table in gGL the frame becomes a texture; without one the same steps announce the
    // frame with texture 0.
    EXPECT_NE(0, state.nativeTexture);
    EXPECT_EQ(1, DerudCameraCaptureVerticallyMirrored(capture));
    cameras.session->Deliver(PaddedFrame());
    host::RunLoop::Main().RunOnce();
    // A sub-image upload needs a texture that was given back and a flush, so the count of one
    // shows that the capture did both between the two frames.
    EXPECT_EQ(1u, recording.Count("glTexSubImage2D")) << "the second frame reuses the first one's texture";
    DerudStopCameraCapture(capture);
    host::SetCameraBackend(nullptr);
    host::RunLoop::Main().Reset();
}

// The camera texture on an OpenGL ES device (llvmpipe) over the shell's texture cache.
class WebCamTextureGLESTest : public CameraCaptureTest
{
protected:
    // The base fixture comes first, then the device, then the object model. An ASSERT that fails
    // here only ends SetUp, and TearDown still runs, which is why that one checks the device
    // before stopping it.
    void SetUp() override
    {
        CameraCaptureTest::SetUp();
        // GL hands a deleted name to the next texture, as the devices' drivers do (Mesa keeps
        // counting up unless told): a texture that still names a given-back one then names
        // another's. The driver reads the setting when the contexts' display starts.
        ::setenv("force_gl_names_reuse", "true", 1);
        gles.Start(kHostGraphicsAPIGLES3);
        ::unsetenv("force_gl_names_reuse");
        ASSERT_NE(nullptr, gles.device);
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        ASSERT_TRUE(model->IsActive());
    }
    void TearDown() override
    {
        // The objects go while the device still exists, because textures destroyed with them need
        // it to free their GL names.
        model.reset();
        if (gles.device)
            gles.Stop();
        CameraCaptureTest::TearDown();
    }
    // The colour a draw of `id` over the whole back buffer gives at its centre.
    std::vector<uint8_t> Sampled(TextureID id)
    {
        GfxDeviceGLES& device = *gles.device;
        // Cleared to opaque black first, so a draw that has no effect reads as 0, 0, 0, 255 and
        // matches none of the colours the tests expect.
        device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device.GetFramebuffer().Prepare();
        gles::BlitFramebuffer(device.GetFramebuffer().BlitQuad(), device, id);
        uint8_t pixel[4] = {};
        // Wraps `pixel` without a copy of its own: the readback of the single pixel at 32, 32
        // writes straight into the array returned below.
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        EXPECT_TRUE(device.ReadbackImage(image, 32, 32, 1, 1, 0, 0));
        return std::vector<uint8_t>(pixel, pixel + 4);
    }
    // A 2 x 2 picture of one colour, uploaded.
    Texture2D* Picture(const ColorRGBA32& colour)
    {
        Texture2D* picture = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(picture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, 0));
        // Four equal pixels for 2 x 2, so neither filtering nor a vertical flip can change the
        // colour that Sampled reads.
        const std::vector<ColorRGBA32> pixels(4, colour);
        picture->SetPixels32(0, pixels.data(), 4);
        picture->Apply(false, false);
        return picture;
    }
    // Brings a camera to the point where its id names the cache's frame texture: Play opens the
    // session, RunOnce hands the frame to the capture, and Update then takes it over. In another
    // order Update would find no new frame.
    WebCamTexture* PlayingCameraWithAFrame()
    {
        WebCamTexture* camera = CreateObjectFromCode<WebCamTexture>();
        camera->SetRequestedWidth(1280);
        camera->SetRequestedHeight(720);
        camera->Play();
        EXPECT_TRUE(camera->IsRunning());
        EXPECT_NE(nullptr, cameras.session);
        // The EXPECT above does not end the function, so a missing session must not be
        // dereferenced here.
        if (cameras.session)
            cameras.session->Deliver(PaddedFrame());
        host::RunLoop::Main().RunOnce();
        camera->Update();
        EXPECT_TRUE(camera->DidUpdateThisFrame());
        return camera;
    }

    HeadlessGLESDevice gles;
    std::unique_ptr<ScopedObjectModel> model;
};

// The camera's id borrowed the cache's frame texture: stopped, then destroyed, the camera takes
// nothing that the cache gave back and GL handed on, here to a picture made in between.
TEST_F(WebCamTextureGLESTest, AStoppedCameraLeavesATextureMadeAfterItIntact)
{
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    WebCamTexture* camera = PlayingCameraWithAFrame();
    camera->Stop();
    // Made after Stop, so GL can give it the very name that the cache released. A camera that
    // still held that name would then hold the picture's.
    Texture2D* picture = Picture(ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(blue, Sampled(picture->GetTextureID()));
    DestroySingleObject(camera);
    // Read once before and once after the destruction, so a loss of the pixels can be put down to
    // the stop or to the destruction.
    EXPECT_EQ(blue, Sampled(picture->GetTextureID())) << "the picture keeps its pixels";
    EXPECT_EQ(GLenum(GL_NO_ERROR), gGL->glGetError());
}

// Destroyed while it runs, the camera gives the cache's texture back through the cache alone:
// the picture made after it, and one made later still, keep their pixels.
TEST_F(WebCamTextureGLESTest, ACameraDestroyedWhileRunningLeavesTexturesIntact)
{
    const std::vector<uint8_t> green = {0, 255, 0, 255}, red = {255, 0, 0, 255};
    WebCamTexture* camera = PlayingCameraWithAFrame();
    // Made while the camera still holds its texture, so the two names differ; `after` is the one
    // that can receive a name freed by the destruction.
    Texture2D* before = Picture(ColorRGBA32(0, 255, 0, 255));
    DestroySingleObject(camera);
    Texture2D* after = Picture(ColorRGBA32(255, 0, 0, 255));
    // Both are sampled only at the end, when the camera is gone and every upload is done, so
    // damage by either step would show.
    EXPECT_EQ(green, Sampled(before->GetTextureID()));
    EXPECT_EQ(red, Sampled(after->GetTextureID()));
    EXPECT_EQ(GLenum(GL_NO_ERROR), gGL->glGetError());
}
}

