/*
 * Cuts index ranges into contiguous blocks so that many small items share a few jobs. A job count
 * is worked out first and the ranges are then filled in from it; RunJobForEachInBlocks does both
 * and runs the blocks as one for-each group. AddGroupToWorkload works separately, packing several
 * groups into jobs of fixed capacity and keeping its state in the workload between calls.
 */
#include "Runtime/Jobs/BlockRange.h"

#include <algorithm>

#include "Runtime/Jobs/JobSystem.h"

namespace
{
constexpr int kMaxBlockRangeJobs = 16;

int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob)
{
    return CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob, GetJobQueueThreadCount());
}

int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, int workerCount)
{
    if (workerCount <= 0)
        return 1;
    int perJob = std::max(minIndicesPerJob, 1);
    // With 3 workers, 100 items and a minimum of 10 this is min(8, 10, 16) = 8. The last limit
    // also keeps the ranges within BlockedForEach::ranges.
    int jobs = std::min({2 * workerCount + 2, CeilDiv(std::max(count, 0), perJob), kMaxBlockRangeJobs});
    return std::max(jobs, 1);
}

int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount)
{
    if (count <= 0)
        return 0;
    jobCount = std::max(jobCount, 1);
    int per = CeilDiv(count, jobCount);
    // Rounding up can leave fewer ranges than jobs asked for: 10 items over 6 jobs give per = 2
    // and n = 5, so no range is empty.
    int n = CeilDiv(count, per);
    for (int i = 0; i < n; ++i)
    {
        ranges[i].startIndex = (size_t)(i * per);
        ranges[i].rangeSize = (size_t)(i == n - 1 ? count - i * per : per);
        ranges[i].rangesTotal = (size_t)n;
    }
    return n;
}

int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob));
}

int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob, int workerCount)
{
    return ConfigureBlockRanges(ranges, count, CalculateJobCountWithMinIndicesPerJob(count, minIndicesPerJob, workerCount));
}

namespace
{
struct BlockedForEach
{
    JobForEachFunc function;
    void* userData;
    BlockRange ranges[kMaxBlockRangeJobs];
};

void RunBlock(void* userData, unsigned index)
{
    const BlockedForEach& work = *static_cast<const BlockedForEach*>(userData);
    const BlockRange& range = work.ranges[index];
    for (size_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        work.function(work.userData, (unsigned)i);
}
}

void RunJobForEachInBlocks(JobForEachFunc function, void* userData, int count, int minIndicesPerJob)
{
    if (count <= 0)
        return;
    // Lives in this stack frame and is reached by the jobs through a pointer, so the fence must be
    // completed before returning.
    BlockedForEach work{function, userData, {}};
    const int jobs = ConfigureBlockRangesWithMinIndicesPerJob(work.ranges, count, minIndicesPerJob);
    JobFence fence;
    ScheduleJobForEachInternal(fence, &RunBlock, &work, jobs, nullptr);
    CompleteFenceInternal(fence);
}

std::pair<int, int> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, size_t count,
                                       dynamic_array<BlockRange>& ranges, dynamic_array<int>& rangeGroups)
{
    int first = (int)ranges.size();
    size_t start = 0;
    while (start < count)
    {
        // A partly filled job carries over from the previous group. With capacity 10, groups of 6
        // and 8 items give job 0 ranges of 6 and 4, and job 1 the remaining 4.
        if (workload.jobs.empty() || workload.currentFill >= workload.capacityPerJob)
        {
            BlockRangeJob job;
            // A job finds its ranges by first index and count, so calls on one workload must
            // append to the same array with nothing else added in between.
            job.firstRange = (int)ranges.size();
            job.rangeCount = 0;
            workload.jobs.push_back(job);
            workload.currentFill = 0;
        }
        size_t take = std::min(count - start, workload.capacityPerJob - workload.currentFill);
        BlockRange range;
        range.startIndex = start;
        range.rangeSize = take;
        ranges.push_back(range);
        rangeGroups.push_back(workload.groupCount);
        workload.jobs.back().rangeCount++;
        workload.currentFill += take;
        start += take;
    }
    int added = (int)ranges.size() - first;
    for (int i = first; i < first + added; ++i)
        ranges[i].rangesTotal = (size_t)added;
    // A group of no items adds no range but still takes a number, so group numbers follow the
    // order of calls.
    workload.groupCount++;
    return {first, added};
}
