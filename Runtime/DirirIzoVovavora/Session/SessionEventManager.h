#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/DirirIzoVovavora/Session/SessionContainer.h"
#include "Runtime/Threads/Mutex.h"

class ICloudJobScheduler;

// The state numbering the event handler shares with the dispatcher.
enum CloudServiceState : int
{
    kCloudServiceClosed = 0,
    kCloudServiceRunning = 1,
    kCloudServicePaused = 2,
    kCloudServiceStopped = 3,
};

// Told by the event handler's worker about closed containers (the dispatcher).
class IDataProducerListener
{
public:
    // An ArchiveNow event wrote a still-open container for the first time.
    virtual void OnSessionContainerArchived(SessionContainer& container) = 0;
    // A closed container; the listener may take it (m_InUse, m_HeldByDispatcher).
    virtual void OnSessionContainerArchivedAndReady(SessionContainer& container) = 0;
    virtual ~IDataProducerListener() = default;
};

// The event handler of a cloud service: takes events on the main thread, batches them on the
// scheduler's worker into four container slots and archives each closed container.
class SessionEventManager
{
public:
    static constexpr int kContainerCount = 4;
    static constexpr uint32_t kNoActiveContainer = 4;
    typedef double (*SecondsSource)();

    SessionEventManager();
    ~SessionEventManager();
    SessionEventManager(const SessionEventManager&) = delete;
    SessionEventManager& operator=(const SessionEventManager&) = delete;

    // Main thread.
    bool Initialize(const std::string& archiveFolder, ICloudJobScheduler* scheduler);
    bool Close();
    bool Start(const std::string& sessionHeader, uint32_t maximumEvents, uint32_t timeoutSeconds);
    bool Pause(bool flush);
    bool Stop();
    // Takes its own reference for the job; the caller keeps its own.
    bool QueueEvent(CloudEventInfo* event);
    void PlayerLoopHandler();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    // Seconds since start-up unless a test installs its own clock.
    void SetSecondsSource(SecondsSource source);

    CloudServiceState GetState() const { return static_cast<CloudServiceState>(m_State.load()); }
    SessionContainer& GetContainer(int index) { return m_Containers[index]; }
    uint32_t GetActiveIndex() const { return m_ActiveIndex.load(); }
    uint32_t GetPendingJobs() const { return m_PendingJobs.load(); }
    const std::string& GetArchiveFolder() const { return m_ArchiveFolder; }

    // Worker: closes a container (the dispatcher releases held ones with ResetData).
    void ArchiveAndResetSessionContainer(SessionContainer& container);

private:
    struct EventJob;
    static void ProcessEventQueueJob(void* data);
    static void ProcessFlushEventsJob(void* data);
    static void OnTimerExpiredPerformArchiveJob(void* data);

    void ProcessEvent(CloudEventInfo* event);
    bool SetupNextActiveSessionContainer();
    void SessionContainerDoneArchiveIt(SessionContainer& container);
    void ArchivePendingEvents();
    void HandleTimerExpired();
    bool IsRunningOrPaused() const;

    std::atomic<int> m_State{kCloudServiceClosed};
    std::atomic<uint32_t> m_MaximumEvents{0};
    std::atomic<uint32_t> m_TimeoutSeconds{0};
    // Start may change it while the worker takes a new container.
    mutable Mutex m_HeaderMutex;
    std::string m_SessionHeader;
    std::string m_ArchiveFolder;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    SessionContainer m_Containers[kContainerCount];
    std::atomic<uint32_t> m_ActiveIndex{kNoActiveContainer};
    std::atomic<uint32_t> m_PendingJobs{0};
    std::atomic<uint32_t> m_TimerActive{0};
    std::atomic<uint64_t> m_TimerTarget{0};
    uint64_t m_TimerObserved = 0;  // main thread
    double m_TimerStart = 0.0;     // main thread
    uint16_t m_TimerArmings = 0;   // worker: tells apart two armings of one slot in one second
    SecondsSource m_Seconds;
};
