#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"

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
    m_Queue->ScheduleJob(function, data, m_Queue->GetEmptyGroupID(), kJobPriorityNormal);
    return true;
}
