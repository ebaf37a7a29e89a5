#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

// Writes a new "DerudFS" archive: open a block, append the bytes of the data stream, declare the
// nodes by offset and size, finalise. Chunked blocks cut the data into chunks of their own
// (compressed when that makes them smaller, else stored raw); a streamed block is one
// compression stream. A CRC-32 of the appended bytes comes out of Finalize.
//
// Codecs come from a compressor factory: the engine's (LZ4 only) by default; the authoring
// tools pass one that adds LZ4HC and LZMA, and the blocks info is then LZ4HC-compressed too.
//
// Calling order: Initialize, BeginBlock / BeginStreamBlock (again whenever the block kind
// changes), AppendData any number of times, AppendRawNode for every node (any time before
// Finalize), Finalize once. A failed Finalize removes what it wrote (the archive and its ".tmp"),
// so no partial archive is ever left at the path. Errors are logged with the archive path.
// One thread at a time.
class ArchiveStorageCreator
{
public:
    typedef ICompressor* (*CompressorFactory)(CompressionType type, MemLabelIdentifier label);

    // Output of streamed blocks is produced in pieces of this size; the ".tmp" copy uses 32 KiB.
    static constexpr size_t kStreamOutputSize = 0x20000;
    static constexpr size_t kCopyBufferSize = 0x8000;

    explicit ArchiveStorageCreator(CompressorFactory factory = &CreateCompressor);
    ~ArchiveStorageCreator();
    ArchiveStorageCreator(const ArchiveStorageCreator&) = delete;
    ArchiveStorageCreator& operator=(const ArchiveStorageCreator&) = delete;

    bool Initialize(const std::string& path, bool blocksInfoFirst, bool webCompatible);
    bool BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize);
    bool BeginStreamBlock(CompressionType type, CompressionLevel level);
    bool AppendData(const void* data, uint64_t size);
    bool AppendRawNode(const std::string& path, uint32_t flags, uint64_t offset, uint64_t size);
    bool Finalize(uint32_t* crc);

    const ArchiveStorageHeader::Header& GetHeader() const { return m_Header; }
    const ArchiveStorageHeader::BlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const ArchiveStorageHeader::DirectoryInfo& GetDirectoryInfo() const { return m_DirectoryInfo; }

private:
    bool BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize);
    bool StoreCurrentBlock(bool final);
    bool StoreChunk(const uint8_t* input, size_t size);
    bool StoreStream(const uint8_t* input, size_t size, bool final);
    bool StoreDirectory();
    bool CheckBlockIsInitialized();
    bool ReserveHeader();
    bool CopyTemporaryData();
    bool WriteBytes(const void* data, uint64_t size);
    void ReleaseCompressor();
    bool Fail(const std::string& message);
    void RemoveWrittenFiles();
    std::string TemporaryPath() const { return m_Path + ".tmp"; }

    CompressorFactory m_Factory;
    std::string m_Path;
    FileAccessor m_Accessor;
    std::map<std::string, uint32_t> m_NodeNames;
    ArchiveStorageHeader::Header m_Header;
    ArchiveStorageHeader::BlocksInfo m_BlocksInfo;
    ArchiveStorageHeader::DirectoryInfo m_DirectoryInfo;
    uint64_t m_TotalUncompressed;
    uint64_t m_TotalCompressed;
    uint32_t m_Crc;
    CompressionLevel m_Level;
    uint32_t m_ChunkSize;
    ICompressor* m_Compressor;
    void* m_StreamState;
    dynamic_array<uint8_t> m_Input = dynamic_array<uint8_t>(kMemDynamicArray);
    dynamic_array<uint8_t> m_Output = dynamic_array<uint8_t>(kMemDynamicArray);
    ArchiveStorageHeader::StorageBlock m_CurrentBlock;
    bool m_BlockOpen;
    bool m_BlocksInfoFirst;
};
