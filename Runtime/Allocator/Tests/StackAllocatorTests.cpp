#include <gtest/gtest.h>

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"

// These run with the memory manager inactive: the overflow label is then served by the
// fallback allocator.

TEST(StackAllocator, BlocksFreedOutOfOrderAreReclaimedWhenTheTopGoes)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(200, 16);
    void* c = stack.Allocate(300, 16);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(stack.GetBlockStart() + 16, (char*)a);  // header space of 16 before the first block
    EXPECT_LT((char*)a, (char*)b);
    EXPECT_LT((char*)b, (char*)c);

    stack.Deallocate(b);
    stack.Deallocate(a);
    EXPECT_FALSE(stack.IsEmpty());
    void* d = stack.Allocate(10, 16);
    EXPECT_GT((char*)d, (char*)c);  // still above c: the top stayed c
    stack.Deallocate(d);

    stack.Deallocate(c);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(0, stack.GetNumberOfAllocations());
    EXPECT_EQ(a, stack.Allocate(50, 16));  // starts at the block start again
}

TEST(StackAllocator, HeadersAndAlignmentFollowTheRequest)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    void* a = stack.Allocate(1, 16);
    void* b = stack.Allocate(1, 64);
    void* c = stack.Allocate(1, 16);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_GE((char*)b - (char*)a, 16 + 1);
    EXPECT_EQ(32, (char*)c - (char*)b);  // b's end rounded to 16, then a 16-byte header
    EXPECT_EQ(3u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(48u, stack.GetBookKeepingMemorySize());
    EXPECT_EQ(65536u, stack.GetReservedMemorySize());
    EXPECT_EQ(1u, stack.GetPtrSize(b));
}

// Each block's header sits right before it: a request for byte alignment after an odd-sized
// block put the next header at an odd address (undefined behaviour the fuzz build's UBSan
// stopped on), so blocks are aligned for the header at least.
TEST(StackAllocator, ByteAlignedRequestsKeepTheirHeadersAligned)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    for (size_t size : {1, 3, 7, 9, 17})
    {
        void* p = stack.Allocate(size, 1);
        EXPECT_TRUE(IsAligned(p, 8)) << size;
        EXPECT_EQ(size, stack.GetPtrSize(p)) << size;
    }
}

TEST(StackAllocator, OverflowGoesToTheOverflowLabelAndTheBlockGrowsBetweenFrames)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    BaseAllocator* fallback = GetMemoryManager().GetFallbackAllocator();
    void* small = stack.Allocate(1000, 16);
    void* big = stack.Allocate(102400, 16);
    ASSERT_NE(nullptr, big);
    EXPECT_TRUE(stack.IsOverflowAllocation(big));
    EXPECT_TRUE(fallback->Contains(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(102400u, stack.GetOverflowBytes());
    EXPECT_EQ(102400u, stack.GetPtrSize(big));

    stack.FrameMaintenance(false);  // not empty: nothing changes
    EXPECT_EQ(65536u, stack.GetBlockSize());
    stack.Deallocate(big);
    EXPECT_EQ(0u, stack.GetOverflowBytes());
    EXPECT_EQ(102400u, stack.GetPeakOverflowBytes());
    stack.Deallocate(small);

    stack.FrameMaintenance(false);
    EXPECT_EQ(262144u, stack.GetBlockSize());  // doubling from 1 until >= 65536 + 102400
    EXPECT_EQ(0u, stack.GetPeakOverflowBytes());
    void* fits = stack.Allocate(102400, 16);
    EXPECT_FALSE(stack.IsOverflowAllocation(fits));
    stack.Deallocate(fits);
    stack.FrameMaintenance(false);
    EXPECT_EQ(262144u, stack.GetBlockSize());  // no overflow, no growth, never a shrink
}

TEST(StackAllocator, GrowthStepsBecomeLinearAboveOneMebibyte)
{
    StackAllocator stack(1048576, kMemTempOverflow, "test");
    void* big = stack.Allocate(3 * 1048576, 16);
    stack.Deallocate(big);
    stack.FrameMaintenance(false);
    // 1, 2, ... 1 MiB, 2 MiB, then 3, 4 MiB: the first at least 1 MiB + 3 MiB.
    EXPECT_EQ(4u * 1048576, stack.GetBlockSize());
}

TEST(StackAllocator, ReallocateInPlaceAtTheTopAndMovesBelowIt)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    void* a = stack.Allocate(100, 16);
    FillPattern(a, 100, 1);
    EXPECT_EQ(a, stack.Reallocate(a, 5000, 16));  // the top grows in place
    EXPECT_EQ(5000u, stack.GetPtrSize(a));
    void* b = stack.Allocate(100, 16);
    EXPECT_EQ(a, stack.Reallocate(a, 50, 16));  // shrinking below the top stays
    void* moved = stack.Reallocate(a, 6000, 16);  // growing below the top moves
    EXPECT_NE(a, moved);
    EXPECT_TRUE(HasPattern(moved, 50, 1));
    void* overflowed = stack.Reallocate(moved, 200000, 16);
    ASSERT_NE(nullptr, overflowed);
    EXPECT_TRUE(stack.IsOverflowAllocation(overflowed));
    EXPECT_TRUE(HasPattern(overflowed, 50, 1));
    void* back = stack.Reallocate(overflowed, 300000, 16);
    EXPECT_EQ(300000u, stack.GetOverflowBytes());
    stack.Deallocate(back);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetOverflowBytes());
}

TEST(StackAllocator, ForeignAndStalePointersNeverReachAHeap)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    void* a = stack.Allocate(100, 16);
    void* system = std::malloc(32);
    EXPECT_FALSE(stack.TryDeallocate(system));  // neither the stack's nor the overflow allocator's
    EXPECT_EQ(nullptr, stack.Reallocate(system, 64, 16));
    std::free(system);

    stack.Deallocate(a);
    ConsoleCapture console;
    EXPECT_TRUE(stack.TryDeallocate(a));  // a second free of a reclaimed block is reported
    EXPECT_TRUE(Contains(console.Stop(), "not a live allocation"));
    EXPECT_EQ(0, stack.GetNumberOfAllocations());
}

TEST(StackAllocator, SetBlockSizeOnlyResizesAnEmptyStack)
{
    StackAllocator stack(65536, kMemTempOverflow, "test");
    void* a = stack.Allocate(100, 16);
    {
        ConsoleCapture console;
        EXPECT_FALSE(stack.SetBlockSize(262144));
        EXPECT_TRUE(Contains(console.Stop(), "SetBlockSize"));
    }
    EXPECT_EQ(65536u, stack.GetBlockSize());
    stack.Deallocate(a);
    EXPECT_TRUE(stack.SetBlockSize(262144));
    EXPECT_EQ(262144u, stack.GetBlockSize());
    EXPECT_EQ(262144u, stack.GetReservedMemorySize());
}
