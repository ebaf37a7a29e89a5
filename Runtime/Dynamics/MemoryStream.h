#pragma once
// The byte buffer cooking writes into and the physics SDK reads meshes back from: an output and
// an input stream over one growable buffer.

#include "External/PhysicsSDK/Cooking.h"

#include <cstdint>

class MemoryStream : public PhysicsSDK::OutputStream, public PhysicsSDK::InputStream
{
public:
    // A null buffer: the stream allocates `length` bytes and owns them. Otherwise it reads and
    // writes the caller's buffer without owning it, until a write grows it into one of its own.
    MemoryStream(uint8_t* buffer, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Grows by 4096 bytes, or by twice the write for larger ones. A write that would take the
    // stream past 4 GB writes nothing and answers 0, so cooking fails instead of the size
    // wrapping round onto a short buffer.
    uint32_t write(const void* src, uint32_t count) override;
    uint32_t read(void* dst, uint32_t count) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }

    // The capacity a write of `count` at `writePosition` needs, or false past 4 GB.
    static bool CapacityForWrite(uint32_t capacity, uint32_t writePosition, uint32_t count, uint32_t& newCapacity);

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
