#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Serialize/SwapEndianBytes.h"

// A bounded cursor over the metadata bytes of a serialized file (the type trees inside them
// too). Every read is checked against the end: a read that does not fit sets the failed flag,
// yields zeros and never moves past the end, so a parser may read a whole record and test
// Failed() once afterwards. Integers are byte-swapped when the file is big-endian. Alignment is
// counted from the start of the metadata, as the format defines it.
//
// Threading: one parse, one thread. Does not own the bytes.
class SerializedFileMetadataReader
{
public:
    SerializedFileMetadataReader(const uint8_t* begin, const uint8_t* end, bool swap)
        : m_Begin(begin), m_Position(begin), m_End(end), m_Swap(swap), m_Failed(false)
    {
    }

    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }
    bool IsSwapped() const { return m_Swap; }
    size_t Offset() const { return (size_t)(m_Position - m_Begin); }
    size_t Left() const { return (size_t)(m_End - m_Position); }
    const uint8_t* Position() const { return m_Position; }
    const uint8_t* End() const { return m_End; }

    template<class T>
    T Read()
    {
        T value{};
        if (!Take(&value, sizeof(T)))
            return T{};
        if (m_Swap)
            SwapEndianBytes(value);
        return value;
    }
    int32_t ReadInt32() { return Read<int32_t>(); }
    uint32_t ReadUInt32() { return Read<uint32_t>(); }

    // Copies raw bytes (no swapping).
    bool ReadBytes(void* destination, size_t size) { return Take(destination, size); }

    bool Skip(size_t size)
    {
        if (m_Failed || size > Left())
        {
            m_Failed = true;
            m_Position = m_End;
            return false;
        }
        m_Position += size;
        return true;
    }

    // To the next multiple of 4 from the start of the metadata.
    void Align()
    {
        const size_t padding = (4 - Offset() % 4) % 4;
        Skip(padding);
    }

    // A NUL-terminated string; it also ends at the end of the metadata (no failure then).
    std::string ReadString()
    {
        // Empty metadata has no bytes at all (its pointers may be null): nothing to scan.
        if (m_Failed || Left() == 0)
            return std::string();
        const size_t length = strnlen(reinterpret_cast<const char*>(m_Position), Left());
        std::string text(reinterpret_cast<const char*>(m_Position), length);
        m_Position += length;
        if (m_Position < m_End)
            ++m_Position;   // the NUL
        return text;
    }

private:
    bool Take(void* destination, size_t size)
    {
        if (m_Failed || size > Left())
        {
            m_Failed = true;
            m_Position = m_End;
            std::memset(destination, 0, size);
            return false;
        }
        if (size != 0)
            std::memcpy(destination, m_Position, size);
        m_Position += size;
        return true;
    }

    const uint8_t* m_Begin;
    const uint8_t* m_Position;
    const uint8_t* m_End;
    bool m_Swap;
    bool m_Failed;
};
