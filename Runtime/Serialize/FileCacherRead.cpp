#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
const int kDirectCommand = 2;
// Direct reads are split so that one request's size fits the command's 32-bit size.
const size_t kMaxDirectRequest = (size_t)1 << 30;
}

FileCacherRead::FileCacherRead(const std::string& pathName, int cacheSize, int passThrough)
    : m_Path(pathName)
    , m_FileSize((size_t)::GetFileLength(pathName))
    , m_CacheSize(cacheSize)
    , m_PassThrough(passThrough)
    , m_ReportedFailure(false)
{
    AssertMsg(cacheSize > 0 && cacheSize % 4 == 0, "FileCacherRead: the cache size must be a positive multiple of 4");
    for (CacheBlock& cache : m_CacheBlocks)
    {
        cache.data = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemSerialization, (size_t)m_CacheSize, 16));
        std::memset(cache.data, 0, (size_t)m_CacheSize);
    }
}

FileCacherRead::~FileCacherRead()
{
    for (int i = 0; i < kCacheBlockCount; ++i)
        WaitFor(i);
    for (CacheBlock& cache : m_CacheBlocks)
        DERUD_FREE(kMemSerialization, cache.data);
    AsyncReadForceCloseFile(m_Path);
}

bool FileCacherRead::IsPending(int cacheBlock) const
{
    return m_Commands[cacheBlock].GetStatus() == AsyncReadCommand::kInProgress;
}

int FileCacherRead::FindCacheBlock(int block) const
{
    for (int i = 0; i < kCacheBlockCount; ++i)
    {
        if (m_CacheBlocks[i].blockIndex == block)
            return i;
    }
    return -1;
}

void FileCacherRead::Request(int cacheBlock, int block)
{
    CacheBlock& cache = m_CacheBlocks[cacheBlock];
    const size_t offset = (size_t)block * (size_t)m_CacheSize;
    cache.blockIndex = block;
    cache.size = offset < m_FileSize ? std::min((size_t)m_CacheSize, m_FileSize - offset) : 0;
    // A block at or past the end of the file is not requested: it is empty.
    if (cache.size == 0)
        return;
    std::memset(cache.data, 0, cache.size);
    AsyncReadCommand& command = m_Commands[cacheBlock];
    command.fileName = m_Path;
    command.buffer = cache.data;
    command.size = (uint32_t)cache.size;
    command.offset = offset;
    command.operation = AsyncReadCommand::kRead;
    AsyncReadRequest(&command);
}

void FileCacherRead::WaitFor(int cacheBlock)
{
    AsyncReadCommand& command = m_Commands[cacheBlock];
    if (command.GetStatus() == AsyncReadCommand::kInProgress)
        AsyncReadWaitDone(&command);
}

void FileCacherRead::ReportFailedRead()
{
    if (m_ReportedFailure)
        return;
    m_ReportedFailure = true;
    ErrorString(("Failed to read from the file '" + m_Path + "'").c_str());
}

void FileCacherRead::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    int chosen = FindCacheBlock(block);
    if (chosen == -1)
    {
        // The last cache block that is neither being filled nor handed out; when both are being
        // filled, wait for the first and take it.
        for (int i = 0; i < kCacheBlockCount; ++i)
        {
            if (!IsPending(i) && !m_CacheBlocks[i].locked)
                chosen = i;
        }
        if (chosen == -1)
        {
            chosen = m_CacheBlocks[0].locked ? 1 : 0;
            WaitFor(chosen);
        }
        Request(chosen, block);
    }

    // Read ahead the next block into the other cache block.
    const int other = (chosen + 1) % kCacheBlockCount;
    CacheBlock& ahead = m_CacheBlocks[other];
    if (!IsPending(other) && !ahead.locked && ahead.blockIndex != block + 1)
        Request(other, block + 1);

    WaitFor(chosen);
    CacheBlock& cache = m_CacheBlocks[chosen];
    if (cache.size > 0 && m_Commands[chosen].GetStatus() == AsyncReadCommand::kFailed)
        ReportFailedRead();
    cache.locked = true;
    *startPos = cache.data;
    *endPos = cache.data + cache.size;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    const int index = FindCacheBlock(block);
    if (index != -1)
        m_CacheBlocks[index].locked = false;
}

void FileCacherRead::DirectRead(void* data, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    const size_t available = position < m_FileSize ? m_FileSize - position : 0;
    if (available < size)
    {
        ErrorString("m_FileSize - position < size");
        std::memset(out + available, 0, size - available);
        size = available;
    }
    AsyncReadCommand& command = m_Commands[kDirectCommand];
    while (size > 0)
    {
        const size_t piece = std::min(size, kMaxDirectRequest);
        std::memset(out, 0, piece);
        command.fileName = m_Path;
        command.buffer = out;
        command.size = (uint32_t)piece;
        command.offset = position;
        command.operation = AsyncReadCommand::kRead;
        AsyncReadRequest(&command);
        AsyncReadWaitDone(&command);
        if (command.GetStatus() == AsyncReadCommand::kFailed)
            ReportFailedRead();
        out += piece;
        position += piece;
        size -= piece;
    }
}
