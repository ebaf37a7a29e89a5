#pragma once

#include <cstdint>
#include <string>

#include "Runtime/VirtualFileSystem/FileAccessor.h"

// Big-endian fields of the archive format, read and written a byte at a time so that nothing
// depends on this machine's byte order or alignment. Internal to the archive module.
namespace archiveio
{
inline void PutU16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

inline void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

inline void PutU64(std::string& out, uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

inline void PutCString(std::string& out, const std::string& text)
{
    out.append(text.c_str(), text.size());
    out.push_back('\0');
}

// Reads fields from an accessor through a small buffer of positional reads, never past `end`
// (the smaller of the file size and the region the caller names), so a string or table that
// runs past its region fails as truncated. The accessor is left after the last byte consumed
// when the reader is finished (Finish or destruction). One thread, like the accessor.
class FieldReader
{
public:
    explicit FieldReader(FileAccessor& accessor, uint64_t end = UINT64_MAX);
    ~FieldReader() { Finish(); }
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    // Each returns 0, or 1 when the bytes are not there.
    int Bytes(void* out, uint64_t count);
    int Skip(uint64_t count);
    int U16(uint16_t& value);
    int U32(uint32_t& value);
    int U64(uint64_t& value);
    // Up to the zero byte, which must come within maxLength bytes (terminator included) and
    // before the end.
    int CString(std::string& text, uint64_t maxLength = UINT64_MAX);

    uint64_t Position() const { return m_Position; }
    uint64_t Left() const { return m_End > m_Position ? m_End - m_Position : 0; }
    // Repositions (absolute); past the end every read fails.
    void SetPosition(uint64_t position) { m_Position = position; }
    // Moves the accessor to the position; false when it cannot go there.
    bool Finish();

private:
    bool Fill();

    FileAccessor& m_Accessor;
    uint64_t m_Position;
    uint64_t m_End;
    uint64_t m_BufferStart;
    uint64_t m_BufferLength;
    bool m_Finished;
    uint8_t m_Buffer[4096];
};

// Writes a whole serialized field run with one write; true only when every byte went out.
inline bool WriteAll(FileAccessor& accessor, const std::string& bytes)
{
    uint64_t written = 0;
    return accessor.Write(bytes.size(), bytes.data(), &written) && written == bytes.size();
}
}
