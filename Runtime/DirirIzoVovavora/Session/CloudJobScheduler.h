#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/Mutex.h"

class JobQueue;

// Where a cloud service handler runs its work: one job at a time, in the order scheduled.
class ICloudJobScheduler
{
public:
    virtual bool Initialize() = 0;
    virtual void Close() = 0;
    virtual bool ScheduleJob(JobFunc function, void* data) = 0;
    virtual ~ICloudJobScheduler() = default;
};

// One job queue with one worker ("CloudJobScheduler", "Worker Thread", below-normal priority).
// Each job runs holding the job lock, so the main thread can change what the jobs read (a
// service's configuration, its request headers) between two jobs, never during one.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    // While one lives no job runs: it waits for the running job to end, the next waits for it.
    class BetweenJobs
    {
    public:
        explicit BetweenJobs(CloudJobScheduler& scheduler);
        ~BetweenJobs();
        BetweenJobs(const BetweenJobs&) = delete;
        BetweenJobs& operator=(const BetweenJobs&) = delete;

    private:
        CloudJobScheduler& m_Scheduler;
    };

    ~CloudJobScheduler() override;
    bool Initialize() override;
    // Runs what is still queued, then stops the worker.
    void Close() override;
    bool ScheduleJob(JobFunc function, void* data) override;
    // How many threads wait for the running job to end before changing what jobs read.
    uint32_t GetWaitingBetweenJobs() const { return m_WaitingBetweenJobs.load(); }

private:
    struct GuardedJob;
    static void RunGuardedJob(void* data);

    Mutex m_JobLock;
    std::atomic<uint32_t> m_WaitingBetweenJobs{0};
    JobQueue* m_Queue = nullptr;
    bool m_Initialized = false;
};
