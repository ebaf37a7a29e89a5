#pragma once

#include <string>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file through the asynchronous read manager in blocks of `cacheSize` bytes, double
// buffered: two windows of consecutive blocks; while blocks of one are handed out, the blocks
// after it are read ahead into the other. A window starts at one block after a jump and doubles
// (up to kReadAheadBytes) while the reads stay sequential, so a whole-file load wakes the
// reading thread once per window instead of once per block, and a reader that jumps about does
// not read much more than it uses. Large reads go past the cache (DirectRead).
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

    // The first file block each window holds (-1 none): tests and diagnostics.
    int GetCachedBlockIndex(int window) const { return m_Windows[window].firstBlock; }

    // The most a window reads in one request (whole blocks; at least one block).
    static constexpr size_t kReadAheadBytes = 128 * 1024;

private:
    static constexpr int kWindowCount = 2;

    struct Window
    {
        uint8_t* data = nullptr;
        int firstBlock = -1;
        int blockCount = 0;
        size_t size = 0;     // bytes of the file in this window
        int locks = 0;       // blocks of this window handed out and not yet unlocked
    };

    bool IsPending(int window) const;
    bool Holds(const Window& window, int block) const;
    // Starts reading `blockCount` blocks from `block` on into window `window`.
    void Request(int window, int block, int blockCount);
    void WaitFor(int window);
    int FindWindow(int block) const;
    void ReportFailedRead();

    std::string m_Path;
    size_t m_FileSize;
    Window m_Windows[kWindowCount];
    AsyncReadCommand m_Commands[kWindowCount + 1];   // one per window, then direct reads
    int m_CacheSize;
    int m_MaxWindowBlocks;
    // Blocks the next window reads: doubled on every sequential request, back to one on a jump.
    int m_WindowBlocks;
    // The block after the last window requested: a miss there is still sequential.
    int m_NextBlock;
    int m_PassThrough;
    bool m_ReportedFailure;
};
