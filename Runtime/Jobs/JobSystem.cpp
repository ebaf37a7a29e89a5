/*
 * Sends fence-based scheduling calls to one process-wide JobQueue, or runs the work inline when
 * there is none. A plain scheduling call completes and clears the caller's old fence, turns the
 * dependency fence and priority flag into a JobGroupID, and stores the new group's ID in the
 * fence. Job sets differ: a block hanging from the fence gathers group IDs until EndJobSet swaps
 * it for a single job that waits for them and frees the block. The queue pointer has no lock, so
 * the queue must exist before other threads schedule and outlast their use of it.
 */
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kMaxJobWorkers = 128;

// Written on the main thread at start-up and clean-up only.
JobQueue* s_JobQueue = nullptr;

int PriorityWithoutFlags(int priority)
{
    return priority & ~kJobPriorityNoDefaultDependency;
}

JobGroupID DefaultDependency(JobQueue& queue, int priority)
{
    // The flag is consumed here and in the other callers' PriorityWithoutFlags; the queue receives
    // the priority without it.
    if (priority & kJobPriorityNoDefaultDependency)
        return JobGroupID();
    return queue.GetEmptyGroupID();
}

JobGroupID DependencyOf(JobQueue& queue, const JobFence& dependsOn, int priority)
{
    if (dependsOn.jobSet != nullptr)
    {
        // Only an ended set can be named by one group; an open one is waited for through its
        // last group, the best single stand-in.
        AssertMsg(false, "Scheduled work depends on a job set that has not been ended");
        JobSetData* set = dependsOn.jobSet;
        // With three groups this picks groups[2]; an empty set has no last entry, so it falls back
        // to the default.
        return set->count > 0 ? set->groups[set->count - 1] : DefaultDependency(queue, priority);
    }
    if (dependsOn.group == nullptr)
        return DefaultDependency(queue, priority);
    return dependsOn.GetID();
}

void FreeJobSet(JobSetData* set)
{
    DERUD_FREE(kMemTempJobAlloc, set);
}

void WaitForJobSetGroups(JobSetData* set)
{
    // Waiting one by one is enough, as the loop ends only when the slowest group is done. Callers
    // must make sure the queue exists, since the pointer is not checked here.
    for (int i = 0; i < set->count; ++i)
        s_JobQueue->WaitForJobGroup(set->groups[i], false);
}

// The job EndJobSet schedules: waits for every group of the set in order, then frees the set.
void CompleteJobSetJob(void* data)
{
    JobSetData* set = static_cast<JobSetData*>(data);
    WaitForJobSetGroups(set);
    FreeJobSet(set);
}

void RunForEachNow(JobForEachFunc function, void* userData, int count, JobCompletionFunc completion)
{
    // Indices run in ascending order on the calling thread. A count of 3 calls 0, 1, 2 and then
    // the completion; a count of 0 calls only the completion.
    for (int i = 0; i < count; ++i)
        function(userData, (unsigned)i);
    if (completion != nullptr)
        completion(userData);
}
}

int JobWorkerCountForProcessors(int processors)
{
    // 8 processors give 7 workers, 1 gives 0 and 200 gives 128. With 0 workers, jobs run on the
    // threads that wait or help.
    return std::clamp(processors - 1, 0, kMaxJobWorkers);
}

void CreateJobSystem()
{
    CreateJobQueue("Derud Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    DestroyJobQueue();
}

void CreateJobQueue(const char* name, const char* threadName, int workerCount)
{
    // A second call keeps the existing queue and takes no extra hold on the pools, so the single
    // release in DestroyJobQueue stays balanced.
    if (s_JobQueue != nullptr)
        return;
    AcquireJobPools();
    // Zero is a valid request for no workers; only a negative count asks for the processor-based
    // number.
    if (workerCount < 0)
        workerCount = JobWorkerCountForProcessors(jobs_systeminfo::GetPhysicalProcessorCount());
    s_JobQueue = DERUD_NEW(JobQueue, kMemJobScheduler)(workerCount, -1, name, threadName);
}

void DestroyJobQueue()
{
    if (s_JobQueue == nullptr)
        return;
    JobQueue* queue = s_JobQueue;
    // The global pointer stays set during shutdown because jobs still running may use it:
    // CompleteJobSetJob waits through s_JobQueue.
    queue->Shutdown(JobQueue::kShutdownImmediate);
    s_JobQueue = nullptr;
    DERUD_DELETE(queue, kMemJobScheduler);
    ReleaseJobPools();
}

JobQueue* GetJobQueue()
{
    return s_JobQueue;
}

bool JobQueueCreated()
{
    return s_JobQueue != nullptr;
}

int GetJobQueueThreadCount()
{
    return s_JobQueue != nullptr ? s_JobQueue->GetWorkerCount() : 0;
}

// ---- Fences ----

bool IsFenceDone(const JobFence& fence)
{
    if (fence.jobSet != nullptr)
    {
        // Polls without blocking and stops at the first unfinished group. An empty set counts as
        // done, and the set is neither freed nor cleared here.
        for (int i = 0; i < fence.jobSet->count; ++i)
            if (!JobQueue::HasJobGroupCompleted(fence.jobSet->groups[i]))
                return false;
        return true;
    }
    return JobQueue::HasJobGroupCompleted(fence.GetID());
}

void CompleteFenceInternal(JobFence& fence)
{
    if (fence.jobSet != nullptr)
    {
        if (s_JobQueue != nullptr)
            WaitForJobSetGroups(fence.jobSet);
        // An open set is owned by its fence, so it is freed even when no queue exists to wait on.
        // The clear below keeps a second call from freeing it again.
        FreeJobSet(fence.jobSet);
    }
    else if (fence.group != nullptr && s_JobQueue != nullptr)
    {
        s_JobQueue->WaitForJobGroup(fence.GetID(), false);
    }
    ClearFenceWithoutSync(fence);
}

void ClearFenceWithoutSync(JobFence& fence)
{
    // Forgets the set pointer without freeing it, so callers must release an open set first.
    fence = JobFence();
}

// ---- Scheduling ----

void ScheduleJobInternal(JobFence& fence, JobFunc function, void* userData, int priority)
{
    ScheduleJobDependsInternal(fence, function, userData, JobFence(), priority);
}

void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                                int priority)
{
    // Runs before dependsOn is read. If both arguments are the same fence, its work is already
    // finished and the default dependency is used.
    CompleteFenceInternal(fence);
    if (s_JobQueue == nullptr)
    {
        function(userData);
        return;
    }
    JobGroupID dependency = DependencyOf(*s_JobQueue, dependsOn, priority);
    fence.Set(s_JobQueue->ScheduleJob(function, userData, dependency, PriorityWithoutFlags(priority)));
}

void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                JobCompletionFunc completion, int priority)
{
    ScheduleJobForEachDependsInternal(fence, function, userData, count, JobFence(), completion, priority);
}

void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                       const JobFence& dependsOn, JobCompletionFunc completion, int priority)
{
    CompleteFenceInternal(fence);
    if (s_JobQueue == nullptr)
    {
        RunForEachNow(function, userData, count, completion);
        return;
    }
    JobGroupID dependency = DependencyOf(*s_JobQueue, dependsOn, priority);
    fence.Set(s_JobQueue->ScheduleJobsForEach(function, userData, count, completion, dependency,
                                              PriorityWithoutFlags(priority)));
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDesc* jobs, int count, int priority)
{
    ScheduleDifferentJobsConcurrentDepends(fence, jobs, count, JobFence(), priority);
}

void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const JobDesc* jobs, int count, const JobFence& dependsOn,
                                            int priority)
{
    CompleteFenceInternal(fence);
    // The old fence has been completed by now, so an empty batch leaves it clear.
    if (count <= 0)
        return;
    if (s_JobQueue == nullptr)
    {
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobGroupID dependency = DependencyOf(*s_JobQueue, dependsOn, priority);
    fence.Set(s_JobQueue->ScheduleDifferentJobs(jobs, count, dependency, PriorityWithoutFlags(priority)));
}

void ExecuteOneJobInMainThread()
{
    if (s_JobQueue != nullptr)
        s_JobQueue->ExecuteOneJobOnMainThread();
}

void ExecuteOneJobQueueJob()
{
    if (s_JobQueue != nullptr)
        s_JobQueue->ExecuteOneJob();
}

// ---- Job sets ----

void BeginJobSet(JobFence& fence, int capacity)
{
    CompleteFenceInternal(fence);
    // Leaves the fence without a set; later additions then take the error path and EndJobSet does
    // nothing.
    if (capacity <= 0)
        return;
    // The struct already contains one ID, so a capacity of 4 adds room for 3 more.
    size_t size = sizeof(JobSetData) + sizeof(JobGroupID) * (size_t)(capacity - 1);
    JobSetData* set = static_cast<JobSetData*>(DERUD_MALLOC_ALIGNED(kMemTempJobAlloc, size, 16));
    set->capacity = capacity;
    set->count = 0;
    set->ended = false;
    // The block is raw memory, so each ID is constructed in place before use.
    for (int i = 0; i < capacity; ++i)
        new (&set->groups[i]) JobGroupID();
    fence.jobSet = set;
}

void ScheduleJobForEachJobSetInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                      const JobFence& dependsOn, JobCompletionFunc completion, int priority)
{
    JobSetData* set = fence.jobSet;
    if (set == nullptr || set->ended)
    {
        ErrorString("ScheduleJobForEachJobSet: the fence holds no open job set");
        ScheduleJobForEachDependsInternal(fence, function, userData, count, dependsOn, completion, priority);
        return;
    }
    if (s_JobQueue == nullptr)
    {
        RunForEachNow(function, userData, count, completion);
        return;
    }
    JobGroupID dependency = DependencyOf(*s_JobQueue, dependsOn, priority);
    JobGroupID id = s_JobQueue->ScheduleJobsForEach(function, userData, count, completion, dependency,
                                                    PriorityWithoutFlags(priority));
    if (set->count < set->capacity)
    {
        // The count is a plain int, so threads must not add to the same set at the same time.
        set->groups[set->count++] = id;
        return;
    }
    // A full set cannot track the group: wait for it now rather than lose it.
    ErrorString("ScheduleJobForEachJobSet: the job set is full; the group is completed at once");
    s_JobQueue->WaitForJobGroup(id, false);
}

void EndJobSet(JobFence& fence, int priority)
{
    JobSetData* set = fence.jobSet;
    if (set == nullptr)
        return;
    set->ended = true;
    // Ownership leaves the fence here; otherwise completing the fence would free a set that the
    // scheduled job also frees.
    fence.jobSet = nullptr;
    if (s_JobQueue == nullptr)
    {
        FreeJobSet(set);
        ClearFenceWithoutSync(fence);
        return;
    }
    // The job starts only after the first group, then waits for the others itself. With three
    // groups, groups[0] is the dependency and groups[1] and groups[2] are waited for inside the
    // job.
    JobGroupID dependency = set->count > 0 ? set->groups[0] : DefaultDependency(*s_JobQueue, priority);
    fence.Set(s_JobQueue->ScheduleJob(&CompleteJobSetJob, set, dependency, PriorityWithoutFlags(priority)));
}
