#pragma once

#include <cstddef>
#include <utility>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/JobTypes.h"

// A slice of an index range handed to one job of a for-each group.
struct BlockRange
{
    size_t startIndex = 0;
    size_t rangeSize = 0;
    size_t rangesTotal = 0;  // how many ranges the whole range was cut into
};

// How many jobs to cut `count` items into when each job should get at least
// `minIndicesPerJob`: 1 without workers, else min(2 x workers + 2, ceil(count / min), 16), and
// never less than 1. The first form asks the job system for the worker count.
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob);
int CalculateJobCountWithMinIndicesPerJob(int count, int minIndicesPerJob, int workerCount);

// Cuts count items into at most jobCount ranges of ceil(count / jobCount) items (the last one
// the rest); every range records the number of ranges, which is returned (0 for no items).
int ConfigureBlockRanges(BlockRange* ranges, int count, int jobCount);
// Both steps; `ranges` needs room for 16.
int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob);
int ConfigureBlockRangesWithMinIndicesPerJob(BlockRange* ranges, int count, int minIndicesPerJob, int workerCount);

// Calls function(userData, i) for every i below count on the workers and the calling thread, in
// jobs of contiguous indices (as many as CalculateJobCountWithMinIndicesPerJob gives), and returns
// when all ran. For many small items: a job per item costs more to schedule than to run.
void RunJobForEachInBlocks(JobForEachFunc function, void* userData, int count, int minIndicesPerJob);

// Spreads the items of several groups over jobs of equal capacity: each job entry lists the
// ranges (of any groups) it runs.
struct BlockRangeJob
{
    int firstRange = 0;
    int rangeCount = 0;
};

struct BlockRangeBalancedWorkload
{
    explicit BlockRangeBalancedWorkload(size_t capacityPerJob, MemLabelIdentifier label = kMemTempAlloc)
        : jobs(label), capacityPerJob(capacityPerJob == 0 ? 1 : capacityPerJob)
    {
    }

    dynamic_array<BlockRangeJob> jobs;
    size_t currentFill = 0;      // items in the last job entry
    size_t capacityPerJob;
    int groupCount = 0;          // groups added so far

    int GetJobCount() const { return (int)jobs.size(); }
};

// Adds count items of the next group: ranges that fill the current job up to the capacity,
// opening a new job whenever the current one is full. Each new range is appended to `ranges`
// and the group's number to `rangeGroups`. Returns (index of the first new range, number of
// new ranges).
std::pair<int, int> AddGroupToWorkload(BlockRangeBalancedWorkload& workload, size_t count,
                                       dynamic_array<BlockRange>& ranges, dynamic_array<int>& rangeGroups);
