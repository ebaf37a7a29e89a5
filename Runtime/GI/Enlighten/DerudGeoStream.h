#pragma once

#include <cstdint>

#include "External/GISolver/GeoCore.h"

class FileAccessor;

// The solver's stream over an open file. Small reads (the records' 2- and 4-byte fields) come
// from a 4096-byte page cache; a read that does not fit in one page goes straight to the file.
// Writes gather appends in the same buffer (FlushWriteCache before the stream goes: the
// destructor does not flush). A failed stream stays failed; IsEof never answers true, a read
// past the end shows as a short read and a cleared IsOk. One thread at a time.
class DerudGeoStream : public Geo::IGeoStream
{
public:
    static constexpr uint64_t kCacheSize = 4096;

    explicit DerudGeoStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    ~DerudGeoStream() override = default;

    size_t Write(const void* data, size_t elementSize, size_t count) override;
    size_t Read(void* data, size_t elementSize, size_t count) override;
    bool FlushWriteCache();
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return m_Eof; }
    bool IsOk() const override { return m_Ok; }

    // Where the cached page starts and how much of it holds file bytes (for tests).
    uint64_t GetCacheStart() const { return m_CacheStart; }
    uint64_t GetCacheLength() const { return m_CacheLength; }

private:
    FileAccessor& m_Accessor;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_CacheStart = 0;
    uint64_t m_CacheLength = 0;
    uint8_t m_Cache[kCacheSize];
};
