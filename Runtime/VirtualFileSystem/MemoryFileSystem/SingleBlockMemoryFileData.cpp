#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* buffer, uint64_t length, bool takeOwnership)
    : MemoryFileData(label), m_Data(nullptr), m_Size(0), m_Capacity(0), m_External(false)
{
    if (buffer != nullptr)
    {
        m_Data = static_cast<uint8_t*>(buffer);
        m_Size = length;
        m_Capacity = length;
        m_External = !takeOwnership;
    }
    else if (length != 0)
    {
        Reserve(length);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (!m_External && m_Data != nullptr)
        DERUD_FREE(m_Label, m_Data);
}

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (capacity > kMaxMemoryFileSize)
        return false;
    uint8_t* grown = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(m_Label, capacity, 16));
    if (m_Size != 0)
        memcpy(grown, m_Data, m_Size);
    if (!m_External && m_Data != nullptr)
        DERUD_FREE(m_Label, m_Data);
    m_Data = grown;
    m_Capacity = capacity;
    m_External = false;
    return true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    count = std::min(count, m_Size - offset);
    memcpy(destination, m_Data + offset, count);
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (count == 0)
        return 0;
    if (m_External)
    {
        if (offset >= m_Capacity)
            return 0;
        count = std::min(count, m_Capacity - offset);
    }
    else
    {
        if (offset > kMaxMemoryFileSize || count > kMaxMemoryFileSize - offset)
            return 0;
        if (!Reserve(std::max(m_Capacity * 2, offset + count)) && !Reserve(offset + count))
            return 0;
    }
    // A write past the end leaves a gap that reads as zeros.
    if (offset > m_Size)
        memset(m_Data + m_Size, 0, offset - m_Size);
    memcpy(m_Data + offset, source, count);
    m_Size = std::max(m_Size, offset + count);
    return count;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    if (length > m_Capacity && !Reserve(length))
        return;
    if (length > m_Size)
        memset(m_Data + m_Size, 0, length - m_Size);
    m_Size = length;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

bool SingleBlockMemoryFileData::Lock(void** contents)
{
    m_Mutex.Lock();
    *contents = m_Size != 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

bool SingleBlockMemoryFileData::IsExternal()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_External;
}

uint64_t SingleBlockMemoryFileData::GetCapacity()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Capacity;
}
