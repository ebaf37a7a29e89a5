/*
 * Turns the preferences table into the bytes of its file and back. Encoding measures the table,
 * allocates once, fills the buffer through Writer and ends with a checksum over what was written.
 * Decoding checks the length, magic, version and checksum in that order before it walks the
 * entries through Reader, whose reads fail instead of passing the end. The two directions must
 * stay in step: a change to the layout touches the size count, the writing and the reading alike.
 */
#include "Host/UserDefaults/UserDefaultsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <zlib.h>

namespace userdefaults
{
namespace
{
// The CRC-32 of IEEE 802.3 (zlib's), which the file's last four bytes hold.
uint32_t Crc32(const void* data, size_t size)
{
    return (uint32_t)crc32(0L, static_cast<const Bytef*>(data), (uInt)size);
}

// An unknown kind byte as the reason names it: "0x" and two hex digits.
std::string KindText(char kind)
{
    char text[8];
    // Through unsigned char first: where char is signed, byte 0xff would otherwise widen to
    // 0xffffffff and not fit the two digits.
    std::snprintf(text, sizeof(text), "0x%02x", (unsigned)(unsigned char)kind);
    return text;
}

// Writes into a buffer made at the file's exact size: the table is walked once to measure it,
// then once to fill it, with no growth and no byte-at-a-time appends on the way.
class Writer
{
public:
    // Does no bounds checks; the caller's buffer must hold exactly what will be written.
    explicit Writer(char* out) : m_Out(out) {}

    void U32(uint32_t value)
    {
        // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i)
            m_Out[i] = (char)((value >> (8 * i)) & 0xff);
        m_Out += 4;
    }

    void Byte(char value) { *m_Out++ = value; }

    // Length, then the raw bytes with no terminator, so "ab" takes six bytes and embedded zeros
    // survive.
    void Bytes(const std::string& bytes)
    {
        U32((uint32_t)bytes.size());
        std::memcpy(m_Out, bytes.data(), bytes.size());
        m_Out += bytes.size();
    }

private:
    char* m_Out;
};

// Reads forward over [data, data + size); every read checks what is left first, so a length
// near 2^32 cannot wrap a pointer sum.
class Reader
{
public:
    Reader(const char* data, size_t size) : m_Data(data), m_Size(size) {}

    bool U32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= (uint32_t)(unsigned char)m_Data[m_Position + i] << (8 * i);
        m_Position += 4;
        return true;
    }

    bool Byte(char& value)
    {
        if (Left() < 1)
            return false;
        value = m_Data[m_Position++];
        return true;
    }

    bool Bytes(std::string& value)
    {
        uint32_t length = 0;
        // On a length past the end the four length bytes are already consumed, so the reader is
        // not at a field boundary any more; the decoder gives up at that point.
        if (!U32(length) || Left() < length)
            return false;
        value.assign(m_Data + m_Position, length);
        m_Position += length;
        return true;
    }

    // Cannot wrap, as m_Position moves forward only after a check that the bytes are there.
    size_t Left() const { return m_Size - m_Position; }

private:
    const char* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Drops the entries decoded so far, so a caller never sees half a table, and returns false so that
// a check can fail in one statement.
bool Fail(UserDefaultsEntries& out, std::string& reason, const std::string& why)
{
    out.clear();
    reason = why;
    return false;
}
}

std::vector<char> EncodePreferences(const UserDefaultsEntries& entries)
{
    // Magic, version, count, checksum; per entry its kind, the key's length and bytes, then a
    // 32-bit value or the string's length and bytes.
    size_t size = 16;
    for (const auto& entry : entries)
    {
        // Kind byte, key length and key. An int under the key "hp" takes 1 + 4 + 2 + 4 = 11 bytes,
        // and a file with that entry alone 27.
        size += 1 + 4 + entry.first.size();
        switch (entry.second.kind)
        {
            case UserDefaultsValue::kInt:
            case UserDefaultsValue::kFloat: size += 4; break;
            case UserDefaultsValue::kString: size += 4 + entry.second.stringValue.size(); break;
        }
    }
    std::vector<char> out(size);
    Writer writer(out.data());
    for (int i = 0; i < 4; ++i)
        writer.Byte(kMagic[i]);
    writer.U32(kVersion);
    writer.U32((uint32_t)entries.size());
    for (const auto& entry : entries)
    {
        const UserDefaultsValue& value = entry.second;
        writer.Byte((char)value.kind);
        writer.Bytes(entry.first);
        switch (value.kind)
        {
            case UserDefaultsValue::kInt:
                // The cast keeps the bit pattern: -1 is written as four 0xff bytes, and the
                // decoder's cast back gives -1 again.
                writer.U32((uint32_t)value.intValue);
                break;
            case UserDefaultsValue::kFloat:
            {
                uint32_t bits = 0;
                // Copies the bits rather than converting the number, so NaN payloads and the sign
                // of -0.0 come back as stored.
                std::memcpy(&bits, &value.floatValue, sizeof(bits));
                writer.U32(bits);
                break;
            }
            case UserDefaultsValue::kString:
                writer.Bytes(value.stringValue);
                break;
        }
    }
    // By now the writer stands four bytes before the end, and the checksum covers everything up to
    // there.
    writer.U32(Crc32(out.data(), size - 4));
    return out;
}

bool DecodePreferences(const char* data, size_t size, UserDefaultsEntries& out, std::string& reason)
{
    // Earlier contents go even when decoding fails. An empty file ends at the length check as
    // "truncated", without its data being looked at.
    out.clear();
    // Magic, version, count and checksum at the least.
    if (size < 16)
        return Fail(out, reason, size >= 4 && std::memcmp(data, kMagic, 4) != 0 ? "not a preferences file" : "truncated");
    if (std::memcmp(data, kMagic, 4) != 0)
        return Fail(out, reason, "not a preferences file");
    Reader header(data + 4, size - 4);
    uint32_t version = 0;
    // The result needs no check, since at least 16 bytes are known to be there; the same holds for
    // the trailer and the count.
    header.U32(version);
    if (version != kVersion)
        return Fail(out, reason, "version " + std::to_string(version));
    Reader trailer(data + size - 4, 4);
    uint32_t stored = 0;
    trailer.U32(stored);
    // Tested before any entry is parsed, so ordinary corruption is reported here and not as some
    // odd entry further on.
    if (stored != Crc32(data, size - 4))
        return Fail(out, reason, "bad checksum");

    // From the count up to the checksum: the 12 bytes left out are magic, version and checksum. In
    // the 27-byte example 15 remain, 4 for the count and 11 for the entry.
    Reader body(data + 8, size - 12);
    uint32_t count = 0;
    body.U32(count);
    // The count is not used to reserve memory; one that is too large runs out of bytes and fails
    // at the first entry that is not there. Entry numbers in the reasons start at 0.
    for (uint32_t i = 0; i < count; ++i)
    {
        char kind = 0;
        std::string key;
        UserDefaultsValue value;
        if (!body.Byte(kind) || !body.Bytes(key))
            return Fail(out, reason, "entry " + std::to_string(i) + " past the end");
        uint32_t word = 0;
        switch (kind)
        {
            case UserDefaultsValue::kInt:
                if (!body.U32(word))
                    return Fail(out, reason, "entry " + std::to_string(i) + " past the end");
                value.kind = UserDefaultsValue::kInt;
                value.intValue = (int32_t)word;
                break;
            case UserDefaultsValue::kFloat:
                if (!body.U32(word))
                    return Fail(out, reason, "entry " + std::to_string(i) + " past the end");
                value.kind = UserDefaultsValue::kFloat;
                std::memcpy(&value.floatValue, &word, sizeof(word));
                break;
            case UserDefaultsValue::kString:
                if (!body.Bytes(value.stringValue))
                    return Fail(out, reason, "entry " + std::to_string(i) + " past the end");
                value.kind = UserDefaultsValue::kString;
                break;
            default:
                return Fail(out, reason, "entry " + std::to_string(i) + " has kind " + KindText(kind));
        }
        // emplace leaves an existing key alone and says so, which turns a repeated key into an
        // error instead of a silent choice between two values.
        if (!out.emplace(key, value).second)
            return Fail(out, reason, "key " + std::to_string(i) + " repeated");
    }
    // Catches a count smaller than the number of entries present, which would otherwise drop the
    // rest unnoticed.
    if (body.Left() != 0)
        return Fail(out, reason, "bytes after the last entry");
    return true;
}
}
