#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/HeaderProbe.h"
#include "Runtime/Threads/Mutex.h"

// Memory that job threads hand to each other within a frame (label 2, "TempJobAlloc"): a bump
// in the current block with two atomic adds, blocks recycled once their last allocation is
// freed, and everything that does not fit served under "TempOverflow".
//
// Any thread may allocate and any thread may free (also memory another thread allocated).
// Allocation and release are lock-free; the mutex serialises only the choice of a new current
// block and the recycling of an emptied block when no block is current. A block is recycled
// only after claiming its live count from 0 with a compare-and-swap, so a thread that read an
// old current index can never get memory in a block that is being reset.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    // Offsets of the user pointer from its raw memory are kept in 23 bits.
    static constexpr int kMaxAlignment = 1 << 22;

    ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    // Frees a live allocation; anything else logs "Invalid memory pointer was detected in
    // ThreadsafeLinearAllocator::Deallocate!" and changes nothing.
    void Deallocate(void* ptr) override;
    // True (after Deallocate) for pointers in a block or with an overflow header of this
    // allocator; false for foreign pointers.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    void FrameMaintenance(bool cleanup) override;

    int GetBlockCount() const { return m_NumBlocksAllocated.load(); }
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetLiveOverflowCount() const { return m_OverflowAllocationCount.load(); }
    int GetBlockLiveCount(int index) const { return m_Blocks[index].liveCount.load(); }

private:
    struct Block
    {
        std::atomic<char*> memory{nullptr};
        std::atomic<int64_t> usedBytes{0};  // may run past the block size while threads race for the last bytes
        std::atomic<int> liveCount{0};
    };

    struct Header
    {
        size_t size;
        uint32_t info;  // offset of user from raw << 9 | overflow << 8 | block index
        uint32_t tag;   // frame << 28 | kLiveTag or kFreedTag
    };
    static constexpr uint32_t kLiveTag = 0x0D06F00D;
    static constexpr uint32_t kFreedTag = 0x0DCDCDCD;
    static constexpr uint32_t kTagMask = 0x0FFFFFFF;
    static constexpr uint32_t kOverflowBit = 1 << 8;
    // Added to a live count to claim an empty block: allocators that increment it meanwhile see
    // a negative count and back off.
    static constexpr int kClaimed = -(1 << 30);

    static Header* GetHeader(const void* ptr) { return (Header*)((char*)ptr - sizeof(Header)); }
    bool InAnyBlock(const void* ptr) const;
    bool HasOverflowHeader(const void* ptr, uint32_t tag, uint32_t* offsetOut = nullptr) const;
    bool SelectFreeBlock(int current);
    bool TryRecycle(int index);
    void* AllocateOverflow(size_t size, size_t need, int align);
    void* WriteHeader(char* raw, size_t size, int align, uint32_t blockBits);

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock{-1};
    std::atomic<int> m_NumBlocksAllocated{0};
    std::atomic<int> m_OverflowAllocationCount{0};
    int m_BlockSize;
    int m_MaxBlockCount;
    Mutex m_Mutex;
    std::atomic<int> m_FrameIndex{0};
    std::atomic<int> m_FrameAllocationCount[4] = {};
    PageStartBlocks m_PageStartOverflowBlocks;  // overflow blocks that cannot be probed
};
