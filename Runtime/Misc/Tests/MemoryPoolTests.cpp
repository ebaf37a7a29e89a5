/*
 * Tests the block pool from the bottom up: first a pool on its own, then the process-wide list of
 * static pools, then standard containers that take their nodes from pools. A pool hands out
 * fixed-size blocks cut from larger bubbles, and most checks count bubbles to tell whether a block
 * was reused or new memory was taken. The sizes are chosen so that the number of blocks in a
 * bubble is known exactly.
 */
#include "Runtime/Misc/MemoryPool.h"
#include "Runtime/Misc/memory_pool.h"
#include "Runtime/Misc/NodePoolAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(MemoryPoolTest, SizesAreRaisedAndRounded)
{
    // The free-list link lives in the block: blocks hold at least one pointer (8 bytes on
    // 64-bit, where a 32-bit build would use 4).
    struct Case
    {
        int blockSize;
        int bubbleSize;
        size_t expectedBlock;
        size_t expectedBubble;
    };
    // Bubbles round up to a multiple of 4096, so 5000 becomes 8192 and 0 becomes 4096. A block
    // size of 12 stays 12: it is not rounded to the alignment of 16.
    const Case cases[] = {
        {2, 5000, sizeof(void*), 8192},
        {1, 4096, sizeof(void*), 4096},
        {12, 4097, 12, 8192},
        {60, 32768, 60, 32768},
        {16, 0, 16, 4096},
        // A bubble smaller than a block is raised to hold one block.
        {5000, 4096, 5000, 8192},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(true, "test", c.blockSize, c.bubbleSize, kMemPoolAlloc, 16);
        EXPECT_EQ(c.expectedBlock, pool.GetBlockSize()) << c.blockSize;
        EXPECT_EQ(c.expectedBubble, pool.GetBubbleSize()) << c.bubbleSize;
        // The division drops the remainder: 8192 / 12 gives 682 blocks and leaves 8 bytes unused.
        EXPECT_EQ(c.expectedBubble / c.expectedBlock, pool.GetBlocksPerBubble());
    }
}

TEST(MemoryPoolTest, OversizedRequestFailsWithoutTakingABlock)
{
    MemoryPool pool(true, "test", 16, 4096, kMemPoolAlloc, 16);
    // The pool reports the failure on standard output, so capturing has to start before the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, pool.Allocate(17));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("requested larger amount than block size! requested: 17, blocksize: 16")) << output;
    // The refused request made no bubble either; the valid one below still works afterwards.
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate(16));
}

TEST(MemoryPoolTest, FreedBlocksComeBackLastInFirstOut)
{
    MemoryPool pool(true, "test", 32, 4096, kMemPoolAlloc, 16);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(c);
    // Freeing null must leave the free list alone, or the next Allocate would not return c.
    pool.Deallocate(nullptr);
    EXPECT_EQ(c, pool.Allocate());
    EXPECT_EQ(a, pool.Allocate());
    // b is still held, so the third block has to be a different one.
    EXPECT_NE(b, pool.Allocate());
}

TEST(MemoryPoolTest, BlocksOfABubbleComeInAddressOrderThenANewBubble)
{
    MemoryPool pool(true, "test", 64, 4096, kMemPoolAlloc, 16);
    std::vector<char*> blocks;
    // 4096 / 64 gives 64 blocks, exactly one full bubble.
    for (size_t i = 0; i < pool.GetBlocksPerBubble(); ++i)
        blocks.push_back(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(1u, pool.GetBubbleCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[0]) % 16);
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i - 1] + 64, blocks[i]);
    // Every block is distinct memory: write them all, then check nothing was overwritten.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i], (int)i, 64);
    // The last byte of each block is read: a block running into its neighbour would show the
    // neighbour's number. The indices stop at 63, so they fit a char.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ((char)i, blocks[i][63]);

    char* next = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(2u, pool.GetBubbleCount());
    // The extra block must lie outside the 4096 bytes of the first bubble.
    EXPECT_TRUE(next < blocks.front() || next >= blocks.front() + 4096);
}

TEST(MemoryPoolTest, NewBubbleKeepsTheOldFreeListBehindIt)
{
    // Blocks freed into a full pool are used before the next bubble is made; a bubble links
    // its last block to whatever was free.
    MemoryPool pool(true, "test", 1024, 4096, kMemPoolAlloc, 16);
    // Four blocks of 1024 bytes use up the first bubble.
    void* blocks[4];
    for (void*& block : blocks)
        block = pool.Allocate();
    pool.Deallocate(blocks[1]);
    EXPECT_EQ(blocks[1], pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
    // Nothing is free at this point, so these four fill the second bubble exactly and a third is
    // not needed.
    void* fresh[4];
    for (void*& block : fresh)
        block = pool.Allocate();
    EXPECT_EQ(2u, pool.GetBubbleCount());
}

TEST(MemoryPoolTest, WithoutGrowthAnExhaustedPoolReportsOutOfMemory)
{
    MemoryPool pool(true, "test", 2048, 4096, kMemPoolAlloc, 16);
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_NE(nullptr, pool.Allocate());
    // Growth is turned off only once the two 2048-byte blocks of the first bubble are taken, so
    // the next request finds nothing free and may not add a bubble.
    pool.SetAllowGrowth(false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, pool.Allocate());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("out of memory!")) << output;
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPoolTest, DeallocateAllEmptiesThePool)
{
    MemoryPool pool(true, "test", 16, 4096, kMemPoolAlloc, 16);
    // A bubble holds 4096 / 16 = 256 blocks; 600 blocks need three, since two hold only 512.
    for (int i = 0; i < 600; ++i)
        pool.Allocate();
    EXPECT_EQ(3u, pool.GetBubbleCount());
    // The 600 blocks are never freed one by one; their addresses are invalid after this call.
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPoolTest, HonoursLargeAlignment)
{
    MemoryPool pool(true, "test", 64, 4096, kMemPoolAlloc, 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pool.Allocate()) % 64);
}

// ---- Static pools and the pool allocator ----

class StaticMemoryPoolTest : public ::testing::Test
{
protected:
    // These tests own the process's static pool list: start and end with none.
    void SetUp() override { StaticMemoryPoolsCleanup(); }
    void TearDown() override { StaticMemoryPoolsCleanup(); }
};

TEST_F(StaticMemoryPoolTest, CleanupDestroysRegisteredPoolsAndResetsOwners)
{
    // The pools are created on the heap because the cleanup destroys them; the test must not
    // delete them itself.
    MemoryPool* owned = DERUD_NEW(MemoryPool, kMemPoolAlloc)(true, "a", 16, 4096, kMemPoolAlloc, 16);
    MemoryPool* slot = DERUD_NEW(MemoryPool, kMemPoolAlloc)(true, "b", 16, 4096, kMemPoolAlloc, 16);
    // One pool has a block outstanding, so cleanup is also tried on a pool in use.
    owned->Allocate();
    RegisterStaticMemoryPool(owned);
    // Passing the address of the pointer lets the cleanup reset it to null. That address is a
    // local's, so the cleanup has to run before the test returns.
    RegisterStaticMemoryPool(slot, &slot);
    EXPECT_EQ(2, GetStaticMemoryPoolCount());
    StaticMemoryPoolsCleanup();
    EXPECT_EQ(0, GetStaticMemoryPoolCount());
    EXPECT_EQ(nullptr, slot);
    // Cleaning up again, with no list, is harmless.
    StaticMemoryPoolsCleanup();
}

TEST_F(StaticMemoryPoolTest, PoolPerElementSizeIsMadeOnFirstUseAndRemadeAfterCleanup)
{
    MemoryPool& pool = memory_pool_impl<60>::GetPool();
    // The second call returns the same pool and registers nothing, so the count below is 1.
    EXPECT_EQ(&pool, &memory_pool_impl<60>::GetPool());
    EXPECT_EQ(60u, pool.GetBlockSize());
    EXPECT_EQ(32768u, pool.GetBubbleSize());
    EXPECT_EQ(kMemPoolAlloc, pool.GetLabel());
    EXPECT_EQ(1, GetStaticMemoryPoolCount());
    memory_pool_impl<24>::GetPool();
    EXPECT_EQ(2, GetStaticMemoryPoolCount());

    StaticMemoryPoolsCleanup();
    // The earlier reference is dead after the cleanup; only the new one may be used. Having no
    // bubbles shows it is a fresh pool, and the count of 1 shows that the pool for 24 bytes was
    // not remade.
    MemoryPool& again = memory_pool_impl<60>::GetPool();
    EXPECT_EQ(0u, again.GetBubbleCount());
    EXPECT_EQ(1, GetStaticMemoryPoolCount());
}

TEST_F(StaticMemoryPoolTest, NodeContainersWorkOverThePoolAllocator)
{
    {
        // The inner scope ends the containers before TearDown destroys the pools their nodes live
        // in.
        std::set<int, std::less<int>, memory_pool<int>> set;
        std::list<std::string, memory_pool<std::string>> list;
        for (int i = 0; i < 2000; ++i)
        {
            // 7919 shares no factor with 2000, so the products visit each value from 0 to 1999
            // once, in scattered order.
            set.insert((i * 7919) % 2000);
            list.push_back(std::to_string(i));
        }
        for (int i = 0; i < 2000; i += 2)
            set.erase(i);
        EXPECT_EQ(1000u, set.size());
        // With the even values erased, the set must read 1, 3, 5 and so on up to 1999.
        int expected = 1;
        for (int value : set)
        {
            EXPECT_EQ(expected, value);
            expected += 2;
        }
        EXPECT_EQ("1999", list.back());
        // A vector asks for many elements at once: served by the engine allocator instead.
        std::vector<int, memory_pool<int>> vector(100, 5);
        EXPECT_EQ(500, vector[0] * vector.size());
    }
    // A lower bound, because the node sizes, and so the number of pools, depend on the standard
    // library.
    EXPECT_GE(GetStaticMemoryPoolCount(), 2);
}

// Two maps sharing one owner's slot take their nodes from its pool (made by the first node),
// reuse freed nodes, keep their contents through churn, and a container whose nodes are larger
// than the pool's blocks is served by the heap; the slot frees the pool when it goes.
TEST(NodePoolAllocatorTest, ContainersOfOneOwnerShareItsPool)
{
    // Declared before the containers so that it outlives them: they return their nodes to its pool
    // when destroyed.
    NodePoolSlot slot(kMemPoolAlloc, 4096);
    {
        typedef NodePoolAllocator<std::pair<const int, int>> Allocator;
        std::multimap<int, int, std::less<int>, Allocator> first{Allocator(&slot)};
        std::multimap<int, int, std::less<int>, Allocator> second{Allocator(&slot)};
        EXPECT_EQ(nullptr, slot.pool);
        for (int i = 0; i < 1000; ++i)
        {
            // The keys ascend, so the end is always the right hint.
            first.emplace_hint(first.end(), i, i * 2);
            second.emplace((i * 7919) % 1000, i);
        }
        ASSERT_NE(nullptr, slot.pool);
        // Taken with 2000 nodes alive, as the mark that the later steps must not exceed.
        const size_t bubbles = slot.pool->GetBubbleCount();
        EXPECT_GE(bubbles * slot.pool->GetBlocksPerBubble(), 2000u);
        // This frees 500 nodes, and the loop below adds 500 with the keys -1 to -500, so the freed
        // blocks cover them without a new bubble.
        for (int i = 0; i < 1000; i += 2)
            first.erase(i);
        for (int i = 0; i < 500; ++i)
            first.emplace(-i - 1, i);
        EXPECT_EQ(bubbles, slot.pool->GetBubbleCount());
        EXPECT_EQ(1000u, first.size());
        EXPECT_EQ(-500, first.begin()->first);
        // Key 999 is odd and survived the erasing, with the value 999 * 2.
        EXPECT_EQ(1998, first.rbegin()->second);
        EXPECT_EQ(1000u, second.size());
        // The churn in the first map must not have touched the second, which still holds 0 to 999
        // in order.
        int expected = 0;
        for (const auto& entry : second)
            EXPECT_EQ(expected++, entry.first);

        typedef NodePoolAllocator<std::pair<const int, std::string>> WideAllocator;
        std::map<int, std::string, std::less<int>, WideAllocator> wide{WideAllocator(&slot)};
        for (int i = 0; i < 100; ++i)
            wide.emplace(i, std::string(40, (char)('a' + i % 26)));
        // The wide nodes did not come from the shared pool, so its bubble count has not moved.
        EXPECT_EQ(bubbles, slot.pool->GetBubbleCount());
        // 25 % 26 selects the letter z.
        EXPECT_EQ(std::string(40, 'z'), wide.at(25));
    }
    // The pool stays with the slot after its last container is gone.
    EXPECT_NE(nullptr, slot.pool);
}
}
