#pragma once

#include "Runtime/Jobs/JobTypes.h"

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
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    ~CloudJobScheduler() override;
    bool Initialize() override;
    // Runs what is still queued, then stops the worker.
    void Close() override;
    bool ScheduleJob(JobFunc function, void* data) override;

private:
    JobQueue* m_Queue = nullptr;
    bool m_Initialized = false;
};
