#pragma once

#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

// Temporary memory of one thread: a pointer bump in one block, with a 16-byte header before
// every allocation (the previous top and the size, bit 0 marking it freed). Blocks freed out of
// order are reclaimed once everything above them is freed. Requests that do not fit go to the
// allocator of the overflow label; between frames the block grows to cover the overflow seen.
//
// Single-threaded: one per thread, created by MemoryManager::ThreadInitialize; its memory is
// reallocated and freed only by the thread that allocated it. Statistics may be read from any
// thread.
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelIdentifier overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* ptr, size_t size, int align) override;
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }
    // True for every block of this stack and for the overflow label allocator's blocks; false
    // only for a pointer that neither owns (so a wrong label never reaches a foreign heap).
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // Grows the block to the overflow peak once the stack is empty (ManageSize).
    void FrameMaintenance(bool cleanup) override;

    // Resizes the block; only an empty stack can be resized (live blocks would move). False when
    // refused or when the system has no memory (the old block is kept).
    bool SetBlockSize(size_t size);
    bool IsOverflowAllocation(const void* ptr) const { return !InBlock(ptr); }

    size_t GetBlockSize() const { return m_BlockSize; }
    const char* GetBlockStart() const { return m_Block; }
    bool IsEmpty() const { return m_LastAlloc == nullptr; }
    uint64_t GetOverflowBytes() const { return m_OverflowBytes; }
    uint64_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    MemLabelIdentifier GetOverflowLabel() const { return m_OverflowLabel; }

private:
    struct Header
    {
        char* previous;       // user pointer of the block below, null for the bottom block
        size_t sizeAndFreed;  // requested size << 1 | freed
    };
    static constexpr size_t kHeaderSize = sizeof(Header);

    static Header* GetHeader(const void* user) { return (Header*)((char*)user - kHeaderSize); }
    static size_t GetSize(const void* user) { return GetHeader(user)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* user) { return (GetHeader(user)->sizeAndFreed & 1) != 0; }

    bool InBlock(const void* ptr) const { return (const char*)ptr >= m_Block && (const char*)ptr < m_Block + m_BlockSize; }
    char* Top() const { return m_LastAlloc != nullptr ? m_LastAlloc + GetSize(m_LastAlloc) : m_Block; }
    // A live allocation of this stack: at or below the top and not yet freed.
    bool IsLiveBlock(const void* ptr) const;
    BaseAllocator* GetOverflowAllocator() const;
    void* AllocateOverflow(size_t size, int align);
    void ReleaseBlock(void* ptr);

    char* m_Block;
    size_t m_BlockSize;
    MemLabelIdentifier m_OverflowLabel;
    char* m_LastAlloc = nullptr;
    uint64_t m_OverflowBytes = 0;
    uint64_t m_PeakOverflowBytes = 0;
};
