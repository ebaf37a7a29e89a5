#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "External/GISolver/EnlightenSolver.h"
#include "Runtime/GI/Enlighten/DerudGeoStream.h"
#include "Runtime/GI/Enlighten/GIHashFiles.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// What must hold for any bytes given as a GI file of each kind: no crash; a read either gives a
// record and logs nothing, or gives none and logs exactly one "Failed reading from"; the blocks
// of an accepted record hold no more than the file did. And for the stream over those bytes:
// what it reads is what the file holds, its position never passes what it read, and once failed
// it stays failed.
namespace girecordfuzz
{
constexpr const char* kFolder = "mem:/gifuzz";

inline const Hash128& FuzzHash()
{
    static const Hash128 hash(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    return hash;
}

inline void StartFileSystem()
{
    static const bool started = [] {
        FileSystem::Start();
        GetFileSystem()->MountMemoryFileSystem();
        CreateDirectory(kFolder);
        CreateDirectory(std::string(kFolder) + "/00");
        return true;
    }();
    (void)started;
}

template <typename Record>
uint64_t KeptBytes(const Record* record)
{
    uint64_t total = 0;
    for (const Enlighten::RadDataBlock& block : record->m_Blocks)
        total += block.m_Length;
    return total;
}
inline uint64_t KeptBytes(const Enlighten::PrecomputedVisibilityData* record) { return record->m_ByteSize; }
inline uint64_t KeptBytes(const Geo::GeoRGBXTexture* record) { return 4ull * record->GetWidth() * record->GetHeight(); }
inline uint64_t KeptBytes(const ChartMask* record) { return 4ull * record->width * record->height; }
inline uint64_t KeptBytes(const ProbeSetPositions* record) { return 16ull * record->positions.size(); }

template <typename Record>
const char* ReadKind(const uint8_t* data, size_t size)
{
    const std::string relative = GetRelativeHashFilePath(FuzzHash(), GetHashedDataExtension<Record>(-1));
    if (!WriteBytesToFile(data, size, std::string(kFolder) + "/" + relative))
        return nullptr;  // the memory file system is not what is tested here
    Record* record = nullptr;
    bool ok = false;
    int failures = 0;
    size_t lines = 0;
    {
        ScopedLogCapture capture;
        ok = ReadHashedData(record, kFolder, FuzzHash(), -1, false);
        failures = capture.Count("Failed reading from: '" + relative + "'.");
        lines = capture.GetLines().size();
    }
    const char* broken = nullptr;
    if (ok != (record != nullptr))
        broken = "a read's result and its record disagree";
    else if (!ok && (failures != 1 || lines != 1))
        broken = "a failed read is not reported exactly once";
    else if (ok && lines != 0)
        broken = "an accepted read logged";
    else if (ok && KeptBytes(record) > size)
        broken = "an accepted record holds more than its file";
    ReleaseGIRecord(record);
    return broken;
}

inline const char* StreamOverBytes(const uint8_t* data, size_t size)
{
    const std::string path = std::string(kFolder) + "/stream";
    if (!WriteBytesToFile(data, size, path))
        return nullptr;
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kReadPermission))
        return nullptr;
    DerudGeoStream stream(accessor);
    uint8_t buffer[9000];
    bool failed = false;
    // The bytes themselves choose the reads: a position and a length from each four bytes.
    for (size_t i = 0; i + 4 <= size && i < 256; i += 4)
    {
        const uint64_t position = (static_cast<uint64_t>(data[i]) << 8 | data[i + 1]) % (size + 8200);
        const size_t element = 1 + data[i + 2] % 8;
        const size_t count = (data[i + 3] * 37u) % (sizeof(buffer) / element);
        stream.SetPosition(position);
        const size_t got = stream.Read(buffer, element, count);
        const uint64_t total = static_cast<uint64_t>(element) * count;
        const bool whole = total == 0 || position + total <= size;
        if (got > count)
            return "a read answered more elements than asked";
        if (!failed && whole && total > 0 && (got != count || std::memcmp(buffer, data + position, total) != 0))
            return "a read inside the file did not give the file's bytes";
        if (!failed && whole && stream.GetPosition() != position + (total > 0 ? total : 0))
            return "a whole read did not move the position by its length";
        if (!whole && stream.IsOk() && !failed)
            return "a read past the end left the stream ok";
        if (!whole && stream.GetPosition() != position)
            return "a short read moved the position";
        failed = failed || !stream.IsOk();
        if (failed && stream.IsOk())
            return "a failed stream became ok again";
        if (stream.IsEof())
            return "the stream answered end of file";
    }
    return nullptr;
}

inline const char* FuzzGIRecords(const uint8_t* data, size_t size)
{
    StartFileSystem();
    const char* (*const kinds[])(const uint8_t*, size_t) = {
        &ReadKind<Enlighten::InputWorkspace>, &ReadKind<Enlighten::ClusterAlbedoWorkspaceMaterialData>,
        &ReadKind<Enlighten::RadSystemCore>,  &ReadKind<Enlighten::RadProbeSetCore>,
        &ReadKind<Enlighten::PrecomputedVisibilityData>, &ReadKind<Geo::GeoRGBXTexture>,
        &ReadKind<ChartMask>, &ReadKind<ProbeSetPositions>, &StreamOverBytes};
    for (auto kind : kinds)
    {
        if (const char* broken = kind(data, size))
            return broken;
    }
    return nullptr;
}
}
