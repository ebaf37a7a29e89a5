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

bool GrowableBuffer::EnlargeBuffer(size_t offset, size_t requiredEnd)
{
    size_t needed = requiredEnd > offset ? requiredEnd - offset : 0;
    size_t step = m_GrowIncrement > needed ? m_GrowIncrement : needed;
    // Past the address space no block can be had; do not let the sum wrap to a small one.
    size_t newCapacity = step > SIZE_MAX - m_Capacity ? SIZE_MAX : m_Capacity + step;
    // A value aligned far past the old capacity would not fit after the fixed increment alone.
    if (newCapacity < requiredEnd)
        newCapacity = requiredEnd;
    void* grown = realloc_internal(m_Data, newCapacity, kAlignment, kLabel, kAllocateOptionNone, __FILE__, __LINE__);
    // A failed reallocation leaves the old block valid: the contents stay where they are.
    if (grown == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = newCapacity;
    return true;
}
