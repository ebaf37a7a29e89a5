/*
 * Serves reads from the uncompressed data stream of an archive whose data is stored as separately
 * compressed blocks. Initialize opens the file, parses the header and block table, and builds the
 * offset tables that later reads depend on. Read maps a stream offset to blocks; uncompressed ones
 * come straight from storage, the rest through a cache of decoded blocks, shared when decoded
 * whole and exclusive to one reader when streamed. m_StorageMutex guards the file and m_CacheMutex
 * the cache; where both are held, the storage mutex is taken first. If the directory was not read
 * with the header, it is looked for in the data that passes through Read.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"

using namespace ArchiveStorageHeader;

namespace
{
// The LZ4 format cannot expand a block by more than 255 bytes per input byte (plus a few bytes
// of tail): a larger uncompressed size is a lie, refused before anything is sized from it.
bool Lz4CanReach(uint64_t compressed, uint64_t uncompressed)
{
    // The product cannot wrap for 32-bit block sizes. For example, 4 stored bytes may claim up to
    // 4 * 255 + 64 = 1084 bytes; a claim of 1085 is refused.
    return uncompressed <= compressed * 255 + 64;
}

// The 8-byte size field after the 5 LZMA property bytes of legacy "DerudWeb" data.
constexpr uint64_t kLzmaPropertiesSize = 5;
constexpr uint64_t kLzmaLengthFieldSize = 8;
// Legacy blocks shorter than this carry no length field to skip.
constexpr uint32_t kMinLegacyLzmaBlockSize = 9;

// A legacy directory sits at the start of the data; past this much accumulated data without a
// parseable directory the search stops (a hostile stream must not make it hold everything).
constexpr uint64_t kMaxDirectoryAccumulation = 64u << 20;

// Whole seconds since the first use in this process: the recency a released block is stamped
// with.
uint32_t WholeSecondsSinceStartup()
{
    // The origin is set by the first call, so that call returns 0 and later ones count from it.
    static const uint64_t s_OriginTicks = GetMonotonicTicks();
    return static_cast<uint32_t>(TimeToNanoseconds(GetMonotonicTicks() - s_OriginTicks) / 1000000000u);
}

}

ArchiveStorageReader::ArchiveStorageReader()
    : m_DirectoryAccumulator(nullptr), m_DataOffset(0), m_UseCount(0), m_StorageOpen(false), m_SkipLzmaLengthField(false),
      m_NextStamp(0)
{
    // Null marks a slot whose decompressor has not been made yet; GetDecompressor fills it on
    // first use.
    for (IDecompressor*& decompressor : m_Decompressors)
        decompressor = nullptr;
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    if (m_DirectoryAccumulator != nullptr)
        DERUD_DELETE(m_DirectoryAccumulator, kMemFile);
    // Cached blocks go before the decompressors: freeing a block's stream state calls
    // GetDecompressor, which would create a new one if its slot were already cleared.
    DestroyCachedBlocks();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        if (decompressor != nullptr)
            DERUD_DELETE(decompressor, kMemFile);
        decompressor = nullptr;
    }
    m_Entry.Lock(kFileLockUnlock, nullptr);
    if (m_StorageOpen)
        m_Accessor.Close();
}

int ArchiveStorageReader::Initialize(const std::string& path)
{
    FileSystemEntry entry(path);
    return Initialize(entry);
}

// Returns 0 on success, -1 when something could not be opened, read or allocated, and 1 when the
// content breaks a rule of the format. On success the use taken by MakeStorageUsed is kept, so the
// file stays open until a matching MakeStorageUnused.
int ArchiveStorageReader::Initialize(const FileSystemEntry& entry)
{
    m_Entry = entry;
    if (!MakeStorageUsed())
        return -1;
    // CheckLayout needs the block sizes and data offset that ReadHeader leaves behind, so it runs
    // second and only if that succeeded.
    int result = ReadHeader();
    if (result == 0)
        result = CheckLayout();
    if (result != 0)
    {
        if (result == -1)
            ErrorString(Format("Unable to read header from archive file: %s", m_Entry.Path()));
        MakeStorageUnused();
        return result;
    }
    return 0;
}

// Makes at most one decompressor per type and keeps it until the destructor. Returns null for a
// type beyond the slots, so a type taken from file flags can be passed unchecked as long as the
// result is tested.
IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t type)
{
    if (type >= kDecompressorSlots)
        return nullptr;
    // Some callers already hold this mutex, for example ReinitCachedBlock during an acquire, so
    // Mutex must let the owning thread lock it again.
    Mutex::AutoLock lock(m_CacheMutex);
    if (m_Decompressors[type] == nullptr)
        m_Decompressors[type] = CreateDecompressor(static_cast<CompressionType>(type), kMemFile);
    return m_Decompressors[type];
}

uint32_t ArchiveStorageReader::BlockType(uint32_t blockIndex) const
{
    return m_BlocksInfo.blocks[blockIndex].flags & kStorageBlockCompressionTypeMask;
}

bool ArchiveStorageReader::IsStreamed(uint32_t blockIndex) const
{
    return (m_BlocksInfo.blocks[blockIndex].flags & kStorageBlockStreamed) != 0;
}

// Picks one of three ways to get the block table: everything in one go, header and block table
// only (the directory is then found later in the data), or the header followed by an info region
// that is checked, unpacked to memory and parsed here.
int ArchiveStorageReader::ReadHeader()
{
    if (ArchiveStorageHeader::ReadHeaderSignature(m_Accessor, m_Header) != 0)
        return -1;

    int result;
    if (CanReadAll(m_Header))
    {
        result = ReadAll(m_Accessor, m_Header, m_BlocksInfo, m_DirectoryInfo);
        m_DirectoryRead = result == 0;
    }
    else if (CanReadHeaderAndBlocksInfo(m_Header))
    {
        result = ReadHeaderAndBlocksInfo(m_Accessor, m_Header, m_BlocksInfo);
        m_DirectoryRead = false;
    }
    else
    {
        result = ArchiveStorageHeader::ReadHeader(m_Accessor, m_Header);
        if (result != 0)
            return result;
        const uint64_t offset = GetBlocksInfoOffset(m_Header);
        const uint64_t stored = m_Header.compressedBlocksInfoSize;
        const uint64_t unpacked = m_Header.uncompressedBlocksInfoSize;
        const uint64_t fileSize = m_Accessor.Size();
        // Comparing offset first keeps fileSize - offset from wrapping. With a file of 1000 bytes
        // and offset 900, up to 100 stored bytes pass.
        if (offset == UINT64_MAX || offset > fileSize || stored > fileSize - offset)
            return 1;
        // The unpacked size comes from the header, so it is bounded before a buffer is allocated
        // from it.
        if (unpacked > kMaxBlocksInfoSize)
            return 1;
        const uint32_t type = m_Header.flags & kArchiveCompressionTypeMask;
        IDecompressor* decompressor = nullptr;
        if (type != kCompressionNone)
        {
            decompressor = GetDecompressor(type);
            if (decompressor == nullptr)
                return -1;
            if (decompressor->GetType() == kCompressionLz4 && !Lz4CanReach(stored, unpacked))
                return 1;
        }
        else if (stored != unpacked)
        {
            return 1;
        }

        // The region is parsed from memory, so that no string or table can run past it.
        uint8_t* region = static_cast<uint8_t*>(DERUD_MALLOC_NULL(kMemFile, std::max<uint64_t>(unpacked, 1)));
        if (region == nullptr)
            return -1;
        uint64_t got = 0;
        bool ok;
        if (type == kCompressionNone)
        {
            ok = m_Accessor.Read(offset, stored, region, &got) && got == stored;
        }
        else
        {
            // Both buffers ask for at least one byte, so an empty region is not mistaken for a
            // failed allocation.
            uint8_t* packed = static_cast<uint8_t*>(DERUD_MALLOC_NULL(kMemFile, std::max<uint64_t>(stored, 1)));
            if (packed == nullptr)
            {
                DERUD_FREE(kMemFile, region);
                return -1;
            }
            size_t consumed = stored;
            size_t produced = unpacked;
            // A short read, a decode error and a decoded length other than the header's all count
            // as bad format; a partly filled region is never parsed.
            ok = m_Accessor.Read(offset, stored, packed, &got) && got == stored &&
                 decompressor->DecompressMemory(packed, &consumed, region, &produced) && produced == unpacked;
            DERUD_FREE(kMemFile, packed);
        }
        if (!ok)
        {
            DERUD_FREE(kMemFile, region);
            return 1;
        }
        // The region is handed to the memory file entry here, and none of the paths below frees
        // it.
        FileSystemEntry regionEntry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, region, unpacked, true);
        FileAccessor regionAccessor;
        if (!regionAccessor.Open(regionEntry, kReadPermission))
            return 1;
        result = ReadBlocksAndDirectory(regionAccessor);
        regionAccessor.Close();
    }
    if (result != 0)
        return result;

    m_DataOffset = GetDataOffset(m_Header);
    if (m_DataOffset > m_Accessor.Size() || !m_Accessor.Seek(static_cast<int64_t>(m_DataOffset), kFileOriginBeginning))
        return 1;

    // Legacy data has an 8-byte length field inside the first block that the decoder must not see.
    // Its size is taken out of the block here, before CheckLayout sums the sizes, and
    // ReadFromStorage steps over it. A block of 100 stored bytes becomes 92; the smallest accepted
    // one, 9 bytes, becomes 1.
    if (m_Header.signature == kSignatureWeb && !m_BlocksInfo.blocks.empty() &&
        m_BlocksInfo.blocks[0].compressedSize >= kMinLegacyLzmaBlockSize)
    {
        m_SkipLzmaLengthField = true;
        m_BlocksInfo.blocks[0].compressedSize -= kLzmaLengthFieldSize;
    }
    return 0;
}

int ArchiveStorageReader::ReadBlocksAndDirectory(FileAccessor& accessor)
{
    int result = ReadBlocksInfo(accessor, m_Header, m_BlocksInfo);
    if (result != 0)
        return result;
    result = 0;
    if ((m_Header.flags & kArchiveBlocksAndDirectoryInfoCombined) != 0)
        result = ReadDirectoryInfo(accessor, m_Header, m_DirectoryInfo);
    m_DirectoryRead = result == 0;
    return result;
}

// Needs the offset tables from CheckLayout: without them the stream size is 0 and any node with
// data fails.
bool ArchiveStorageReader::NodesInsideStream(const DirectoryInfo& directory) const
{
    const uint64_t total = GetDataStreamSize();
    for (const Node& node : directory.nodes)
    {
        // Written as a subtraction because offset + size could wrap in 64 bits. With a total of
        // 100, a node at 90 may have 10 bytes but not 11, and an empty node at 100 is accepted.
        if (node.offset > total || node.size > total - node.offset)
            return false;
    }
    return true;
}

// Builds running sums of the block sizes, with one entry more than there are blocks. Blocks of 100
// and 50 uncompressed bytes give 0, 100, 150: entry i is where block i starts and the last entry
// is the stream's total size.
int ArchiveStorageReader::CheckLayout()
{
    const size_t count = m_BlocksInfo.blocks.size();
    m_UncompressedBlockOffsets.resize_uninitialized(count + 1);
    m_CompressedBlockOffsets.resize_uninitialized(count + 1);
    m_UncompressedBlockOffsets[0] = 0;
    m_CompressedBlockOffsets[0] = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const StorageBlock& block = m_BlocksInfo.blocks[i];
        const uint32_t type = block.flags & kStorageBlockCompressionTypeMask;
        // A block decoded as raw bytes (type 0, or equal sizes) must be exactly as long as it
        // says; an LZ4 block cannot expand beyond the format's limit.
        if (type == kCompressionNone && block.compressedSize != block.uncompressedSize &&
            (block.flags & kStorageBlockStreamed) == 0)
            return 1;
        if ((type == kCompressionLz4 || type == kCompressionLz4HC) && block.compressedSize != block.uncompressedSize &&
            !Lz4CanReach(block.compressedSize, block.uncompressedSize))
            return 1;
        m_UncompressedBlockOffsets[i + 1] = m_UncompressedBlockOffsets[i] + block.uncompressedSize;
        m_CompressedBlockOffsets[i + 1] = m_CompressedBlockOffsets[i] + block.compressedSize;
    }
    // Sums of at most 2^32 u32 values: no overflow in 64 bits. The blocks must lie inside the
    // file (the skipped LZMA length field lies there too).
    uint64_t fileSize = m_Accessor.Size();
    // While the source is still arriving its current size says nothing about the final one. The
    // limit is then the size stated in the header, or none at all when there is no such size to
    // use.
    if (m_SourceStillArriving)
        fileSize = m_Header.signature == kSignature && m_Header.size != 0 ? m_Header.size : UINT64_MAX;
    // The skipped length field was subtracted from the first block but still takes up room in the
    // file, so it is added back for this check.
    const uint64_t stored = m_CompressedBlockOffsets[count] + (m_SkipLzmaLengthField ? kLzmaLengthFieldSize : 0);
    if (m_DataOffset > fileSize || stored > fileSize - m_DataOffset)
        return 1;
    // A directory not read yet is checked the same way when TryReadDirectoryInfoFromFile finds it.
    if (m_DirectoryRead && !NodesInsideStream(m_DirectoryInfo))
        return 1;
    return 0;
}

uint64_t ArchiveStorageReader::GetDataStreamSize() const
{
    return m_UncompressedBlockOffsets.empty() ? 0 : m_UncompressedBlockOffsets.back();
}

// Streamed blocks of type 0 do not count, because ReadBlock reads those directly from storage and
// never needs a stream decoder for them.
bool ArchiveStorageReader::HasStreamBlocks() const
{
    for (const StorageBlock& block : m_BlocksInfo.blocks)
    {
        if ((block.flags & kStorageBlockCompressionTypeMask) != 0 && (block.flags & kStorageBlockStreamed) != 0)
            return true;
    }
    return false;
}

bool ArchiveStorageReader::MakeStorageUsed()
{
    Mutex::AutoLock lock(m_StorageMutex);
    ++m_UseCount;
    if (m_StorageOpen)
        return true;
    m_StorageOpen = m_Accessor.Open(m_Entry, kReadPermission);
    if (!m_StorageOpen)
    {
        ErrorString(Format("Unable to open archive file: %s", m_Entry.Path()));
        return false;
    }
    return true;
}

// The last user closes the file and drops every cached block; calls beyond the counted uses do
// nothing.
void ArchiveStorageReader::MakeStorageUnused()
{
    Mutex::AutoLock lock(m_StorageMutex);
    if (m_UseCount <= 0)
        return;
    if (--m_UseCount == 0)
    {
        if (m_StorageOpen)
            m_Accessor.Close();
        m_StorageOpen = false;
        // Runs with the storage mutex held and then takes the cache mutex. Code holding the cache
        // mutex must therefore not call ReadFromStorage, or two threads could deadlock.
        DestroyCachedBlocks();
    }
}

bool ArchiveStorageReader::IsStorageOpen()
{
    Mutex::AutoLock lock(m_StorageMutex);
    return m_StorageOpen;
}

// Offsets count from the start of the data as if the legacy length field did not exist. Running
// out of bytes is not an error: the call returns true and bytesRead tells how many were there.
bool ArchiveStorageReader::ReadFromStorage(uint64_t dataOffset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    Mutex::AutoLock lock(m_StorageMutex);
    *bytesRead = 0;
    if (!m_StorageOpen)
        return false;
    uint8_t* to = static_cast<uint8_t*>(buffer);
    // A read that begins in the 5 property bytes is split around the length field. With dataOffset
    // 0 and size 20, 5 bytes come from m_DataOffset and the other 15 from m_DataOffset + 13.
    if (m_SkipLzmaLengthField && dataOffset < kLzmaPropertiesSize)
    {
        const uint64_t head = std::min(size, kLzmaPropertiesSize - dataOffset);
        uint64_t got = 0;
        if (!m_Accessor.Read(m_DataOffset + dataOffset, head, to, &got))
            return false;
        *bytesRead += got;
        // Stopping after a short head keeps the returned bytes contiguous; going on would leave a
        // hole in the buffer.
        if (got < head)
            return true;
        to += head;
        size -= head;
        dataOffset += head;
    }
    if (size == 0)
        return true;
    const uint64_t fileOffset = m_DataOffset + dataOffset + (m_SkipLzmaLengthField ? kLzmaLengthFieldSize : 0);
    uint64_t got = 0;
    if (!m_Accessor.Read(fileOffset, size, to, &got))
        return false;
    *bytesRead += got;
    return true;
}

// Returns false for an offset at or past the end of the stream and for any failed block. After a
// failure bytesRead stays 0, although the buffer may already be partly written.
bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    *bytesRead = 0;
    if (m_UncompressedBlockOffsets.empty())
        return false;
    const uint64_t* begin = m_UncompressedBlockOffsets.begin();
    const uint64_t* end = m_UncompressedBlockOffsets.end();
    // Finds the first start above offset; the block before it holds the byte. With starts 0, 100,
    // 150, offset 100 gives block 1. With 0, 100, 100, 150 it gives block 2, so an empty block is
    // never the starting one.
    const uint64_t* above = std::upper_bound(begin, end, offset);
    if (above == end || offset >= GetDataStreamSize())
        return false;
    if (size == 0)
        return true;

    uint8_t* to = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    const uint32_t blockCount = static_cast<uint32_t>(m_BlocksInfo.blocks.size());
    for (uint32_t block = static_cast<uint32_t>(above - begin - 1); block < blockCount && total < size; ++block)
    {
        const uint64_t start = m_UncompressedBlockOffsets[block];
        const uint64_t length = m_UncompressedBlockOffsets[block + 1] - start;
        // Only the first block is entered part way. With starts 0, 100, 150, offset 120 gives
        // inside 20 and at most 30 bytes from that block; later blocks are read from their
        // beginning.
        const uint64_t inside = total == 0 ? offset - start : 0;
        const uint64_t want = std::min(length - inside, size - total);
        uint64_t got = 0;
        if (!ReadBlock(block, inside, want, to + total, &got))
            return false;
        total += got;
        if (got == 0 && want != 0)
            break;
    }
    // Every successful read doubles as input for the directory search until a directory has been
    // found; the flag is tested again there under the directory mutex.
    if (total != 0 && !m_DirectoryRead)
        TryToReadDirectoryFromBlockData(offset, buffer, total);
    // A directory naming bytes outside the stream makes the whole archive unusable.
    if (m_DirectoryDamaged)
        return false;
    *bytesRead = total;
    return true;
}

bool ArchiveStorageReader::ReadBlock(uint32_t blockIndex, uint64_t offsetInBlock, uint64_t size, uint8_t* buffer,
                                     uint64_t* bytesRead)
{
    *bytesRead = 0;
    // An uncompressed block has the same layout in storage as in the stream, so the offset inside
    // it applies directly and neither cache nor decoder is needed.
    if (BlockType(blockIndex) == kCompressionNone)
        return ReadFromStorage(m_CompressedBlockOffsets[blockIndex] + offsetInBlock, size, buffer, bytesRead);

    int result = kCacheFilled;
    CachedBlock* block = AcquireBlock(blockIndex, offsetInBlock, &result);
    // No block with a non-negative result means the stored bytes are not there yet: the read
    // succeeds with 0 bytes. A negative result is a real failure.
    if (block == nullptr)
        return result >= 0;

    uint64_t copied = 0;
    // A chunk block's window covers the whole block, so one copy is enough. A streamed block moves
    // its window forward until it covers the position: with windows of 100 bytes starting at 0 and
    // position 250, two fills reach the window at 200 and the copy starts there.
    while (copied < size)
    {
        const uint64_t position = offsetInBlock + copied;
        const uint64_t windowEnd = uint64_t(block->windowStart) + block->data.size();
        if (position >= block->windowStart && position < windowEnd)
        {
            const uint64_t n = std::min(windowEnd - position, size - copied);
            memcpy(buffer + copied, block->data.data() + (position - block->windowStart), static_cast<size_t>(n));
            copied += n;
            continue;
        }
        // A window short of its size (its stream's bytes ran out) still holds bytes to copy; the
        // fill after it tells a download still arriving (no bytes yet) from a damaged block.
        result = FillStreamCachedBlock(block);
        if (result < 0 || block->data.empty())
            break;
    }
    // After a failed decode the stream state is unusable, so the block is invalidated before it is
    // released and no later reader can pick it up.
    if (result < 0)
        InvalidateCachedBlock(block);
    ReleaseCachedBlock(block);
    *bytesRead = copied;
    return result >= 0;
}

// Looks for a cached copy of the block; the caller must hold m_CacheMutex. A streamed copy is
// returned only if its lock could be taken, as its window moves with its one reader. A chunk copy
// is shared by reference count and may still be filling, which waitForFill tells the caller.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlockLocked(uint32_t blockIndex,
                                                                                  uint64_t offsetInBlock,
                                                                                  bool* waitForFill)
{
    *waitForFill = false;
    const bool streamed = IsStreamed(blockIndex);
    for (CachedBlock* block : m_CachedBlocks)
    {
        if (block->blockIndex != blockIndex)
            continue;
        if (streamed)
        {
            int unlocked = 0;
            if (!block->lock.compare_exchange_strong(unlocked, 1))
                continue;
            const uint64_t windowEnd = uint64_t(block->windowStart) + block->data.size();
            // The window only moves forward, so a copy already past the offset is useless. An
            // offset just at the end is taken, which lets sequential reads continue the same
            // stream: a window of bytes 100 to 199 serves offsets 100 to 200, not 99 or 201.
            if (block->windowStart <= offsetInBlock && offsetInBlock <= windowEnd)
            {
                block->refCount.fetch_add(1);
                block->stamp = m_NextStamp++;
                return block;
            }
            // Several copies of one streamed block can exist, each at its own position, so the
            // search goes on.
            block->lock.store(0);
            continue;
        }
        // Shared chunk block: the caller waits for a fill in progress with the mutex released.
        block->refCount.fetch_add(1);
        *waitForFill = true;
        return block;
    }
    return nullptr;
}

// Hands out a block prepared for blockIndex, with its lock taken and one reference held. The
// caller must hold m_CacheMutex.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireAndPrefillUnusedBlockLocked(uint32_t blockIndex)
{
    CachedBlock* chosen = nullptr;
    // A free block is always refilled rather than a new one added: the cache holds no more
    // decoded blocks than there are readers at once.
    for (CachedBlock* block : m_CachedBlocks)
    {
        if (block->refCount.load() != 0)
            continue;
        // A streamed block being released has its reference dropped before its lock, so a count of
        // 0 alone does not make it free; the lock must be won too.
        int unlocked = 0;
        if (!block->lock.compare_exchange_strong(unlocked, 1))
            continue;
        if (block->refCount.load() != 0)
        {
            block->lock.store(0);
            continue;
        }
        // The current choice stays locked during the scan and whichever block loses the comparison
        // is unlocked, so exactly one is locked at the end.
        if (chosen == nullptr || static_cast<int32_t>(block->stamp - chosen->stamp) < 0)
        {
            if (chosen != nullptr)
                chosen->lock.store(0);
            chosen = block;
        }
        else
        {
            block->lock.store(0);
        }
    }
    if (chosen == nullptr)
    {
        chosen = DERUD_NEW(CachedBlock, kMemFile);
        chosen->stamp = m_NextStamp++;
        chosen->lock.store(1);
        m_CachedBlocks.push_back(chosen);
    }
    // From here the block carries the new index while its lock is held. Another thread wanting the
    // same chunk block finds it and waits, instead of decoding it a second time.
    ReinitCachedBlock(chosen, blockIndex);
    chosen->refCount.store(1);
    return chosen;
}

// Finds or fills a block and returns it with one reference that ReleaseCachedBlock must give back.
// A streamed block also comes locked. Returns null when the fill gave nothing usable, with the
// reason in result.
ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireBlock(uint32_t blockIndex, uint64_t offsetInBlock,
                                                                      int* result)
{
    *result = kCacheFilled;
    for (;;)
    {
        m_CacheMutex.Lock();
        bool waitForFill = false;
        CachedBlock* block = AcquireCachedBlockLocked(blockIndex, offsetInBlock, &waitForFill);
        if (block != nullptr && !waitForFill)
        {
            m_CacheMutex.Unlock();
            return block;
        }
        if (block != nullptr)
        {
            // The reference taken in the lookup keeps the block from being recycled during the
            // wait, as the search for free blocks skips any with a count above 0.
            m_CacheMutex.Unlock();
            // The filling thread drops the lock when the bytes are there. Filling takes one
            // block's read and decode: a short sleep between checks keeps waiters off the CPU.
            while (block->lock.load() != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            m_CacheMutex.Lock();
            if (block->blockIndex != blockIndex)
            {
                // Its fill failed meanwhile: try again with a block of our own.
                block->refCount.fetch_sub(1);
                m_CacheMutex.Unlock();
                continue;
            }
            block->stamp = m_NextStamp++;
            m_CacheMutex.Unlock();
            return block;
        }

        block = AcquireAndPrefillUnusedBlockLocked(blockIndex);
        m_CacheMutex.Unlock();
        // Filling runs without the cache mutex, so a slow read or decode does not stop readers of
        // other blocks.
        const bool streamed = IsStreamed(blockIndex);
        const int filled = streamed ? FillStreamCachedBlock(block) : FillChunkCachedBlock(block);
        *result = filled;
        // A streamed block short of data is still returned, because it may hold some bytes and can
        // be continued later. A chunk block is of use only when complete, so it is dropped.
        if (filled == kCacheFilled || (streamed && filled == kCacheNoData))
        {
            // Unlocking lets waiters on this chunk block go on. A streamed block stays locked
            // until its reader releases it.
            if (!streamed)
                block->lock.store(0);
            return block;
        }
        m_CacheMutex.Lock();
        // The index must be cleared before the lock opens: waiters compare it once the lock is
        // free, and that is how they learn that the fill failed.
        InvalidateCachedBlock(block);
        block->refCount.fetch_sub(1);
        block->lock.store(0);
        m_CacheMutex.Unlock();
        return nullptr;
    }
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* block)
{
    // Worked out before the reference is dropped, since a chunk block without references can be
    // refilled for another index by another thread.
    const bool streamed = block->blockIndex != kNoBlock && IsStreamed(block->blockIndex);
    {
        Mutex::AutoLock lock(m_CacheMutex);
        block->stamp = WholeSecondsSinceStartup();
    }
    block->refCount.fetch_sub(1);
    if (streamed || block->blockIndex == kNoBlock)
        block->lock.store(0);
}

// Must run while blockIndex still names the block the state belongs to, because the index selects
// the decompressor that frees it.
void ArchiveStorageReader::ReleaseStreamState(CachedBlock* block)
{
    if (block->streamState == nullptr)
        return;
    // The state was made by the decompressor of the block it last held.
    IDecompressor* decompressor = GetDecompressor(kCompressionLzma);
    if (block->blockIndex != kNoBlock)
        decompressor = GetDecompressor(BlockType(block->blockIndex));
    if (decompressor != nullptr)
        decompressor->DecompressStreamDeinit(block->streamState);
    block->streamState = nullptr;
}

void ArchiveStorageReader::ReinitCachedBlock(CachedBlock* block, uint32_t blockIndex)
{
    const bool streamed = IsStreamed(blockIndex);
    const uint32_t type = BlockType(blockIndex);
    if (block->streamState != nullptr)
    {
        // A state of the same compression type is kept and passed to the init call below, which
        // saves freeing it. The comparison needs the old index, so it comes before blockIndex is
        // overwritten.
        const bool sameKind = block->blockIndex != kNoBlock && IsStreamed(block->blockIndex) &&
                              BlockType(block->blockIndex) == type && streamed;
        if (!sameKind)
            ReleaseStreamState(block);
    }
    block->data.TryResize(0);
    block->blockIndex = blockIndex;
    block->windowStart = 0;
    if (streamed && type != kCompressionNone)
    {
        IDecompressor* decompressor = GetDecompressor(type);
        // A block's size bounds the window its stream can need: a damaged header asking for
        // 64 MiB made a small archive allocate that for each block it read.
        const uint64_t outputSize = m_BlocksInfo.blocks[blockIndex].uncompressedSize;
        // When init fails the state is left null, and FillStreamCachedBlock then reports a decode
        // failure instead of using it.
        if (decompressor != nullptr && !decompressor->DecompressStreamInitForOutput(&block->streamState, outputSize))
            ReleaseStreamState(block);
    }
    block->input.TryResize(0);
    block->inputPos = 0;
    block->inputFetched = 0;
    block->stamp = m_NextStamp++;
}

void ArchiveStorageReader::InvalidateCachedBlock(CachedBlock* block)
{
    Mutex::AutoLock lock(m_CacheMutex);
    ReleaseStreamState(block);
    block->blockIndex = kNoBlock;
    block->data.TryResize(0);
}

// Decodes a whole block at once. The caller must hold the block's lock, and on any result but
// kCacheFilled must invalidate the block, since its data already has full size but not full
// content.
int ArchiveStorageReader::FillChunkCachedBlock(CachedBlock* block)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& stored = m_BlocksInfo.blocks[index];
    IDecompressor* decompressor = GetDecompressor(BlockType(index));
    if (decompressor == nullptr)
        return kCacheDecompressFailed;
    if (!block->data.TryResize(stored.uncompressedSize))
        return kCacheDecompressFailed;
    block->windowStart = 0;
    uint64_t got = 0;
    // Equal sizes mean the bytes are stored raw whatever the type says, so they are read straight
    // into place and the decompressor is not called.
    if (stored.uncompressedSize == stored.compressedSize)
    {
        if (!ReadFromStorage(m_CompressedBlockOffsets[index], stored.compressedSize, block->data.data(), &got))
            return kCacheReadFailed;
        return got == stored.compressedSize ? kCacheFilled : kCacheNoData;
    }
    if (!block->input.TryResize(stored.compressedSize))
        return kCacheDecompressFailed;
    if (!ReadFromStorage(m_CompressedBlockOffsets[index], stored.compressedSize, block->input.data(), &got))
        return kCacheReadFailed;
    if (got != stored.compressedSize)
        return kCacheNoData;
    // The hook runs with the stored bytes read and the decode still to come, while the block is
    // locked and the cache mutex is free.
    if (m_FillHook != nullptr)
        m_FillHook(m_FillHookContext, index);
    m_ChunkDecompressions.fetch_add(1);
    size_t consumed = stored.compressedSize;
    size_t produced = stored.uncompressedSize;
    if (!decompressor->DecompressMemory(block->input.data(), &consumed, block->data.data(), &produced) ||
        produced != stored.uncompressedSize)
        return kCacheDecompressFailed;
    block->input.TryResize(0);
    return kCacheFilled;
}

namespace
{
// A streamed block that gives no more bytes before its stated size. While its stored bytes are
// still arriving (a download) more may come: no data yet. Once every stored byte is in and
// decoded, nothing more can come: the stated size is false and the block is damaged. A short
// read there made every later read past the end decode the stream again from its start (a
// stream stating gigabytes cost seconds per read).
int StreamShortOf(const ArchiveStorageReader::CachedBlock* block, const StorageBlock& stored, uint32_t produced)
{
    // A fill that made some bytes first reports no data, so those bytes can be copied; only the
    // next fill, with nothing produced, reports the damage.
    if (produced == 0 && block->inputFetched == stored.compressedSize)
        return ArchiveStorageReader::kCacheDecompressFailed;
    return ArchiveStorageReader::kCacheNoData;
}
}

// Replaces the window with the next stretch of decoded bytes. The caller must hold the block's
// lock, as the stream state, input and window all change. The earlier window is lost, so going
// back means decoding again from the start of the block.
int ArchiveStorageReader::FillStreamCachedBlock(CachedBlock* block)
{
    const uint32_t index = block->blockIndex;
    const StorageBlock& stored = m_BlocksInfo.blocks[index];
    IDecompressor* decompressor = GetDecompressor(BlockType(index));
    if (decompressor == nullptr || block->streamState == nullptr)
        return kCacheDecompressFailed;

    // Moves on by the bytes actually held, not by a full window, so a window that came out short
    // is followed without a gap.
    block->windowStart += block->data.size();
    // The last window is cut to what is left: a block of 250 bytes with windows of 100 gives 100,
    // 100 and 50. After that want is 0 and the empty window ends the loop in ReadBlock.
    const uint32_t want = std::min<uint32_t>(stored.uncompressedSize - block->windowStart, kStreamWindowSize);
    if (!block->data.TryResize(want))
        return kCacheDecompressFailed;
    if (want == 0)
        return kCacheFilled;

    uint32_t produced = 0;
    int result = kCacheNoData;
    for (;;)
    {
        // Stored bytes are fetched only when the previous ones are used up. Input left over from
        // the last window is decoded first.
        if (block->inputPos >= block->input.size())
        {
            const uint32_t n = std::min<uint32_t>(stored.compressedSize - block->inputFetched, kStreamWindowSize);
            if (n > 0)
            {
                if (!block->input.TryResize(n))
                {
                    result = kCacheDecompressFailed;
                    break;
                }
                uint64_t got = 0;
                if (!ReadFromStorage(m_CompressedBlockOffsets[index] + block->inputFetched, n, block->input.data(), &got))
                {
                    block->input.TryResize(0);
                    block->inputPos = 0;
                    result = kCacheReadFailed;
                    break;
                }
                // After a short read only the bytes that came are kept and counted, so the next
                // fetch continues at the right stored byte.
                block->input.TryResize(static_cast<size_t>(got));
                block->inputPos = 0;
                block->inputFetched += static_cast<uint32_t>(got);
            }
        }
        const uint32_t unconsumed = static_cast<uint32_t>(block->input.size()) - block->inputPos;
        // Set once every stored byte has been fetched and this window reaches the block's end. The
        // decoder may then be called with no input, to give out what it still holds.
        const bool finish = block->inputFetched == stored.compressedSize && block->windowStart + want == stored.uncompressedSize;
        if (unconsumed == 0 && !finish)
        {
            result = StreamShortOf(block, stored, produced);
            break;
        }
        size_t consumed = unconsumed;
        size_t out = want - produced;
        if (!decompressor->DecompressStream(block->streamState, unconsumed != 0 ? block->input.data() + block->inputPos : nullptr,
                                            &consumed, block->data.data() + produced, &out, finish))
        {
            result = kCacheDecompressFailed;
            break;
        }
        // No input used and no output made means another round would do the same, so the loop must
        // end here.
        if (consumed == 0 && out == 0)
        {
            result = StreamShortOf(block, stored, produced);
            break;
        }
        block->inputPos += static_cast<uint32_t>(consumed);
        produced += static_cast<uint32_t>(out);
        if (produced == want)
        {
            result = kCacheFilled;
            break;
        }
    }
    // Trims the window to the decoded bytes; ReadBlock and the next fill both take its size as the
    // amount that is valid.
    block->data.TryResize(produced);
    return result;
}

void ArchiveStorageReader::DestroyCachedBlock(CachedBlock* block)
{
    ReleaseStreamState(block);
    DERUD_DELETE(block, kMemFile);
}

// Does not look at reference counts, so no reader may be using a block when this runs.
void ArchiveStorageReader::DestroyCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* block : m_CachedBlocks)
        DestroyCachedBlock(block);
    m_CachedBlocks.clear();
}

// Adds up all copies, because a streamed block read by several threads has one cache entry for
// each.
int ArchiveStorageReader::GetCachedBlockUsers(uint32_t blockIndex)
{
    Mutex::AutoLock lock(m_CacheMutex);
    int users = 0;
    for (CachedBlock* block : m_CachedBlocks)
    {
        if (block->blockIndex == blockIndex)
            users += block->refCount.load();
    }
    return users;
}

int ArchiveStorageReader::GetCachedBlockCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return static_cast<int>(m_CachedBlocks.size());
}

// Tries to parse a directory from the start of the file. False means either not enough bytes yet
// or a damaged directory; callers tell them apart by m_DirectoryDamaged.
bool ArchiveStorageReader::TryReadDirectoryInfoFromFile(IFile* file)
{
    FileSystemEntry entry = IFileAdapter::CreateFileSystemEntry(kMemFile, file, false);
    FileAccessor accessor;
    if (!accessor.Open(entry, kReadPermission) || !accessor.Seek(0, kFileOriginBeginning))
        return false;
    // Parsing into a local keeps a half-read directory out of m_DirectoryInfo when more bytes are
    // needed.
    DirectoryInfo directory;
    const bool parsed = ReadDirectoryInfo(accessor, m_Header, directory) == 0;
    accessor.Close();
    if (!parsed)
        return false;
    if (!NodesInsideStream(directory))
    {
        // Complete but naming bytes the stream does not hold: no later data can mend it.
        m_DirectoryDamaged = true;
        ErrorString(Format("Archive directory names data outside the archive: %s", m_Entry.Path()));
        return false;
    }
    // The nodes are put in place before the flag that announces them.
    m_DirectoryInfo.nodes = std::move(directory.nodes);
    m_DirectoryRead = true;
    return true;
}

void ArchiveStorageReader::TryToReadDirectoryFromBlockData(uint64_t offset, const void* data, uint64_t size)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    if (m_DirectoryRead || m_DirectoryDamaged)
        return;
    // When the first read starts at 0, the caller's buffer is tried in place, without copying. The
    // memory file is read-only and ends with this scope, before the buffer goes back to the
    // caller.
    if (offset == 0 && m_DirectoryAccumulator == nullptr)
    {
        SingleBlockMemoryFileData* bytes =
            DERUD_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, const_cast<void*>(data), size, false);
        MemoryFile file(kMemFile, bytes, kReadPermission);
        bytes->Release(kMemFile);
        if (TryReadDirectoryInfoFromFile(&file) || m_DirectoryDamaged)
            return;
    }
    if (m_DirectoryAccumulator == nullptr)
        m_DirectoryAccumulator = DERUD_NEW(MemoryFile, kMemFile)(kMemFile, nullptr, kReadWritePermission);
    // Only bytes that continue what is held are taken: a gap would parse as zeros.
    const uint64_t held = m_DirectoryAccumulator->Size();
    // With 100 bytes held, a read of 50 at offset 80 adds its last 30, one at 120 is ignored
    // because of the gap, and one at 50 brings nothing new. The limit is tested before writing, so
    // the last accepted read may go beyond it.
    if (offset > held || offset + size <= held || held >= kMaxDirectoryAccumulation)
        return;
    const uint64_t skip = held - offset;
    uint64_t written = 0;
    m_DirectoryAccumulator->Write(held, size - skip, static_cast<const uint8_t*>(data) + skip, &written);
    // Each addition parses again from the start of the held bytes. Once a directory is found or
    // proves damaged, the search is over and the held bytes are freed.
    if (TryReadDirectoryInfoFromFile(m_DirectoryAccumulator) || m_DirectoryDamaged)
    {
        DERUD_DELETE(m_DirectoryAccumulator, kMemFile);
        m_DirectoryAccumulator = nullptr;
    }
}
