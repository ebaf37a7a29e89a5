/*
 * Selects the camera backend in use, presents several backends as one numbered list, and carries
 * frames from any thread to a handler on the main queue. The list turns its own index into a
 * backend and that backend's index before passing a call on. The mailbox keeps one frame and at
 * most one queued delivery in a state shared with that delivery, guarded by a lock, so a slow main
 * thread skips frames instead of piling up work.
 */
#include "Host/Camera/Camera.h"

#include "Host/Camera/FileCamera.h"
#include "Host/RunLoop/RunLoop.h"

namespace host
{
// The longest duration gives the lowest rate: 1/15 s and 1/30 s make a range of 15 to 30. A
// duration of zero gives a rate of 0 instead of a division by zero.
FrameRateRange MakeFrameRateRange(FrameDuration longest, FrameDuration shortest)
{
    FrameRateRange range;
    range.maxFrameDuration = longest;
    range.minFrameDuration = shortest;
    const double slow = longest.Seconds(), fast = shortest.Seconds();
    range.minFrameRate = slow > 0.0 ? float(1.0 / slow) : 0.0f;
    range.maxFrameRate = fast > 0.0 ? float(1.0 / fast) : 0.0f;
    return range;
}

namespace
{
CameraBackend* s_Backend = nullptr;
}

CameraBackend& GetCameraBackend()
{
    if (s_Backend)
        return *s_Backend;
    // Built on the first call that finds no backend set, and kept until the program ends.
    static FileCameraBackend generated;
    return generated;
}

void SetCameraBackend(CameraBackend* backend) { s_Backend = backend; }

// Rewrites `index` to the found backend's own numbering, which callers must pass on. With backends
// of 2 and 3 cameras, index 3 becomes 1 in the second; -1 and 5 give null.
CameraBackend* CameraBackendList::Find(int& index)
{
    if (index < 0)
        return nullptr;
    for (CameraBackend* backend : m_Backends)
    {
        const int count = backend->DeviceCount();
        if (index < count)
            return backend;
        index -= count;
    }
    return nullptr;
}

int CameraBackendList::DeviceCount()
{
    int count = 0;
    for (CameraBackend* backend : m_Backends)
        count += backend->DeviceCount();
    return count;
}

CameraDeviceInfo CameraBackendList::DeviceInfo(int index)
{
    CameraBackend* backend = Find(index);
    return backend ? backend->DeviceInfo(index) : CameraDeviceInfo();
}

std::unique_ptr<CameraSession> CameraBackendList::Open(int index, CameraOpenResult& result)
{
    CameraBackend* backend = Find(index);
    if (!backend)
    {
        result = CameraOpenResult::kFailed;
        return nullptr;
    }
    return backend->Open(index, result);
}

CameraFocus* CameraBackendList::Focus(int index)
{
    CameraBackend* backend = Find(index);
    return backend ? backend->Focus(index) : nullptr;
}

CameraFocus* DefaultVideoDeviceFocus()
{
    CameraBackend& backend = GetCameraBackend();
    return backend.DeviceCount() > 0 ? backend.Focus(0) : nullptr;
}

CameraAccess CameraBackendList::Access()
{
    // One backend that may open its cameras is enough: access is refused only by all of them.
    for (CameraBackend* backend : m_Backends)
        if (backend->Access() == CameraAccess::kGranted)
            return CameraAccess::kGranted;
    return m_Backends.empty() ? CameraAccess::kGranted : CameraAccess::kRefused;
}

void CameraBackendList::Tick()
{
    for (CameraBackend* backend : m_Backends)
        backend->Tick();
}

// Lives apart from the mailbox so that a delivery still on the main queue can check whether it
// exists.
struct LatestFrameMailbox::State
{
    std::mutex lock;
    CameraSession::FrameHandler handler;   // main thread only
    CameraFramePtr latest;                 // under lock
    bool queued = false;                   // under lock: a delivery waits on the main queue
    bool open = false;                     // under lock
    uint64_t posted = 0;                   // under lock
};

LatestFrameMailbox::LatestFrameMailbox() : m_State(std::make_shared<State>()) {}

LatestFrameMailbox::~LatestFrameMailbox() { Close(); }

void LatestFrameMailbox::Open(CameraSession::FrameHandler handler)
{
    std::lock_guard<std::mutex> lock(m_State->lock);
    m_State->handler = std::move(handler);
    m_State->open = true;
}

// Leaves `queued` set, because the delivery is still on the main queue and will clear it. If the
// mailbox reopens before then, that delivery hands over the newest frame posted since, or finds
// none and returns.
void LatestFrameMailbox::Close()
{
    std::lock_guard<std::mutex> lock(m_State->lock);
    m_State->open = false;
    m_State->latest.reset();
}

uint64_t LatestFrameMailbox::PostedCount() const
{
    std::lock_guard<std::mutex> lock(m_State->lock);
    return m_State->posted;
}

void LatestFrameMailbox::Post(CameraFramePtr frame)
{
    {
        std::lock_guard<std::mutex> lock(m_State->lock);
        if (!m_State->open)
            return;
        // Counts accepted frames, including those replaced before delivery; frames posted while
        // closed do not count.
        ++m_State->posted;
        m_State->latest = std::move(frame);
        if (m_State->queued)
            return;
        m_State->queued = true;
    }
    // Weak, so that queued work does not keep the state alive once the mailbox is destroyed.
    std::weak_ptr<State> weak = m_State;
    RunLoop::Main().DispatchMain([weak] {
        std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        CameraFramePtr frame;
        CameraSession::FrameHandler handler;
        {
            std::lock_guard<std::mutex> lock(state->lock);
            // Cleared before the early return: left set, it would stop Post from ever queueing
            // another delivery.
            state->queued = false;
            if (!state->open || !state->latest)
                return;
            frame = std::move(state->latest);
            // A copy, so the function being called stays intact even if it reopens the mailbox
            // with another handler.
            handler = state->handler;
        }
        // Outside the lock: the handler may stop the session, which closes this mailbox.
        if (handler)
            handler(frame);
    });
}
}
