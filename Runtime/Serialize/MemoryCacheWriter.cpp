/*
 * Backs a cached writer with a growing byte array: locking a block makes room up to that block's
 * end and hands out pointers into the array, and CompleteWriting finally sets the true length.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

bool MemoryCacheWriter::CompleteWriting(size_t length)
{
    m_Data.resize_uninitialized(length);
    // An array over memory it does not own must not be shrunk (or freed).
    if (m_Data.owns_data())
        m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    if (block < 0)
    {
        *startPos = nullptr;
        *endPos = nullptr;
        return;
    }
    // Block 2 needs (2 + 1) * 256 = 768 bytes.
    const size_t needed = ((size_t)block + 1) * kCacheSize;
    if (m_Data.size() < needed)
        m_Data.resize_uninitialized(needed, true);
    // Computed after the resize, which may move the array.
    uint8_t* begin = m_Data.data() + (size_t)block * kCacheSize;
    *startPos = begin;
    *endPos = begin + kCacheSize;
    ++m_LockCount;
}

void MemoryCacheWriter::UnlockCacheBlock(int)
{
    --m_LockCount;
}
