/*
 * Keeps a byte stream in separately allocated fixed-size blocks reached through a table of
 * pointers. ResizeBlocks does the allocating and freeing: locking grows the table on demand,
 * completing fits it to the final length, and the destructor shrinks it to zero.
 */
#include "Runtime/GameCode/BlockMemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label)
    : m_Label(label)
    , m_Blocks(label)
    , m_FileLength(0)
    , m_LockCount(0)
{
    m_Blocks.reserve(kInitialBlockSlots);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        // Blocks go from the back, so the remaining ones keep their index, address and contents.
        DERUD_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (count > m_Blocks.capacity())
    {
        // Doubling keeps the table's growth amortised; a jump further than that goes straight
        // to the size asked for.
        size_t doubled = m_Blocks.capacity() * 2;
        m_Blocks.reserve(doubled > count ? doubled : count);
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(m_Label, kBlockSize, kBlockAlignment)));
}

void BlockMemoryCacheWriter::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    if (block < 0)
    {
        ErrorString("BlockMemoryCacheWriter: negative block index");
        *startPos = nullptr;
        *endPos = nullptr;
        // A refused lock is not counted, so it must not be paired with UnlockCacheBlock.
        return;
    }
    if ((size_t)block >= m_Blocks.size())
        ResizeBlocks((size_t)block + 1);
    *startPos = m_Blocks[block];
    *endPos = m_Blocks[block] + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockCacheBlock(int /*block*/)
{
    --m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t length)
{
    m_FileLength = length;
    // Length 600 keeps 3 blocks, 0 keeps 1, and an exact 256 keeps 2, the last one holding no
    // data.
    ResizeBlocks(length / kBlockSize + 1);
    return true;
}
