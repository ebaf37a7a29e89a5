#include "Runtime/Serialize/CachedWriter.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"

CachedWriter::CachedWriter()
    : m_CachePosition(nullptr), m_CacheStart(nullptr), m_CacheEnd(nullptr), m_Block(-1), m_CacheSize(0), m_Cacher(nullptr)
{
}

void CachedWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_CacheSize = cacher.GetCacheSize();
    AssertMsg(m_CacheSize > 0 && m_CacheSize % 4 == 0, "CachedWriter: the block size must be a positive multiple of 4");
    LockBlock(0);
}

bool CachedWriter::CompleteWriting()
{
    if (m_Cacher == nullptr)
        return false;
    const size_t length = GetPosition();
    if (m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_CachePosition = m_CacheStart = m_CacheEnd = nullptr;
    return m_Cacher->CompleteWriting(length);
}

void CachedWriter::Align4Write()
{
    static const uint8_t kZeros[4] = {0, 0, 0, 0};
    const size_t misalignment = (size_t)(m_CachePosition - m_CacheStart) & 3;
    if (misalignment != 0)
        Write(kZeros, 4 - misalignment);
}

bool CachedWriter::SetPosition(size_t position)
{
    const size_t blockStart = (size_t)m_Block * (size_t)m_CacheSize;
    if (m_Cacher == nullptr || position < blockStart || position >= blockStart + 2 * (size_t)m_CacheSize)
    {
        AssertMsg(false, "CachedWriter::SetPosition only moves within the current block or into the next one");
        return false;
    }
    const int block = (int)(position / (size_t)m_CacheSize);
    if (block != m_Block)
    {
        m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_CachePosition = m_CacheStart + (position - (size_t)block * (size_t)m_CacheSize);
    return true;
}

void CachedWriter::WriteInPieces(const uint8_t* data, size_t size)
{
    const size_t cacheSize = (size_t)m_CacheSize;
    while (size > 0)
    {
        const size_t piece = std::min(size, cacheSize);
        UpdateWriteCache(data, piece);
        data += piece;
        size -= piece;
    }
}

void CachedWriter::UpdateWriteCache(const uint8_t* data, size_t size)
{
    if (size > (size_t)m_CacheSize || m_CacheStart == nullptr)
        return;
    const size_t fits = std::min(size, (size_t)(m_CacheEnd - m_CachePosition));
    std::memcpy(m_CachePosition, data, fits);
    m_CachePosition += fits;
    if (m_CachePosition == m_CacheEnd)
    {
        // The block is full: go on in the next one.
        m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(m_Block + 1);
    }
    const size_t rest = size - fits;
    if (rest > 0 && m_CacheStart != nullptr)
    {
        std::memcpy(m_CachePosition, data + fits, rest);
        m_CachePosition += rest;
    }
}

void CachedWriter::LockBlock(int block)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Cacher->LockCacheBlock(block, &start, &end);
    m_Block = block;
    m_CacheStart = start;
    m_CacheEnd = start != nullptr ? end : nullptr;
    m_CachePosition = start;
}
