#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Allocator/MemoryMacros.h"

// 64 KiB: large enough that a copy is a few dozen calls per megabyte, small enough for the
// temporary allocator.
constexpr uint64_t kCopyChunkSize = 65536;

// Streams `size` bytes through one temporary buffer of at most kCopyChunkSize bytes:
// read(offset, count, buffer, &read) fills it, write(offset, count, buffer, &written) empties
// it, each returning false on failure (a caller that keeps errors records them there). A read
// of 0 bytes fails the copy too: a source that shrank while being copied would spin forever.
// So does a short write. True when every byte went across.
template<class ReadChunk, class WriteChunk>
bool CopyInChunks(uint64_t size, ReadChunk read, WriteChunk write)
{
    if (size == 0)
        return true;
    const uint64_t chunk = std::min(kCopyChunkSize, size);
    void* buffer = DERUD_MALLOC(kMemTempAlloc, chunk);
    bool ok = true;
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t got = 0;
        if (!read(done, std::min(chunk, size - done), buffer, &got) || got == 0)
        {
            ok = false;
            break;
        }
        uint64_t written = 0;
        if (!write(done, got, buffer, &written) || written != got)
        {
            ok = false;
            break;
        }
        done += written;
    }
    DERUD_FREE(kMemTempAlloc, buffer);
    return ok;
}
