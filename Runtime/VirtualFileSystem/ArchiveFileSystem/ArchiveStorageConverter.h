#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveBuffer.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

class ArchiveStorageConverter;
class MemoryFile;
class RingBufferMemoryFileData;

// Told how a conversion goes; either callback returning false aborts it. Called on whichever
// thread runs the conversion step (the feeding thread, or the converter's own).
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    virtual bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
    virtual bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) = 0;
};

// Takes an archive that arrives as a byte stream, piece by piece, and writes a target archive
// while the rest arrives: a byte-for-byte copy when the source can be read in place as it is,
// else a new archive with the asked compression (a legacy "DerudWeb" stream, streamed or LZMA
// blocks). The arriving bytes pass through a ring of 64 KiB blocks from which what has been
// passed on is dropped, so memory stays bounded however large the stream is.
//
// Threads: one feeding thread calls everything public; with useThread the conversion runs on
// a thread of its own, meeting the feeder only in the ring, the thread start and a semaphore.
class ArchiveStorageConverter
{
public:
    static constexpr uint64_t kRingBlockSize = 0x10000;
    static constexpr size_t kCopyBufferSize = 0x8000;

    // The factory makes the target's compressor (the engine's LZ4-only one by default).
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread,
                            ArchiveStorageCreator::CompressorFactory factory = &CreateCompressor);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // 0 accepted (without the thread: converted as far as the data allows), 1 accepted and more
    // is needed, -1 failure (not an archive once more than 12 bytes are there, a bad header, a
    // failed conversion).
    int ProcessData(const void* data, uint64_t size);
    // Once, after the header and blocks info are parsed: copy or conversion, target opened.
    bool InitializeTargetArchive(const std::string& path, CompressionType type, uint32_t chunkSize);
    // Passes the rest on and closes the target; the CRC-32 of the target's data stream (0 for a
    // copy) through the pointer.
    bool FinalizeTargetArchive(uint32_t* crc);

    bool ArchiveRequiresConversion(CompressionType type) const;
    const ArchiveStorageHeader::DirectoryInfo* GetDirectoryInfo() const;
    uint64_t GetOriginalArchiveSize() const;
    // The data stream plus header, blocks info and directory: what the target may take on disk
    // at most, uncompressed. 64-bit: archives pass 4 GiB.
    uint64_t GetUncompressedArchiveSize() const;
    float GetProgress() const;
    void SetPriority(ThreadPriority priority);

    // For tests: ring blocks held now, and the most held at any time.
    size_t GetRingHeldBlockCount();
    size_t GetMaxRingHeldBlockCount() const { return m_MaxHeldBlocks.load(); }

private:
    static void* ConversionThreadFunc(void* converter);
    int DecompressAndStore();
    int ReadHeaderFromMemoryFile();
    void StopThread();
    void NoteRingUse();

    IArchiveStorageConverterListener* m_Listener;
    ArchiveStorageCreator::CompressorFactory m_Factory;
    RingBufferMemoryFileData* m_RingBuffer;
    std::atomic<uint64_t> m_BytesReceived{0};
    uint64_t m_ConsumedPosition;
    MemoryFile* m_SourceFile;
    ArchiveStorageReader* m_Reader;
    uint64_t m_BytesRequired;
    std::atomic<uint64_t> m_Processed{0};
    uint64_t m_Total;
    std::atomic<bool> m_HeaderParsed{false};
    bool m_DirectoryReported;
    FileAccessor* m_CopyTarget;
    ArchiveStorageCreator* m_Creator;
    ArchiveBuffer m_Buffer = ArchiveBuffer(kMemFile);
    uint32_t m_ChunkSize;
    Thread m_Thread;
    Semaphore m_Semaphore;
    bool m_UseThread;
    std::atomic<bool> m_Failed{false};
    // Set once a target exists (after its pointer): the conversion thread reads it.
    std::atomic<bool> m_TargetReady{false};
    std::atomic<size_t> m_MaxHeldBlocks{0};
};
