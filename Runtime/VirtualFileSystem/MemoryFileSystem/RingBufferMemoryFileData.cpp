#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelIdentifier label, uint64_t blockSize)
    : MemoryFileData(label), m_StartOffset(0), m_Blocks(label), m_FreeBlocks(label), m_Filled(0),
      m_BlockSize(blockSize == 0 ? 65536 : blockSize), m_Ended(false), m_NonBlocking(true)
{
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Ended = true;
        m_NonBlocking = true;
    }
    m_WriterWait.Signal();
    for (uint8_t* block : m_Blocks)
        DERUD_FREE(m_Label, block);
    for (uint8_t* block : m_FreeBlocks)
        DERUD_FREE(m_Label, block);
}

bool RingBufferMemoryFileData::Lock(void** contents)
{
    *contents = nullptr;
    return false;
}

uint8_t* RingBufferMemoryFileData::GetWritePtr(uint64_t offset, uint64_t* count)
{
    m_Mutex.Lock();
    // Checked again after every wake-up: the semaphore counts releases the producer did not wait
    // for, and one of those must not let it run further ahead than the limit.
    while (!m_NonBlocking && !m_Ended && m_Filled > kMaxBlocksAhead * m_BlockSize)
    {
        m_Mutex.Unlock();
        m_WriterWait.WaitForSignal();
        m_Mutex.Lock();
    }
    if (offset < m_StartOffset)
    {
        m_Mutex.Unlock();
        return nullptr;
    }
    const uint64_t relative = offset - m_StartOffset;
    const uint64_t index = relative / m_BlockSize;
    const uint64_t inBlock = relative % m_BlockSize;
    *count = std::min(*count, m_BlockSize - inBlock);
    // A producer that skips ahead gets the blocks in between as well, so the index is valid.
    while (m_Blocks.size() <= index)
    {
        uint8_t* block;
        if (!m_FreeBlocks.empty())
        {
            block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
        }
        else
        {
            block = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(m_Label, m_BlockSize, 16));
        }
        m_Blocks.push_back(block);
    }
    uint8_t* room = m_Blocks[static_cast<size_t>(index)] + inBlock;
    m_Mutex.Unlock();
    return room;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < count)
    {
        uint64_t room = count - done;
        uint8_t* target = GetWritePtr(offset + done, &room);
        if (target == nullptr || room == 0)
            break;
        memcpy(target, in + done, room);
        Mutex::AutoLock lock(m_Mutex);
        m_Filled += room;
        done += room;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t offset, uint64_t count, void* destination)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        Mutex::AutoLock lock(m_Mutex);
        const uint64_t position = offset + done;
        if (position < m_StartOffset)
            break;
        const uint64_t relative = position - m_StartOffset;
        const uint64_t index = relative / m_BlockSize;
        if (index >= m_Blocks.size() || relative >= m_Filled)
            break;
        const uint64_t inBlock = relative % m_BlockSize;
        const uint64_t span = std::min({m_BlockSize - inBlock, m_Filled - relative, count - done});
        memcpy(out + done, m_Blocks[static_cast<size_t>(index)] + inBlock, span);
        done += span;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_StartOffset + m_Filled;
}

void RingBufferMemoryFileData::ConsumeReadBytes(uint64_t offset)
{
    bool released = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        while (!m_Blocks.empty() && m_StartOffset + m_BlockSize < offset && m_Filled >= m_BlockSize)
        {
            m_FreeBlocks.push_back(m_Blocks.front());
            m_Blocks.erase(m_Blocks.begin());
            m_StartOffset += m_BlockSize;
            m_Filled -= m_BlockSize;
            released = true;
        }
    }
    if (released && !m_NonBlocking)
        m_WriterWait.Signal();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (blocking)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Ended)
        {
            m_WriterWait.Reset();
            m_NonBlocking = false;
        }
        return;
    }
    m_NonBlocking = true;
    m_WriterWait.Signal();
}

uint64_t RingBufferMemoryFileData::GetStartOffset()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_StartOffset;
}

size_t RingBufferMemoryFileData::GetHeldBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}

size_t RingBufferMemoryFileData::GetFreeBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_FreeBlocks.size();
}
