#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize == 0 ? kDefaultBlockSize : blockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
    {
        if (block != nullptr)
            DERUD_FREE(m_Label, block);
    }
}

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    uint8_t* block = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(m_Label, m_BlockSize, 16));
    // Zeroed: a block written in its middle must not expose old heap bytes before the write.
    memset(block, 0, m_BlockSize);
    return block;
}

void MultiBlocksMemoryFileData::ResizeBlockTable(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            DERUD_FREE(m_Label, m_Blocks[i]);
    }
    m_Blocks.resize_initialized(count, nullptr);
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    count = std::min(count, m_Size - offset);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t position = offset + done;
        const size_t index = static_cast<size_t>(position / m_BlockSize);
        if (index >= m_Blocks.size())
            break;
        const uint64_t inBlock = position % m_BlockSize;
        const uint64_t span = std::min(count - done, m_BlockSize - inBlock);
        if (m_Blocks[index] != nullptr)
            memcpy(out + done, m_Blocks[index] + inBlock, span);
        else
            memset(out + done, 0, span);
        done += span;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count == 0 || offset > kMaxMemoryFileSize || count > kMaxMemoryFileSize - offset)
        return 0;
    const size_t needed = static_cast<size_t>((offset + count) / m_BlockSize + 1);
    if (m_Blocks.size() < needed)
        m_Blocks.resize_initialized(needed, nullptr);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t position = offset + done;
        const size_t index = static_cast<size_t>(position / m_BlockSize);
        const uint64_t inBlock = position % m_BlockSize;
        const uint64_t span = std::min(count - done, m_BlockSize - inBlock);
        if (m_Blocks[index] == nullptr)
            m_Blocks[index] = AllocateBlock();
        memcpy(m_Blocks[index] + inBlock, in + done, span);
        done += span;
    }
    m_Size = std::max(m_Size, offset + count);
    return count;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > kMaxMemoryFileSize)
        return;
    const size_t kept = static_cast<size_t>((length + m_BlockSize - 1) / m_BlockSize);
    ResizeBlockTable(kept);
    // The cut-off end of the last kept block reads as zeros if the file grows again.
    const uint64_t tail = length % m_BlockSize;
    if (length < m_Size && tail != 0 && kept > 0 && m_Blocks[kept - 1] != nullptr)
        memset(m_Blocks[kept - 1] + tail, 0, m_BlockSize - tail);
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

bool MultiBlocksMemoryFileData::Lock(void** contents)
{
    m_Mutex.Lock();
    if (m_Size == 0)
    {
        *contents = nullptr;
        return true;
    }
    if (m_Size <= m_BlockSize)
    {
        // A file that only grew by SetLength has no block yet: give it one rather than null.
        if (m_Blocks.empty())
            m_Blocks.resize_initialized(1, nullptr);
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = AllocateBlock();
        *contents = m_Blocks[0];
        return true;
    }
    void* copy = DERUD_MALLOC_ALIGNED(m_Label, m_Size, 16);
    uint8_t* out = static_cast<uint8_t*>(copy);
    for (uint64_t done = 0; done < m_Size;)
    {
        const size_t index = static_cast<size_t>(done / m_BlockSize);
        const uint64_t span = std::min(m_BlockSize, m_Size - done);
        if (index < m_Blocks.size() && m_Blocks[index] != nullptr)
            memcpy(out + done, m_Blocks[index], span);
        else
            memset(out + done, 0, span);
        done += span;
    }
    *contents = copy;
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* contents)
{
    if (contents != nullptr && (m_Blocks.empty() || contents != m_Blocks[0]))
        DERUD_FREE(m_Label, contents);
    m_Mutex.Unlock();
}

size_t MultiBlocksMemoryFileData::GetBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}

size_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    size_t count = 0;
    for (uint8_t* block : m_Blocks)
        count += block != nullptr ? 1 : 0;
    return count;
}
