/*
 * Keeps a byte block that grows only when a request exceeds its capacity and reports failed
 * allocation to the caller.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveBuffer.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

ArchiveBuffer::~ArchiveBuffer()
{
    Clear();
}

bool ArchiveBuffer::TryResize(size_t size)
{
    if (size > m_Capacity)
    {
        // The old block is freed only after the new one is obtained, so failure leaves data and
        // size intact.
        uint8_t* fresh = static_cast<uint8_t*>(DERUD_MALLOC_NULL(m_Label, size));
        if (fresh == nullptr)
            return false;
        if (m_Size != 0)
            memcpy(fresh, m_Data, m_Size);
        if (m_Data != nullptr)
            DERUD_FREE(m_Label, m_Data);
        m_Data = fresh;
        m_Capacity = size;
    }
    m_Size = size;
    return true;
}

void ArchiveBuffer::Clear()
{
    if (m_Data != nullptr)
        DERUD_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Size = 0;
    m_Capacity = 0;
}
