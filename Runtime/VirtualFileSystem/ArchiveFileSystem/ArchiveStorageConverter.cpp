#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"

using namespace ArchiveStorageHeader;

namespace
{
// No signature is longer than 12 characters and its zero: with more bytes than that a stream
// that is not an archive can be told.
constexpr uint64_t kSignatureBytes = 12;
// What a blocked feeder leaves in the ring for the converter to use at once, with a block to
// spare for a piece that starts inside a ring block.
constexpr uint64_t kRingAheadLimit = (RingBufferMemoryFileData::kMaxBlocksAhead - 2) * ArchiveStorageConverter::kRingBlockSize;
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread,
                                                 ArchiveStorageCreator::CompressorFactory factory)
    : m_Listener(listener), m_Factory(factory != nullptr ? factory : &CreateCompressor), m_ConsumedPosition(0),
      m_Reader(nullptr), m_BytesRequired(0), m_Total(0), m_DirectoryReported(false), m_CopyTarget(nullptr),
      m_Creator(nullptr), m_ChunkSize(0), m_UseThread(useThread)
{
    m_RingBuffer = DERUD_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, kRingBlockSize);
    m_SourceFile = DERUD_NEW(MemoryFile, kMemFile)(kMemFile, m_RingBuffer, kReadWritePermission);
    // With a converter thread the feeder is held back from the first byte, so that however late
    // the thread runs the ring stays small; a header that needs more than the ring allows
    // lifts it (see ReadHeaderFromMemoryFile).
    if (m_UseThread)
        m_RingBuffer->SetBlocking(true);
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    StopThread();
    if (m_CopyTarget != nullptr)
        DERUD_DELETE(m_CopyTarget, kMemFile);
    if (m_Creator != nullptr)
        DERUD_DELETE(m_Creator, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->MakeStorageUnused();
        m_Reader->Release(kMemFile);
    }
    DERUD_DELETE(m_SourceFile, kMemFile);
    m_RingBuffer->Release(kMemFile);
}

void ArchiveStorageConverter::StopThread()
{
    if (!m_Thread.IsRunning())
        return;
    m_Thread.SignalQuit();
    m_Semaphore.Signal();
    // A converter waiting for room in the ring must not hold the thread up.
    m_RingBuffer->SetBlocking(false);
    m_Thread.WaitForExit(true);
}

void ArchiveStorageConverter::NoteRingUse()
{
    const size_t held = m_RingBuffer->GetHeldBlockCount();
    size_t seen = m_MaxHeldBlocks.load();
    while (held > seen && !m_MaxHeldBlocks.compare_exchange_weak(seen, held))
    {
    }
}

size_t ArchiveStorageConverter::GetRingHeldBlockCount()
{
    return m_RingBuffer->GetHeldBlockCount();
}

int ArchiveStorageConverter::ProcessData(const void* data, uint64_t size)
{
    const uint64_t written = m_RingBuffer->Write(m_BytesReceived.load(), size, data);
    NoteRingUse();
    if (written != size)
        return -1;
    m_BytesReceived += size;
    if (!m_UseThread)
        return DecompressAndStore();
    if (m_Failed)
        return -1;
    if (!m_Thread.IsRunning())
        m_Thread.Run(&ConversionThreadFunc, this, 0, -1);
    m_Semaphore.Signal();
    return 0;
}

void* ArchiveStorageConverter::ConversionThreadFunc(void* argument)
{
    ArchiveStorageConverter* self = static_cast<ArchiveStorageConverter*>(argument);
    while (!self->m_Thread.IsQuitSignaled())
    {
        const int result = self->DecompressAndStore();
        if (result == 1)
        {
            // ProcessData signals for every arrival; finalisation and destruction once more.
            self->m_Semaphore.WaitForSignal();
        }
        else if (result < 0)
        {
            self->m_Failed = true;
            // Releases a feeder that waits for room.
            self->m_RingBuffer->SetBlocking(false);
            self->m_RingBuffer->ConsumeReadBytes(self->m_RingBuffer->Size());
            break;
        }
        else if (self->m_TargetReady && self->m_Processed.load() >= self->m_Total)
        {
            // Everything passed on: wait for finalisation.
            self->m_Semaphore.WaitForSignal();
        }
    }
    return nullptr;
}

int ArchiveStorageConverter::ReadHeaderFromMemoryFile()
{
    if (m_BytesRequired == 0)
    {
        if (m_BytesReceived.load() <= kSignatureBytes)
            return 1;
        FileSystemEntry entry = IFileAdapter::CreateFileSystemEntry(kMemFile, m_SourceFile, false);
        FileAccessor accessor;
        if (!accessor.Open(entry, kReadPermission) || !accessor.Seek(0, kFileOriginBeginning))
            return -1;
        Header header;
        int result = ReadHeaderSignature(accessor, header);
        if (result == 0)
        {
            if (CanReadHeaderAndBlocksInfo(header))
            {
                BlocksInfo scratch;
                result = ReadHeaderAndBlocksInfo(accessor, header, scratch);
            }
            else if (header.signature == kSignatureArchive)
            {
                result = -1;
            }
            else
            {
                result = ArchiveStorageHeader::ReadHeader(accessor, header);
            }
        }
        // The adapter closes the file with the accessor: the source must stay open.
        if (result != 0)
            return result;
        m_BytesRequired = GetSizeRequiredToParseHeaderAndBlocksInfo(header);
        // Blocks info at the end: the whole file must be there before anything can be parsed.
        // (Blocking is only ever switched off after construction: switching it on again resets
        // the ring's wake-ups, which a waiting feeder could miss.)
        if (m_BytesRequired == 0 || m_BytesRequired > kRingAheadLimit)
            m_RingBuffer->SetBlocking(false);
        if (m_BytesRequired == 0)
            return 1;
    }
    if (m_BytesReceived.load() < m_BytesRequired)
        return 1;

    m_SourceFile->Seek(0, kFileOriginBeginning);
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    reader->SetSourceStillArriving(true);
    const int result = reader->Initialize(IFileAdapter::CreateFileSystemEntry(kMemFile, m_SourceFile, false));
    if (result != 0)
    {
        reader->Release(kMemFile);
        return result;
    }
    m_Reader = reader;
    m_ConsumedPosition = m_SourceFile->Position();
    m_Processed = 0;
    m_Total = m_Reader->GetDataStreamSize();
    m_HeaderParsed = true;
    // Blocking keeps the feeder at most seven ring blocks ahead; it needs a converter on its own
    // thread, and blocks that fit the ring (a whole chunk block must be there to be decoded,
    // else feeder and converter would wait for each other).
    uint64_t largestChunk = 0;
    for (const StorageBlock& block : m_Reader->m_BlocksInfo.blocks)
    {
        if ((block.flags & kStorageBlockStreamed) == 0)
            largestChunk = std::max<uint64_t>(largestChunk, block.compressedSize);
    }
    if (largestChunk > kRingAheadLimit)
        m_RingBuffer->SetBlocking(false);
    return 0;
}

int ArchiveStorageConverter::DecompressAndStore()
{
    if (!m_HeaderParsed)
    {
        const int result = ReadHeaderFromMemoryFile();
        if (result != 0)
            return result;
        if (m_Listener != nullptr && !m_Listener->OnArchiveStorageBlocksInfoProcessed(this, m_Reader))
            return -1;
    }
    if (!m_DirectoryReported && m_Reader->m_DirectoryRead)
    {
        m_DirectoryReported = true;
        if (m_Listener != nullptr && !m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_Reader))
            return -1;
    }
    if (!m_TargetReady)
        return 1; // the owner opens the target once the blocks info is known: until then wait
    if (m_CopyTarget != nullptr)
    {
        if (!m_Buffer.TryResize(kCopyBufferSize))
            return -1;
        while (m_Processed.load() < m_Total)
        {
            const uint64_t at = m_Processed.load();
            const uint64_t want = std::min<uint64_t>(kCopyBufferSize, m_Total - at);
            uint64_t got = 0;
            if (!m_SourceFile->Read(at, want, m_Buffer.data(), &got))
                return -1;
            if (got == 0)
                return 1;
            uint64_t written = 0;
            if (!m_CopyTarget->Write(got, m_Buffer.data(), &written) || written != got)
                return -1;
            m_Processed = at + got;
            m_ConsumedPosition = at + got;
            m_RingBuffer->ConsumeReadBytes(m_ConsumedPosition);
        }
        return 0;
    }
    if (m_Creator != nullptr)
    {
        if (!m_Buffer.TryResize(m_ChunkSize))
            return -1;
        while (m_Processed.load() < m_Total)
        {
            const uint64_t at = m_Processed.load();
            const uint64_t want = std::min<uint64_t>(m_ChunkSize, m_Total - at);
            uint64_t got = 0;
            if (!m_Reader->Read(at, want, m_Buffer.data(), &got))
                return -1;
            if (got == 0)
                return 1;
            if (!m_Creator->AppendData(m_Buffer.data(), got))
                return -1;
            m_Processed = at + got;
            // The reader has fetched the source up to its file position: what lies before is
            // decoded and may go.
            m_ConsumedPosition = m_SourceFile->Position();
            m_RingBuffer->ConsumeReadBytes(m_ConsumedPosition);
            if (!m_DirectoryReported && m_Reader->m_DirectoryRead)
            {
                m_DirectoryReported = true;
                if (m_Listener != nullptr && !m_Listener->OnArchiveStorageDirectoryInfoProcessed(this, m_Reader))
                    return -1;
            }
        }
        return 0;
    }
    return -1;
}

bool ArchiveStorageConverter::ArchiveRequiresConversion(CompressionType type) const
{
    if (m_Reader == nullptr)
        return false;
    for (const StorageBlock& block : m_Reader->m_BlocksInfo.blocks)
    {
        const uint32_t blockType = block.flags & kStorageBlockCompressionTypeMask;
        if ((block.flags & kStorageBlockStreamed) != 0 && blockType != kCompressionNone)
            return true;
        if (type != kCompressionLz4 && blockType != static_cast<uint32_t>(type))
            return true;
        if (type == kCompressionLz4 && (blockType == kCompressionLzma || blockType > kCompressionLz4HC))
            return true;
    }
    return false;
}

bool ArchiveStorageConverter::InitializeTargetArchive(const std::string& path, CompressionType type, uint32_t chunkSize)
{
    if (m_TargetReady || !m_HeaderParsed)
        return false;
    if (ArchiveRequiresConversion(type))
    {
        ArchiveStorageCreator* creator = DERUD_NEW(ArchiveStorageCreator, kMemFile)(m_Factory);
        const bool begun = creator->Initialize(path, false, false) &&
                           (type != kCompressionNone ? creator->BeginBlock(type, kCompressionLevelFastest, chunkSize)
                                                     : creator->BeginStreamBlock(kCompressionNone, kCompressionLevelFastest));
        if (!begun)
        {
            DERUD_DELETE(creator, kMemFile);
            return false;
        }
        // A raw target is one streamed block; its data still passes in pieces of this size.
        m_ChunkSize = chunkSize != 0 ? chunkSize : 0x20000;
        m_Creator = creator;
        m_TargetReady = true;
        return true;
    }
    FileAccessor* target = DERUD_NEW(FileAccessor, kMemFile)();
    if (!target->Open(path.c_str(), kWritePermission))
    {
        DERUD_DELETE(target, kMemFile);
        ErrorString(Format("Unable to open archive file for writing: '%s'", path.c_str()));
        return false;
    }
    m_Total = m_Reader->m_Header.size;
    m_CopyTarget = target;
    m_TargetReady = true;
    return true;
}

bool ArchiveStorageConverter::FinalizeTargetArchive(uint32_t* crc)
{
    StopThread();
    // A step the thread failed (a listener refusing the directory, a broken block) is not run
    // again: its mark of what was reported is set, so the rest would pass as if it had succeeded.
    if (m_Failed.load())
        return false;
    // The last step runs here: the listener may open the target in it.
    if (DecompressAndStore() != 0 || !m_TargetReady)
        return false;
    if (m_CopyTarget != nullptr)
    {
        const bool closed = m_CopyTarget->Close();
        DERUD_DELETE(m_CopyTarget, kMemFile);
        m_CopyTarget = nullptr;
        if (!closed)
        {
            ErrorString("Failed to close archive file after conversion");
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }
    if (!m_Reader->m_DirectoryRead)
        return false;
    for (const Node& node : m_Reader->m_DirectoryInfo.nodes)
        m_Creator->AppendRawNode(node.path, node.flags, node.offset, node.size);
    const bool finalized = m_Creator->Finalize(crc);
    DERUD_DELETE(m_Creator, kMemFile);
    m_Creator = nullptr;
    return finalized;
}

const DirectoryInfo* ArchiveStorageConverter::GetDirectoryInfo() const
{
    return m_Reader != nullptr && m_Reader->m_DirectoryRead ? &m_Reader->m_DirectoryInfo : nullptr;
}

uint64_t ArchiveStorageConverter::GetOriginalArchiveSize() const
{
    return m_HeaderParsed ? m_Reader->m_Header.size : 0;
}

uint64_t ArchiveStorageConverter::GetUncompressedArchiveSize() const
{
    if (!m_HeaderParsed)
        return 0;
    return m_Total + GetHeaderSize(m_Reader->m_Header) + GetBlocksInfoSize(m_Reader->m_BlocksInfo) +
           GetDirectoryInfoSize(m_Reader->m_DirectoryInfo);
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_HeaderParsed || m_Total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Processed.load()) / static_cast<double>(m_Total));
}

void ArchiveStorageConverter::SetPriority(ThreadPriority priority)
{
    m_Thread.SetPriority(priority);
}
