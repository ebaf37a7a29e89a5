#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads one byte array in 256-byte blocks (the last one short when the length is not a multiple
// of 256). Does not own the array, which must outlive the reader and not change while read.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr int kCacheSize = 256;

    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override;
    void UnlockCacheBlock(int block) override;
    int GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }

    // Blocks locked and not yet unlocked.
    int GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<uint8_t>& m_Data;
    int m_LockCount;
};
