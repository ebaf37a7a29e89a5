#include "Runtime/Containers/GrowableBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"

GrowableBuffer::GrowableBuffer(size_t initialCapacity, size_t growIncrement)
    : m_Data(nullptr), m_Capacity(initialCapacity), m_Size(0), m_GrowIncrement(growIncrement)
{
    m_Data = static_cast<uint8_t*>(malloc_internal(initialCapacity, kAlignment, kLabel, kAllocateOptionNone, __FILE__, __LINE__));
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : m_Data(nullptr), m_Capacity(other.m_Capacity), m_Size(other.m_Size), m_GrowIncrement(other.m_GrowIncrement)
{
    m_Data = static_cast<uint8_t*>(malloc_internal(m_Capacity, kAlignment, kLabel, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_Size != 0)
        std::memcpy(m_Data, other.m_Data, m_Size);
}

GrowableBuffer::~GrowableBuffer()
{
    free_alloc_internal(m_Data, kLabel);
}

void GrowableBuffer::EnlargeBuffer(size_t offset, size_t requiredEnd)
{
    size_t needed = requiredEnd > offset ? requiredEnd - offset : 0;
    size_t newCapacity = m_Capacity + (m_GrowIncrement > needed ? m_GrowIncrement : needed);
    // A value aligned far past the old capacity would not fit after the fixed increment alone.
    if (newCapacity < requiredEnd)
        newCapacity = requiredEnd;
    m_Data = static_cast<uint8_t*>(realloc_internal(m_Data, newCapacity, kAlignment, kLabel, kAllocateOptionNone, __FILE__, __LINE__));
    m_Capacity = newCapacity;
}
