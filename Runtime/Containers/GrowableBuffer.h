#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Allocator/MemoryLabels.h"

// A byte buffer that grows by a fixed increment; writers append aligned values at the write
// position (the rendering command buffers write their commands this way).
//
// Memory: 64-byte aligned (a cache line, so command data never straddles one more than it must)
// under label Utility. Not thread-safe.
class GrowableBuffer
{
public:
    static constexpr int kAlignment = 64;
    static constexpr MemLabelIdentifier kLabel = kMemUtility;

    GrowableBuffer(size_t initialCapacity, size_t growIncrement);
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();

    // What WriteValueType answers when the buffer could not grow to hold the value.
    static constexpr size_t kWriteFailed = SIZE_MAX;

    // Grows the capacity by the larger of the increment and requiredEnd - offset, and at least to
    // requiredEnd, keeping the contents. False (after the allocator's out-of-memory report) when
    // no larger block could be had: the buffer keeps its block, capacity and contents.
    bool EnlargeBuffer(size_t offset, size_t requiredEnd);

    // Stores value at the write position rounded up to align and moves the write position past
    // it, also rounded up to align. Returns the offset the value was stored at, or kWriteFailed
    // (nothing written, the write position unchanged) when the buffer could not grow.
    template<typename T>
    size_t WriteValueType(const T& value, size_t align = alignof(T))
    {
        static_assert(std::is_trivially_copyable_v<T>, "GrowableBuffer holds trivially copyable values");
        size_t offset = AlignUp(m_Size, align);
        size_t end = AlignUp(offset + sizeof(T), align);
        if (m_Capacity < end && !EnlargeBuffer(offset, end))
            return kWriteFailed;
        m_Size = end;
        std::memcpy(m_Data + offset, &value, sizeof(T));
        return offset;
    }

    // Reads a value written at offset (the caller keeps offset + sizeof(T) within the size).
    template<typename T>
    T ReadValueType(size_t offset) const
    {
        T value;
        std::memcpy(&value, m_Data + offset, sizeof(T));
        return value;
    }

    // Forgets the contents; keeps the memory.
    void ResetWritePosition() { m_Size = 0; }

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }
    size_t GetGrowIncrement() const { return m_GrowIncrement; }

    // Rounds value up to a multiple of align (align 0 counts as 1).
    static size_t AlignUp(size_t value, size_t align)
    {
        if (align <= 1)
            return value;
        return (value + align - 1) / align * align;
    }

private:
    uint8_t* m_Data;
    size_t m_Capacity;
    size_t m_Size; // the write position
    size_t m_GrowIncrement;
};
