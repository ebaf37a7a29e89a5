#pragma once

#include <atomic>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

// A sliding window over a stream written by exactly one producer thread and read by exactly one
// consumer thread. The producer appends; the consumer reads what is there (never blocking) and
// calls ConsumeReadBytes to give finished blocks back. In blocking mode the producer waits while
// it is more than seven blocks ahead (kMaxBlocksAhead), until the consumer frees a block,
// blocking is switched off, or the data is destroyed. Released blocks are reused, not freed.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    // Seven blocks of look-ahead: enough to keep a decompressing producer busy, few enough to
    // bound the memory a slow consumer costs.
    static constexpr uint64_t kMaxBlocksAhead = 7;

    RingBufferMemoryFileData(MemLabelIdentifier label, uint64_t blockSize);
    ~RingBufferMemoryFileData() override;

    // No contiguous view: false.
    bool Lock(void** contents) override;
    void Unlock(void*) override {}
    // Bytes from offset that are held and filled; 0 below the window. Never blocks.
    uint64_t Read(uint64_t offset, uint64_t count, void* destination) override;
    // Producer only. May block (see above). Writes below the window are refused (0).
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    // The stream's length cannot be set: nothing happens.
    void SetLength(uint64_t) override {}
    // The window's start plus the filled bytes.
    uint64_t Size() override;

    // Consumer only: gives back every held block whose end lies strictly below `offset` (and
    // that the producer has filled completely), waking a waiting producer.
    void ConsumeReadBytes(uint64_t offset);
    void SetBlocking(bool blocking);

    uint64_t GetStartOffset();
    size_t GetHeldBlockCount();
    size_t GetFreeBlockCount();

private:
    // Room for up to *count bytes at offset inside one block, or null.
    uint8_t* GetWritePtr(uint64_t offset, uint64_t* count);

    uint64_t m_StartOffset;
    dynamic_array<uint8_t*, 8> m_Blocks;
    dynamic_array<uint8_t*, 8> m_FreeBlocks;
    uint64_t m_Filled;
    uint64_t m_BlockSize;
    bool m_Ended;
    std::atomic<bool> m_NonBlocking;
    Semaphore m_WriterWait;
};
