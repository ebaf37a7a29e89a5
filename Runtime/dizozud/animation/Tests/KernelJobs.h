#pragma once

#include <memory>
#include <vector>

#include "Runtime/Jobs/JobSystem.h"

// Running many animators' kernel work as jobs, as the animator does, for determinism tests.
namespace dizozud
{
namespace testing
{
// The process job queue with `count` workers for the scope (none: jobs run at once).
struct Workers
{
    explicit Workers(int count)
    {
        if (count > 0)
            CreateJobQueue("Derud Job System", "Worker Thread", count);
    }
    ~Workers()
    {
        if (JobQueueCreated())
            DestroyJobQueue();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
};

// Calls Run() on every set as one job each and waits for them all.
template<class Set>
void RunAsJobs(std::vector<std::unique_ptr<Set>>& sets)
{
    JobFence fence;
    ScheduleJobForEachInternal(
        fence, [](void* userData, unsigned index) { (*static_cast<std::vector<std::unique_ptr<Set>>*>(userData))[index]->Run(); }, &sets,
        (int)sets.size(), nullptr);
    CompleteFenceInternal(fence);
}
}
}
