#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"

typedef TLSAllocator<StackAllocator> ThreadSelector;

// With the memory manager inactive, so that this is the only selector alive.
TEST(TLSAllocator, ForwardsToTheCallingThreadsAllocatorOnly)
{
    ASSERT_FALSE(GetMemoryManager().IsActive());
    ThreadSelector selector("test");
    EXPECT_FALSE(selector.IsAssigned());
    EXPECT_EQ(nullptr, selector.Allocate(10, 16));
    EXPECT_FALSE(selector.TryDeallocate((void*)&selector));
    EXPECT_FALSE(selector.Contains((void*)&selector));

    selector.ThreadInitialize(DERUD_NEW(StackAllocator, kMemManager)(65536, kMemTempOverflow, "stack"));
    ASSERT_TRUE(selector.IsAssigned());
    void* mine = selector.Allocate(1000, 16);
    ASSERT_NE(nullptr, mine);
    EXPECT_TRUE(selector.Contains(mine));

    std::thread other([&selector, mine] {
        EXPECT_FALSE(selector.IsAssigned());
        EXPECT_FALSE(selector.Contains(mine));
        selector.ThreadInitialize(DERUD_NEW(StackAllocator, kMemManager)(65536, kMemTempOverflow, "stack"));
        void* theirs = selector.Allocate(500, 16);
        EXPECT_EQ(1500u, selector.GetAllocatedMemorySize());  // summed over both threads
        EXPECT_EQ(2u * 65536, selector.GetReservedMemorySize());
        EXPECT_TRUE(selector.TryDeallocate(theirs));
        selector.ThreadCleanup();
        EXPECT_FALSE(selector.IsAssigned());
    });
    other.join();
    EXPECT_EQ(1000u, selector.GetAllocatedMemorySize());
    EXPECT_EQ(65536u, selector.GetReservedMemorySize());
    selector.Deallocate(mine);
    selector.ThreadCleanup();
    EXPECT_FALSE(selector.IsAssigned());
    EXPECT_EQ(0u, selector.GetReservedMemorySize());
}

TEST(TLSAllocator, ASecondInstanceIsReportedAndAnOldInstancesThreadValueIsIgnored)
{
    ASSERT_FALSE(GetMemoryManager().IsActive());
    ThreadSelector* first = new ThreadSelector("first");
    first->ThreadInitialize(DERUD_NEW(StackAllocator, kMemManager)(4096, kMemTempOverflow, "stack"));
    {
        ConsoleCapture console;
        ThreadSelector second("second");
        EXPECT_TRUE(Contains(console.Stop(), "Only one instance of the TLS allocator is allowed because of TLS implementation"));
        EXPECT_FALSE(second.IsAssigned());  // the thread's value belongs to the first
    }
    first->ThreadCleanup();
    delete first;
}
