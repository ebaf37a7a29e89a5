/*
 * Builds a linked chain of one-job groups and passes it to the job queue as a whole. Each new
 * group is linked behind m_Last, and KickJobs hands over the chain from m_First to m_Last and
 * starts an empty one. Without a job queue nothing is chained: the job runs at once on the calling
 * thread.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"

JobBatchDispatcher::JobBatchDispatcher(int priority, int batchLimit)
    : m_BatchLimit(batchLimit)
{
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr && (priority & kJobPriorityNoDefaultDependency) == 0)
        m_DefaultDependency = queue->GetEmptyGroupID();
    if (m_BatchLimit == kLimitFromWorkers)
    {
        int workers = GetJobQueueThreadCount();
        m_BatchLimit = workers > 0 ? workers : 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData,
                                                    const JobFence& dependsOn)
{
    CompleteFenceInternal(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        function(userData);
        return;
    }
    JobGroupID dependency = dependsOn.group != nullptr ? dependsOn.GetID() : m_DefaultDependency;
    JobGroup* group = queue->CreateJobBatch(function, userData, dependency, m_Last);
    if (m_First == nullptr)
        m_First = group;
    m_Last = group;
    // The ID is read before any kick: once published, the group may finish and be reused, and its
    // tag would then give a different version.
    fence.Set(JobQueue::GetJobGroupID(group));
    ++m_PendingJobs;
    if (m_BatchLimit != kNoLimit && m_PendingJobs >= m_BatchLimit)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_First == nullptr)
        return;
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr)
        queue->ScheduleGroups(m_First, m_Last);
    m_First = nullptr;
    m_Last = nullptr;
    m_PendingJobs = 0;
}
