/*
 * Checks how a number of items is cut into jobs and that no item is lost or visited twice. One
 * group of functions picks a job count and cuts the items into contiguous ranges. The balanced
 * workload goes the other way: the job size is fixed and groups are poured in one after another,
 * so a job may hold ranges of several groups and a group may span several jobs. The last test runs
 * real jobs over the indices, with and without a queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
TEST(BlockRange, JobCountFollowsWorkersAndMinimumIndicesPerJob)
{
    struct Case
    {
        int count, minIndices, workers, expected;
    } cases[] = {
        {1000, 10, 3, 8},   // 2 x 3 + 2
        {1000, 10, 0, 1},   // no workers
        {1000, 10, 20, 16}, // at most 16
        {35, 10, 7, 4},     // ceil(35 / 10)
        {0, 10, 3, 1},      // never below one job
        {5, 0, 3, 5},       // a minimum of 0 counts as 1
    };
    // With workers, the result is the smallest of 2 x workers + 2, 16 and the count divided by the
    // minimum, rounded up. For 35 items, a minimum of 10 and 7 workers that is min(16, 16, 4) = 4.
    for (const Case& c : cases)
        EXPECT_EQ(CalculateJobCountWithMinIndicesPerJob(c.count, c.minIndices, c.workers), c.expected)
            << c.count << "/" << c.minIndices << " with " << c.workers << " workers";
}

TEST(BlockRange, TenItemsIntoFourJobs)
{
    BlockRange ranges[16];
    ASSERT_EQ(ConfigureBlockRanges(ranges, 10, 4), 4);
    // Pairs of start and size: 10 / 4 rounded up gives 3 items per job, and the last job gets the
    // single item left.
    const size_t expected[4][2] = {{0, 3}, {3, 3}, {6, 3}, {9, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i][0]) << i;
        EXPECT_EQ(ranges[i].rangeSize, expected[i][1]) << i;
        EXPECT_EQ(ranges[i].rangesTotal, 4u) << i;
    }
}

TEST(BlockRange, RangesCoverEveryItemOnceForManyShapes)
{
    BlockRange ranges[16];
    for (int count = 1; count <= 70; ++count)
        for (int jobs = 1; jobs <= 16; ++jobs)
        {
            int n = ConfigureBlockRanges(ranges, count, jobs);
            ASSERT_GE(n, 1);
            ASSERT_LE(n, jobs);
            // Each range must start where the one before ended and hold at least one item, so
            // there can be fewer ranges than jobs asked for: 1 item into 16 jobs has to give 1
            // range.
            size_t next = 0;
            for (int i = 0; i < n; ++i)
            {
                EXPECT_EQ(ranges[i].startIndex, next);
                EXPECT_GT(ranges[i].rangeSize, 0u);
                EXPECT_EQ(ranges[i].rangesTotal, (size_t)n);
                next += ranges[i].rangeSize;
            }
            EXPECT_EQ(next, (size_t)count) << count << " into " << jobs;
        }
    // Zero items give zero ranges, although the job count calculation never goes below one.
    EXPECT_EQ(ConfigureBlockRanges(ranges, 0, 4), 0);
    EXPECT_EQ(ConfigureBlockRangesWithMinIndicesPerJob(ranges, 1000, 10, 3), 8);
}

TEST(BlockRange, BalancedWorkloadFillsJobsAcrossGroups)
{
    BlockRangeBalancedWorkload workload(10);
    dynamic_array<BlockRange> ranges(kMemTempAlloc);
    dynamic_array<int> groups(kMemTempAlloc);

    auto a = AddGroupToWorkload(workload, 7, ranges, groups);   // job 0: 7
    auto b = AddGroupToWorkload(workload, 15, ranges, groups);  // job 0: +3, job 1: 10, job 2: 2
    auto c = AddGroupToWorkload(workload, 0, ranges, groups);   // nothing
    // Each pair holds the index of the group's first range and its number of ranges. The empty
    // group gets no range but still counts in groupCount.
    EXPECT_EQ(a, std::make_pair(0, 1));
    EXPECT_EQ(b, std::make_pair(1, 3));
    EXPECT_EQ(c, std::make_pair(4, 0));
    EXPECT_EQ(workload.groupCount, 3);
    ASSERT_EQ(workload.GetJobCount(), 3);

    // Start, size and number of ranges in the same group. Starts count from the beginning of the
    // group, so the 15 items of the second group are cut at 0, 3 and 13.
    const size_t expected[4][3] = {{0, 7, 1}, {0, 3, 3}, {3, 10, 3}, {13, 2, 3}};
    const int expectedGroups[4] = {0, 1, 1, 1};
    ASSERT_EQ(ranges.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i][0]) << i;
        EXPECT_EQ(ranges[i].rangeSize, expected[i][1]) << i;
        EXPECT_EQ(ranges[i].rangesTotal, expected[i][2]) << i;
        EXPECT_EQ(groups[i], expectedGroups[i]) << i;
    }
    EXPECT_EQ(workload.jobs[0].firstRange, 0);
    EXPECT_EQ(workload.jobs[0].rangeCount, 2);
    EXPECT_EQ(workload.jobs[1].firstRange, 2);
    EXPECT_EQ(workload.jobs[1].rangeCount, 1);
    EXPECT_EQ(workload.jobs[2].firstRange, 3);
    EXPECT_EQ(workload.jobs[2].rangeCount, 1);
}
}

// Every index runs exactly once, with workers or without (then on the calling thread).
TEST(BlockRange, RunJobForEachInBlocksVisitsEveryIndexOnce)
{
    struct Visits
    {
        std::vector<std::atomic<int>> counts;
        explicit Visits(int n) : counts(n) {}
        static void Visit(void* userData, unsigned index) { static_cast<Visits*>(userData)->counts[index]++; }
    };
    for (int workers : {0, 3})
    {
        if (workers > 0)
            CreateJobQueue("Derud Job System", "Worker Thread", workers);
        // 7, 8 and 9 lie just below, at and just above the 8 passed to the call.
        for (int count : {0, 1, 7, 8, 9, 500})
        {
            Visits visits(count);
            RunJobForEachInBlocks(&Visits::Visit, &visits, count, 8);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(1, visits.counts[i].load()) << workers << " workers, " << count << " items, index " << i;
        }
        if (workers > 0)
            DestroyJobQueue();
    }
}
