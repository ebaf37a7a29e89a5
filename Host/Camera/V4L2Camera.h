#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Camera/Camera.h"

// The machine's cameras over Video4Linux2: every /dev/video* node that can capture and stream,
// named by the card field of its capabilities. A size can be set when a device offers it in
// YUYV, MJPEG or RGB24; the frame-rate ranges come from the frame intervals of the active size.
// A running session streams through memory-mapped buffers on a thread of its own, converts each
// frame to BGRA and hands the latest to the main dispatch queue.
//
// A device that stops answering (unplugged) ends its stream with one error; the last frame
// delivered stays the last one. Frames the driver marks bad or that are shorter than their size
// needs are dropped.
namespace host
{
// The system calls the backend makes, so that tests can stand in a device. Results are 0 (or
// a descriptor, a count) on success and -errno on failure. Any thread: a session's thread calls
// Ioctl and WaitReadable for its descriptor while the main thread does nothing else with it.
class V4L2Io
{
public:
    virtual ~V4L2Io() = default;
    // The device nodes to look at, in order (/dev/video0, /dev/video1 ... by number).
    virtual std::vector<std::string> DevicePaths() = 0;
    virtual int Open(const std::string& path) = 0;
    virtual void Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* Map(int fd, size_t length, off_t offset) = 0;   // null on failure
    virtual void Unmap(void* address, size_t length) = 0;
    // 1 when a buffer can be dequeued, 0 after `timeoutMs` without one, -errno on failure.
    virtual int WaitReadable(int fd, int timeoutMs) = 0;
};
V4L2Io& SystemV4L2Io();

// One capture size of a device in one of the formats we convert.
struct V4L2FrameSize
{
    uint32_t pixelFormat = 0;   // V4L2_PIX_FMT_YUYV, _MJPEG (or _JPEG), _RGB24
    int width = 0;
    int height = 0;
    std::vector<FrameRateRange> ranges;
};

struct V4L2DeviceDescription
{
    std::string path;
    std::string name;
    std::vector<V4L2FrameSize> sizes;
    uint32_t currentFormat = 0;   // the format and size the device was in when listed
    int currentWidth = 0;
    int currentHeight = 0;
};

class V4L2CameraBackend : public CameraBackend
{
public:
    explicit V4L2CameraBackend(V4L2Io& io = SystemV4L2Io()) : m_Io(io) {}

    // Looks at the device nodes again (done on first use).
    void Refresh();
    const std::vector<V4L2DeviceDescription>& Devices();

    int DeviceCount() override;
    CameraDeviceInfo DeviceInfo(int index) override;
    std::unique_ptr<CameraSession> Open(int index, CameraOpenResult& result) override;
    // Refused when at least one node refused us and none could be listed.
    CameraAccess Access() override;
    // The device's focus controls (V4L2Focus.h); kept until the next Refresh.
    CameraFocus* Focus(int index) override;

private:
    V4L2Io& m_Io;
    bool m_Listed = false;
    int m_Denied = 0;
    std::vector<V4L2DeviceDescription> m_Devices;
    std::vector<std::unique_ptr<CameraFocus>> m_Focus;   // by device index, made on first use
};

// The description of the device open at `fd`; false when it cannot capture and stream.
bool DescribeV4L2Device(V4L2Io& io, int fd, V4L2DeviceDescription& description);
}
