#include "Runtime/Serialize/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

CacheReaderBase::~CacheReaderBase() = default;

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFileCache(CacheReaderBase& source, void* data, size_t position, size_t size)
{
    const size_t cacheSize = (size_t)source.GetCacheSize();
    uint8_t* out = static_cast<uint8_t*>(data);
    while (size > 0)
    {
        const int block = (int)(position / cacheSize);
        const size_t offsetInBlock = position - (size_t)block * cacheSize;
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        source.LockCacheBlock(block, &start, &end);
        const size_t available = start != nullptr && end > start ? (size_t)(end - start) : 0;
        // A block shorter than the request (the source ended early) leaves the rest zero rather
        // than looping forever on an empty block.
        if (available <= offsetInBlock)
        {
            source.UnlockCacheBlock(block);
            std::memset(out, 0, size);
            return;
        }
        const size_t chunk = std::min(size, available - offsetInBlock);
        std::memcpy(out, start + offsetInBlock, chunk);
        source.UnlockCacheBlock(block);
        out += chunk;
        position += chunk;
        size -= chunk;
    }
}

void ReadFileCacheDirectWholeBlocks(CacheReaderBase& source, void* data, size_t position, size_t size)
{
    const size_t cacheSize = (size_t)source.GetCacheSize();
    uint8_t* out = static_cast<uint8_t*>(data);
    const size_t firstWhole = (position + cacheSize - 1) / cacheSize * cacheSize;
    if (firstWhole - position >= size || size - (firstWhole - position) < cacheSize)
    {
        ReadFileCache(source, data, position, size);
        return;
    }
    const size_t head = firstWhole - position;
    const size_t whole = (size - head) / cacheSize * cacheSize;
    if (head > 0)
        ReadFileCache(source, out, position, head);
    source.DirectRead(out + head, firstWhole, whole);
    const size_t tail = size - head - whole;
    if (tail > 0)
        ReadFileCache(source, out + head + whole, firstWhole + whole, tail);
}
