#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A byte source seen as a sequence of fixed-size blocks that can be locked one at a time: what a
// CachedReader reads from. Block i covers [i * GetCacheSize(), min((i + 1) * GetCacheSize(),
// GetFileLength())); the cache size is a multiple of 4 so that alignment counted from a block's
// start equals alignment counted from the start of the source.
//
// Threading: a provider is driven by one reader on one thread at a time (a file provider may
// have its own helper thread filling buffers).
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();
    // Copies [position, position + size) straight into data, bypassing the cache blocks.
    virtual void DirectRead(void* data, size_t position, size_t size) = 0;
    // The block calls below are declared again by CacheWriterBase: a source and a sink share
    // no code, no caller takes one for the other, and locking reads a block here but makes one
    // there.
    // Hands out [*startPos, *endPos) of block `block`; valid until UnlockCacheBlock(block).
    virtual void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    // The block size in bytes.
    virtual int GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole source as one memory range, for providers that have one; the base reports that
    // it has none and returns null.
    virtual void* GetAddressOfMemory();
};

// Copies a byte range out of any provider block by block, locking and unlocking each block that
// overlaps it. The caller keeps the range inside the source's length.
void ReadFileCache(CacheReaderBase& source, void* data, size_t position, size_t size);
// The same bytes, with the blocks the range covers whole read by one DirectRead instead of one
// block lock each (for a file provider, one request to its reading thread instead of one per
// block). Never call it from a provider's own DirectRead.
void ReadFileCacheDirectWholeBlocks(CacheReaderBase& source, void* data, size_t position, size_t size);
