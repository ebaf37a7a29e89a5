/*
 * Plays the kernel's side of a camera in memory, so that a capture session can run without
 * hardware. A session opens a path, sets a format, requests buffers, maps and queues them, then
 * waits and dequeues; a test pushes bytes into queued buffers from its own thread. One mutex
 * guards the calls and one condition variable signals each change of a buffer or an unplug.
 * Format, buffers and counters belong to the whole object and not to a node, so one stream at a
 * time is the limit. Failures come back as negative errno values.
 */
#pragma once

#include <linux/videodev2.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Camera/V4L2Camera.h"
#include "Host/RunLoop/Tests/BoundedWait.h"

// A stand-in for Video4Linux2 device nodes: each answers the ioctls the backend makes from the
// formats, sizes and intervals a test gives it, and streams the frames the test pushes through
// four memory-mapped buffers. Test thread and the session's thread.
struct FakeV4L2Node
{
    struct Size
    {
        int width, height;
        // With stepwiseIntervals set, exactly the first two entries are read, shortest interval
        // first, so both must be there.
        std::vector<v4l2_fract> intervals;   // discrete
        bool stepwiseIntervals = false;      // intervals[0] .. intervals[1] as one stepwise answer
    };
    struct Format
    {
        uint32_t fourcc;
        std::vector<Size> sizes;
    };
    std::string card = "Fake Camera";
    uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    int openError = 0;   // errno Open answers with, 0: opens
    std::vector<Format> formats;
    // Lets a test make the stride larger than the packed row, which catches readers that assume
    // the two are equal.
    uint32_t paddingPerRow = 0;   // bytes per line past the packed row
    std::map<uint32_t, int> controls;   // the controls the node has, with their values
    std::vector<std::pair<uint32_t, int>> controlWrites;   // every VIDIOC_S_CTRL, in order
};

class FakeV4L2Io : public host::V4L2Io
{
public:
    // The position in this list is the number in the device path, and open descriptors remember
    // it, so reordering nodes while one is open would point it at another node.
    std::vector<FakeV4L2Node> nodes;

    std::vector<std::string> DevicePaths() override
    {
        std::vector<std::string> paths;
        for (size_t i = 0; i < nodes.size(); ++i)
            paths.push_back("/dev/video" + std::to_string(i));
        return paths;
    }

    int Open(const std::string& path) override
    {
        // "/dev/video" has 10 characters, so "/dev/video2" leaves "2". A path with no digits there
        // makes stoul throw.
        const size_t index = std::stoul(path.substr(10));
        std::lock_guard<std::mutex> lock(m_Lock);
        if (index >= nodes.size())
            return -ENOENT;
        if (nodes[index].openError)
            return -nodes[index].openError;
        // Descriptors are not handed out twice, so using one after Close gives -EBADF instead of
        // reaching a newer opening.
        const int fd = m_NextFd++;
        m_Open[fd] = index;
        return fd;
    }
    void Close(int fd) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Open.erase(fd);
    }

    // Holds the lock for the whole request, so no push or unplug can fall in the middle of one.
    // Each case reads and fills the caller's structure in place.
    int Ioctl(int fd, unsigned long request, void* arg) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto open = m_Open.find(fd);
        if (open == m_Open.end())
            return -EBADF;
        FakeV4L2Node& node = nodes[open->second];
        switch (request)
        {
        case VIDIOC_QUERYCAP:
        {
            auto* c = static_cast<v4l2_capability*>(arg);
            // Copies at most 31 of the 32 bytes and writes no terminator, so the caller has to
            // pass a zeroed structure.
            std::memcpy(c->card, node.card.data(), std::min(node.card.size(), sizeof(c->card) - 1));
            // The extra bit tells the caller that device_caps is filled in and describes this
            // node.
            c->capabilities = node.caps | V4L2_CAP_DEVICE_CAPS;
            c->device_caps = node.caps;
            return 0;
        }
        case VIDIOC_ENUM_FMT:
        {
            auto* f = static_cast<v4l2_fmtdesc*>(arg);
            // Running past the end with -EINVAL is how a V4L2 enumeration finishes; the caller
            // counts up from 0 until it sees this.
            if (f->index >= node.formats.size())
                return -EINVAL;
            f->pixelformat = node.formats[f->index].fourcc;
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES:
        {
            auto* s = static_cast<v4l2_frmsizeenum*>(arg);
            const FakeV4L2Node::Format* format = FindFormat(node, s->pixel_format);
            if (!format || s->index >= format->sizes.size())
                return -EINVAL;
            s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            s->discrete.width = uint32_t(format->sizes[s->index].width);
            s->discrete.height = uint32_t(format->sizes[s->index].height);
            return 0;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS:
        {
            auto* e = static_cast<v4l2_frmivalenum*>(arg);
            const FakeV4L2Node::Size* size = FindSize(node, e->pixel_format, int(e->width), int(e->height));
            if (!size)
                return -EINVAL;
            if (size->stepwiseIntervals)
            {
                // A stepwise range is a single answer, so only index 0 exists.
                if (e->index > 0)
                    return -EINVAL;
                e->type = V4L2_FRMIVAL_TYPE_STEPWISE;
                // These are durations, not rates: the minimum is the fastest rate, so 1/60 to 1/1
                // means 60 down to 1 frames per second.
                e->stepwise.min = size->intervals[0];
                e->stepwise.max = size->intervals[1];
                e->stepwise.step = {1, 1};
                return 0;
            }
            if (e->index >= size->intervals.size())
                return -EINVAL;
            e->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            e->discrete = size->intervals[e->index];
            return 0;
        }
        case VIDIOC_G_FMT:
        {
            auto* f = static_cast<v4l2_format*>(arg);
            if (node.formats.empty() || node.formats[0].sizes.empty())
                return -EINVAL;
            // A fourcc of 0 means that no format was set yet, in which case the first size of the
            // first format stands in as the current one.
            f->fmt.pix.pixelformat = m_Current.fourcc ? m_Current.fourcc : node.formats[0].fourcc;
            f->fmt.pix.width = uint32_t(m_Current.fourcc ? m_Current.width : node.formats[0].sizes[0].width);
            f->fmt.pix.height = uint32_t(m_Current.fourcc ? m_Current.height : node.formats[0].sizes[0].height);
            return 0;
        }
        case VIDIOC_S_FMT:
        {
            auto* f = static_cast<v4l2_format*>(arg);
            // Accepts listed sizes only, without moving to the nearest one as a real driver may.
            if (!FindSize(node, f->fmt.pix.pixelformat, int(f->fmt.pix.width), int(f->fmt.pix.height)))
                return -EINVAL;
            m_Current = {f->fmt.pix.pixelformat, int(f->fmt.pix.width), int(f->fmt.pix.height)};
            const uint32_t bpp = f->fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV ? 2 : 3;
            // A YUYV width of 640 with 32 bytes of padding gives 640 * 2 + 32 = 1312. MJPEG is
            // compressed and has no rows, hence 0.
            f->fmt.pix.bytesperline =
                f->fmt.pix.pixelformat == V4L2_PIX_FMT_MJPEG ? 0 : f->fmt.pix.width * bpp + node.paddingPerRow;
            // The floor of 1048576 bytes gives MJPEG a usable buffer although its stride is 0.
            // YUYV at 640x480 needs 614400 and is raised to the floor; at 1280x720 it needs
            // 1843200 and keeps that.
            f->fmt.pix.sizeimage = std::max<uint32_t>(f->fmt.pix.bytesperline * f->fmt.pix.height, 1u << 20);
            // VIDIOC_REQBUFS sizes its memory from this, so the format has to be set before
            // buffers are requested.
            m_ImageSize = f->fmt.pix.sizeimage;
            return 0;
        }
        case VIDIOC_S_PARM:
        {
            auto* p = static_cast<v4l2_streamparm*>(arg);
            timePerFrame = p->parm.capture.timeperframe;
            return 0;
        }
        case VIDIOC_REQBUFS:
        {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // A count of 0 frees the buffers, and pointers handed out by Map are dead from then
            // on.
            if (r->count == 0)
            {
                m_Buffers.clear();
                return 0;
            }
            // The caller gets four whatever it asked for, and must read the count back.
            r->count = 4;
            m_Buffers.assign(4, Buffer());
            for (Buffer& b : m_Buffers)
                b.memory.assign(m_ImageSize, 0);
            return 0;
        }
        case VIDIOC_QUERYBUF:
        {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= m_Buffers.size())
                return -EINVAL;
            b->length = uint32_t(m_Buffers[b->index].memory.size());
            // The offset is a token for Map and not a distance in memory: buffer 2 gets 8192, and
            // Map divides by 4096 to find 2 again.
            b->m.offset = b->index * 4096;
            return 0;
        }
        case VIDIOC_QBUF:
        {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= m_Buffers.size())
                return -EINVAL;
            m_Buffers[b->index].queued = true;
            m_Buffers[b->index].ready = false;
            // Counts the first queueing at the start of a stream too; WaitRequeued takes those
            // four off.
            ++requeued;
            m_Changed.notify_all();
            return 0;
        }
        case VIDIOC_DQBUF:
        {
            // Tested before the filled list, so frames still waiting at an unplug are not
            // delivered.
            if (unplugged)
                return -ENODEV;
            // Answers at once like a non-blocking device; the waiting is done in WaitReadable.
            if (m_Filled.empty())
                return -EAGAIN;
            auto* b = static_cast<v4l2_buffer*>(arg);
            // Taken by value because the erase below destroys the entry. The oldest push leaves
            // first.
            const Filled filled = m_Filled.front();
            m_Filled.erase(m_Filled.begin());
            b->index = filled.index;
            b->bytesused = filled.used;
            b->flags = filled.flags;
            m_Buffers[filled.index].queued = false;
            ++dequeued;
            m_Changed.notify_all();
            return 0;
        }
        case VIDIOC_QUERYCTRL:
            return node.controls.count(static_cast<v4l2_queryctrl*>(arg)->id) ? 0 : -EINVAL;
        case VIDIOC_G_CTRL:
        {
            auto* c = static_cast<v4l2_control*>(arg);
            auto found = node.controls.find(c->id);
            if (found == node.controls.end())
                return -EINVAL;
            c->value = found->second;
            return 0;
        }
        case VIDIOC_S_CTRL:
        {
            auto* c = static_cast<v4l2_control*>(arg);
            auto found = node.controls.find(c->id);
            if (found == node.controls.end())
                return -EINVAL;
            // Only writes to controls the node has are recorded; a refused one leaves no trace.
            node.controlWrites.emplace_back(c->id, c->value);
            // A button reads back as 0: pressing it changes no state.
            found->second = c->id == V4L2_CID_AUTO_FOCUS_START ? 0 : c->value;
            return 0;
        }
        case VIDIOC_STREAMON:
            // Just a flag for tests to read: Push and VIDIOC_DQBUF go by the buffers' state alone.
            streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            streaming = false;
            return 0;
        default:
            return -ENOTTY;
        }
    }

    void* Map(int, size_t length, off_t offset) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        const size_t index = size_t(offset) / 4096;
        // A length beyond the buffer's memory fails, as does an offset that belongs to no buffer.
        if (index >= m_Buffers.size() || length > m_Buffers[index].memory.size())
            return nullptr;
        ++mapped;
        // Points straight into the vector, so what Push writes is what the session reads, with no
        // further copy.
        return m_Buffers[index].memory.data();
    }
    void Unmap(void*, size_t) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        --mapped;
    }

    int WaitReadable(int, int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // The lock is released while waiting, so Push can get in. An unplug counts as readable,
        // because the session must go on to VIDIOC_DQBUF to learn of -ENODEV.
        m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return unplugged || !m_Filled.empty(); });
        return unplugged || !m_Filled.empty() ? 1 : 0;
    }

    // Copies `bytes` into a queued buffer and makes it ready; false when none is queued.
    bool Push(const std::vector<uint8_t>& bytes, uint32_t flags = 0, size_t used = SIZE_MAX)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (uint32_t i = 0; i < m_Buffers.size(); ++i)
        {
            Buffer& b = m_Buffers[i];
            // The first queued buffer by index is taken, so a session that holds all four makes
            // Push return false.
            if (!b.queued || b.ready)
                continue;
            std::memcpy(b.memory.data(), bytes.data(), std::min(bytes.size(), b.memory.size()));
            b.ready = true;
            b.queued = false;
            // By default the full size is reported. A smaller `used` fakes a short frame: 100
            // bytes with `used` 60 report 60, while 200 would still report 100.
            m_Filled.push_back({i, uint32_t(std::min(used, bytes.size())), flags});
            m_Changed.notify_all();
            return true;
        }
        return false;
    }
    // Blocks until the session handed back `count` buffers in all (dequeued and queued again);
    // false when it did not within the tests' bound.
    [[nodiscard]] bool WaitRequeued(int count)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        // The session's first queueing of four buffers is no hand-back, so requeued at 6 means 2
        // were returned.
        return hosttest::WaitUntil(m_Changed, lock, [&] { return requeued - 4 >= count; });
    }
    void Unplug()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        unplugged = true;
        m_Changed.notify_all();
    }
    int OpenCount()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return int(m_Open.size());
    }

    // Read under the test's own synchronisation (after a wait).
    v4l2_fract timePerFrame = {0, 0};
    bool streaming = false;
    bool unplugged = false;
    int requeued = 0;
    int dequeued = 0;
    // Maps minus unmaps; 0 after a session ends shows that it gave back every mapping.
    int mapped = 0;

private:
    struct Buffer
    {
        std::vector<uint8_t> memory;
        // Set by VIDIOC_QBUF and cleared by Push, so a buffer takes one frame for each time it is
        // queued.
        bool queued = false;
        bool ready = false;
    };
    struct Filled
    {
        uint32_t index, used, flags;
    };
    struct Current
    {
        uint32_t fourcc;
        int width, height;
    };
    // The result points into the node's own vectors and holds only while those are unchanged. Null
    // means that the format is not listed.
    static const FakeV4L2Node::Format* FindFormat(const FakeV4L2Node& node, uint32_t fourcc)
    {
        for (const auto& f : node.formats)
            if (f.fourcc == fourcc)
                return &f;
        return nullptr;
    }
    static const FakeV4L2Node::Size* FindSize(const FakeV4L2Node& node, uint32_t fourcc, int w, int h)
    {
        if (const auto* f = FindFormat(node, fourcc))
            for (const auto& s : f->sizes)
                if (s.width == w && s.height == h)
                    return &s;
        return nullptr;
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::map<int, size_t> m_Open;
    // Starts above 0, 1 and 2, the usual standard streams.
    int m_NextFd = 3;
    Current m_Current = {0, 0, 0};
    uint32_t m_ImageSize = 1 << 20;
    std::vector<Buffer> m_Buffers;
    std::vector<Filled> m_Filled;
};
