#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A byte sink seen as a sequence of fixed-size blocks: what a CachedWriter writes into. Locking
// block i makes it exist (the sink grows); CompleteWriting gives the final length.
//
// Threading: driven by one writer on one thread.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase();
    // The final length of the data; returns success.
    virtual bool CompleteWriting(size_t length) = 0;
    // For sinks that end with a header written in place; the base does nothing and returns false.
    virtual bool WriteHeaderAndCloseFile(void* header, size_t position, size_t size);
    // The block calls below are declared again by CacheReaderBase: a source and a sink share
    // no code, no caller takes one for the other, and locking makes a block here but reads one
    // there.
    virtual void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual int GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The base reports that it has no single memory range and returns null.
    virtual void* GetAddressOfMemory();
};
