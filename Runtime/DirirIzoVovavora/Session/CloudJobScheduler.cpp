#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"

struct CloudJobScheduler::GuardedJob
{
    CloudJobScheduler* scheduler;
    JobFunc function;
    void* data;
};

CloudJobScheduler::BetweenJobs::BetweenJobs(CloudJobScheduler& scheduler) : m_Scheduler(scheduler)
{
    m_Scheduler.m_WaitingBetweenJobs.fetch_add(1);
    m_Scheduler.m_JobLock.Lock();
    m_Scheduler.m_WaitingBetweenJobs.fetch_sub(1);
}

CloudJobScheduler::BetweenJobs::~BetweenJobs()
{
    m_Scheduler.m_JobLock.Unlock();
}

void CloudJobScheduler::RunGuardedJob(void* data)
{
    GuardedJob job = *static_cast<GuardedJob*>(data);
    DERUD_DELETE(static_cast<GuardedJob*>(data), kMemCloudService);
    Mutex::AutoLock lock(job.scheduler->m_JobLock);
    job.function(job.data);
}

CloudJobScheduler::~CloudJobScheduler()
{
    Close();
}

bool CloudJobScheduler::Initialize()
{
    if (m_Initialized)
        return false;
    // One worker: the handler's jobs rely on running one at a time in their order.
    m_Queue = DERUD_NEW(JobQueue, kMemCloudService)(1, -1, "CloudJobScheduler", "Worker Thread");
    m_Queue->SetThreadPriority(kBelowNormalPriority);
    m_Initialized = true;
    return true;
}

void CloudJobScheduler::Close()
{
    if (!m_Initialized)
        return;
    m_Initialized = false;
    m_Queue->Shutdown(JobQueue::kShutdownWhenIdle);
    DERUD_DELETE(m_Queue, kMemCloudService);
    m_Queue = nullptr;
}

bool CloudJobScheduler::ScheduleJob(JobFunc function, void* data)
{
    if (!m_Initialized)
        return false;
    GuardedJob* job = DERUD_NEW(GuardedJob, kMemCloudService){this, function, data};
    m_Queue->ScheduleJob(&RunGuardedJob, job, m_Queue->GetEmptyGroupID(), kJobPriorityNormal);
    return true;
}
