/*
 * Wraps a low-priority JobQueue and a mutex-guarded list of main-thread callbacks behind one
 * instance made on demand. Construction starts the workers at once and destruction stops them.
 * Background jobs go straight to the JobQueue, while callbacks wait in the list until
 * ExecuteMainThreadJobs takes them, so a background job can pass its result on by queueing a
 * callback.
 */
#include "Runtime/Jobs/BackgroundJobQueue.h"

#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/SystemInfo.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<BackgroundJobQueue> s_BackgroundJobQueue(kMemJobScheduler, 16, "", "", kRuntimeStaticCreateOnDemand);
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    return s_BackgroundJobQueue.EnsureInitialized();
}

BackgroundJobQueue* GetBackgroundJobQueueIfCreated()
{
    return s_BackgroundJobQueue.GetPointer();
}

BackgroundJobQueue::BackgroundJobQueue()
    : m_MainThreadJobs(kMemJobScheduler)
{
    Initialize();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Shutdown();
}

void BackgroundJobQueue::Initialize(int workerCount)
{
    if (m_Initialized)
        return;
    if (workerCount < 0)
        workerCount = jobs_systeminfo::GetProcessorCount();
    m_Queue = DERUD_NEW_ALIGNED(JobQueue, kMemJobScheduler, 16)(workerCount, -1, "Background Workers", "BackgroundWorker");
    m_Queue->SetThreadPriority(kLowPriority);
    m_Initialized = true;
}

void BackgroundJobQueue::Shutdown()
{
    if (!m_Initialized)
        return;
    // Workers finish the job they are running; background jobs not yet started are dropped without
    // being called. The main-thread list is left as it is.
    m_Queue->Shutdown(JobQueue::kShutdownImmediate);
    DERUD_DELETE(m_Queue, kMemJobScheduler);
    m_Queue = nullptr;
    m_Initialized = false;
}

bool BackgroundJobQueue::ScheduleJob(JobFunc function, void* userData)
{
    if (!m_Initialized)
        return false;
    m_Queue->ScheduleJob(function, userData, m_Queue->GetEmptyGroupID(), kJobPriorityNormal);
    return true;
}

void BackgroundJobQueue::QueueMainThreadJob(JobFunc function, void* userData)
{
    Mutex::AutoLock lock(m_MainThreadJobsLock);
    m_MainThreadJobs.push_back(MainThreadJob{function, userData});
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    if (!m_Initialized)
        return;
    dynamic_array<MainThreadJob> jobs(kMemJobScheduler);
    {
        Mutex::AutoLock lock(m_MainThreadJobsLock);
        if (m_MainThreadJobs.empty())
            return;
        // The swap empties the member and leaves the batch in a local array, so a callback that
        // queues another one cannot reallocate the array being looped over.
        jobs.swap(m_MainThreadJobs);
    }
    for (const MainThreadJob& job : jobs)
        job.function(job.userData);
}
