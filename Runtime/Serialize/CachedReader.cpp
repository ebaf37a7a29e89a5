#include "Runtime/Serialize/CachedReader.h"

#include <algorithm>
#include <string>

#include "Runtime/Logging/LogAssert.h"

namespace
{
// Error | fatal | report-bug: how a corrupted file is logged.
const int kCorruptedFileLogMode = 0x8011;

uint8_t gEmptyBlock[1];
}

CachedReader::CachedReader()
    : m_CachePosition(gEmptyBlock)
    , m_CacheStart(gEmptyBlock)
    , m_CacheEnd(gEmptyBlock)
    , m_Cacher(nullptr)
    , m_Block(-1)
    , m_CacheSize(0)
    , m_MinimumPosition(0)
    , m_MaximumPosition(0)
    , m_OutOfBoundsRead(false)
{
}

CachedReader::~CachedReader()
{
    UnlockCurrentBlock();
}

void CachedReader::InitRead(CacheReaderBase& cacher, size_t position, size_t size)
{
    UnlockCurrentBlock();
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    m_MinimumPosition = position;
    // Saturate: a corrupt size must not wrap the range end below its start.
    m_MaximumPosition = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    AssertMsg(m_CacheSize > 0 && m_CacheSize % 4 == 0, "CachedReader: the block size must be a positive multiple of 4");
    MoveTo(position);
}

size_t CachedReader::End()
{
    const size_t position = GetPosition();
    if (m_Cacher != nullptr)
        OutOfBoundsError(position, 0);
    UnlockCurrentBlock();
    return position;
}

void CachedReader::SetPosition(size_t position)
{
    if (OutOfBoundsError(position, 0))
        return;
    MoveTo(position);
}

void CachedReader::Skip(size_t size)
{
    if (size <= (size_t)(m_CacheEnd - m_CachePosition))
    {
        m_CachePosition += size;
        return;
    }
    const size_t position = GetPosition();
    if (OutOfBoundsError(position, size))
        return;
    MoveTo(position + size);
}

size_t CachedReader::GetBytesLeft() const
{
    if (m_OutOfBoundsRead || m_Cacher == nullptr)
        return 0;
    const size_t position = GetPosition();
    const size_t end = std::min(m_MaximumPosition, m_Cacher->GetFileLength());
    return position < end ? end - position : 0;
}

bool CachedReader::OutOfBoundsError(size_t position, size_t size)
{
    if (m_OutOfBoundsRead)
        return true;
    const size_t fileLength = m_Cacher != nullptr ? m_Cacher->GetFileLength() : 0;
    // Each comparison is written so that it cannot overflow whatever size a stream claims.
    const bool pastFile = size > fileLength || position > fileLength - size;
    const bool pastRange = size > m_MaximumPosition || position > m_MaximumPosition - size;
    const bool beforeRange = position < m_MinimumPosition;
    if (!pastFile && !pastRange && !beforeRange)
        return false;

    const std::string path = m_Cacher != nullptr ? m_Cacher->GetPathName() : std::string();
    const std::string message =
        "The file '" + path + "' is corrupted! Remove it and launch derud again!\n[Position out of bounds!]";
    DebugStringToFile(message.c_str(), 0, "", __LINE__, kCorruptedFileLogMode);
    m_OutOfBoundsRead = true;
    // From here on the fast path never succeeds, so every read goes through the check above.
    m_CacheEnd = m_CachePosition;
    return true;
}

void CachedReader::UpdateReadCache(void* data, size_t size)
{
    size_t position = GetPosition();
    if (OutOfBoundsError(position, size))
    {
        std::memset(data, 0, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(data);
    const size_t cacheSize = (size_t)m_CacheSize;

    // The usual crossing: a field that starts in a whole locked block (its end not clamped by
    // the range, its bytes all delivered) and ends in the next one. The bytes left here, then
    // the rest from the start of the next block, with nothing computed twice.
    if (m_Block >= 0 && size < cacheSize && (size_t)(m_CacheEnd - m_CacheStart) == cacheSize)
    {
        const size_t here = (size_t)(m_CacheEnd - m_CachePosition);
        std::memcpy(out, m_CachePosition, here);
        const int next = m_Block + 1;
        UnlockCurrentBlock();
        LockCacheBlockBounded(next);
        const size_t rest = size - here;
        const size_t available = (size_t)(m_CacheEnd - m_CacheStart);
        const size_t copied = std::min(rest, available);
        std::memcpy(out + here, m_CacheStart, copied);
        if (copied < rest)
            std::memset(out + here + copied, 0, rest - copied);
        // Where the general path leaves it: after the bytes, or at the block's end when the
        // provider came up short.
        m_CachePosition = m_CacheStart + copied;
        return;
    }

    // Up to the next block boundary through the cache.
    const size_t offsetInBlock = BlockOffset(position);
    if (offsetInBlock != 0)
    {
        const size_t chunk = std::min(size, cacheSize - offsetInBlock);
        ReadFromBlock(out, position, chunk);
        out += chunk;
        position += chunk;
        size -= chunk;
    }
    // Whole blocks straight from the source, bypassing the cache.
    if (size >= cacheSize)
    {
        const size_t whole = size / cacheSize * cacheSize;
        m_Cacher->DirectRead(out, position, whole);
        out += whole;
        position += whole;
        size -= whole;
    }
    // The rest from the block it starts in.
    if (size > 0)
        ReadFromBlock(out, position, size);
    else
        MoveTo(position);
}

void CachedReader::ReadFromBlock(uint8_t* data, size_t position, size_t size)
{
    MoveTo(position);
    const size_t available = (size_t)(m_CacheEnd - m_CachePosition);
    // The bounds check passed, so only a provider that delivers less than its length promised
    // can come up short; the missing bytes read as zeros.
    const size_t copied = std::min(size, available);
    std::memcpy(data, m_CachePosition, copied);
    if (copied < size)
        std::memset(data + copied, 0, size - copied);
    MoveTo(position + size);
}

size_t CachedReader::BlockOffset(size_t position) const
{
    // The position is nearly always in the locked block or at its end (a read that reached the
    // boundary): no division then, which a read crossing a block boundary would otherwise pay
    // several times over.
    const size_t cacheSize = (size_t)m_CacheSize;
    if (m_Block >= 0)
    {
        const size_t blockStart = (size_t)m_Block * cacheSize;
        if (position >= blockStart && position - blockStart <= cacheSize)
            return position - blockStart == cacheSize ? 0 : position - blockStart;
    }
    return position % cacheSize;
}

int CachedReader::BlockOf(size_t position) const
{
    const size_t cacheSize = (size_t)m_CacheSize;
    if (m_Block >= 0)
    {
        const size_t blockStart = (size_t)m_Block * cacheSize;
        if (position >= blockStart && position - blockStart < 2 * cacheSize)
            return position - blockStart < cacheSize ? m_Block : m_Block + 1;
    }
    return (int)(position / cacheSize);
}

void CachedReader::MoveTo(size_t position)
{
    const int block = BlockOf(position);
    if (block != m_Block)
    {
        UnlockCurrentBlock();
        LockCacheBlockBounded(block);
    }
    const size_t offset = position - (size_t)block * (size_t)m_CacheSize;
    // Only a provider whose block is shorter than its length promised can put the offset past
    // the block; the position then stops at the block's end, never beyond the end pointer (the
    // fast path relies on that).
    m_CachePosition = m_CacheStart + std::min(offset, (size_t)(m_CacheEnd - m_CacheStart));
}

void CachedReader::LockCacheBlockBounded(int block)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Cacher->LockCacheBlock(block, &start, &end);
    m_Block = block;
    if (start == nullptr)
    {
        // A block outside the source: an empty block at a valid address.
        start = gEmptyBlock;
        end = gEmptyBlock;
    }
    if (end < start)
        end = start;
    const size_t blockStart = (size_t)block * (size_t)m_CacheSize;
    const size_t limit = m_MaximumPosition > blockStart ? m_MaximumPosition - blockStart : 0;
    if ((size_t)(end - start) > limit)
        end = start + limit;
    // Once corrupted, always corrupted: a reader initialised again keeps failing its fast path.
    if (m_OutOfBoundsRead)
        end = start;
    m_CacheStart = start;
    m_CacheEnd = end;
    m_CachePosition = start;
}

void CachedReader::UnlockCurrentBlock()
{
    if (m_Block != -1 && m_Cacher != nullptr)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
}
