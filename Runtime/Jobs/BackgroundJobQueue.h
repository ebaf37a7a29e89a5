#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Mutex.h"

class JobQueue;

// Long-running work that must not compete with the frame's jobs (loading archives) runs on a
// second job queue of lowest-priority workers, one per processor, named "BackgroundWorker".
// The same object keeps a list of functions to run on the main thread, which the player loop
// drains once per frame with ExecuteMainThreadJobs.
//
// Threads: ScheduleJob and QueueMainThreadJob from any thread; ExecuteMainThreadJobs on the
// main thread only. Background jobs never run on the main thread. The object is created by
// the first GetBackgroundJobQueue() (the first asset-bundle load) and destroyed by the run-time
// clean-up (main thread).
class BackgroundJobQueue
{
public:
    typedef void (*JobFunc)(void* userData);

    BackgroundJobQueue();
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // Creates the queue when not yet done. workerCount < 0: one per processor.
    void Initialize(int workerCount = -1);
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    // Runs function(userData) on a background worker; completion is for the caller to track.
    // False, and nothing runs, when the queue is not initialised: the caller must then end what
    // waits for the job itself.
    [[nodiscard]] bool ScheduleJob(JobFunc function, void* userData);

    // Appends function(userData) to the main-thread list (any thread).
    void QueueMainThreadJob(JobFunc function, void* userData);

    // Runs every function queued so far, in the order queued, outside the lock. Functions
    // queued meanwhile (also by the functions themselves) wait for the next call.
    void ExecuteMainThreadJobs();

    JobQueue* GetQueue() const { return m_Queue; }

private:
    struct MainThreadJob
    {
        JobFunc function;
        void* userData;
    };

    JobQueue* m_Queue = nullptr;
    dynamic_array<MainThreadJob> m_MainThreadJobs;
    Mutex m_MainThreadJobsLock;
    bool m_Initialized = false;
};

BackgroundJobQueue& GetBackgroundJobQueue();

// The queue when something has made it already, else null, never creating it: the player loop's
// drain and the engine's clean-up go through this, so that a run that never loads an asset bundle
// starts no background workers. They sit at the scheduler's lowest level, and joining them at
// exit on a busy machine waited until a processor fell idle for each (seconds at full load).
BackgroundJobQueue* GetBackgroundJobQueueIfCreated();
