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
        const size_t padded = AlignUp(sizeof(T), align);
        size_t offset = ReserveBytes(padded, align);
        if (offset == kWriteFailed)
            return kWriteFailed;
        std::memcpy(m_Data + offset, &value, sizeof(T));
        if (padded > sizeof(T))
            std::memset(m_Data + offset + sizeof(T), 0, padded - sizeof(T));
        return offset;
    }

    // Room for byteCount bytes at the write position rounded up to align, for data the caller
    // writes in place (its storage may move with the next write, so it keeps the offset, not a
    // pointer); the write position ends right after them. The alignment gap reads as zeros, so
    // equal writes give equal bytes. Returns the offset, or kWriteFailed with nothing changed.
    size_t ReserveBytes(size_t byteCount, size_t align)
    {
        size_t offset = AlignUp(m_Size, align);
        if (byteCount > SIZE_MAX - offset)
            return kWriteFailed;
        size_t end = offset + byteCount;
        if (m_Capacity < end && !EnlargeBuffer(offset, end))
            return kWriteFailed;
        if (offset > m_Size)
            std::memset(m_Data + m_Size, 0, offset - m_Size);
        m_Size = end;
        return offset;
    }

    // Takes the write position back to an earlier one (a writer undoing a partial write).
    void RewindTo(size_t position)
    {
        if (position < m_Size)
            m_Size = position;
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
