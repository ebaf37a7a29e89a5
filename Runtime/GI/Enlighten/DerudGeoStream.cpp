/*
 * Reads and writes share one position and one buffer, which holds a page of the file for reads and
 * bytes not yet written for writes. Each call first tries the buffer, then refills or flushes it
 * and tries again, and falls back to direct file access for what still does not fit. The position
 * moves only when a request succeeds in full.
 */
#include "Runtime/GI/Enlighten/DerudGeoStream.h"

#include <cstring>
#include <limits>

#include "Runtime/VirtualFileSystem/FileAccessor.h"

namespace
{
// element size * count, or false when it does not fit 64 bits.
bool Total(size_t elementSize, size_t count, uint64_t& total)
{
    // Dividing avoids the overflow being tested for: with 4-byte elements, a count of 2^62 is
    // refused.
    if (elementSize != 0 && count > std::numeric_limits<uint64_t>::max() / elementSize)
        return false;
    total = static_cast<uint64_t>(elementSize) * count;
    return true;
}
}

size_t DerudGeoStream::Read(void* data, size_t elementSize, size_t count)
{
    uint64_t total = 0;
    if (!Total(elementSize, count, total) || m_Position > std::numeric_limits<uint64_t>::max() - total)
    {
        m_Ok = false;
        return 0;
    }
    if (total == 0)
        return 0;
    // Captures by reference, so the second call below sees the page just loaded.
    const auto inCache = [&] { return m_Position >= m_CacheStart && m_Position + total <= m_CacheStart + m_CacheLength; };
    if (!inCache())
    {
        // Rounds down to a page start: position 5000 gives 4096. Four bytes at 8190 would cross
        // into the next page, so they leave the cache as it is.
        const uint64_t page = m_Position / kCacheSize * kCacheSize;
        if (m_Position + total <= page + kCacheSize)
        {
            uint64_t read = 0;
            if (!m_Accessor.Read(page, kCacheSize, m_Cache, &read))
            {
                // The buffer's content is unknown after a failed read, so it is marked empty.
                m_CacheLength = 0;
                m_Ok = false;
                return 0;
            }
            m_CacheStart = page;
            m_CacheLength = read;
        }
    }
    if (inCache())
    {
        std::memcpy(data, m_Cache + (m_Position - m_CacheStart), static_cast<size_t>(total));
        m_Position += total;
        return count;
    }
    uint64_t read = 0;
    if (!m_Accessor.Read(m_Position, total, data, &read) || read < total)
    {
        m_Ok = false;
        // Counts whole elements only: 10 bytes of 4-byte elements return 2.
        return static_cast<size_t>(read / elementSize);
    }
    m_Position += total;
    return count;
}

bool DerudGeoStream::FlushWriteCache()
{
    if (m_CacheLength == 0)
        return true;
    uint64_t written = 0;
    const bool ok = m_Accessor.Write(m_CacheStart, m_CacheLength, m_Cache, &written) && written == m_CacheLength;
    // Emptied even when the write failed, so those bytes are not tried again. m_Ok is left alone
    // here; a direct caller has to check the result.
    m_CacheLength = 0;
    return ok;
}

size_t DerudGeoStream::Write(const void* data, size_t elementSize, size_t count)
{
    uint64_t total = 0;
    if (!Total(elementSize, count, total) || m_Position > std::numeric_limits<uint64_t>::max() - total)
    {
        m_Ok = false;
        return 0;
    }
    const auto fits = [&] {
        // The last test refuses gaps: with 10 bytes gathered from 0, a write at 20 would leave
        // bytes 10 to 19 undefined.
        return m_Position >= m_CacheStart && m_Position + total <= m_CacheStart + kCacheSize && m_Position <= m_CacheStart + m_CacheLength;
    };
    if (!fits())
    {
        if (!FlushWriteCache())
        {
            m_Ok = false;
            return 0;
        }
        m_CacheStart = m_Position;
        m_CacheLength = 0;
    }
    if (fits())
    {
        std::memcpy(m_Cache + (m_Position - m_CacheStart), data, static_cast<size_t>(total));
        const uint64_t end = m_Position + total - m_CacheStart;
        // Overwriting earlier bytes must not shorten the buffer: 4 bytes at offset 40 of 100 leave
        // the length at 100.
        if (end > m_CacheLength)
            m_CacheLength = end;
        m_Position += total;
        return count;
    }
    uint64_t written = 0;
    if (!m_Accessor.Write(m_Position, total, data, &written) || written < total)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += total;
    return count;
}
