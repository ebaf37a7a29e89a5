/*
 * Decodes big-endian fields from a file through a 4096-byte window that is refilled whenever the
 * read position falls outside it. All the typed reads go through one byte-copying routine, and the
 * file's own position is set only when the reader finishes.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFieldIO.h"

#include <algorithm>
#include <cstring>

namespace archiveio
{
FieldReader::FieldReader(FileAccessor& accessor, uint64_t end)
    : m_Accessor(accessor), m_Position(accessor.Position()), m_End(std::min(accessor.Size(), end)),
      m_BufferStart(0), m_BufferLength(0), m_Finished(false)
{
}

bool FieldReader::Fill()
{
    if (m_Position >= m_End)
        return false;
    const uint64_t want = std::min<uint64_t>(sizeof(m_Buffer), m_End - m_Position);
    uint64_t got = 0;
    if (!m_Accessor.Read(m_Position, want, m_Buffer, &got) || got == 0)
        return false;
    m_BufferStart = m_Position;
    m_BufferLength = std::min(got, want);
    return true;
}

// A null out consumes the bytes without storing them. A failure part way leaves the position after
// the bytes already taken.
int FieldReader::Bytes(void* out, uint64_t count)
{
    uint8_t* to = static_cast<uint8_t*>(out);
    while (count > 0)
    {
        if (m_Position < m_BufferStart || m_Position >= m_BufferStart + m_BufferLength)
        {
            if (!Fill())
                return 1;
        }
        // A request may span several fills, so each pass takes only what the window still holds.
        const uint64_t inside = m_Position - m_BufferStart;
        const uint64_t n = std::min(count, m_BufferLength - inside);
        if (to != nullptr)
        {
            memcpy(to, m_Buffer + inside, static_cast<size_t>(n));
            to += n;
        }
        m_Position += n;
        count -= n;
    }
    return 0;
}

int FieldReader::Skip(uint64_t count)
{
    // Comparing with what is left avoids an overflow in position plus count. On failure the
    // position does not move.
    if (count > Left())
        return 1;
    m_Position += count;
    return 0;
}

namespace
{
template <typename T>
int ReadBigEndian(FieldReader& reader, T& value)
{
    uint8_t bytes[sizeof(T)];
    if (reader.Bytes(bytes, sizeof(T)) != 0)
        return 1;
    value = 0;
    // Earlier bytes move up as later ones come in: 0x12 then 0x34 gives 0x1234.
    for (uint8_t byte : bytes)
        value = static_cast<T>((value << 8) | byte);
    return 0;
}
}

int FieldReader::U16(uint16_t& value)
{
    return ReadBigEndian(*this, value);
}

int FieldReader::U32(uint32_t& value)
{
    return ReadBigEndian(*this, value);
}

int FieldReader::U64(uint64_t& value)
{
    return ReadBigEndian(*this, value);
}

int FieldReader::CString(std::string& text, uint64_t maxLength)
{
    text.clear();
    // With maxLength 4, "abc" and its zero byte fit, but "abcd" fails and leaves those four
    // characters in text.
    for (uint64_t taken = 0; taken < maxLength; ++taken)
    {
        char c;
        if (Bytes(&c, 1) != 0)
            return 1;
        if (c == '\0')
            return 0;
        text.push_back(c);
    }
    return 1;
}

bool FieldReader::Finish()
{
    if (m_Finished)
        return true;
    // Set so that the destructor does not seek again after an explicit Finish.
    m_Finished = true;
    return m_Accessor.Seek(static_cast<int64_t>(m_Position), kFileOriginBeginning);
}
}
