#pragma once

#include <string>
#include <vector>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file through the asynchronous read manager in blocks of `cacheSize` bytes, double
// buffered: two windows of consecutive blocks; while blocks of one are handed out, the blocks
// after it are read ahead into the other. A window starts at one block after a jump and doubles
// (up to kReadAheadBytes) while the reads stay sequential, so a whole-file load wakes the
// reading thread once per window instead of once per block, and a reader that jumps about does
// not read much more than it uses. Large reads go past the cache (DirectRead).
//
// A file of at most kWholeFileBytes that is read in an order coming back to blocks it has already
// read and let go (a bundle's assets loaded in key order rather than file order) is read whole,
// once, and every block is handed out from that copy from then on: each return would otherwise
// cost a request to the reading thread and a wait for it. Reads that never come back (a whole
// file front to back, single objects here and there) keep the two windows alone.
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
    // The largest file kept whole once its reads come back to a block already let go.
    static constexpr size_t kWholeFileBytes = 1024 * 1024;
    // Whether every block is now handed out from one copy of the whole file.
    bool HoldsWholeFile() const { return m_Whole != nullptr; }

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
    // Reads the whole file into m_Whole (nothing when it cannot be allocated).
    void ReadWholeFile();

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
    // For a file of at most kWholeFileBytes, one flag per block: requested into a window before.
    std::vector<bool> m_Requested;
    uint8_t* m_Whole = nullptr;
};
