/*
 * Hands out blocks of an in-memory byte array by pointing straight into it, so a lock copies
 * nothing, while DirectRead copies a range and zero-fills whatever lies past the end. Locks are
 * only counted.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* data, size_t position, size_t size)
{
    // The reader checked the range; clip anyway so a direct caller cannot read past the array.
    const size_t length = m_Data.size();
    const size_t available = position < length ? std::min(size, length - position) : 0;
    if (available > 0)
        std::memcpy(data, m_Data.data() + position, available);
    if (available < size)
        std::memset(static_cast<uint8_t*>(data) + available, 0, size - available);
}

void MemoryCacheReader::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    const size_t offset = (size_t)block * kCacheSize;
    const size_t length = m_Data.size();
    // A block outside the array yields two null pointers but still counts as a lock, so it needs
    // its unlock too.
    if (block < 0 || offset >= length)
    {
        *startPos = nullptr;
        *endPos = nullptr;
    }
    else
    {
        uint8_t* begin = const_cast<uint8_t*>(m_Data.data()) + offset;
        *startPos = begin;
        *endPos = begin + std::min((size_t)kCacheSize, length - offset);
    }
    ++m_LockCount;
}

void MemoryCacheReader::UnlockCacheBlock(int)
{
    --m_LockCount;
}
