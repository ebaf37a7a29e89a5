/*
 * Answers whether video and audio capture are allowed, from the machine's devices or from a test's
 * script. The machine version derives its status from the current backends and completes requests
 * at once. The test version parks completions until Decide settles their media type, then runs
 * them on a thread of its own; its lists, counters and stop flag share one lock and one condition
 * variable.
 */
#include "Host/Camera/CapturePermissions.h"

#include "Host/Audio/AudioDevices.h"
#include "Host/Camera/Camera.h"

namespace host
{
namespace
{
CapturePermissions* s_Permissions = nullptr;

// Also guards the arrays below that are indexed by media type.
bool IsMediaType(int mediaType) { return mediaType == kCaptureMediaVideo || mediaType == kCaptureMediaAudio; }
}

// Computed afresh on each call, so it follows a change of backend or devices. Audio counts as
// granted once there is a capture device; an unknown type is refused.
CapturePermission CapturePermissions::Status(int mediaType)
{
    if (mediaType == kCaptureMediaVideo)
        return GetCameraBackend().Access() == CameraAccess::kGranted ? CapturePermission::kGranted
                                                                      : CapturePermission::kRefused;
    if (mediaType == kCaptureMediaAudio)
        return HostAudio::CurrentBackend().captureCount() > 0 ? CapturePermission::kGranted : CapturePermission::kRefused;
    return CapturePermission::kRefused;
}

void CapturePermissions::Request(int mediaType, Completion done)
{
    // Nothing to ask on this machine: the answer is the status, known now.
    if (IsMediaType(mediaType) && done)
        done();
}

CapturePermissions& GetCapturePermissions()
{
    static CapturePermissions machine;
    return s_Permissions ? *s_Permissions : machine;
}

void SetCapturePermissions(CapturePermissions* permissions) { s_Permissions = permissions; }

// Completions already due still run before the thread ends; those waiting for a decision are
// dropped without a call. The flag is set under the lock so that the thread cannot miss it between
// testing its condition and going to sleep.
TestCapturePermissions::~TestCapturePermissions()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

CapturePermission TestCapturePermissions::Status(int mediaType)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return IsMediaType(mediaType) ? m_Status[mediaType] : CapturePermission::kRefused;
}

// Called with m_Lock held, which keeps two requests from both starting a thread. The new thread
// blocks on that lock until Request returns.
void TestCapturePermissions::StartThread()
{
    if (!m_Thread.joinable())
        m_Thread = std::thread([this] { Run(); });
}

void TestCapturePermissions::Request(int mediaType, Completion done)
{
    if (!IsMediaType(mediaType))
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_Requests[mediaType];
    StartThread();
    if (m_Status[mediaType] == CapturePermission::kNotDetermined)
        m_Waiting.push_back(Pending{mediaType, std::move(done)});
    else
        m_Due.push_back(std::move(done));
    m_Changed.notify_all();
}

void TestCapturePermissions::Decide(int mediaType, CapturePermission permission)
{
    if (!IsMediaType(mediaType))
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Status[mediaType] = permission;
    // Going back to undecided answers nobody: waiting requests stay where they are.
    if (permission == CapturePermission::kNotDetermined)
        return;
    for (auto it = m_Waiting.begin(); it != m_Waiting.end();)
    {
        if (it->mediaType == mediaType)
        {
            m_Due.push_back(std::move(it->done));
            it = m_Waiting.erase(it);
        }
        else
            ++it;
    }
    m_Changed.notify_all();
}

// Waits for completions that are due or running, not for undecided requests. Not to be called from
// a completion: its own batch keeps m_Running above zero, so the wait would never end.
void TestCapturePermissions::WaitForAnswers()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_Due.empty() && m_Running == 0; });
}

int TestCapturePermissions::RequestCount(int mediaType)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return IsMediaType(mediaType) ? m_Requests[mediaType] : 0;
}

void TestCapturePermissions::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stop || !m_Due.empty(); });
        if (m_Due.empty() && m_Stop)
            return;
        std::vector<Completion> batch;
        // Taking the whole batch lets the completions run unlocked, so they may call Request or
        // Status themselves. m_Running is set before unlocking; otherwise WaitForAnswers would see
        // an empty list and return while they still run.
        batch.swap(m_Due);
        m_Running = int(batch.size());
        lock.unlock();
        for (Completion& done : batch)
            if (done)
                done();
        lock.lock();
        m_Running = 0;
        m_Changed.notify_all();
    }
}
}
