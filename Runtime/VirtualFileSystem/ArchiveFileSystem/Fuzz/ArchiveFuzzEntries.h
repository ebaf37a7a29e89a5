#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

// The entry of the archive fuzz harness (Fuzz/ArchiveFuzzer.cpp, `make fuzz`), also called by
// the corpus replay test. The bytes are taken three ways, as the player meets archives: opened
// in place by the storage reader (over a memory file, so the harness never touches the disk)
// and its whole data stream read; mounted in an archive file system whose members are listed,
// opened and read to their ends; and fed, in pieces, to the converter that rewrites a stream
// arriving as a download, whose finished target (a memory file) is opened and read again.
// The file system must be running. Null when what must hold on any input held.
namespace archivefuzz
{
// How far the data stream and each member are read. A compressed stream produces what its
// header states from very few bytes (an LZMA stream of repeats expands thousands of times), so
// a 64 KiB input can make gigabytes to decode: correct, but minutes of work under the fuzz
// build's instrumentation. A mebibyte crosses every block and window edge a fuzz input holds.
constexpr uint64_t kReadLimit = 1u << 20;

struct ReaderRelease
{
    ArchiveStorageReader* reader;
    ~ReaderRelease()
    {
        if (reader != nullptr)
            reader->Release(kMemFile);
    }
};

// A reader over a private copy of the bytes; its Initialize result through `result`. The
// memory entry opens once, so the reader stays in use until released.
inline ArchiveStorageReader* OpenInMemory(const uint8_t* data, size_t size, int* result)
{
    void* copy = DERUD_MALLOC(kMemFile, size + 1);
    if (size != 0)
        memcpy(copy, data, size);
    FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, copy, size, true);
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    *result = reader->Initialize(entry);
    return reader;
}

// Every byte of the data stream in pieces that cross block ends, then each member's range.
inline const char* ReadWholeStream(ArchiveStorageReader& reader)
{
    const uint64_t total = reader.GetDataStreamSize();
    for (const ArchiveStorageHeader::Node& node : reader.m_DirectoryInfo.nodes)
        if (node.offset > total || node.size > total - node.offset)
            return "an opened archive has a member outside its data stream";
    static uint8_t buffer[4099];
    const uint64_t limit = std::min<uint64_t>(total, kReadLimit);
    for (uint64_t at = 0; at < limit; at += sizeof(buffer))
    {
        uint64_t got = 0;
        if (!reader.Read(at, sizeof(buffer), buffer, &got))
            break;
        if (got > total - at || got > sizeof(buffer))
            return "a read of the data stream claims bytes past its end";
    }
    uint64_t got = 0;
    if (reader.Read(total, 1, buffer, &got) || got != 0)
        return "a read at the end of the data stream succeeded";
    return nullptr;
}

// The members as files: listed, opened, read whole, seeked, closed.
inline const char* ReadAsFiles(ArchiveStorageReader& reader)
{
    ArchiveFileSystem fs("fuzzarchive:");
    fs.MountArchive(&reader);
    FileEntryInfoArray items;
    fs.Enumerate("", &items, true, nullptr, static_cast<FileEnumerationFlag>(0));
    static uint8_t buffer[4096];
    size_t opened = 0;
    for (const ArchiveStorageHeader::Node& node : reader.m_DirectoryInfo.nodes)
    {
        if (++opened > 64)
            break;
        FileEntryData entry;
        const std::string path = "fuzzarchive:/" + reader.m_MountPrefix + node.path;
        if (path.size() >= sizeof(entry.path))
            continue;
        strcpy(entry.path, path.c_str());
        fs.IsDir(entry);
        fs.Exists(entry);
        std::string parent;
        fs.Parent(entry, parent);
        if (!fs.Open(entry, kReadPermission, kNormalBehavior))
            continue;
        const uint64_t size = fs.Size(entry);
        // A member that starts past the limit would be decoded up to its start.
        uint64_t at = node.offset < kReadLimit ? 0 : size;
        while (at < size && at < kReadLimit)
        {
            uint64_t got = 0;
            if (!fs.Read(entry, at, sizeof(buffer), buffer, &got) || got == 0)
                break;
            if (got > size - at)
            {
                fs.Close(entry);
                fs.UnmountArchive(&reader);
                return "a member read past the member's end";
            }
            at += got;
        }
        if (node.offset + size <= kReadLimit)
        {
            fs.Seek(entry, 1, kFileOriginEnd);
            uint64_t got = 0;
            fs.Read(entry, 1, buffer, &got);
        }
        fs.Close(entry);
    }
    fs.UnmountArchive(&reader);
    return nullptr;
}

// Opens the target as soon as the blocks info is known, as the stream-loading operation does.
class TargetListener : public IArchiveStorageConverterListener
{
public:
    explicit TargetListener(const char* path) : m_Path(path) {}
    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
    {
        // What the target may take: a conversion the stated sizes make huge is refused here,
        // as a player with a bounded cache would (the bound is the reads' few mebibytes: a
        // conversion decodes all it states, see kReadLimit).
        if (converter->GetUncompressedArchiveSize() > 8 * kReadLimit)
            return false;
        return converter->InitializeTargetArchive(m_Path, kCompressionLz4, 0x4000);
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override { return true; }

private:
    const char* m_Path;
};

inline const char* Convert(const uint8_t* data, size_t size)
{
    static const char* const kTarget = "mem:/fuzz-converted";
    const char* failure = nullptr;
    {
        TargetListener listener(kTarget);
        ArchiveStorageConverter converter(&listener, false);
        // Pieces of a size taken from the input, so the fuzzer reaches every cut of the header.
        const size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 251 * 17;
        int result = 1;
        for (size_t at = 0; at < size && result >= 0; at += piece)
            result = converter.ProcessData(data + at, std::min(piece, size - at));
        if (result != 0 && result != 1 && result != -1)
            failure = "the converter answered outside its result codes";
        else if (result >= 0 && converter.FinalizeTargetArchive(nullptr))
        {
            ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
            ReaderRelease release{reader};
            if (reader->Initialize(std::string(kTarget)) == 0)
                failure = ReadWholeStream(*reader);
        }
    }
    FileSystemEntry(kTarget).Delete(false);
    return failure;
}

inline const char* FuzzArchive(const uint8_t* data, size_t size)
{
    GetFileSystem()->MountMemoryFileSystem();
    {
        int result = 99;
        ArchiveStorageReader* reader = OpenInMemory(data, size, &result);
        ReaderRelease release{reader};
        if (result != 0 && result != 1 && result != -1)
            return "the reader answered outside its result codes";
        if (result == 0)
        {
            if (const char* failure = ReadWholeStream(*reader))
                return failure;
            if (const char* failure = ReadAsFiles(*reader))
                return failure;
        }
    }
    return Convert(data, size);
}
} // namespace archivefuzz
