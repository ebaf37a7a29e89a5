#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"

// A byte buffer for sizes that come from archive contents: growing reports failure (false, the
// buffer unchanged) instead of aborting, so a block that cannot be had is a read error. Memory
// under the label given at construction. Not copyable; one thread at a time.
class ArchiveBuffer
{
public:
    explicit ArchiveBuffer(MemLabelIdentifier label = kMemDynamicArray) : m_Label(label) {}
    ~ArchiveBuffer();
    ArchiveBuffer(const ArchiveBuffer&) = delete;
    ArchiveBuffer& operator=(const ArchiveBuffer&) = delete;

    // New bytes are uninitialised; shrinking keeps the memory.
    bool TryResize(size_t size);
    // Frees the memory.
    void Clear();

    uint8_t* data() { return m_Data; }
    const uint8_t* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    MemLabelIdentifier m_Label;
};
