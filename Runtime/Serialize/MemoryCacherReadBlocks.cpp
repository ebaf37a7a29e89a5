/*
 * Serves reads from separate memory blocks, handing out each block in place.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

void MemoryCacherReadBlocks::DirectRead(void* data, size_t position, size_t size)
{
    ReadFileCache(*this, data, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    // With blocks of 100 and a length of 250, block 2 starts at 200 and spans 50 bytes; block 3
    // would start at 300 and is refused.
    const size_t offset = (size_t)block * (size_t)m_BlockSize;
    if (block < 0 || m_Blocks == nullptr || offset >= m_Length)
    {
        *startPos = nullptr;
        *endPos = nullptr;
        return;
    }
    *startPos = m_Blocks[block];
    *endPos = m_Blocks[block] + std::min((size_t)m_BlockSize, m_Length - offset);
}
