#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/CacheWriterBase.h"

// Writes into one byte array in 256-byte blocks: locking block i grows the array to at least
// 256 * (i + 1) bytes; CompleteWriting cuts it to exactly the bytes written. Does not own the
// array, which must outlive the writer.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr int kCacheSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    bool CompleteWriting(size_t length) override;
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override;
    void UnlockCacheBlock(int block) override;
    int GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<uint8_t>& m_Data;
    int m_LockCount;
};
