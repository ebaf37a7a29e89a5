#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Camera/CameraFocus.h"

// The camera capture facility: the machine's cameras, each opened as a session that delivers
// 32-bit BGRA frames to the main dispatch queue, latest only.
//
// One interface, backends chosen in one place (SetCameraBackend): V4L2 devices (V4L2Camera.h)
// and the "File Camera" (FileCamera.h), the only camera of headless runs, which the run's owner
// ticks once per display refresh. Nothing above this layer knows which backend runs.
//
// Threads: listing, opening, configuring, starting and stopping happen on the main thread. A
// session's frame handler runs on the main thread, from the main dispatch queue (RunLoop.h).
namespace host
{
// A frame in CPU memory: rows top-down, 4 bytes per pixel in the order blue, green, red, alpha.
struct CameraFrame
{
    int width = 0;
    int height = 0;
    size_t bytesPerRow = 0;   // at least width * 4; the bytes past width * 4 are padding
    std::vector<uint8_t> bgra;
    uint64_t sequence = 0;    // 0 for the first frame a session delivered since it was opened
};
typedef std::shared_ptr<const CameraFrame> CameraFramePtr;

// A time as a fraction of a second, as capture devices state frame durations.
struct FrameDuration
{
    int64_t value = 0;
    int32_t timescale = 0;   // 0: no duration
    double Seconds() const { return timescale != 0 ? double(value) / double(timescale) : 0.0; }
};

// One frame-rate range of the active format: rates in frames per second, durations the inverse
// (the minimum duration belongs to the maximum rate).
struct FrameRateRange
{
    float minFrameRate = 0.0f;
    float maxFrameRate = 0.0f;
    FrameDuration minFrameDuration;
    FrameDuration maxFrameDuration;
};
// A range from the longest and the shortest frame duration a format offers.
FrameRateRange MakeFrameRateRange(FrameDuration longest, FrameDuration shortest);

struct CameraDeviceInfo
{
    std::string name;
    bool frontFacing = false;   // no camera of this machine faces the user
};

enum class CameraOpenResult
{
    kOpened,
    kAccessDenied,   // the device refused us (EACCES)
    kFailed,
};

// Whether a backend may open its cameras: refused when the machine denied every device it tried.
enum class CameraAccess
{
    kGranted,
    kRefused,
};

class CameraSession
{
public:
    // Main thread; receives each delivered frame. Frames that arrive while an earlier one still
    // waits on the queue replace it.
    typedef std::function<void(const CameraFramePtr&)> FrameHandler;

    virtual ~CameraSession() = default;   // stops running first
    // Whether a capture of width x height can be asked for (the height is compared too).
    virtual bool CanSetPreset(int width, int height) = 0;
    // The size to capture; 0 x 0 asks for the device's largest.
    virtual void SetPreset(int width, int height) = 0;
    // Whether the session has an active format (the preset's size, else the device's current
    // one); false for a device that lists no size it can capture in.
    virtual bool HasActiveFormat() = 0;
    // The frame-rate ranges of the active format; empty without one, or when its driver lists
    // no frame intervals.
    virtual std::vector<FrameRateRange> SupportedFrameRateRanges() = 0;
    // The frame durations to run at (the whole range is allowed; the minimum one is asked for).
    virtual void SetActiveFrameDurations(FrameDuration minDuration, FrameDuration maxDuration) = 0;
    virtual bool StartRunning(FrameHandler handler) = 0;
    // Stops delivering; a frame already queued to the main thread is dropped.
    virtual void StopRunning() = 0;
    // True from a successful StartRunning until StopRunning, or until the camera is lost (unplugged
    // or failing): a lost session answers false and delivers no more frames; StopRunning still
    // releases it, and StartRunning may try the device again.
    virtual bool IsRunning() const = 0;
};

class CameraBackend
{
public:
    virtual ~CameraBackend() = default;
    virtual int DeviceCount() = 0;
    virtual CameraDeviceInfo DeviceInfo(int index) = 0;
    virtual std::unique_ptr<CameraSession> Open(int index, CameraOpenResult& result) = 0;
    virtual CameraAccess Access() { return CameraAccess::kGranted; }
    // The focus control of camera `index`; null when it has none. Owned by the backend.
    virtual CameraFocus* Focus(int /*index*/) { return nullptr; }
    // One display refresh: cameras without a clock of their own (the file camera) make a frame.
    virtual void Tick() {}
};

// The backend in use; never null (a file camera over the generated scene when none was set).
// Not owned.
CameraBackend& GetCameraBackend();
void SetCameraBackend(CameraBackend* backend);

// The cameras of several backends as one list, in the order given. Not owning.
class CameraBackendList : public CameraBackend
{
public:
    explicit CameraBackendList(std::vector<CameraBackend*> backends) : m_Backends(std::move(backends)) {}
    int DeviceCount() override;
    CameraDeviceInfo DeviceInfo(int index) override;
    std::unique_ptr<CameraSession> Open(int index, CameraOpenResult& result) override;
    CameraAccess Access() override;
    CameraFocus* Focus(int index) override;
    void Tick() override;

private:
    CameraBackend* Find(int& index);
    std::vector<CameraBackend*> m_Backends;
};

// Hands frames from any thread to a handler on the main dispatch queue, latest only: while one
// delivery waits on the queue, newer frames replace its frame instead of queueing more work.
// The session owns it; a delivery queued before Close() (or destruction) finds it closed and
// does nothing.
class LatestFrameMailbox
{
public:
    LatestFrameMailbox();
    ~LatestFrameMailbox();
    void Open(CameraSession::FrameHandler handler);   // main thread
    void Close();                                     // main thread
    void Post(CameraFramePtr frame);                  // any thread
    uint64_t PostedCount() const;

private:
    struct State;
    std::shared_ptr<State> m_State;
};

// A session without a thread of its own: its owner hands it frames on the main thread, which
// reach the handler through the mailbox while it runs.
class QueuedFrameSession : public CameraSession
{
public:
    bool StartRunning(FrameHandler handler) override
    {
        m_Mailbox.Open(std::move(handler));
        m_Running = true;
        return true;
    }
    void StopRunning() override
    {
        m_Running = false;
        m_Mailbox.Close();
    }
    bool IsRunning() const override { return m_Running; }
    void Deliver(CameraFramePtr frame) { m_Mailbox.Post(std::move(frame)); }

private:
    LatestFrameMailbox m_Mailbox;
    bool m_Running = false;
};
}
