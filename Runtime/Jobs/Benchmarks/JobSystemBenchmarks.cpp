/*
 * Measures the job system's own overhead by running jobs that do nothing. Each benchmark creates a
 * queue with the worker count from its argument, times schedule and fence completion in the loop,
 * and destroys the queue afterwards, so starting and joining threads stay out of the figures.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Jobs/JobSystem.h"

namespace
{
void EmptyJob(void*)
{
}

void EmptyForEach(void*, unsigned)
{
}

// Cost of scheduling one empty job and completing its fence, with 0, 1 and 3 workers.
void BM_ScheduleAndCompleteEmptyJob(benchmark::State& state)
{
    CreateJobQueue("Derud Job System", "Worker Thread", (int)state.range(0));
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJobInternal(fence, &EmptyJob, nullptr);
        CompleteFenceInternal(fence);
    }
    DestroyJobQueue();
    state.SetItemsProcessed(state.iterations());
}
// Real time is used because part of the work falls on worker threads, which the calling thread's
// CPU time would not show.
BENCHMARK(BM_ScheduleAndCompleteEmptyJob)->Arg(0)->Arg(1)->Arg(3)->UseRealTime();

void BM_ScheduleAndCompleteEmptyHighPriorityJob(benchmark::State& state)
{
    CreateJobQueue("Derud Job System", "Worker Thread", (int)state.range(0));
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJobInternal(fence, &EmptyJob, nullptr, kJobPriorityHigh);
        CompleteFenceInternal(fence);
    }
    DestroyJobQueue();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleAndCompleteEmptyHighPriorityJob)->Arg(0)->Arg(3)->UseRealTime();

// A for-each of 64 empty jobs: per-job overhead when the workers share a group.
void BM_ForEach64EmptyJobs(benchmark::State& state)
{
    CreateJobQueue("Derud Job System", "Worker Thread", (int)state.range(0));
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJobForEachInternal(fence, &EmptyForEach, nullptr, 64, nullptr);
        CompleteFenceInternal(fence);
    }
    DestroyJobQueue();
    // Counts every index as an item: 1000 iterations report 64000 items, so the rate is per empty
    // job.
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_ForEach64EmptyJobs)->Arg(0)->Arg(1)->Arg(3)->UseRealTime();
}
