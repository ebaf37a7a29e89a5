#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

namespace
{
constexpr int kBlockSize = 262144;
// The 16-byte header and the alignment slack: size + align + 15 must stay below the block size.
constexpr size_t kLargestInBlock16 = kBlockSize - 16 - 15 - 1;
}

TEST(ThreadsafeLinearAllocator, RequestsThatCannotFitABlockOverflowToTempOverflow)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    EXPECT_EQ(1, allocator.GetBlockCount());

    void* fits = allocator.Allocate(kLargestInBlock16, 16);
    ASSERT_NE(nullptr, fits);
    EXPECT_EQ(0, allocator.GetLiveOverflowCount());
    void* overflow = allocator.Allocate(kLargestInBlock16 + 1, 16);
    ASSERT_NE(nullptr, overflow);
    EXPECT_EQ(1, allocator.GetLiveOverflowCount());
    // Contains is exact through the temp-overflow allocator's record of the raw block. In the
    // system-allocator mode that block is a system allocation no engine allocator records, and
    // the manager asks no allocator about a pointer, so the answer is not defined there.
    if (!::kSystemAllocatorMode)
    {
        EXPECT_TRUE(allocator.Contains(overflow));
    }
    EXPECT_EQ(kLargestInBlock16 + 1, allocator.GetPtrSize(overflow));
    EXPECT_TRUE(IsAligned(overflow, 16));
    FillPattern(overflow, kLargestInBlock16 + 1, 2);

    allocator.Deallocate(overflow);
    EXPECT_EQ(0, allocator.GetLiveOverflowCount());
    allocator.Deallocate(fits);
    EXPECT_EQ(0, allocator.GetBlockLiveCount(0));
}

TEST(ThreadsafeLinearAllocator, FreeingTwiceIsReportedAndChangesNothing)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(100, 16);
    allocator.Deallocate(a);
    EXPECT_EQ(1, allocator.GetBlockLiveCount(0));
    ConsoleCapture console;
    allocator.Deallocate(a);
    EXPECT_TRUE(Contains(console.Stop(), "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"));
    EXPECT_EQ(1, allocator.GetBlockLiveCount(0));
    allocator.Deallocate(b);
    EXPECT_EQ(0, allocator.GetBlockLiveCount(0));
}

TEST(ThreadsafeLinearAllocator, WithAllBlocksInUseRequestsOverflowUntilABlockEmpties)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
    {
        blocks.push_back(allocator.Allocate(kLargestInBlock16, 16));
        ASSERT_EQ(0, allocator.GetLiveOverflowCount()) << i;
    }
    EXPECT_EQ(64, allocator.GetBlockCount());
    EXPECT_EQ(64u * kBlockSize, allocator.GetReservedMemorySize());

    void* spill1 = allocator.Allocate(100, 16);
    void* spill2 = allocator.Allocate(100, 16);
    EXPECT_EQ(2, allocator.GetLiveOverflowCount());
    EXPECT_EQ(-1, allocator.GetCurrentBlockIndex());

    allocator.Deallocate(blocks[5]);  // block 5 is empty and no block is current: recycled
    EXPECT_EQ(5, allocator.GetCurrentBlockIndex());
    void* again = allocator.Allocate(100, 16);
    EXPECT_EQ(2, allocator.GetLiveOverflowCount());
    EXPECT_EQ(1, allocator.GetBlockLiveCount(5));
    EXPECT_TRUE(allocator.Contains(again));

    allocator.Deallocate(again);
    allocator.Deallocate(spill1);
    allocator.Deallocate(spill2);
    for (int i = 0; i < 64; ++i)
        if (i != 5)
            allocator.Deallocate(blocks[i]);
    EXPECT_EQ(0, allocator.GetLiveOverflowCount());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsTheBlockWhenItIsLargeEnough)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    void* a = allocator.Allocate(100, 16);
    FillPattern(a, 100, 4);
    EXPECT_EQ(a, allocator.Reallocate(a, 50, 16));
    void* b = allocator.Reallocate(a, 5000, 64);
    ASSERT_NE(a, b);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_TRUE(HasPattern(b, 100, 4));
    allocator.Deallocate(b);
    EXPECT_EQ(0, allocator.GetBlockLiveCount(0));
}

TEST(ThreadsafeLinearAllocator, CleanupFrameReportsLiveAllocations)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    void* a = allocator.Allocate(100, 16);
    {
        ConsoleCapture console;
        allocator.FrameMaintenance(false);
        allocator.FrameMaintenance(true);
        EXPECT_TRUE(Contains(console.Stop(), "There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"));
    }
    allocator.Deallocate(a);  // freed two frames later: the tag keeps its frame
    ConsoleCapture console;
    allocator.FrameMaintenance(true);
    EXPECT_EQ("", console.Stop());
}

TEST(ThreadsafeLinearAllocator, ForeignPointersAreNotOwned)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 64, "test");
    void* overflow = allocator.Allocate(kBlockSize, 16);  // keeps the overflow path armed
    void* system = std::malloc(64);
    EXPECT_FALSE(allocator.Contains(system));
    EXPECT_FALSE(allocator.TryDeallocate(system));
    std::free(system);
    allocator.Deallocate(overflow);
}

// Job threads allocate, hand the memory to other threads, and those free it, while blocks fill
// up and are recycled; every block keeps its contents until its free.
TEST(ThreadsafeLinearAllocator, ThreadsAllocateAndFreeEachOthersMemory)
{
    ThreadsafeLinearAllocator allocator(16384, 8, "test");  // small blocks: many switches and overflows
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    std::mutex handOffMutex;
    std::vector<std::pair<void*, size_t>> handOff;
    std::atomic<int> failures{0};
    std::atomic<int> done{0};

    auto freeOne = [&](std::pair<void*, size_t> item) {
        if (!HasPattern(item.first, item.second, (uint32_t)(uintptr_t)item.first))
            failures++;
        allocator.Deallocate(item.first);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            TestRandom random((uint64_t)t + 11);
            for (int i = 0; i < kPerThread; ++i)
            {
                size_t size = 1 + random.Below(random.Below(50) == 0 ? 20000 : 300);
                void* p = allocator.Allocate(size, 16 << random.Below(2));
                if (p == nullptr)
                {
                    failures++;
                    continue;
                }
                FillPattern(p, size, (uint32_t)(uintptr_t)p);
                std::pair<void*, size_t> mine{p, size};
                std::pair<void*, size_t> theirs{nullptr, 0};
                {
                    std::lock_guard<std::mutex> lock(handOffMutex);
                    handOff.push_back(mine);
                    if (handOff.size() > 64)
                    {
                        size_t k = random.Below(handOff.size());
                        theirs = handOff[k];
                        handOff[k] = handOff.back();
                        handOff.pop_back();
                    }
                }
                if (theirs.first != nullptr)
                    freeOne(theirs);
                if (i % 500 == 0)
                    allocator.FrameMaintenance(false);
            }
            done++;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (auto& item : handOff)
        freeOne(item);
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, allocator.GetLiveOverflowCount());
    for (int i = 0; i < allocator.GetBlockCount(); ++i)
        EXPECT_EQ(0, allocator.GetBlockLiveCount(i)) << i;
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}
