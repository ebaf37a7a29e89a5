/*
 * Keeps bytes in one block with separate read and write positions, so reading starts at the front
 * whatever has been written. A write first settles the capacity it needs, moves the contents to a
 * larger block if that differs from the present one, and then copies.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t length)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(length), m_Buffer(buffer)
{
    if (!m_Buffer && length > 0)
        m_Buffer = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemPhysics, length, 16));
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer)
        DERUD_FREE(kMemPhysics, m_Buffer);
}

bool MemoryStream::CapacityForWrite(uint32_t capacity, uint32_t writePosition, uint32_t count, uint32_t& newCapacity)
{
    // The sum is 64 bits wide so it cannot wrap: position 4294967290 plus 10 gives 4294967300,
    // which is refused.
    const uint64_t end = uint64_t(writePosition) + count;
    if (end > UINT32_MAX)
        return false;
    newCapacity = capacity;
    // An exact fit grows too: capacity 100, position 90 and count 10 give a new capacity of 4196.
    if (end < capacity)
        return true;
    const uint64_t grown = uint64_t(capacity) + (count <= 4096 ? 4096u : 2ull * count);
    newCapacity = uint32_t(std::min<uint64_t>(grown, UINT32_MAX));
    return true;
}

uint32_t MemoryStream::write(const void* src, uint32_t count)
{
    uint32_t capacity;
    if (!CapacityForWrite(m_Capacity, m_WritePosition, count, capacity))
        return 0;
    if (capacity != m_Capacity)
    {
        uint8_t* grown = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemPhysics, capacity, 16));
        // Nothing has been touched yet, so a failed allocation leaves the old contents and
        // positions intact.
        if (!grown)
            return 0;
        if (m_WritePosition > 0)
            std::memcpy(grown, m_Buffer, m_WritePosition);
        if (m_OwnsBuffer && m_Buffer)
            DERUD_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_Capacity = capacity;
        m_OwnsBuffer = true;
    }
    if (count > 0)
        std::memcpy(m_Buffer + m_WritePosition, src, count);
    m_WritePosition += count;
    return count;
}

uint32_t MemoryStream::read(void* dst, uint32_t count)
{
    // The limit is the capacity, not the write position, because a caller's buffer holds data
    // while the write position is still 0.
    const uint32_t n = std::min(count, m_Capacity - std::min(m_ReadPosition, m_Capacity));
    if (n > 0)
        std::memcpy(dst, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}
