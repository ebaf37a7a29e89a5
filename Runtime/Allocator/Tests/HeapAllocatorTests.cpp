/*
 * Exercises three heap allocators directly, without starting the memory manager: the default
 * allocator, the pool allocator and the new/delete allocator. The tests build their own instances,
 * so counters start at zero and can be compared with exact values. Blocks are filled with a
 * pattern derived from a seed, which shows whether contents survive a move or are overwritten by a
 * neighbour. Pointers from std::malloc stand for foreign memory that an allocator has to refuse
 * and leave untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/DerudDefaultAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelDefaultAllocator.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Allocator/tlsf.h"

typedef DerudDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> PoolAllocator;

namespace
{
// 4294967312 bytes. Cut to 32 bits this would read as 16, so a truncated size shows up in the
// GetPtrSize checks.
constexpr size_t kFourGiBAndMore = (size_t(4) << 30) + 16;

// Touches the first and last byte of a block so that an allocator that kept a truncated size
// (a 31- or 32-bit size field) is caught by the sanitizers or by a fault.
void TouchEnds(void* ptr, size_t size)
{
    // volatile keeps the compiler from dropping stores that nobody reads back.
    volatile char* bytes = (volatile char*)ptr;
    bytes[0] = 1;
    bytes[size - 1] = 2;
}
}

// ---- Default allocator ------------------------------------------------------------------------

TEST(DerudDefaultAllocator, ContainsIsExactPerHandedOutPointer)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(100, 16);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(allocator.Contains(p));
    // The nearest 16-byte aligned addresses on both sides are tried first, then an unaligned one,
    // so that a lookup by rounded address or by range would fail here.
    EXPECT_FALSE(allocator.Contains((char*)p + 16));
    EXPECT_FALSE(allocator.Contains((char*)p - 16));
    EXPECT_FALSE(allocator.Contains((char*)p + 1));
    void* foreign = std::malloc(100);
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.TryDeallocate(foreign));  // refused, not handed to free at a wrong address
    std::free(foreign);
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.Contains(p));
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetBookKeepingMemorySize());  // the bitmap tables are gone too
}

TEST(DerudDefaultAllocator, AlignmentsAndSizesAreHonoured)
{
    DefaultAllocator allocator("test");
    for (int align : {16, 32, 64, 256, 4096, 65536})
    {
        // 15, 16 and 17 lie around the 16-byte boundary. GetPtrSize has to return the requested
        // size, not a rounded one.
        for (size_t size : {1, 15, 16, 17, 1000, 100000})
        {
            void* p = allocator.Allocate(size, align);
            ASSERT_NE(nullptr, p);
            EXPECT_TRUE(IsAligned(p, (size_t)align)) << align;
            EXPECT_EQ(size, allocator.GetPtrSize(p));
            // Writes the whole block, so one that is shorter than its reported size can be noticed
            // by a sanitizer.
            FillPattern(p, size, (uint32_t)size);
            EXPECT_TRUE(allocator.TryDeallocate(p));
        }
    }
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

TEST(DerudDefaultAllocator, StatisticsChargeSizeAndHeader)
{
    DefaultAllocator allocator("test");
    void* a = allocator.Allocate(1000, 16);
    void* b = allocator.Allocate(24, 16);
    EXPECT_EQ(2, allocator.GetNumberOfAllocations());
    // 1000 + 24 bytes. The allocated size counts requested bytes only, while the reserved size
    // adds the per-block bookkeeping for both blocks.
    EXPECT_EQ(1024u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(1024u + 2 * DefaultAllocator::kBookKeepingPerBlock, allocator.GetReservedMemorySize());
    EXPECT_GT(allocator.GetBookKeepingMemorySize(), 2 * DefaultAllocator::kBookKeepingPerBlock);  // plus tables
    allocator.Deallocate(a);
    EXPECT_EQ(24u, allocator.GetAllocatedMemorySize());
    // The peak keeps the 1024 bytes reached with both blocks live, although only 24 are left now.
    EXPECT_EQ(1024u, allocator.GetPeakAllocatedMemorySize());
    allocator.Deallocate(b);
}

TEST(DerudDefaultAllocator, ReallocateKeepsContentsAcrossSizesAndAlignments)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(100, 4096);
    FillPattern(p, 100, 3);
    struct Step { size_t size; int align; };
    // The steps alternate growing and shrinking and change the alignment each time, so moves
    // between strict and loose alignments are covered too.
    const Step steps[] = {{5000, 16}, {200000, 64}, {50, 16}, {100000, 4096}, {10, 32}};
    size_t kept = 100;
    for (const Step& s : steps)
    {
        void* q = allocator.Reallocate(p, s.size, s.align);
        ASSERT_NE(nullptr, q);
        EXPECT_TRUE(IsAligned(q, (size_t)s.align));
        // Only bytes that survived every step so far are defined, so this is a running minimum:
        // 100, 100, 50, 50 and finally 10.
        kept = kept < s.size ? kept : s.size;
        ASSERT_TRUE(HasPattern(q, kept, 3)) << s.size;
        EXPECT_EQ(s.size, allocator.GetPtrSize(q));
        EXPECT_TRUE(allocator.Contains(q));
        // A block resized in place keeps its pointer, so only a move has to end the ownership of
        // the old address.
        if (q != p)
        {
            EXPECT_FALSE(allocator.Contains(p));
        }
        p = q;
    }
    // However often it moved, this is still one allocation, now charged with the 10 bytes of the
    // last step.
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    EXPECT_EQ(10u, allocator.GetAllocatedMemorySize());
    void* foreign = std::malloc(16);
    EXPECT_EQ(nullptr, allocator.Reallocate(foreign, 32, 16));
    std::free(foreign);
    allocator.Deallocate(p);
}

TEST(DerudDefaultAllocator, KeepsTheFullSizeOfBlocksBeyond4GiB)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(kFourGiBAndMore, 16);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kFourGiBAndMore, allocator.GetPtrSize(p));
    TouchEnds(p, kFourGiBAndMore);
    allocator.Deallocate(p);
    // Only 8 bytes short of the largest size_t, so adding room for bookkeeping could wrap to a
    // small number. The request has to fail instead of returning a tiny block.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
}

TEST(DerudDefaultAllocator, ManyThreadsAllocateAndFreeConcurrently)
{
    DefaultAllocator allocator("test");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&allocator, &failures, t] {
            // A fixed seed per thread repeats the same sequence of random choices in each run;
            // only the interleaving of the threads varies.
            TestRandom random((uint64_t)t + 1);
            std::vector<std::pair<void*, size_t>> live;
            for (int i = 0; i < 4000; ++i)
            {
                // Allocates in about two of three rounds until 64 blocks are live; at that limit
                // the round always frees one.
                if (live.size() < 64 && random.Below(3) != 0)
                {
                    size_t size = 1 + random.Below(2000);
                    void* p = allocator.Allocate(size, 16);
                    // The seed comes from the block's own address, so blocks that overlap would
                    // usually disagree about the shared bytes.
                    FillPattern(p, size, (uint32_t)(uintptr_t)p);
                    live.push_back({p, size});
                }
                else if (!live.empty())
                {
                    size_t k = random.Below(live.size());
                    // Mismatches are counted in an atomic and checked by the main thread after the
                    // join.
                    if (!HasPattern(live[k].first, live[k].second, (uint32_t)(uintptr_t)live[k].first) || !allocator.Contains(live[k].first))
                        failures++;
                    allocator.Deallocate(live[k].first);
                    // Fills the gap with the last entry, which avoids shifting the rest; the order
                    // of live blocks does not matter here.
                    live[k] = live.back();
                    live.pop_back();
                }
            }
            for (auto& l : live)
                allocator.Deallocate(l.first);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

// ---- Pool allocator ---------------------------------------------------------------------------

TEST(DynamicHeapAllocator, RequestsBelowAQuarterIncrementSearchAllPoolsLargerOnesOnlyTheFirst)
{
    // The pool increment is 1 MiB, so a quarter of it is 262144 bytes: requests of 100000 fall
    // below that limit and 300000 lies above it.
    PoolAllocator allocator(1048576, 0, true, nullptr, "test");
    void* a = allocator.Allocate(100000, 16);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, allocator.GetPoolCount());
    EXPECT_EQ(0, allocator.GetLargeBlockCount());

    // Fill the first pool so that 300000 bytes no longer fit there: it becomes a large block.
    std::vector<void*> fill;
    // Together with the first block this makes 900000 bytes, leaving less than 148576 in the pool.
    for (int i = 0; i < 8; ++i)
        fill.push_back(allocator.Allocate(100000, 16));
    EXPECT_EQ(1, allocator.GetPoolCount());
    void* large = allocator.Allocate(300000, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(1, allocator.GetPoolCount());
    EXPECT_EQ(1, allocator.GetLargeBlockCount());
    EXPECT_EQ(300000u, allocator.GetPtrSize(large));

    // The rest of the first pool takes one more 100000-byte block; the next one needs a new pool.
    void* more = allocator.Allocate(100000, 16);
    // The previous block brought the pool to 1000000 bytes, so another 100000 would pass its
    // 1048576.
    void* more2 = allocator.Allocate(100000, 16);
    EXPECT_EQ(2, allocator.GetPoolCount());
    EXPECT_TRUE(allocator.Contains(more2));
    EXPECT_TRUE(allocator.CheckIntegrity());

    allocator.Deallocate(large);
    EXPECT_EQ(0, allocator.GetLargeBlockCount());
    allocator.Deallocate(more);
    allocator.Deallocate(more2);
    EXPECT_EQ(1, allocator.GetPoolCount());  // the second pool emptied and was released
    for (void* p : fill)
        allocator.Deallocate(p);
    allocator.Deallocate(a);
    EXPECT_EQ(0, allocator.GetPoolCount());  // the last pool emptied and was released as well
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_TRUE(allocator.CheckIntegrity());

    // The next request makes a pool again, and its block holds what is written to it.
    uint8_t* again = static_cast<uint8_t*>(allocator.Allocate(100000, 16));
    ASSERT_NE(nullptr, again);
    std::memset(again, 0x5C, 100000);
    EXPECT_EQ(1, allocator.GetPoolCount());
    // Exactly one pool increment is reserved again, so nothing is left over from the pools
    // released before.
    EXPECT_EQ(1048576u, allocator.GetReservedMemorySize());
    EXPECT_TRUE(allocator.Contains(again));
    EXPECT_EQ(0x5C, again[0]);
    EXPECT_EQ(0x5C, again[99999]);
    EXPECT_TRUE(allocator.CheckIntegrity());
    allocator.Deallocate(again);
    EXPECT_EQ(0, allocator.GetPoolCount());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, PoolSizedRequestsAndHugeBlocksBecomeLargeBlocksWithFullSizes)
{
    PoolAllocator allocator(1048576, 0, true, nullptr, "test");
    void* p = allocator.Allocate(kFourGiBAndMore, 16);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kFourGiBAndMore, allocator.GetPtrSize(p));
    EXPECT_EQ(kFourGiBAndMore, allocator.GetAllocatedMemorySize());
    TouchEnds(p, kFourGiBAndMore);
    allocator.Deallocate(p);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());

    ConsoleCapture console;
    // 2 to the power of 62 still passes the size arithmetic but is more than the system can
    // supply, so this reaches the failure path for large blocks. The message must carry the full
    // decimal size.
    EXPECT_EQ(nullptr, allocator.Allocate(size_t(1) << 62, 16));
    EXPECT_TRUE(Contains(console.Stop(), "DynamicHeapAllocator out of memory - Could not get memory for large allocation 4611686018427387904!\n"));
}

TEST(DynamicHeapAllocator, SizeOverflowIsReported)
{
    PoolAllocator allocator(1048576, 0, true, nullptr, "test");
    ConsoleCapture console;
    // Here the size arithmetic itself would wrap, which is reported with a different message than
    // a refusal by the system.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
    EXPECT_TRUE(Contains(console.Stop(), "Size overflow in allocator."));
}

TEST(DynamicHeapAllocator, ReallocateMovesBetweenPoolAndLargeBlocksKeepingContents)
{
    PoolAllocator allocator(1048576, 0, true, nullptr, "test");
    void* p = allocator.Allocate(1000, 16);
    FillPattern(p, 1000, 9);
    void* inPool = allocator.Reallocate(p, 500000, 16);  // the pool still has room: grows there
    EXPECT_EQ(0, allocator.GetLargeBlockCount());
    // 2000000 bytes exceed a whole 1 MiB pool, so the block has to leave it and become a large
    // block.
    void* big = allocator.Reallocate(inPool, 2000000, 16);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(1, allocator.GetLargeBlockCount());
    // Only the first 1000 bytes were ever written, so only they can be compared; after the shrink
    // below, 500 of them remain.
    EXPECT_TRUE(HasPattern(big, 1000, 9));
    void* small = allocator.Reallocate(big, 500, 64);
    ASSERT_NE(nullptr, small);
    EXPECT_TRUE(IsAligned(small, 64));
    EXPECT_TRUE(HasPattern(small, 500, 9));
    EXPECT_EQ(0, allocator.GetLargeBlockCount());
    void* foreign = std::malloc(16);
    EXPECT_EQ(nullptr, allocator.Reallocate(foreign, 32, 16));
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    std::free(foreign);
    // Resizing to 0 frees the block and returns null, as the allocation count below shows. The
    // null for the foreign pointer above meant a refusal that left the block with its owner.
    EXPECT_EQ(nullptr, allocator.Reallocate(small, 0, 16));
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, ConcurrentUseKeepsEveryPoolSound)
{
    PoolAllocator allocator(1048576, 0, true, nullptr, "test");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&allocator, &failures, t] {
            TestRandom random((uint64_t)t + 100);
            std::vector<std::pair<void*, size_t>> live;
            for (int i = 0; i < 3000; ++i)
            {
                if (live.size() < 100 && random.Below(3) != 0)
                {
                    // About one request in eight may be up to 40000 bytes, the others up to 500.
                    // All stay far below a quarter of the increment, so they are served from
                    // pools.
                    size_t size = 1 + random.Below(random.Below(8) == 0 ? 40000 : 500);
                    // The shift gives alignments of 16, 32 or 64.
                    void* p = allocator.Allocate(size, 16 << random.Below(3));
                    FillPattern(p, size, (uint32_t)(uintptr_t)p);
                    live.push_back({p, size});
                }
                else if (!live.empty())
                {
                    size_t k = random.Below(live.size());
                    if (!HasPattern(live[k].first, live[k].second, (uint32_t)(uintptr_t)live[k].first))
                        failures++;
                    allocator.Deallocate(live[k].first);
                    live[k] = live.back();
                    live.pop_back();
                }
            }
            for (auto& l : live)
                allocator.Deallocate(l.first);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_TRUE(allocator.CheckIntegrity());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    // Pools that empty are released, so at most one may remain once everything has been freed.
    EXPECT_LE(allocator.GetPoolCount(), 1);
}

// ---- new/delete allocator ---------------------------------------------------------------------

TEST(IphoneNewLabelAllocator, OwnershipIsProvenByTheHeaderOnly)
{
    IphoneNewLabelAllocator allocator;
    void* p = allocator.Allocate(40, 16);
    void* aligned = allocator.Allocate(40, 256);
    ASSERT_NE(nullptr, p);
    ASSERT_NE(nullptr, aligned);
    EXPECT_TRUE(IsAligned(aligned, 256));
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_TRUE(allocator.Contains(aligned));
    EXPECT_EQ(40u, allocator.GetPtrSize(p));

    // A system block, a pool block and an interior pointer are not ours.
    void* system = std::malloc(64);
    PoolAllocator pool(1048576, 0, true, nullptr, "pool");
    void* pooled = pool.Allocate(64, 16);
    EXPECT_FALSE(allocator.Contains(system));
    EXPECT_FALSE(allocator.Contains(pooled));
    // Still inside the 40 bytes of p, where the bytes in front of the pointer are the caller's
    // data and not a header.
    EXPECT_FALSE(allocator.Contains((char*)p + 16));
    EXPECT_FALSE(allocator.TryDeallocate(system));
    std::free(system);
    pool.Deallocate(pooled);

    // Another instance has another key.
    IphoneNewLabelAllocator other;
    // The block is still live in the first allocator, so the refusal comes from the key and not
    // from a freed header.
    EXPECT_FALSE(other.Contains(p));

    // The refused lookups and the refused free changed nothing: two blocks of 40 bytes are still
    // counted.
    EXPECT_EQ(2, allocator.GetNumberOfAllocations());
    EXPECT_EQ(80u, allocator.GetAllocatedMemorySize());
    EXPECT_TRUE(allocator.TryDeallocate(p));
    EXPECT_TRUE(allocator.TryDeallocate(aligned));
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    // The reserved total has to drop to zero as well, including whatever was charged for headers
    // and for the 256-byte alignment.
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsContentsAndRefusesForeignBlocks)
{
    IphoneNewLabelAllocator allocator;
    void* p = allocator.Allocate(100, 16);
    FillPattern(p, 100, 5);
    // Size and alignment change together, so the 100 old bytes must be found at the new aligned
    // address.
    void* q = allocator.Reallocate(p, 100000, 64);
    ASSERT_NE(nullptr, q);
    EXPECT_TRUE(IsAligned(q, 64));
    EXPECT_TRUE(HasPattern(q, 100, 5));
    EXPECT_EQ(100000u, allocator.GetPtrSize(q));
    void* system = std::malloc(32);
    // The refusal must leave the system block alone, since std::free releases it right after.
    EXPECT_EQ(nullptr, allocator.Reallocate(system, 64, 16));
    std::free(system);
    allocator.Deallocate(q);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(IphoneNewLabelAllocator, ServesBlocksBeyond4GiB)
{
    IphoneNewLabelAllocator allocator;
    void* p = allocator.Allocate(kFourGiBAndMore, 16);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(kFourGiBAndMore, allocator.GetPtrSize(p));
    TouchEnds(p, kFourGiBAndMore);
    allocator.Deallocate(p);
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
}
