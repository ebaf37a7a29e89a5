/*
 * Runs each SDK task as one engine job that nothing waits on, and reports the queue's thread
 * count, or 0 without a queue.
 */
#include "Runtime/Dynamics/PhysicsJobDispatcher.h"

#include "Runtime/Jobs/JobSystem.h"

namespace
{
void RunTask(void* userData)
{
    PhysicsSDK::BaseTask* task = static_cast<PhysicsSDK::BaseTask*>(userData);
    task->run();
    // The task must not be touched after this.
    task->release();
}
}

void PhysicsJobDispatcher::submitTask(PhysicsSDK::BaseTask& task)
{
    JobFence fence;
    ScheduleJobInternal(fence, &RunTask, &task);
    ClearFenceWithoutSync(fence);
}

uint32_t PhysicsJobDispatcher::getWorkerCount() const
{
    return JobQueueCreated() ? uint32_t(GetJobQueueThreadCount()) : 0u;
}
