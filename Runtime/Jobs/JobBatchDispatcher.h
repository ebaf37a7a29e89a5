#pragma once

#include "Runtime/Jobs/JobTypes.h"

// Collects one-job groups and hands them to the job queue in one go (one enqueue, one round
// of wake-ups), either every `batchLimit` jobs or when KickJobs is called. The destructor kicks
// what is pending. Owned and used by one thread.
class JobBatchDispatcher
{
public:
    static constexpr int kNoLimit = -1;
    static constexpr int kLimitFromWorkers = -2;  // the worker count, or 1 without workers

    explicit JobBatchDispatcher(int priority = kJobPriorityNormal, int batchLimit = kLimitFromWorkers);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Completes the fence, then adds one job depending on dependsOn (when clear: the default
    // dependency) and makes the fence name it. The job runs only once kicked.
    void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn);
    void KickJobs();

    int GetPendingJobCount() const { return m_PendingJobs; }
    int GetBatchLimit() const { return m_BatchLimit; }

private:
    JobGroup* m_First = nullptr;
    JobGroup* m_Last = nullptr;
    JobGroupID m_DefaultDependency;
    int m_BatchLimit;
    int m_PendingJobs = 0;
};
