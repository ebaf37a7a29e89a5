/*
 * Exercises the chained allocator on top of a backing allocator that records live blocks and can
 * be told to fail. Comparing the chain's block count with the backing's live set shows whether
 * blocks are kept, returned or leaked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/dizozud/ChainedAllocator.h"

using dizozud::memory::Allocator;
using dizozud::memory::ChainedAllocator;

namespace
{
// Counts what the chain takes and returns, and can refuse.
class CountingAllocator : public Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        if (refuse)
            return nullptr;
        void* memory = ::operator new(size, std::align_val_t(alignment));
        live.insert(memory);
        return memory;
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        // An aligned delete has to name the alignment used by the matching new, and Deallocate is
        // not told it, so blocks are expected to be requested at 16.
        live.erase(pointer);
        ::operator delete(pointer, std::align_val_t(16));
    }
    std::set<void*> live;
    bool refuse = false;
};

bool IsAligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}
}

TEST(ChainedAllocatorTest, HandsOutMemoryInOrderAtTheAskedAlignment)
{
    CountingAllocator backing;
    ChainedAllocator chain(backing, 256);
    uint8_t* previous = nullptr;
    // Counted from a 16-byte boundary, the six records start at 0, 12, 32, 48, 64 and 76 and end
    // at 86, so one block of 256 is enough.
    for (size_t alignment : {1u, 4u, 16u, 8u, 16u, 4u})
    {
        uint8_t* p = static_cast<uint8_t*>(chain.Allocate(10, alignment));
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsAligned(p, alignment)) << alignment;
        if (previous != nullptr)
        {
            EXPECT_GE(p, previous + 10);
        }
        previous = p;
    }
    EXPECT_EQ(1u, chain.GetBlockCount());
}

TEST(ChainedAllocatorTest, AReservedSizeComesFromOneBlock)
{
    CountingAllocator backing;
    ChainedAllocator chain(backing, 64);
    ASSERT_TRUE(chain.Reserve(1000));
    const size_t blocks = chain.GetBlockCount();
    uint8_t* first = static_cast<uint8_t*>(chain.Allocate(96, 16));
    uint8_t* last = first;
    // With the first record this makes nine of 96 bytes, 864 in total and within the reserved
    // 1000. As 96 is a multiple of 16 there is no padding, which puts the last one exactly 768
    // bytes after the first.
    for (int i = 0; i < 8; ++i)
        last = static_cast<uint8_t*>(chain.Allocate(96, 16));
    EXPECT_EQ(blocks, chain.GetBlockCount());
    EXPECT_EQ(first + 8 * 96, last);
}

TEST(ChainedAllocatorTest, GrowsByNewBlocksAndFreesThemAllAtOnce)
{
    CountingAllocator backing;
    {
        ChainedAllocator chain(backing, 64);
        for (int i = 0; i < 10; ++i)
            ASSERT_NE(nullptr, chain.Allocate(48, 16));
        void* large = chain.Allocate(5000, 16);
        ASSERT_NE(nullptr, large);
        EXPECT_GT(chain.GetBlockCount(), 2u);
        chain.Deallocate(large);   // single records are never freed
        EXPECT_EQ(chain.GetBlockCount(), backing.live.size());
        // Reset hands the blocks back but leaves the chain usable. The allocation after it gives
        // the destructor a block to return at the end of the scope.
        chain.Reset();
        EXPECT_TRUE(backing.live.empty());
        EXPECT_NE(nullptr, chain.Allocate(8, 4));
    }
    EXPECT_TRUE(backing.live.empty());
}

TEST(ChainedAllocatorTest, RefusalsAndAbsurdSizesGiveNull)
{
    CountingAllocator backing;
    ChainedAllocator chain(backing, 64);
    // The backing does not refuse yet, and its operator new would throw for such a size, so the
    // null has to come from the chain's own size check.
    EXPECT_EQ(nullptr, chain.Allocate(SIZE_MAX - 8, 16));
    EXPECT_FALSE(chain.Reserve(SIZE_MAX - 8));
    backing.refuse = true;
    EXPECT_EQ(nullptr, chain.Allocate(16, 16));
    EXPECT_FALSE(chain.Reserve(100));
    EXPECT_EQ(0u, chain.GetBlockCount());
}
