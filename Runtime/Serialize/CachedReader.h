#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"

// The byte reader under the streamed and tolerant transfer functions. It reads from a block
// provider (CacheReaderBase) one locked block at a time and confines every read to one byte range
// [range start, range end) - one object's data - given to InitRead.
//
// Out-of-range reads: the first read, skip or move outside the range (or past the source's
// length) reports the source as corrupted once and sets the error flag; from then on every read
// yields zeros and the position no longer moves, so the rest of an object reads harmlessly as
// zeros. Nothing clears the flag.
//
// The range end is enforced in every block: each locked block's end pointer is clamped to the
// range end, so even the inlined fast path (a compare against the block end and a copy) cannot
// read past it.
//
// Positions are absolute (from the start of the source); alignment is counted from the start of
// the source, which equals counting from a block's start because block sizes are multiples of 4.
//
// Threading: one thread. The reader does not own its provider.
class CachedReader
{
public:
    CachedReader();
    ~CachedReader();
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Reads from `cacher` within [position, position + size), starting at `position`.
    void InitRead(CacheReaderBase& cacher, size_t position, size_t size);
    void InitResourceImages(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }

    // Returns the absolute position after checking it against the range, and lets the block go.
    size_t End();

    size_t GetPosition() const
    {
        return (size_t)(m_CachePosition - m_CacheStart) + (size_t)m_Block * (size_t)m_CacheSize;
    }
    // Moves to an absolute position (checked like a read of 0 bytes); nothing after an error.
    void SetPosition(size_t position);

    void Read(void* data, size_t size)
    {
        if (size <= (size_t)(m_CacheEnd - m_CachePosition))
        {
            std::memcpy(data, m_CachePosition, size);
            m_CachePosition += size;
        }
        else
        {
            UpdateReadCache(data, size);
        }
    }

    template<class T>
    void Read(T& data)
    {
        static_assert(std::is_trivially_copyable_v<T>, "Read<T> copies plain values");
        if (sizeof(T) <= (size_t)(m_CacheEnd - m_CachePosition))
        {
            // memcpy from the stream (fields need not be aligned there), then a typed store: a
            // byte copy into the field may alias anything, so the reader's own pointers would be
            // stored and reloaded around every field of a run; a store of T cannot touch them.
            T value;
            std::memcpy(&value, m_CachePosition, sizeof(T));
            m_CachePosition += sizeof(T);
            data = value;
        }
        else
        {
            UpdateReadCache(&data, sizeof(T));
        }
    }

    // Moves to an absolute position and reads one value there (the tolerant reader).
    template<class T>
    void Read(T& data, size_t position)
    {
        SetPosition(position);
        Read(data);
    }

    void Skip(size_t size);
    // To the next multiple of 4. Inline: the streamed reader aligns after every byte field and
    // array, and the step almost never leaves the block.
    void Align4Read()
    {
        const size_t offset = (size_t)(m_CachePosition - m_CacheStart);
        const size_t aligned = (offset + 3) & ~(size_t)3;
        if (aligned <= (size_t)(m_CacheEnd - m_CacheStart))
            m_CachePosition = m_CacheStart + aligned;
        else
            Skip(aligned - offset);
    }

    // The bounds check for a read of `size` bytes at `position`: true (after reporting the first
    // time) when it leaves the source or the range; always true once the error flag is set.
    bool OutOfBoundsError(size_t position, size_t size);
    bool HasReadOutOfBounds() const { return m_OutOfBoundsRead; }

    // Bytes between the position and the range end; 0 after an error. Used to bound element
    // counts read from the stream before a container is sized with them.
    size_t GetBytesLeft() const;

    size_t GetRangeStart() const { return m_MinimumPosition; }
    size_t GetRangeEnd() const { return m_MaximumPosition; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    int GetCacheSize() const { return m_CacheSize; }
    int GetLockedBlock() const { return m_Block; }

private:
    void UpdateReadCache(void* data, size_t size);
    // Copies `size` bytes at `position`, which lie inside one block, and leaves the reader just
    // after them.
    void ReadFromBlock(uint8_t* data, size_t position, size_t size);
    // Points the reader at `position`, locking its block when it is not the current one.
    void MoveTo(size_t position);
    // position % block size and position / block size, found from the locked block when the
    // position lies in it or the next one.
    size_t BlockOffset(size_t position) const;
    int BlockOf(size_t position) const;
    void LockCacheBlockBounded(int block);
    void UnlockCurrentBlock();

    uint8_t* m_CachePosition;
    uint8_t* m_CacheStart;
    uint8_t* m_CacheEnd;
    CacheReaderBase* m_Cacher;
    int m_Block;
    int m_CacheSize;
    size_t m_MinimumPosition;
    size_t m_MaximumPosition;
    bool m_OutOfBoundsRead;
    ResourceImageGroup m_ResourceImageGroup;
};
