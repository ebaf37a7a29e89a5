#pragma once

#include <string>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file through the asynchronous read manager in blocks of `cacheSize` bytes, double
// buffered: while one cache block is handed out, the next file block is read ahead into the
// other. Large reads go past the cache (DirectRead).
//
// The file size is taken once, when constructed; the file must not change while it is read.
// A read the manager reports as failed leaves zeros where nothing arrived (the buffer is cleared
// before every request) and is reported once per file, so stale bytes of an earlier block are
// never handed out as this one's.
//
// Threading: one reading thread; the manager's thread fills the buffers. The destructor waits
// for outstanding requests and asks the manager to close the file.
class FileCacherRead : public CacheReaderBase
{
public:
    // `passThrough` is the persistent manager's per-file value, carried for it and not used here.
    FileCacherRead(const std::string& pathName, int cacheSize, int passThrough = 0);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* data, size_t position, size_t size) override;
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos) override;
    void UnlockCacheBlock(int block) override;
    int GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    // Which file block each cache block holds (-1 none): tests and diagnostics.
    int GetCachedBlockIndex(int cacheBlock) const { return m_CacheBlocks[cacheBlock].blockIndex; }

private:
    static constexpr int kCacheBlockCount = 2;

    struct CacheBlock
    {
        uint8_t* data = nullptr;
        int blockIndex = -1;
        size_t size = 0;     // bytes of the file in this block
        bool locked = false;
    };

    bool IsPending(int cacheBlock) const;
    // Starts reading file block `block` into cache block `cacheBlock`.
    void Request(int cacheBlock, int block);
    void WaitFor(int cacheBlock);
    int FindCacheBlock(int block) const;
    void ReportFailedRead();

    std::string m_Path;
    size_t m_FileSize;
    CacheBlock m_CacheBlocks[kCacheBlockCount];
    AsyncReadCommand m_Commands[kCacheBlockCount + 1];   // one per cache block, then direct reads
    int m_CacheSize;
    int m_PassThrough;
    bool m_ReportedFailure;
};
