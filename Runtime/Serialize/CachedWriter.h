#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/CacheWriterBase.h"

// The byte writer under the streamed write transfer. It writes sequentially into a block sink
// (CacheWriterBase), one locked block at a time: a write that fits strictly before the block end
// is one copy; anything else goes through the block-crossing path, in pieces of at most one
// block.
//
// Threading: one thread. The writer does not own its sink.
class CachedWriter
{
public:
    CachedWriter();
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    // Starts at the beginning of `cacher` (block 0 locked).
    void InitWrite(CacheWriterBase& cacher);
    // Lets the block go and hands the final position to the sink as its length.
    bool CompleteWriting();

    void Write(const void* data, size_t size)
    {
        if (size < (size_t)(m_CacheEnd - m_CachePosition))
        {
            // An empty array's data may be null, which memcpy must never get (even for nothing);
            // the test costs nothing for the fixed sizes of Write<T>.
            if (size != 0)
                std::memcpy(m_CachePosition, data, size);
            m_CachePosition += size;
        }
        else
        {
            WriteInPieces(static_cast<const uint8_t*>(data), size);
        }
    }

    template<class T>
    void Write(const T& data)
    {
        static_assert(std::is_trivially_copyable_v<T>, "Write<T> copies plain values");
        Write(&data, sizeof(T));
    }

    // Zero bytes up to the next multiple of 4.
    void Align4Write();

    size_t GetPosition() const
    {
        return (size_t)(m_CachePosition - m_CacheStart) + (size_t)m_Block * (size_t)m_CacheSize;
    }
    // Moves within the current block or into the next one; a target further away (or before the
    // current block) is refused: it returns false and the position stays.
    bool SetPosition(size_t position);

    CacheWriterBase* GetCacheBase() const { return m_Cacher; }

private:
    void WriteInPieces(const uint8_t* data, size_t size);
    // At most one block: what fits into the current block, then the rest into the next one.
    void UpdateWriteCache(const uint8_t* data, size_t size);
    void LockBlock(int block);

    uint8_t* m_CachePosition;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    int m_Block;
    int m_CacheSize;
    CacheWriterBase* m_Cacher;
};
