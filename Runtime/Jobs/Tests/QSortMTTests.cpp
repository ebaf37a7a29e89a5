#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/QSortMT.h"

namespace
{
typedef std::less<int> Less;

std::vector<int> Shape(const char* shape, size_t n)
{
    std::vector<int> values(n);
    std::mt19937 engine(9);
    for (size_t i = 0; i < n; ++i)
    {
        const int k = (int)i;
        if (std::string(shape) == "random")
            values[i] = (int)(engine() % 1000);
        else if (std::string(shape) == "sorted")
            values[i] = k;
        else if (std::string(shape) == "reversed")
            values[i] = (int)n - k;
        else if (std::string(shape) == "equal")
            values[i] = 7;
        else  // organ pipe: up then down
            values[i] = k < (int)n / 2 ? k : (int)n - k;
    }
    return values;
}

class QSortMTWorkers : public ::testing::TestWithParam<int>
{
};
}

TEST(QSortMT, TheParallelDepthIsFloorLog2MinusFiveWithinZeroToFour)
{
    const struct
    {
        size_t n;
        int depth;
    } cases[] = {{0, 0}, {1, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {256, 3}, {511, 3}, {512, 4}, {1u << 20, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.depth, qsort_internal::SortParallelDepth(c.n)) << c.n;
}

TEST(QSortMT, TheHeapSortFallbackSortsWhenTheQuickSortBudgetIsSpent)
{
    for (const char* shape : {"random", "organ", "reversed", "equal"})
    {
        std::vector<int> values = Shape(shape, 3000);
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        Less less;
        qsort_internal::IntroSort(values.data(), values.data() + values.size(), less, 0);
        EXPECT_EQ(expected, values) << shape;
    }
}

TEST_P(QSortMTWorkers, SortsEveryShapeLikeTheStandardSort)
{
    if (GetParam() > 0)
        CreateJobQueue("Derud Job System", "Worker Thread", GetParam());
    for (const char* shape : {"random", "sorted", "reversed", "equal", "organ"})
    {
        for (size_t n : {0u, 1u, 2u, 17u, 63u, 64u, 1000u, 20000u})
        {
            std::vector<int> values = Shape(shape, n);
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            qsort_internal::QSortMTHeader<int, Less> header{Less()};
            header.parallelDepth = qsort_internal::SortParallelDepth(n);
            JobFence done;
            qsort_internal::_QSortMT(header, values.data(), values.data() + values.size(), done);
            CompleteFenceInternal(done);
            EXPECT_EQ(expected, values) << shape << " " << n;
            EXPECT_LE(header.pieceCount, 1 << header.parallelDepth);
        }
    }
    if (JobQueueCreated())
        DestroyJobQueue();
}

INSTANTIATE_TEST_SUITE_P(Workers, QSortMTWorkers, ::testing::Values(0, 1, 7));
