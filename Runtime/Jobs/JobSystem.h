#pragma once

#include "Runtime/Jobs/JobTypes.h"

class JobQueue;

// The process-wide job queue ("Derud Job System", workers named "Worker Thread") and the
// fence-based scheduling functions over it. The queue is created during graphics start-up and
// destroyed during engine clean-up, on the main thread. Any thread may schedule and wait.
//
// Every scheduling function first completes the work the fence still names (a fence is waited
// for before it is reused), then makes the fence name the new work. Scheduling while no queue
// exists runs the work at once on the calling thread and leaves the fence clear.

// Workers for a device with `processors` processors: one less, at most 128.
int JobWorkerCountForProcessors(int processors);

void CreateJobSystem();
void DestroyJobSystem();
// workerCount < 0: from the processor count (see JobWorkerCountForProcessors).
void CreateJobQueue(const char* name, const char* threadName, int workerCount = -1);
void DestroyJobQueue();
JobQueue* GetJobQueue();
bool JobQueueCreated();
int GetJobQueueThreadCount();

void ScheduleJobInternal(JobFence& fence, JobFunc function, void* userData, int priority = kJobPriorityNormal);
void ScheduleJobDependsInternal(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                                int priority = kJobPriorityNormal);
void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                JobCompletionFunc completion, int priority = kJobPriorityNormal);
void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                       const JobFence& dependsOn, JobCompletionFunc completion,
                                       int priority = kJobPriorityNormal);
void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDesc* jobs, int count, int priority = kJobPriorityNormal);
void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const JobDesc* jobs, int count, const JobFence& dependsOn,
                                            int priority = kJobPriorityNormal);

bool IsFenceDone(const JobFence& fence);
// Waits (running jobs meanwhile) and clears the fence.
void CompleteFenceInternal(JobFence& fence);
void ClearFenceWithoutSync(JobFence& fence);

// The player loop runs one main-thread group per frame with this (main thread only).
void ExecuteOneJobInMainThread();
// Runs one ready job or one queued group when the queue exists (for threads that wait on
// their own work).
void ExecuteOneJobQueueJob();

// ---- Job sets: one fence for several for-each groups ----

// Holds up to `capacity` groups; allocated under "TempJobAlloc", freed by the job EndJobSet
// schedules (or by CompleteFenceInternal on a set that was never ended).
struct JobSetData
{
    int capacity;
    int count;
    bool ended;
    JobGroupID groups[1];  // capacity entries
};

void BeginJobSet(JobFence& fence, int capacity);
void ScheduleJobForEachJobSetInternal(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                      const JobFence& dependsOn, JobCompletionFunc completion,
                                      int priority = kJobPriorityNormal);
void EndJobSet(JobFence& fence, int priority = kJobPriorityNormal);
