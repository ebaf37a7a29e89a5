#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

// Reads data held in an array of equal-sized memory blocks (the blocks an in-memory block writer
// filled). Block i is [blocks[i], blocks[i] + min(block size, length - i * block size)). Does
// not own the blocks or the pointer array; both must outlive the reader.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t length, int blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override;
    void UnlockCacheBlock(int) override {}
    int GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t* const* m_Blocks;
    size_t m_Length;
    int m_BlockSize;
};
