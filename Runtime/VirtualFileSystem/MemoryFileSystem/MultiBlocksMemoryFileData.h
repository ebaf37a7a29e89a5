#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

// A file in fixed-size blocks that are allocated when first written; growing never copies
// existing bytes. Bytes never written read as zeros, whether their block exists or not, and
// bytes cut off by SetLength read as zeros when the file grows again.
// All operations lock the data's mutex.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    explicit MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    // Null for an empty file, the first block for a file of at most one block, else a new
    // contiguous copy (freed by Unlock).
    bool Lock(void** contents) override;
    void Unlock(void* contents) override;
    uint64_t Read(uint64_t offset, uint64_t count, void* destination) override;
    // Writes that would end beyond kMaxMemoryFileSize write nothing (0).
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    // Lengths beyond kMaxMemoryFileSize are ignored.
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    // Blocks in the table and how many of them hold memory (for tests and statistics).
    size_t GetBlockCount();
    size_t GetAllocatedBlockCount();

private:
    uint8_t* AllocateBlock();
    void ResizeBlockTable(size_t count);

    uint64_t m_BlockSize;
    dynamic_array<uint8_t*, 8> m_Blocks;
    uint64_t m_Size;
};
