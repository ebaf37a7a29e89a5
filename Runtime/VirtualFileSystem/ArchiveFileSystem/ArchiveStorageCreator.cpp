/*
 * Builds an archive file from a sequence of data blocks and a list of named byte ranges over their
 * uncompressed bytes. The calls go Initialize, BeginBlock or BeginStreamBlock, AppendData,
 * AppendRawNode for the ranges, then Finalize, which writes what cannot be known earlier: the last
 * block, the directory and the header. Chunked data becomes one block per chunk, while streamed
 * data passes through the compressor's stream state and becomes a single block. The data lands
 * behind a reserved header, or, when the blocks info must come first, in a temporary file that
 * Finalize copies in behind the directory. Both storing paths feed the same CRC and running
 * totals, and Finalize checks the file's size against those totals.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

using namespace ArchiveStorageHeader;

namespace
{
// Streamed blocks carry this as their chunk size: the whole block is one unit.
constexpr uint32_t kStreamChunkSize = 0xFFFFFFFFu;
}

ArchiveStorageCreator::ArchiveStorageCreator(CompressorFactory factory)
    : m_Factory(factory != nullptr ? factory : &CreateCompressor), m_TotalUncompressed(0), m_TotalCompressed(0),
      m_Crc(CRCBegin()), m_Level(kCompressionLevelMaximum), m_ChunkSize(0), m_Compressor(nullptr),
      m_StreamState(nullptr), m_BlockOpen(false), m_BlocksInfoFirst(false)
{
}

// Flushes nothing: bytes still held in m_Input, the directory and the header reach the file only
// through Finalize.
ArchiveStorageCreator::~ArchiveStorageCreator()
{
    ReleaseCompressor();
}

// Leaves both pointers null, so it can run again without effect, and BeginBlock takes the null
// compressor as the sign that a new one must be made.
void ArchiveStorageCreator::ReleaseCompressor()
{
    if (m_Compressor != nullptr)
    {
        // The stream state belongs to the compressor that made it and has to be ended through it
        // before that compressor goes.
        if (m_StreamState != nullptr)
            m_Compressor->CompressStreamDeinit(m_StreamState);
        DERUD_DELETE(m_Compressor, kMemFile);
    }
    m_Compressor = nullptr;
    m_StreamState = nullptr;
}

bool ArchiveStorageCreator::Fail(const std::string& message)
{
    ErrorString(message);
    return false;
}

// A short write counts as a failure, since the sizes recorded in the blocks must match the bytes
// in the file.
bool ArchiveStorageCreator::WriteBytes(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_Accessor.Write(size, data, &written) && written == size;
}

// Leaves a gap of the header's size and puts the file position behind it. The header holds sizes
// known only at the end, so Finalize seeks back to fill the gap.
bool ArchiveStorageCreator::ReserveHeader()
{
    const uint64_t headerSize = GetHeaderSize(m_Header);
    if (!m_Accessor.SetLength(headerSize) || !m_Accessor.Seek(static_cast<int64_t>(headerSize), kFileOriginBeginning))
        return Fail(Format("Unable to reserve header in the archive file: '%s'", m_Path.c_str()));
    return true;
}

// Resets the lists, totals and CRC, then opens the file that receives the data. No block is opened
// here, so a BeginBlock call must come before AppendData.
bool ArchiveStorageCreator::Initialize(const std::string& path, bool blocksInfoFirst, bool webCompatible)
{
    m_Path = path;
    m_NodeNames.clear();
    m_BlocksInfo.blocks.clear();
    m_DirectoryInfo.nodes.clear();
    m_Header = Header();
    m_Header.flags = blocksInfoFirst ? 0u : uint32_t(kArchiveBlocksInfoAtTheEnd);
    // Has to be settled before ReserveHeader measures the header below.
    if (webCompatible)
        m_Header.MakeWebPluginCompatible();
    m_TotalUncompressed = 0;
    m_TotalCompressed = 0;
    m_Crc = CRCBegin();
    m_BlocksInfoFirst = blocksInfoFirst;
    m_Input.resize_uninitialized(0);

    // The temporary file gets block data alone, with no header gap, so its length must equal
    // m_TotalCompressed when it is copied.
    const std::string opened = blocksInfoFirst ? TemporaryPath() : path;
    if (!m_Accessor.Open(opened.c_str(), kWritePermission))
        return Fail(Format("Unable to open archive file for writing: '%s'", opened.c_str()));
    if (!blocksInfoFirst && !ReserveHeader())
        return false;
    return true;
}

bool ArchiveStorageCreator::CheckBlockIsInitialized()
{
    if (!m_BlockOpen)
        return Fail(Format("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str()));
    return true;
}

bool ArchiveStorageCreator::BeginBlock(CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    // A chunk of zero bytes would never fill; chunks beyond the array limit cannot be buffered.
    if (chunkSize == 0 || chunkSize > 0x7FFFFFFFu)
        return Fail(Format("Invalid chunk size %u for the archive '%s'!", chunkSize, m_Path.c_str()));
    return BeginBlock(false, type, level, chunkSize);
}

bool ArchiveStorageCreator::BeginStreamBlock(CompressionType type, CompressionLevel level)
{
    return BeginBlock(true, type, level, kStreamChunkSize);
}

// Closes the block before, then reuses, restarts or replaces the compressor for the new one.
// m_BlockOpen turns true only at the very end, so after a failure AppendData refuses data instead
// of storing it with a half-prepared compressor.
bool ArchiveStorageCreator::BeginBlock(bool streamed, CompressionType type, CompressionLevel level, uint32_t chunkSize)
{
    // Must come before the compressor is touched: the rest of the old block still needs the old
    // compressor, its level and its stream state.
    if (m_BlockOpen && !StoreCurrentBlock(true))
        return false;
    m_BlockOpen = false;

    if (m_Compressor != nullptr)
    {
        bool keep = m_Compressor->GetType() == type;
        // Two streamed blocks of the same type in a row restart the existing state. If that fails,
        // the state is dropped below and a fresh one is tried further down.
        if (keep && streamed && m_StreamState != nullptr && !m_Compressor->CompressStreamInit(&m_StreamState, level))
            keep = false;
        if (!keep || !streamed)
        {
            if (m_StreamState != nullptr)
                m_Compressor->CompressStreamDeinit(m_StreamState);
            m_StreamState = nullptr;
        }
        // The stream state is already null here, as a different type has cleared keep above.
        if (m_Compressor->GetType() != type)
            ReleaseCompressor();
    }

    m_Level = level;
    m_ChunkSize = chunkSize;
    // For kCompressionNone m_Compressor stays null, which is how StoreChunk and StoreStream know
    // to write the bytes as they are.
    if (type != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = m_Factory(type, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamState == nullptr &&
        !m_Compressor->CompressStreamInit(&m_StreamState, level))
    {
        m_StreamState = nullptr;
        return false;
    }

    m_CurrentBlock = StorageBlock();
    m_CurrentBlock.flags = static_cast<uint16_t>((streamed ? kStorageBlockStreamed : 0) | (static_cast<uint32_t>(type) & kStorageBlockCompressionTypeMask));
    m_BlockOpen = true;
    return true;
}

// Takes any amount of data, split as the caller likes. In a chunked block, a remainder smaller
// than a chunk waits in m_Input for the next call or for the block's end. With chunks of 131072
// bytes, appending 300000 stores two chunks and holds 37856; appending 100000 more fills the third
// with 93216 and holds 6784.
bool ArchiveStorageCreator::AppendData(const void* data, uint64_t size)
{
    if (!CheckBlockIsInitialized())
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((m_CurrentBlock.flags & kStorageBlockStreamed) != 0)
    {
        if (!m_Input.empty())
            return Fail("Compression buffer must not be used for the streamed block!");
        // Block sizes are 32-bit: a stream that would pass 4 GiB is refused, not wrapped.
        if (size > UINT32_MAX - m_CurrentBlock.uncompressedSize)
            return Fail(Format("Streamed block of the archive '%s' would exceed 4 GiB!", m_Path.c_str()));
        while (size > 0)
        {
            // At most 1 GiB at a time, so the length fits size_t even where that has 32 bits: 2.5
            // GiB go as 1, 1 and 0.5.
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(size, 0x40000000u));
            if (!StoreStream(bytes, piece, false))
                return false;
            bytes += piece;
            size -= piece;
        }
        return true;
    }
    while (size > 0)
    {
        const uint64_t room = m_ChunkSize - m_Input.size();
        const uint64_t n = std::min(size, room);
        // Only with m_Input empty, as bytes held from an earlier call must be stored before these.
        if (m_Input.empty() && n == m_ChunkSize)
        {
            // Whole chunks go straight from the caller's memory.
            if (!StoreChunk(bytes, static_cast<size_t>(n)))
                return false;
        }
        else
        {
            const size_t held = m_Input.size();
            m_Input.resize_uninitialized(held + static_cast<size_t>(n));
            memcpy(m_Input.data() + held, bytes, static_cast<size_t>(n));
            if (m_Input.size() == m_ChunkSize)
            {
                if (!StoreChunk(m_Input.data(), m_Input.size()))
                    return false;
                m_Input.resize_uninitialized(0);
            }
        }
        bytes += n;
        size -= n;
    }
    return true;
}

// Writes one chunk and records it as a block of its own. An empty chunk is skipped, so closing a
// block whose data ended exactly on a chunk boundary adds no empty entry.
bool ArchiveStorageCreator::StoreChunk(const uint8_t* input, size_t size)
{
    if (size == 0)
        return true;
    // The CRC runs over the uncompressed bytes, so it does not depend on the compression chosen.
    m_Crc = CRCFeed(m_Crc, input, size);
    const void* written = input;
    size_t writtenSize = size;
    uint32_t type = m_CurrentBlock.flags & kStorageBlockCompressionTypeMask;
    if (m_Compressor != nullptr)
    {
        // The output gets no more room than the input has. A chunk that does not shrink is stored
        // raw: 1000 bytes that would pack to 1000 or more are written unchanged.
        m_Output.resize_uninitialized(size);
        size_t produced = size;
        if (m_Compressor->CompressMemory(input, size, m_Output.data(), &produced, m_Level) && produced < size)
        {
            written = m_Output.data();
            writtenSize = produced;
        }
        else
        {
            // Marks just this chunk as raw; m_CurrentBlock keeps its type for the chunks that
            // follow.
            type = kCompressionNone;
        }
    }
    if (!WriteBytes(written, writtenSize))
        return Fail(Format("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));
    m_TotalUncompressed += size;
    m_TotalCompressed += writtenSize;
    StorageBlock block;
    block.uncompressedSize = static_cast<uint32_t>(size);
    block.compressedSize = static_cast<uint32_t>(writtenSize);
    block.flags = static_cast<uint16_t>((m_CurrentBlock.flags & ~kStorageBlockCompressionTypeMask) | type);
    // No offset is set in the entry, so the order of this list has to be the order of the writes.
    m_BlocksInfo.blocks.push_back(block);
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    return true;
}

// Passes input through the stream and adds to the sizes in m_CurrentBlock; the block is listed
// only by the final call, which StoreCurrentBlock makes with no input.
bool ArchiveStorageCreator::StoreStream(const uint8_t* input, size_t size, bool final)
{
    m_Crc = CRCFeed(m_Crc, input, size);
    uint64_t writtenTotal = 0;
    if (m_Compressor != nullptr)
    {
        m_Output.resize_uninitialized(kStreamOutputSize);
        size_t consumedTotal = 0;
        for (;;)
        {
            const size_t left = size - consumedTotal;
            size_t consumed = left;
            size_t produced = kStreamOutputSize;
            // The end of the stream is asked for only once all input is taken; until then the
            // compressor may take just part of what it is offered.
            if (!m_Compressor->CompressStream(m_StreamState, left != 0 ? input + consumedTotal : nullptr, &consumed,
                                              m_Output.data(), &produced, final && left == 0))
                return Fail(Format("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
            if (produced != 0 && !WriteBytes(m_Output.data(), produced))
                return Fail(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            consumedTotal += consumed;
            writtenTotal += produced;
            // Taking all the input is not enough to stop, because the compressor may still hold
            // output. The loop calls on with null input until a pass neither takes nor yields a
            // byte.
            if (consumed == 0 && produced == 0)
                break;
        }
    }
    else if (size != 0 && !WriteBytes(input, size))
    {
        return Fail(Format("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
    }
    else
    {
        writtenTotal = size;
    }
    // AppendData limits only the uncompressed size; the compressed size has its own 32-bit field
    // and may grow past the input's, so it is checked too.
    if (writtenTotal > UINT32_MAX - m_CurrentBlock.compressedSize)
        return Fail(Format("Streamed block of the archive '%s' would exceed 4 GiB!", m_Path.c_str()));
    m_TotalUncompressed += size;
    m_TotalCompressed += writtenTotal;
    m_CurrentBlock.uncompressedSize += static_cast<uint32_t>(size);
    m_CurrentBlock.compressedSize += static_cast<uint32_t>(writtenTotal);
    // A streamed block that never received data and produced no output leaves no entry.
    if (final && (m_CurrentBlock.uncompressedSize != 0 || m_CurrentBlock.compressedSize != 0))
    {
        m_BlocksInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

// Ends the open block: a streamed one by finishing its stream, a chunked one by storing the partly
// filled m_Input as a shorter last chunk. The final flag matters to streams only.
bool ArchiveStorageCreator::StoreCurrentBlock(bool final)
{
    if (!CheckBlockIsInitialized())
        return false;
    if ((m_CurrentBlock.flags & kStorageBlockStreamed) != 0)
        return StoreStream(nullptr, 0, final);
    const bool ok = StoreChunk(m_Input.data(), m_Input.size());
    m_Input.resize_uninitialized(0);
    return ok;
}

// Names a range of the uncompressed data. The range is checked against the other nodes here but
// against the data's end only in Finalize, so nodes may be added before their data.
bool ArchiveStorageCreator::AppendRawNode(const std::string& path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (!m_NodeNames.emplace(path, static_cast<uint32_t>(m_DirectoryInfo.nodes.size())).second)
        return Fail(Format("Node '%s' already exists in the archive", path.c_str()));
    // Compared without forming offset + size, which could wrap.
    for (const Node& existing : m_DirectoryInfo.nodes)
    {
        // Two ranges overlap when each starts before the other ends. With an existing node at 100
        // of size 50, a new one at 150 is accepted, since 150 - 100 is not below 50, while one at
        // 149 is refused.
        const bool existingBeforeEnd = existing.offset < offset || existing.offset - offset < size;
        const bool startsBeforeExistingEnd = offset < existing.offset || offset - existing.offset < existing.size;
        if (existingBeforeEnd && startsBeforeExistingEnd)
            return Fail(Format("Node '%s' overlaps with existing node '%s' in the archive", path.c_str(), existing.path.c_str()));
    }
    Node node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_DirectoryInfo.nodes.push_back(node);
    return true;
}

// Writes the blocks info and the directory as one region at the current file position and enters
// its sizes in the header. The last block must be stored before, or it would be missing from the
// list.
bool ArchiveStorageCreator::StoreDirectory()
{
    const uint64_t size = GetBlocksInfoSize(m_BlocksInfo) + GetDirectoryInfoSize(m_DirectoryInfo);
    if (size > kMaxBlocksInfoSize)
        return false;
    dynamic_array<uint8_t> region(kMemFile);
    region.resize_uninitialized(static_cast<size_t>(size));
    {
        FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadWritePermission, region.data(), size, false);
        FileAccessor memory;
        if (!memory.Open(entry, kReadWritePermission) || !WriteBlocksInfo(memory, m_BlocksInfo) ||
            !WriteDirectoryInfo(memory, m_DirectoryInfo))
            return false;
        memory.Close();
    }

    const void* stored = region.data();
    size_t storedSize = static_cast<size_t>(size);
    uint32_t compression = kCompressionNone;
    dynamic_array<uint8_t> packed(kMemFile);
    // Separate from m_Compressor, so the directory is packed whatever the data blocks use. With no
    // compressor, or no gain, the region is stored raw and the flags say so.
    ICompressor* compressor = m_Factory(kCompressionLz4HC, kMemFile);
    if (compressor != nullptr)
    {
        packed.resize_uninitialized(static_cast<size_t>(size));
        size_t produced = packed.size();
        if (compressor->CompressMemory(region.data(), region.size(), packed.data(), &produced, kCompressionLevelMaximum) &&
            produced < size)
        {
            stored = packed.data();
            storedSize = produced;
            compression = kCompressionLz4HC;
        }
        DERUD_DELETE(compressor, kMemFile);
    }
    if (!WriteBytes(stored, storedSize))
        return false;
    // The low seven bits are set anew; the higher ones keep what Initialize chose.
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kArchiveBlocksAndDirectoryInfoCombined | compression;
    m_Header.compressedBlocksInfoSize = static_cast<uint32_t>(storedSize);
    m_Header.uncompressedBlocksInfoSize = static_cast<uint32_t>(size);
    // The size of the whole file: a 64-byte header, 200 stored directory bytes and 1000 bytes of
    // block data would give 1264.
    m_Header.size = GetHeaderSize(m_Header) + storedSize + m_TotalCompressed;
    return true;
}

// Appends the temporary file's data behind the directory just written, and deletes that file once
// everything has arrived.
bool ArchiveStorageCreator::CopyTemporaryData()
{
    FileAccessor temporary;
    if (!temporary.Open(TemporaryPath().c_str(), kReadPermission))
        return Fail(Format("Unable to open temporary archive file for reading: '%s'", TemporaryPath().c_str()));
    dynamic_array<uint8_t> buffer(kMemFile);
    buffer.resize_uninitialized(kCopyBufferSize);
    uint64_t copied = 0;
    for (;;)
    {
        uint64_t got = 0;
        if (!temporary.Read(kCopyBufferSize, buffer.data(), &got) || got == 0)
            break;
        if (!WriteBytes(buffer.data(), got))
            break;
        copied += got;
    }
    temporary.Close();
    // Catches each way out of the loop at once: a failed read, an early end and a failed write all
    // leave the count short.
    if (copied != m_TotalCompressed)
        return Fail(Format("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
    FileSystemEntry(TemporaryPath()).Delete(false);
    return true;
}

void ArchiveStorageCreator::RemoveWrittenFiles()
{
    // Closed first, because some platforms refuse to delete an open file.
    m_Accessor.Close();
    // Only files: a folder in the archive's place was never ours to write.
    for (const std::string& path : {m_Path, TemporaryPath()})
    {
        FileSystemEntry entry(path);
        if (entry.Exists() && !entry.IsDir())
            entry.Delete(false);
    }
}

// Completes the archive in a fixed order: last block, directory, copied data if any, header. It
// needs an open block, even an empty one, and fails without it. The CRC is handed out only on
// success.
bool ArchiveStorageCreator::Finalize(uint32_t* crc)
{
    // Any failure below leaves a file that no reader should take for an archive: remove it.
    struct Cleanup
    {
        ArchiveStorageCreator* creator;
        bool done = false;
        ~Cleanup()
        {
            if (!done)
                creator->RemoveWrittenFiles();
        }
    } cleanup{this};

    if (!StoreCurrentBlock(true))
        return Fail(Format("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
    m_BlockOpen = false;

    if (m_BlocksInfoFirst)
    {
        // The accessor moves from the temporary file to the real target, which so far has not been
        // opened; closing also lets CopyTemporaryData read everything written.
        if (!m_Accessor.Close())
            return Fail(Format("Failed to close temporary archive file: '%s'", TemporaryPath().c_str()));
        if (!m_Accessor.Open(m_Path.c_str(), kWritePermission))
            return Fail(Format("Unable to open final archive file for writing: %s", m_Path.c_str()));
        if (!ReserveHeader())
            return false;
    }
    const uint32_t finished = CRCDone(m_Crc);

    // A node outside the data would make the archive one that no reader accepts.
    for (const Node& node : m_DirectoryInfo.nodes)
    {
        // The offset is tested first, so the subtraction cannot wrap. With 1000 bytes of data, a
        // node at 900 may have 100 bytes but not 101.
        if (node.offset > m_TotalUncompressed || node.size > m_TotalUncompressed - node.offset)
            return Fail(Format("Node '%s' lies outside the data of the archive '%s'", node.path.c_str(), m_Path.c_str()));
    }

    if (!StoreDirectory())
        return Fail(Format("Unable to write directory to archive file: '%s'", m_Path.c_str()));
    if (m_BlocksInfoFirst && !CopyTemporaryData())
        return false;
    // The header goes last, when its sizes and flags are final, into the gap ReserveHeader left.
    if (!m_Accessor.Seek(0, kFileOriginBeginning))
        return Fail(Format("Unable to seek archive file: '%s'", m_Path.c_str()));
    if (!WriteHeader(m_Accessor, m_Header))
        return Fail(Format("Unable to write header to archive file: '%s'", m_Path.c_str()));
    // Compares the counted sizes with the real file, so bytes written but not counted, or a header
    // that no longer fits its gap, fail here.
    const uint64_t expected = GetHeaderSize(m_Header) + m_Header.compressedBlocksInfoSize + m_TotalCompressed;
    const uint64_t actual = m_Accessor.Size();
    if (actual != expected)
        return Fail(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                           static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual)));
    if (!m_Accessor.Close())
        return Fail(Format("Failed to close archive file: '%s'", m_Path.c_str()));
    // Set only after the close has succeeded, as a failed close may mean lost data and the file
    // must then go.
    cleanup.done = true;
    if (crc != nullptr)
        *crc = finished;
    return true;
}
