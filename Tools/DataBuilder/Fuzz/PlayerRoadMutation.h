#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How the player-road fuzz harness (Fuzz/PlayerRoadFuzzer.cpp) reads an input: not as file
// bytes but as a short list of changes to one of the data builder's real files, so that every
// input stays a file the player could meet (a few bytes off) and libFuzzer's own mutations of the
// list move the changes around the real file.
//
// Input: byte 0 picks the file (modulo the number of files); then up to kMaxChanges records,
// each a kind byte and a 3-byte little-endian offset, then what the kind needs:
//   bits 5..6 of the kind  0  (kind & 7) + 1 bytes written anywhere in the file
//                          1  the same, inside the metadata (header, type trees, object table,
//                             externals), where counts, class ids and ids sit
//                          2  one byte picking a 32-bit value (kLandmarkValues), written at a
//                             4-aligned offset of the metadata in the file's byte order
//                          3  a 3-byte source offset: (kind & 7) + 1 bytes copied from there
// A record cut short by the end of the input is dropped. Offsets wrap into their region.
namespace playerroadfuzz
{
constexpr size_t kMaxChanges = 8;

// Counts, sizes and ids that sit at the edges: zero, one, all ones, the signed extremes, a count
// just past what any of these files holds, and a length that reaches past the file.
constexpr uint32_t kLandmarkValues[] = {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00010000u, 0x00000100u, 0xFFFFFF00u};

struct Mutation
{
    size_t target = 0;
    // The changes, applied in order: that many bytes at the offset.
    struct Change
    {
        size_t offset = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Change> changes;
};

inline uint32_t ReadBigEndian32(const std::vector<uint8_t>& file, size_t at)
{
    return (uint32_t)file[at] << 24 | (uint32_t)file[at + 1] << 16 | (uint32_t)file[at + 2] << 8 | (uint32_t)file[at + 3];
}

// Where the metadata of a serialized file ends: the 20-byte header and the metadata that follows
// it in versions 9 and later; the whole file otherwise (older layouts, bundle archives), or when
// the header's size does not fit the file.
inline size_t MetadataEnd(const std::vector<uint8_t>& file)
{
    constexpr size_t kHeaderSize = 20;
    constexpr uint32_t kFirstVersionWithHeaderMetadata = 9;
    if (file.size() < kHeaderSize)
        return file.size();
    const uint32_t metadataSize = ReadBigEndian32(file, 0);
    const uint32_t version = ReadBigEndian32(file, 8);
    if (version < kFirstVersionWithHeaderMetadata || version > 64 || metadataSize > file.size() - kHeaderSize)
        return file.size();
    return kHeaderSize + metadataSize;
}

// Byte 16 of the header: 1 for big-endian metadata.
inline bool IsBigEndian(const std::vector<uint8_t>& file)
{
    return file.size() > 16 && file[16] == 1;
}

class InputReader
{
public:
    InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Has(size_t count) const { return m_Size - m_At >= count; }
    uint8_t Byte() { return m_Data[m_At++]; }
    uint32_t Offset()
    {
        const uint32_t value = (uint32_t)m_Data[m_At] | (uint32_t)m_Data[m_At + 1] << 8 | (uint32_t)m_Data[m_At + 2] << 16;
        m_At += 3;
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// One record as a change to `file`; false when the input ends inside it.
inline bool ReadChange(InputReader& input, const std::vector<uint8_t>& file, Mutation::Change& change)
{
    if (!input.Has(4))
        return false;
    const uint8_t kind = input.Byte();
    const uint32_t offset = input.Offset();
    const size_t count = (size_t)(kind & 7) + 1;
    const size_t metadataEnd = MetadataEnd(file);
    switch ((kind >> 5) & 3)
    {
    case 0:
    case 1:
    {
        const size_t region = ((kind >> 5) & 3) == 0 ? file.size() : metadataEnd;
        if (!input.Has(count))
            return false;
        change.offset = offset % region;
        for (size_t i = 0; i < count; ++i)
            change.bytes.push_back(input.Byte());
        return true;
    }
    case 2:
    {
        if (!input.Has(1))
            return false;
        const uint32_t value = kLandmarkValues[input.Byte() % (sizeof(kLandmarkValues) / sizeof(kLandmarkValues[0]))];
        change.offset = (offset % metadataEnd) & ~(size_t)3;
        for (int i = 0; i < 4; ++i)
            change.bytes.push_back((uint8_t)(value >> (IsBigEndian(file) ? 24 - 8 * i : 8 * i)));
        return true;
    }
    default:
    {
        if (!input.Has(3))
            return false;
        const size_t source = input.Offset() % file.size();
        change.offset = offset % file.size();
        for (size_t i = 0; i < count && source + i < file.size(); ++i)
            change.bytes.push_back(file[source + i]);
        return true;
    }
    }
}

// The mutation an input describes for one of `files` (the clean bytes); an empty input, or an
// empty file, changes nothing.
inline Mutation ReadMutation(const uint8_t* data, size_t size, const std::vector<std::vector<uint8_t>>& files)
{
    Mutation mutation;
    if (size == 0 || files.empty())
        return mutation;
    InputReader input(data, size);
    mutation.target = input.Byte() % files.size();
    const std::vector<uint8_t>& file = files[mutation.target];
    if (file.empty())
        return mutation;
    Mutation::Change change;
    while (mutation.changes.size() < kMaxChanges && ReadChange(input, file, change))
    {
        mutation.changes.push_back(change);
        change = Mutation::Change();
    }
    return mutation;
}

// The file with the changes applied; bytes that would fall past its end are left out, so the
// file keeps its length.
inline std::vector<uint8_t> ApplyMutation(const Mutation& mutation, std::vector<uint8_t> file)
{
    for (const Mutation::Change& change : mutation.changes)
    {
        for (size_t i = 0; i < change.bytes.size() && change.offset + i < file.size(); ++i)
            file[change.offset + i] = change.bytes[i];
    }
    return file;
}
}
