#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveBuffer.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class IFile;
class MemoryFile;

// One open archive: parses header, blocks info and directory, then serves reads of the
// uncompressed data stream by offset from any thread. Compressed blocks are decoded into a shared
// cache of block buffers (a block that several threads want is decoded once); streamed blocks
// are decoded through a window of at most 128 KiB, so a large stream never needs its whole size
// in memory.
//
// Reference counted (made with DERUD_NEW under kMemFile, released with Release(kMemFile)). The
// file is open only while the use count is above zero: users bracket their reads with
// MakeStorageUsed / MakeStorageUnused.
//
// Callers read m_Header, m_BlocksInfo, m_DirectoryInfo (once m_DirectoryRead is true) and
// m_UncompressedBlockOffsets, and set m_MountPrefix, directly.
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    // Results of filling a cached block.
    enum CacheResult
    {
        kCacheFilled = 0,
        kCacheNoData = 1,
        kCacheDecompressFailed = -1,
        kCacheReadFailed = -2,
    };

    static constexpr uint32_t kNoBlock = 0xFFFFFFFFu;
    // Window of a streamed block and the piece of its input fetched at a time.
    static constexpr uint32_t kStreamWindowSize = 0x20000;
    static constexpr int kDecompressorSlots = 5;

    struct CachedBlock
    {
        uint32_t blockIndex = kNoBlock;
        uint32_t windowStart = kNoBlock;
        ArchiveBuffer data;
        std::atomic<int> refCount{0};
        // 1 while the block is filled, and for a streamed block while its one reader uses it.
        std::atomic<int> lock{0};
        uint32_t stamp = 0;
        void* streamState = nullptr;
        ArchiveBuffer input;
        uint32_t inputPos = 0;
        uint32_t inputFetched = 0;
    };

    ArchiveStorageReader();

    // 0 success (the file stays open, use count 1); -1 the file cannot be opened or is not a
    // supported archive; 1 truncated, unreadable or self-contradicting (blocks outside the file,
    // nodes outside the data stream, sizes no codec can reach).
    int Initialize(const std::string& path);
    int Initialize(const FileSystemEntry& entry);

    bool MakeStorageUsed();
    void MakeStorageUnused();

    // Reads from the uncompressed data stream. False for an offset at or past its end, a failed
    // file read or a failed decompression.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead);

    bool HasStreamBlocks() const;
    // Before Initialize: the file is a stream still arriving (a download), so blocks are checked
    // against the size the header states instead of the bytes there so far.
    void SetSourceStillArriving(bool arriving) { m_SourceStillArriving = arriving; }
    // The data stream's size: the last entry of the offset table (0 before Initialize).
    uint64_t GetDataStreamSize() const;

    // For tests: how many compressed blocks were decoded whole, and the users of the cached
    // copy of a block (0 when it is not cached).
    int GetChunkDecompressionCount() const { return m_ChunkDecompressions.load(); }
    int GetCachedBlockUsers(uint32_t blockIndex);
    int GetCachedBlockCount();
    bool IsStorageOpen();
    // For tests: called on the filling thread before a compressed chunk block is decoded.
    typedef void (*FillHook)(void* context, uint32_t blockIndex);
    void SetFillHookForTests(FillHook hook, void* context)
    {
        m_FillHook = hook;
        m_FillHookContext = context;
    }

    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    ArchiveStorageHeader::DirectoryInfo m_DirectoryInfo;
    dynamic_array<uint64_t> m_UncompressedBlockOffsets = dynamic_array<uint64_t>(kMemDynamicArray);
    dynamic_array<uint64_t> m_CompressedBlockOffsets = dynamic_array<uint64_t>(kMemDynamicArray);
    std::atomic<bool> m_DirectoryRead{false};
    std::string m_MountPrefix;

protected:
    ~ArchiveStorageReader() override;

private:
    int ReadHeader();
    int ReadBlocksAndDirectory(FileAccessor& accessor);
    int CheckLayout();
    bool ReadBlock(uint32_t blockIndex, uint64_t offsetInBlock, uint64_t size, uint8_t* buffer, uint64_t* bytesRead);
    bool ReadFromStorage(uint64_t dataOffset, uint64_t size, void* buffer, uint64_t* bytesRead);

    CachedBlock* AcquireBlock(uint32_t blockIndex, uint64_t offsetInBlock, int* result);
    CachedBlock* AcquireCachedBlockLocked(uint32_t blockIndex, uint64_t offsetInBlock, bool* waitForFill);
    CachedBlock* AcquireAndPrefillUnusedBlockLocked(uint32_t blockIndex);
    void ReleaseCachedBlock(CachedBlock* block);
    void ReinitCachedBlock(CachedBlock* block, uint32_t blockIndex);
    void InvalidateCachedBlock(CachedBlock* block);
    int FillChunkCachedBlock(CachedBlock* block);
    int FillStreamCachedBlock(CachedBlock* block);
    void DestroyCachedBlock(CachedBlock* block);
    void DestroyCachedBlocks();
    void ReleaseStreamState(CachedBlock* block);

    void TryToReadDirectoryFromBlockData(uint64_t offset, const void* data, uint64_t size);
    bool TryReadDirectoryInfoFromFile(IFile* file);
    bool NodesInsideStream(const ArchiveStorageHeader::DirectoryInfo& directory) const;

    IDecompressor* GetDecompressor(uint32_t type);
    bool IsStreamed(uint32_t blockIndex) const;
    uint32_t BlockType(uint32_t blockIndex) const;

    MemoryFile* m_DirectoryAccumulator;
    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
    uint64_t m_DataOffset;
    int m_UseCount;
    // Whether m_Accessor holds the file open (FileAccessor::IsOpen tells only that Open was called).
    bool m_StorageOpen;
    Mutex m_StorageMutex;
    bool m_SkipLzmaLengthField;
    bool m_SourceStillArriving = false;

    dynamic_array<CachedBlock*> m_CachedBlocks = dynamic_array<CachedBlock*>(kMemFile);
    Mutex m_CacheMutex;
    uint32_t m_NextStamp;
    IDecompressor* m_Decompressors[kDecompressorSlots];
    Mutex m_DirectoryMutex;
    // The legacy directory found in the data names bytes outside it: every read fails.
    std::atomic<bool> m_DirectoryDamaged{false};

    std::atomic<int> m_ChunkDecompressions{0};
    FillHook m_FillHook = nullptr;
    void* m_FillHookContext = nullptr;
};
