#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Whether the application may capture video and audio, and asking for it.
//
// This machine asks nobody: video is granted while the camera backend may open its devices
// (refused when the machine denied them, EACCES), audio is granted when the audio backend lists
// a capture device. The test backend starts both "not determined" and answers requests from a
// thread of its own when the test decides, as the platform's prompt does.
//
// Threads: Status and Request from the main thread; a completion runs on the backend's thread
// (the machine's answers at once, on the caller's).
namespace host
{
enum CaptureMediaType
{
    kCaptureMediaVideo = 1,
    kCaptureMediaAudio = 2,
};

enum class CapturePermission
{
    kNotDetermined = 0,
    kGranted = 1,
    kRefused = 2,
};

class CapturePermissions
{
public:
    typedef std::function<void()> Completion;
    virtual ~CapturePermissions() = default;
    virtual CapturePermission Status(int mediaType);
    // Asks for `mediaType`; `done` runs once the answer is known.
    virtual void Request(int mediaType, Completion done);
};

// The permissions in use; never null (this machine's when none is set). Not owned.
CapturePermissions& GetCapturePermissions();
void SetCapturePermissions(CapturePermissions* permissions);

class TestCapturePermissions : public CapturePermissions
{
public:
    ~TestCapturePermissions() override;
    CapturePermission Status(int mediaType) override;
    // A decided type answers at once (from the backend's thread); an undecided one waits for
    // Decide.
    void Request(int mediaType, Completion done) override;

    // Sets the answer of a type; waiting requests of it complete on the backend's thread.
    void Decide(int mediaType, CapturePermission permission);
    // Blocks until every completion due so far has returned.
    void WaitForAnswers();
    int RequestCount(int mediaType);

private:
    struct Pending
    {
        int mediaType;
        Completion done;
    };
    void Run();
    void StartThread();

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    CapturePermission m_Status[3] = {CapturePermission::kRefused, CapturePermission::kNotDetermined,
                                     CapturePermission::kNotDetermined};
    int m_Requests[3] = {0, 0, 0};
    std::vector<Pending> m_Waiting;   // undecided
    std::vector<Completion> m_Due;    // to run on the thread
    int m_Running = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};
}
