/*
 * Lists V4L2 capture nodes, describes the sizes and rates they offer in convertible formats, and
 * streams from them. The backend opens each node briefly to list it and keeps the result until the
 * next Refresh; Open then hands a fresh descriptor to a session, which owns it. A session records
 * preset and rate, applies them when started, and runs a thread that converts driver buffers to
 * BGRA and posts them to a mailbox. Device access goes through V4L2Io, whose calls report failure
 * as a negative errno, so tests can replace the system.
 */
#include "Host/Camera/V4L2Camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Host/Camera/PixelConversion.h"
#include "Host/Camera/V4L2Focus.h"
#include "Host/Log/HostLog.h"

namespace host
{
namespace
{
// The real system calls behind V4L2Io. Errors are returned as -errno at once, so callers compare
// with values such as -EACCES and need not read errno, which a later call may change.
class SystemIo : public V4L2Io
{
public:
    std::vector<std::string> DevicePaths() override
    {
        std::vector<std::pair<int, std::string>> found;
        std::error_code code;
        // With the error_code overload a /dev that cannot be opened gives an empty listing instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator("/dev", code))
        {
            const std::string name = entry.path().filename().string();
            // rfind at position 0 is a prefix test. A bare "video" is skipped too: its empty
            // number would pass the digit check below and make stoi throw.
            if (name.rfind("video", 0) != 0 || name.size() == 5)
                continue;
            const std::string number = name.substr(5);
            if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            found.emplace_back(std::stoi(number), entry.path().string());
        }
        // Sorting by number puts video2 before video10, which sorting by path would reverse.
        std::sort(found.begin(), found.end());
        std::vector<std::string> paths;
        for (auto& [number, path] : found)
            paths.push_back(path);
        return paths;
    }
    int Open(const std::string& path) override
    {
        // O_NONBLOCK makes dequeuing return EAGAIN instead of blocking the capture thread, and
        // O_CLOEXEC keeps the camera from staying open in programs started by this process.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }
    void Close(int fd) override { ::close(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override
    {
        int result;
        // A signal can interrupt an ioctl before it has done its work; repeating it keeps EINTR
        // from looking like a device failure.
        do
            result = ::ioctl(fd, request, argument);
        while (result < 0 && errno == EINTR);
        return result >= 0 ? result : -errno;
    }
    void* Map(int fd, size_t length, off_t offset) override
    {
        void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers
        // that test the pointer.
        return address == MAP_FAILED ? nullptr : address;
    }
    void Unmap(void* address, size_t length) override { ::munmap(address, length); }
    // Returns 1 when a buffer can be dequeued, 0 on a timeout and a negative errno on failure. An
    // interrupted poll counts as a timeout, since the capture loop simply waits again.
    int WaitReadable(int fd, int timeoutMs) override
    {
        pollfd p = {fd, POLLIN, 0};
        const int result = ::poll(&p, 1, timeoutMs);
        if (result < 0)
            return errno == EINTR ? 0 : -errno;
        // An error or hang-up counts as a lost device only if there is nothing to read; with
        // POLLIN set, the dequeue decides.
        if (result > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN))
            return -ENODEV;
        return result > 0 ? 1 : 0;
    }
};

// The formats we convert, in the order preferred when several offer a size at the same rate.
const uint32_t kFormats[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_JPEG};

// The rank is both the preference, lower being better, and the test for support: RGB24 gives 1,
// grey gives -1.
int FormatRank(uint32_t format)
{
    for (size_t i = 0; i < std::size(kFormats); ++i)
        if (kFormats[i] == format)
            return int(i);
    return -1;
}

// Sizes asked of stepwise devices: the capture presets the shell knows, inside the device's steps.
const int kStepwiseSizes[][2] = {{352, 288}, {640, 480}, {1280, 720}, {1920, 1080}};

FrameDuration Duration(const v4l2_fract& f) { return FrameDuration{int64_t(f.numerator), int32_t(f.denominator)}; }

// Asks for the intervals of one format and size by rising index until the driver refuses one. The
// limit of 256 ends the loop for a driver that never does. A device that lists no intervals gives
// an empty result, which is not an error.
std::vector<FrameRateRange> ListRanges(V4L2Io& io, int fd, uint32_t format, int width, int height)
{
    std::vector<FrameRateRange> ranges;
    for (uint32_t index = 0; index < 256; ++index)
    {
        v4l2_frmivalenum e;
        std::memset(&e, 0, sizeof(e));
        e.index = index;
        e.pixel_format = format;
        e.width = uint32_t(width);
        e.height = uint32_t(height);
        if (io.Ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &e) < 0)
            break;
        if (e.type == V4L2_FRMIVAL_TYPE_DISCRETE)
        {
            // A zero on either side of the fraction gives no usable rate; that entry is skipped
            // and the next one is still read.
            if (e.discrete.numerator != 0 && e.discrete.denominator != 0)
                ranges.push_back(MakeFrameRateRange(Duration(e.discrete), Duration(e.discrete)));
            continue;
        }
        // The longest interval goes first, as it sets the lowest rate: a maximum of 1/2 and a
        // minimum of 1/60 give 2 to 60 frames per second.
        if (e.stepwise.min.denominator != 0 && e.stepwise.max.denominator != 0)
            ranges.push_back(MakeFrameRateRange(Duration(e.stepwise.max), Duration(e.stepwise.min)));
        break;   // one stepwise or continuous answer describes every interval
    }
    return ranges;
}

// Adds one entry per format and size, so a size offered as both YUYV and MJPEG appears twice; Find
// chooses between them later.
void AddSize(V4L2Io& io, int fd, uint32_t format, int width, int height, V4L2DeviceDescription& description)
{
    V4L2FrameSize size;
    size.pixelFormat = format;
    size.width = width;
    size.height = height;
    size.ranges = ListRanges(io, fd, format, width, height);
    description.sizes.push_back(std::move(size));
}
}

V4L2Io& SystemV4L2Io()
{
    // Created on first use and kept until the process exits, so the reference stays valid for
    // backends and sessions that hold it.
    static SystemIo io;
    return io;
}

// Fills in everything but the path, which the caller sets. Returns false for a node that cannot
// both capture and stream; failures after that check only shorten the description.
bool DescribeV4L2Device(V4L2Io& io, int fd, V4L2DeviceDescription& description)
{
    v4l2_capability caps;
    std::memset(&caps, 0, sizeof(caps));
    if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
        return false;
    // capabilities covers the whole physical device, device_caps just this node. A webcam's
    // metadata node can therefore show video capture in the first but not in the second, which is
    // valid only when the flag is set.
    const uint32_t flags = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(flags & V4L2_CAP_VIDEO_CAPTURE) || !(flags & V4L2_CAP_STREAMING))
        return false;
    // The card name is a fixed array, so strnlen bounds the read even if no terminator is found.
    description.name.assign(reinterpret_cast<const char*>(caps.card), strnlen(reinterpret_cast<const char*>(caps.card), sizeof(caps.card)));
    description.sizes.clear();
    for (uint32_t index = 0; index < 64; ++index)
    {
        v4l2_fmtdesc format;
        std::memset(&format, 0, sizeof(format));
        format.index = index;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io.Ioctl(fd, VIDIOC_ENUM_FMT, &format) < 0)
            break;
        // Leaving out formats without a conversion here means that a session can never choose one.
        if (FormatRank(format.pixelformat) < 0)
            continue;
        for (uint32_t sizeIndex = 0; sizeIndex < 256; ++sizeIndex)
        {
            v4l2_frmsizeenum size;
            std::memset(&size, 0, sizeof(size));
            size.index = sizeIndex;
            size.pixel_format = format.pixelformat;
            if (io.Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE)
            {
                AddSize(io, fd, format.pixelformat, int(size.discrete.width), int(size.discrete.height), description);
                continue;
            }
            const v4l2_frmsize_stepwise& s = size.stepwise;
            for (const auto& wanted : kStepwiseSizes)
            {
                const uint32_t w = uint32_t(wanted[0]), h = uint32_t(wanted[1]);
                const bool inside = w >= s.min_width && w <= s.max_width && h >= s.min_height && h <= s.max_height;
                // A size must lie a whole number of steps from the minimum: from 32 in steps of
                // 16, 640 fits (608 is 38 steps) but 1080 does not (1048 leaves 8). A step of 0 is
                // tested first to avoid dividing by zero. Below the minimum the unsigned
                // difference wraps, but inside is false then.
                const bool onStep = (s.step_width == 0 || (w - s.min_width) % s.step_width == 0) &&
                                    (s.step_height == 0 || (h - s.min_height) % s.step_height == 0);
                if (inside && onStep)
                    AddSize(io, fd, format.pixelformat, int(w), int(h), description);
            }
            // A stepwise or continuous answer covers all sizes of the format, so there is no
            // further index to ask for.
            break;
        }
    }
    v4l2_format current;
    std::memset(&current, 0, sizeof(current));
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A device that does not tell its current format is still usable; Active then falls back to
    // the largest size if nothing matches.
    if (io.Ioctl(fd, VIDIOC_G_FMT, &current) == 0)
    {
        description.currentFormat = current.fmt.pix.pixelformat;
        description.currentWidth = int(current.fmt.pix.width);
        description.currentHeight = int(current.fmt.pix.height);
    }
    return true;
}

namespace
{
// One open camera. The control methods run on the owner's thread and Capture on m_Thread. Capture
// reads m_Format and m_Buffers without a lock, which works because they are changed only before
// the thread starts or after it is joined; only the two flags are atomic.
class V4L2Session : public CameraSession
{
public:
    V4L2Session(V4L2Io& io, int fd, V4L2DeviceDescription description)
        : m_Io(io), m_Fd(fd), m_Description(std::move(description))
    {
    }
    ~V4L2Session() override
    {
        // The thread must be joined before the descriptor is closed, or it could go on using a
        // number that the system has given to another file.
        StopRunning();
        m_Io.Close(m_Fd);
    }

    bool CanSetPreset(int width, int height) override { return Find(width, height) != nullptr; }
    // Only records the wish. Active reflects it at once, but the device changes size at the next
    // StartRunning. Unlike CanSetPreset, this accepts sizes that the device lacks.
    void SetPreset(int width, int height) override
    {
        m_Width = width;
        m_Height = height;
        m_PresetAsked = true;
    }
    bool HasActiveFormat() override { return Active() != nullptr; }
    std::vector<FrameRateRange> SupportedFrameRateRanges() override
    {
        const V4L2FrameSize* active = Active();
        return active ? active->ranges : std::vector<FrameRateRange>();
    }
    // V4L2 takes a single time per frame, so the shorter duration, the highest rate wanted, is
    // kept and the longer one is ignored.
    void SetActiveFrameDurations(FrameDuration minDuration, FrameDuration) override { m_MinDuration = minDuration; }

    bool StartRunning(FrameHandler handler) override
    {
        // A session that is already running keeps its present handler; the new one is dropped.
        if (IsRunning())
            return true;
        StopRunning();   // a lost session's thread has ended: join it and release its buffers first
        const V4L2FrameSize* active = Active();
        // The steps depend on each other: the format fixes the buffer size, and buffers must be
        // queued before streaming starts. The first failure skips the rest, and ReleaseBuffers
        // undoes whatever had been set up.
        if (!active || !Configure(*active) || !MapBuffers() || !Stream(true))
        {
            ReleaseBuffers();
            return false;
        }
        // The mailbox and both flags must be ready before the thread exists. With m_Stop still
        // true from an earlier stop, Capture would return at once.
        m_Mailbox.Open(std::move(handler));
        m_Stop = false;
        m_Lost = false;
        m_Thread = std::thread([this] { Capture(); });
        return true;
    }

    void StopRunning() override
    {
        // Makes repeated calls harmless. A thread that ended by itself after a loss is still
        // joinable, so its buffers are released here as well.
        if (!m_Thread.joinable())
            return;
        m_Stop = true;
        // Joining comes first because the thread reads the mapped buffers and posts to the
        // mailbox; after it, nothing can post to a closed mailbox or read unmapped memory.
        m_Thread.join();
        m_Mailbox.Close();
        Stream(false);
        ReleaseBuffers();
    }
    bool IsRunning() const override { return m_Thread.joinable() && !m_Lost; }

private:
    struct Buffer
    {
        void* address = nullptr;
        size_t length = 0;
    };

    // The entry for a size: the format with the highest rate, raw formats first among equals.
    const V4L2FrameSize* Find(int width, int height) const
    {
        const V4L2FrameSize* best = nullptr;
        float bestRate = -1.0f;
        for (const V4L2FrameSize& size : m_Description.sizes)
        {
            if (size.width != width || size.height != height)
                continue;
            float rate = 0.0f;
            for (const FrameRateRange& range : size.ranges)
                rate = std::max(rate, range.maxFrameRate);
            // With YUYV at 10 and MJPEG at 30 frames per second MJPEG wins; with both at 30 YUYV
            // does, having the lower rank. An entry without ranges counts as rate 0 and is still
            // found if it is the only one.
            if (!best || rate > bestRate || (rate == bestRate && FormatRank(size.pixelFormat) < FormatRank(best->pixelFormat)))
                best = &size, bestRate = rate;
        }
        return best;
    }

    // The preset's entry; 0 x 0 (or a size the device lacks) the largest; before any preset the
    // device's current format.
    const V4L2FrameSize* Active() const
    {
        if (m_PresetAsked)
        {
            const V4L2FrameSize* size = Find(m_Width, m_Height);
            return size ? size : Largest();
        }
        // The pixel format must match too. A device currently set to a format we cannot convert
        // matches no entry and gets the largest size.
        for (const V4L2FrameSize& size : m_Description.sizes)
            if (size.pixelFormat == m_Description.currentFormat && size.width == m_Description.currentWidth &&
                size.height == m_Description.currentHeight)
                return &size;
        return Largest();
    }

    const V4L2FrameSize* Largest() const
    {
        const V4L2FrameSize* largest = nullptr;
        for (const V4L2FrameSize& size : m_Description.sizes)
            if (!largest || int64_t(size.width) * size.height > int64_t(largest->width) * largest->height)
                largest = &size;
        // The loop keeps the first entry of the largest area, which may be a slow format; Find
        // then picks the best format for that size. Null means that the device has no usable size.
        return largest ? Find(largest->width, largest->height) : nullptr;
    }

    bool Configure(const V4L2FrameSize& size)
    {
        v4l2_format format;
        std::memset(&format, 0, sizeof(format));
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = uint32_t(size.width);
        format.fmt.pix.height = uint32_t(size.height);
        format.fmt.pix.pixelformat = size.pixelFormat;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (m_Io.Ioctl(m_Fd, VIDIOC_S_FMT, &format) < 0)
            return false;
        // The driver may change the size, format or row length it was asked for and writes its
        // choice back. Convert works from this answer, since it describes the data that will
        // arrive.
        m_Format = format.fmt.pix;
        // Without a usable duration the driver keeps its own rate.
        if (m_MinDuration.timescale != 0 && m_MinDuration.value > 0)
        {
            v4l2_streamparm parm;
            std::memset(&parm, 0, sizeof(parm));
            parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            parm.parm.capture.timeperframe.numerator = uint32_t(m_MinDuration.value);
            parm.parm.capture.timeperframe.denominator = uint32_t(m_MinDuration.timescale);
            m_Io.Ioctl(m_Fd, VIDIOC_S_PARM, &parm);   // drivers without rate control keep theirs
        }
        return true;
    }

    // Asks for four buffers, maps each and queues it for filling. On failure it returns with the
    // work half done and leaves the cleanup to ReleaseBuffers.
    bool MapBuffers()
    {
        v4l2_requestbuffers request;
        std::memset(&request, 0, sizeof(request));
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (m_Io.Ioctl(m_Fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
            return false;
        // Set before mapping starts, so that the driver's buffers are given back even if the first
        // mapping fails.
        m_Requested = true;
        // The driver may grant another number than four, and count now holds what it granted.
        for (uint32_t i = 0; i < request.count; ++i)
        {
            v4l2_buffer buffer;
            std::memset(&buffer, 0, sizeof(buffer));
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (m_Io.Ioctl(m_Fd, VIDIOC_QUERYBUF, &buffer) < 0)
                return false;
            Buffer mapped;
            mapped.length = buffer.length;
            mapped.address = m_Io.Map(m_Fd, buffer.length, off_t(buffer.m.offset));
            if (!mapped.address)
                return false;
            // Stored before queuing, so a failed queue call still leaves the mapping to be
            // released. Buffers are added in index order, so a driver index is also the position
            // in m_Buffers.
            m_Buffers.push_back(mapped);
            if (m_Io.Ioctl(m_Fd, VIDIOC_QBUF, &buffer) < 0)
                return false;
        }
        return true;
    }

    bool Stream(bool on)
    {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        return m_Io.Ioctl(m_Fd, on ? VIDIOC_STREAMON : VIDIOC_STREAMOFF, &type) == 0;
    }

    // Unmaps before freeing, because drivers may refuse to free buffers that are still mapped.
    // Works on any partly finished setup, and a second call does nothing.
    void ReleaseBuffers()
    {
        for (const Buffer& buffer : m_Buffers)
            m_Io.Unmap(buffer.address, buffer.length);
        m_Buffers.clear();
        if (m_Requested)
        {
            v4l2_requestbuffers request;
            // The cleared count of 0 is what asks the driver to free its buffers.
            std::memset(&request, 0, sizeof(request));
            request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            request.memory = V4L2_MEMORY_MMAP;
            m_Io.Ioctl(m_Fd, VIDIOC_REQBUFS, &request);
            m_Requested = false;
        }
    }

    // Raw data carries no size, so the negotiated size and row length are used: 4 x 2 YUYV with 16
    // bytes per line needs 16 + 8 = 24 bytes. A JPEG states its own size, and one that differs
    // from the negotiated size is dropped.
    bool Convert(const uint8_t* data, size_t used, CameraFrame& frame) const
    {
        const int w = int(m_Format.width), h = int(m_Format.height);
        switch (m_Format.pixelformat)
        {
        case V4L2_PIX_FMT_YUYV:
            return ConvertYUYVToBGRA(data, used, w, h, m_Format.bytesperline, frame);
        case V4L2_PIX_FMT_RGB24:
            return ConvertRGB24ToBGRA(data, used, w, h, m_Format.bytesperline, frame);
        case V4L2_PIX_FMT_MJPEG:
        case V4L2_PIX_FMT_JPEG:
        {
            std::string error;
            return DecodeJPEGToBGRA(data, used, frame, error) && frame.width == w && frame.height == h;
        }
        default:
            return false;
        }
    }

    // The session's thread: dequeue, convert, post, queue again, until stopped or the device fails.
    void Capture()
    {
        uint64_t sequence = 0;
        while (!m_Stop)
        {
            // The wait is bounded so that a stop request is seen within a tenth of a second.
            const int ready = m_Io.WaitReadable(m_Fd, 100);
            if (ready == 0)
                continue;
            if (ready < 0)
                return Lost(ready);
            v4l2_buffer buffer;
            std::memset(&buffer, 0, sizeof(buffer));
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            const int dequeued = m_Io.Ioctl(m_Fd, VIDIOC_DQBUF, &buffer);
            // The device was reported readable but has no buffer ready; this is no failure, so
            // wait again.
            if (dequeued == -EAGAIN)
                continue;
            if (dequeued < 0)
                return Lost(dequeued);
            // Each buffer gets a new frame, because a posted one is shared with the receiver while
            // the driver refills the buffer.
            auto frame = std::make_shared<CameraFrame>();
            // The order matters: the index is checked before it is used, and the byte count is
            // checked against the mapped length before it is passed on as the size of the data.
            const bool usable = !(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.index < m_Buffers.size() &&
                                buffer.bytesused <= m_Buffers[buffer.index].length &&
                                Convert(static_cast<const uint8_t*>(m_Buffers[buffer.index].address), buffer.bytesused, *frame);
            if (usable)
            {
                // Only usable frames are numbered, so a gap seen by the handler means that a newer
                // frame replaced a waiting one.
                frame->sequence = sequence++;
                m_Mailbox.Post(std::move(frame));
            }
            // Done after the conversion, because the driver may overwrite the buffer once it is
            // queued. Unusable buffers go back too, or the driver would run out.
            if (const int queued = m_Io.Ioctl(m_Fd, VIDIOC_QBUF, &buffer); queued < 0)
                return Lost(queued);
        }
    }

    // Runs on the capture thread just before it ends. It cannot join itself, so the buffers stay
    // until StopRunning, the next StartRunning or the destructor. The flag is set before the log
    // line, so whoever sees the message also sees a stopped session.
    void Lost(int error)
    {
        m_Lost = true;
        HostLogError("Camera \"" + m_Description.name + "\" stopped delivering frames: " + std::strerror(-error));
    }

    // Held by reference, so it must outlive the session.
    V4L2Io& m_Io;
    const int m_Fd;
    // Const, so the entry pointers from Find and Active stay valid as long as the session.
    const V4L2DeviceDescription m_Description;
    int m_Width = 0;
    int m_Height = 0;
    bool m_PresetAsked = false;
    FrameDuration m_MinDuration;
    v4l2_pix_format m_Format{};
    std::vector<Buffer> m_Buffers;
    // True while the driver holds buffers for us, even if none of them is mapped yet.
    bool m_Requested = false;
    LatestFrameMailbox m_Mailbox;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Lost{false};   // set by the capture thread as it ends on a device failure
    std::thread m_Thread;
};
}

// Builds the list anew. It also destroys the focus objects, so pointers returned by Focus before
// this call are no longer valid. Open sessions have their own copy of the description and are not
// affected.
void V4L2CameraBackend::Refresh()
{
    m_Listed = true;
    m_Denied = 0;
    m_Devices.clear();
    m_Focus.clear();
    for (const std::string& path : m_Io.DevicePaths())
    {
        const int fd = m_Io.Open(path);
        if (fd < 0)
        {
            // Only refusals for lack of permission are counted; a node that fails for another
            // reason, such as a vanished device, is just skipped.
            m_Denied += fd == -EACCES || fd == -EPERM ? 1 : 0;
            continue;
        }
        V4L2DeviceDescription description;
        description.path = path;
        if (DescribeV4L2Device(m_Io, fd, description))
            m_Devices.push_back(std::move(description));
        m_Io.Close(fd);
    }
}

// The first call lists the devices and later calls reuse the result, so a camera plugged in
// afterwards appears only after Refresh.
const std::vector<V4L2DeviceDescription>& V4L2CameraBackend::Devices()
{
    if (!m_Listed)
        Refresh();
    return m_Devices;
}

int V4L2CameraBackend::DeviceCount() { return int(Devices().size()); }

CameraDeviceInfo V4L2CameraBackend::DeviceInfo(int index)
{
    CameraDeviceInfo info;
    // DeviceCount fills the list if needed, which is why m_Devices can be read directly after it.
    // Any other index gives a default info.
    if (index >= 0 && index < DeviceCount())
        info.name = m_Devices[size_t(index)].name;
    return info;
}

// Created at the first request and owned by the backend; later calls return the same object until
// Refresh.
CameraFocus* V4L2CameraBackend::Focus(int index)
{
    if (index < 0 || index >= DeviceCount())
        return nullptr;
    // After a Refresh the list is empty; this gives every device a slot again and leaves existing
    // objects in place.
    m_Focus.resize(m_Devices.size());
    std::unique_ptr<CameraFocus>& focus = m_Focus[size_t(index)];
    if (!focus)
        focus = std::make_unique<V4L2CameraFocus>(m_Io, m_Devices[size_t(index)].path);
    return focus.get();
}

std::unique_ptr<CameraSession> V4L2CameraBackend::Open(int index, CameraOpenResult& result)
{
    // Set first, so that the early return for a bad index already reports a failure.
    result = CameraOpenResult::kFailed;
    if (index < 0 || index >= DeviceCount())
        return nullptr;
    const V4L2DeviceDescription& description = m_Devices[size_t(index)];
    const int fd = m_Io.Open(description.path);
    if (fd < 0)
    {
        result = fd == -EACCES || fd == -EPERM ? CameraOpenResult::kAccessDenied : CameraOpenResult::kFailed;
        return nullptr;
    }
    result = CameraOpenResult::kOpened;
    // The session takes over the descriptor and closes it. Nothing is configured yet; that happens
    // in StartRunning.
    return std::make_unique<V4L2Session>(m_Io, fd, description);
}

CameraAccess V4L2CameraBackend::Access()
{
    // The denial count means something only after a listing, so make sure there has been one.
    Devices();
    // Two refused nodes and no usable one are a refusal. One refused node beside a working camera
    // is not, nor is a machine without cameras.
    return m_Denied > 0 && m_Devices.empty() ? CameraAccess::kRefused : CameraAccess::kGranted;
}
}
