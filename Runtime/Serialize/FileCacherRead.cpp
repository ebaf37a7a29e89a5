/*
 * Serves file blocks from two asynchronously filled windows, and from one copy of the whole file
 * once the reads of a small file return to a replaced block. LockCacheBlock finds or requests the
 * window, starts the read-ahead into the other one and only then waits for its own.
 * UnlockCacheBlock lowers the lock count that is consulted before a window is refilled. DirectRead
 * bypasses the windows with a command of its own and returns when the data is there.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// Equals kWindowCount: the commands below this index belong to the windows, so a direct read can
// run while both windows are still being filled.
const int kDirectCommand = 2;
// Direct reads are split so that one request's size fits the command's 32-bit size.
const size_t kMaxDirectRequest = (size_t)1 << 30;
}

FileCacherRead::FileCacherRead(const std::string& pathName, int cacheSize, int passThrough)
    : m_Path(pathName)
    , m_FileSize((size_t)::GetFileLength(pathName))
    , m_CacheSize(cacheSize)
    , m_MaxWindowBlocks(1)
    , m_WindowBlocks(1)
    , m_NextBlock(0)
    , m_PassThrough(passThrough)
    , m_ReportedFailure(false)
{
    AssertMsg(cacheSize > 0 && cacheSize % 4 == 0, "FileCacherRead: the cache size must be a positive multiple of 4");
    // A window never holds more blocks than the file has: a small file costs no more than before.
    const size_t fileBlocks = (m_FileSize + (size_t)m_CacheSize - 1) / (size_t)m_CacheSize;
    // With 16384-byte blocks and a 40000-byte file, fileBlocks is (40000 + 16383) / 16384 = 3 and
    // the read-ahead limit is 131072 / 16384 = 8, so a window holds at most 3 blocks.
    const size_t maxBlocks = std::min(kReadAheadBytes / (size_t)m_CacheSize, fileBlocks);
    // An empty file, or a block larger than kReadAheadBytes, gives 0 above; a window still needs
    // one block.
    m_MaxWindowBlocks = (int)std::max<size_t>(1, maxBlocks);
    // For a larger file the vector stays empty, which turns off both the marking in Request and
    // the whole-file switch in LockCacheBlock.
    if (m_FileSize <= kWholeFileBytes)
        m_Requested.assign(fileBlocks, false);
    for (Window& window : m_Windows)
        window.data = static_cast<uint8_t*>(
            DERUD_MALLOC_ALIGNED(kMemSerialization, (size_t)m_MaxWindowBlocks * (size_t)m_CacheSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    // The manager may still be writing into the window buffers, so both waits must come before the
    // frees.
    for (int i = 0; i < kWindowCount; ++i)
        WaitFor(i);
    for (Window& window : m_Windows)
        DERUD_FREE(kMemSerialization, window.data);
    if (m_Whole != nullptr)
        DERUD_FREE(kMemSerialization, m_Whole);
    AsyncReadForceCloseFile(m_Path);
}

bool FileCacherRead::IsPending(int window) const
{
    return m_Commands[window].GetStatus() == AsyncReadCommand::kInProgress;
}

bool FileCacherRead::Holds(const Window& window, int block) const
{
    // True from the moment of the request, even while the read is pending: the caller must wait
    // before it uses the data.
    return window.firstBlock != -1 && block >= window.firstBlock && block - window.firstBlock < window.blockCount;
}

int FileCacherRead::FindWindow(int block) const
{
    for (int i = 0; i < kWindowCount; ++i)
    {
        if (Holds(m_Windows[i], block))
            return i;
    }
    return -1;
}

void FileCacherRead::Request(int windowIndex, int block, int blockCount)
{
    Window& window = m_Windows[windowIndex];
    const size_t offset = (size_t)block * (size_t)m_CacheSize;
    const size_t bytes = (size_t)blockCount * (size_t)m_CacheSize;
    window.firstBlock = block;
    window.blockCount = blockCount;
    // The last window is cut at the file end: in a 40000-byte file, two 16384-byte blocks from
    // block 2 start at 32768 and hold 7232 bytes.
    window.size = offset < m_FileSize ? std::min(bytes, m_FileSize - offset) : 0;
    m_NextBlock = block + blockCount;
    // A window at or past the end of the file is not requested: it is empty.
    if (window.size == 0)
        return;
    for (int b = block; b < block + blockCount && (size_t)b < m_Requested.size(); ++b)
        m_Requested[(size_t)b] = true;
    std::memset(window.data, 0, window.size);
    AsyncReadCommand& command = m_Commands[windowIndex];
    command.fileName = m_Path;
    command.buffer = window.data;
    command.size = (uint32_t)window.size;
    command.offset = offset;
    command.operation = AsyncReadCommand::kRead;
    AsyncReadRequest(&command);
}

void FileCacherRead::WaitFor(int window)
{
    AsyncReadCommand& command = m_Commands[window];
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

void FileCacherRead::ReadWholeFile()
{
    uint8_t* whole = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemSerialization, m_FileSize, 16));
    // m_Whole stays null then, and the caller carries on with the windows.
    if (whole == nullptr)
        return;
    DirectRead(whole, 0, m_FileSize);
    m_Whole = whole;
}

void FileCacherRead::LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos)
{
    int chosen = FindWindow(block);
    // A flagged block that neither window holds was requested earlier and has been replaced since,
    // so this lock is a return to it.
    if (m_Whole == nullptr && chosen == -1 && block >= 0 && (size_t)block < m_Requested.size() &&
        m_Requested[(size_t)block])
        ReadWholeFile();
    if (m_Whole != nullptr)
    {
        // Blocks still handed out from a window stay valid there; nothing here is ever replaced,
        // so no locks are counted.
        const size_t offset = std::min((size_t)std::max(block, 0) * (size_t)m_CacheSize, m_FileSize);
        *startPos = m_Whole + offset;
        *endPos = m_Whole + std::min(offset + (size_t)m_CacheSize, m_FileSize);
        return;
    }
    if (chosen == -1)
    {
        // A jump starts again from one block, so reading one object here and one there does not
        // read a whole window around each.
        if (block != m_NextBlock)
            m_WindowBlocks = 1;
        // The last window that is neither being filled nor handed out; when both are being
        // filled, wait for the first and take it.
        for (int i = 0; i < kWindowCount; ++i)
        {
            if (!IsPending(i) && m_Windows[i].locks == 0)
                chosen = i;
        }
        if (chosen == -1)
        {
            chosen = m_Windows[0].locks > 0 ? 1 : 0;
            WaitFor(chosen);
        }
        Request(chosen, block, m_WindowBlocks);
        m_WindowBlocks = std::min(m_WindowBlocks * 2, m_MaxWindowBlocks);
    }

    // Read ahead the blocks after this window into the other one.
    const int other = (chosen + 1) % kWindowCount;
    const Window& current = m_Windows[chosen];
    const Window& ahead = m_Windows[other];
    const int next = current.firstBlock + current.blockCount;
    // The firstBlock test keeps later locks in the same window from requesting the same range
    // again. In a large file read from block 0, with each block unlocked before the next lock, the
    // first lock requests block 0 and then blocks 1-2; the lock of block 1 requests blocks 3-6.
    if (!IsPending(other) && ahead.locks == 0 && ahead.firstBlock != next)
    {
        Request(other, next, m_WindowBlocks);
        m_WindowBlocks = std::min(m_WindowBlocks * 2, m_MaxWindowBlocks);
    }

    // Waiting only after the read-ahead has been queued lets the other request proceed in the
    // meantime.
    WaitFor(chosen);
    Window& window = m_Windows[chosen];
    // An empty window made no request, so its command's status would be that of an earlier read.
    if (window.size > 0 && m_Commands[chosen].GetStatus() == AsyncReadCommand::kFailed)
        ReportFailedRead();
    ++window.locks;
    // A block past the window's bytes gets start equal to end, an empty range rather than a null
    // one.
    const size_t offset = std::min((size_t)(block - window.firstBlock) * (size_t)m_CacheSize, window.size);
    *startPos = window.data + offset;
    *endPos = window.data + std::min(offset + (size_t)m_CacheSize, window.size);
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    // A block handed out from the whole-file copy may be in no window; there is nothing to count
    // down then.
    const int index = FindWindow(block);
    if (index != -1 && m_Windows[index].locks > 0)
        --m_Windows[index].locks;
}

void FileCacherRead::DirectRead(void* data, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    // At or past the file end this is 0: the whole output is zeroed and the loop below does not
    // run.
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
        // A read of 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB, one after the other on the
        // same command.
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
