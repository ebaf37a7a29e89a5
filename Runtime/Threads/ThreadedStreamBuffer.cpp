/*
 * Moves bytes from one writer to one reader through a single memory block. GetWriteDataPointer and
 * GetReadDataPointer hand out aligned, contiguous space and compare only with a limit cached on
 * their own side. When that limit is passed, the overflow handlers grow the block, wrap or wait.
 * Written bytes reach the reader at WriteSubmitData, or earlier if the writer has to sleep, and
 * read bytes become reusable at ReadReleaseData. Both publish absolute positions, from which the
 * other side recomputes its limit.
 */
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <emmintrin.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kBufferAlignment = 64;

ThreadedStreamBuffer::size_type AlignUp(ThreadedStreamBuffer::size_type value, ThreadedStreamBuffer::size_type alignment)
{
    // The division also works for alignments that are not powers of two, but alignment must not be
    // zero. For 13 and 8 it gives 20 / 8 = 2, times 8 = 16.
    return (value + alignment - 1) / alignment * alignment;
}

ThreadedStreamBuffer::size_type ValueAlignment(ThreadedStreamBuffer::size_type alignment)
{
    // The minimum of 4 also keeps a zero alignment from reaching the division in AlignUp.
    return std::max<ThreadedStreamBuffer::size_type>(alignment, 4);
}

double MonotonicSeconds()
{
    // The monotonic clock does not jump when the wall clock is set, so the difference of two calls
    // is a usable waiting time.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
}

void ThreadedStreamBuffer::Create(BufferMode mode, size_type size)
{
    // Must run before m_Mode changes, because Destroy reads the old mode to decide whether the old
    // block is owned.
    Destroy();
    m_Mode = mode;
    m_BufferSize = size;
    if (size != 0)
        m_Buffer = static_cast<char*>(DERUD_MALLOC_ALIGNED(kMemUtility, size, kBufferAlignment));
    ResetPositions();
    // Set after ResetPositions, which zeroes both limits. The reader's limit stays 0, so its first
    // read in a ring goes through HandleReadOverflow and loads the submitted position.
    m_Write.limit = size;
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore.Reset();
        m_ReaderSemaphore.Reset();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, size_type size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    // The block remains the caller's and must outlive its use here.
    m_Buffer = static_cast<char*>(const_cast<void*>(data));
    m_BufferSize = size;
    ResetPositions();
    // The full limit lets reads succeed without loading the atomics. The submitted position is
    // stored as well, because HasDataToRead looks at that and not at the limit.
    m_Read.limit = size;
    m_Write.position = size;
    m_WriterSubmitted.store(size, std::memory_order_seq_cst);
}

void ThreadedStreamBuffer::ResetGrowable()
{
    // Rewinds over the same block, so capacity gained by growing is kept and the next writes
    // replace the old contents.
    ResetPositions();
    m_Write.limit = m_BufferSize;
}

void ThreadedStreamBuffer::Destroy()
{
    // Read-only data belongs to the caller and is not freed. The state left behind is read-only
    // with a null block, so a second call finds nothing to free. Callbacks and the stall handler
    // stay registered.
    if (m_Mode != kModeReadOnly && m_Buffer != nullptr)
        DERUD_FREE(kMemUtility, m_Buffer);
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kGrowStep;
    m_SpinCount = kSpinCount;
    ResetPositions();
}

void ThreadedStreamBuffer::ResetPositions()
{
    m_Read = ReadState();
    m_Write = WriteState();
    m_ReaderReleased.store(0, std::memory_order_seq_cst);
    m_WriterSubmitted.store(0, std::memory_order_seq_cst);
    m_WriterWaiting.store(0, std::memory_order_seq_cst);
    m_ReaderWaiting.store(0, std::memory_order_seq_cst);
    m_ReadWaitSeconds = 0.0;
    m_WriteWaitSeconds = 0.0;
}

void ThreadedStreamBuffer::SetReaderBlockingCallback(BlockingCallback callback, void* userData)
{
    m_ReaderBlockingCallback = callback;
    m_ReaderBlockingUserData = userData;
}

void ThreadedStreamBuffer::SetWriterBlockingCallback(BlockingCallback callback, void* userData)
{
    m_WriterBlockingCallback = callback;
    m_WriterBlockingUserData = userData;
}

void ThreadedStreamBuffer::SetReaderStallHandler(StallHandler handler, void* userData)
{
    m_ReaderStallHandler = handler;
    m_ReaderStallUserData = userData;
}

ThreadedStreamBuffer::size_type ThreadedStreamBuffer::GetCurrentSize() const
{
    // Only a growable buffer reports the bytes written so far; the other modes report the full
    // size.
    return m_Mode == kModeGrowable ? m_Write.position : m_BufferSize;
}

bool ThreadedStreamBuffer::HasDataToRead() const
{
    // m_Read is the reader's own state, so this belongs on the reader thread. With wrap base 1024
    // and position 100 the reader stands at 1124, and a submitted position of 1200 means data is
    // waiting.
    uint64_t readAbsolute = m_Read.position + m_Read.wrapBase;
    return m_WriterSubmitted.load(std::memory_order_seq_cst) > readAbsolute;
}

// ---- Writer side ----

void* ThreadedStreamBuffer::GetWriteDataPointer(size_type size, size_type alignment)
{
    // Padding is part of the stream: after 5 bytes, a value aligned to 4 starts at 8. The reader
    // repeats the same sum, which is why sizes and alignments must match.
    size_type position = AlignUp(m_Write.position, ValueAlignment(alignment));
    size_type end = position + size;
    if (end > m_Write.limit)
    {
        if (m_Mode == kModeReadOnly)
        {
            ErrorString("ThreadedStreamBuffer: cannot write to a read-only buffer");
            return nullptr;
        }
        if (m_Mode == kModeThreaded && size > m_BufferSize)
        {
            // Waiting could never end: the ring cannot hold the value at all.
            char message[128];
            std::snprintf(message, sizeof(message),
                          "ThreadedStreamBuffer: a write of %zu bytes does not fit a buffer of %zu bytes", size, m_BufferSize);
            ErrorString(message);
            return nullptr;
        }
        if (!HandleWriteOverflow(position, end))
            return nullptr;
    }
    m_Write.position = end;
    return m_Buffer + position;
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    m_WriterSubmitted.store(m_Write.position + m_Write.wrapBase, std::memory_order_seq_cst);
    SendWriteSignal();
}

ThreadedStreamBuffer::size_type ThreadedStreamBuffer::ComputeWriteLimit(uint64_t readerReleased) const
{
    // Room ends one buffer length past the released position, expressed in the current lap. With
    // 1024 bytes, wrap base 1024 and 300 bytes released, the limit is 300. The subtraction is
    // signed because a writer that has just wrapped can get a negative result, which becomes 0.
    int64_t limit = (int64_t)(readerReleased + m_BufferSize) - (int64_t)m_Write.wrapBase;
    limit = std::min<int64_t>(limit, (int64_t)m_BufferSize);
    return (size_type)std::max<int64_t>(limit, 0);
}

bool ThreadedStreamBuffer::HandleWriteOverflow(size_type& position, size_type& end)
{
    if (m_Mode == kModeGrowable)
    {
        while (end > m_BufferSize)
        {
            // A full block of 8192 bytes asked for 500 more grows to 16384. A second pass is
            // needed when alignment moved position past the old end: size 10, position 12 and 9000
            // bytes give 9010, still below 9012. Growing may move the block, so pointers handed
            // out earlier become invalid.
            const size_type step = std::max(m_GrowStep, end - position);
            const size_type newSize = step > SIZE_MAX - m_BufferSize ? SIZE_MAX : m_BufferSize + step;
            void* grown = realloc_internal(m_Buffer, newSize, 16, kMemUtility, kAllocateOptionNone, __FILE__, __LINE__);
            // Out of memory (reported by the allocator): the old block and what it holds stay.
            if (grown == nullptr)
                return false;
            m_Buffer = static_cast<char*>(grown);
            m_BufferSize = newSize;
        }
        m_Write.limit = m_BufferSize;
        return true;
    }

    if (end > m_BufferSize)
    {
        // Values are not split across the end. In a ring of 1024, 64 bytes at position 1000 would
        // end at 1064, so they go to 0 through 64 and the last 24 bytes are skipped. Raising the
        // wrap base keeps the absolute position increasing.
        end -= position;
        position = 0;
        m_Write.position = 0;
        m_Write.wrapBase += m_BufferSize;
    }
    uint64_t released = m_ReaderReleased.load(std::memory_order_seq_cst);
    m_Write.limit = ComputeWriteLimit(released);
    int spins = 0;
    while (m_Write.limit < end)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            _mm_pause();
        }
        else
        {
            // Sleeping on unsubmitted data would wait forever once the reader has consumed
            // everything it was given: publish what is written (whole values only) first.
            if (m_WriterSubmitted.load(std::memory_order_relaxed) != m_Write.position + m_Write.wrapBase)
                m_WriterSubmitted.store(m_Write.position + m_Write.wrapBase, std::memory_order_seq_cst);
            // The flag goes up before the released position is checked again. With sequentially
            // consistent operations either the reader sees the flag and signals, or this thread
            // sees the new position; the opposite order could miss a release and sleep on.
            m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
            // Released meanwhile: make our own wait return at once.
            if (m_ReaderReleased.load(std::memory_order_seq_cst) != released)
                SendReadSignal();
            // The reader may be asleep waiting for data already submitted.
            SendWriteSignal();
            if (m_WriterBlockingCallback != nullptr)
                m_WriterBlockingCallback(m_WriterBlockingUserData, true);
            double start = MonotonicSeconds();
            m_WriterSemaphore.WaitForSignal();
            m_WriteWaitSeconds += MonotonicSeconds() - start;
            if (m_WriterBlockingCallback != nullptr)
                m_WriterBlockingCallback(m_WriterBlockingUserData, false);
            // Waking is only a hint: the limit is computed again, and the loop continues if the
            // room is still too small.
            spins = 0;
        }
        released = m_ReaderReleased.load(std::memory_order_seq_cst);
        m_Write.limit = ComputeWriteLimit(released);
    }
    return true;
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, size_type size, size_type alignment, size_type chunkSize)
{
    const char* src = static_cast<const char*>(data);
    WriteValueType<uint32_t>((uint32_t)size);
    size_type chunk = StreamChunkSize(alignment, chunkSize);
    size_type padAlignment = ValueAlignment(alignment);
    for (size_type offset = 0; offset < size; offset += chunk)
    {
        size_type n = std::min(chunk, size - offset);
        char* dst = static_cast<char*>(GetWriteDataPointer(AlignUp(n, padAlignment), padAlignment));
        if (dst == nullptr)
            return;
        if (src != nullptr)
            std::memcpy(dst, src + offset, n);
        else
            std::memset(dst, 0, n);
        WriteValueType<uint32_t>(kStreamChunkMarker);
        // Submitting after each chunk lets the reader consume and release it while later ones are
        // written, so a payload larger than the ring can pass through.
        WriteSubmitData();
    }
    // An empty payload skips the loop, so its size header is published here.
    WriteSubmitData();
}

// ---- Reader side ----

const void* ThreadedStreamBuffer::GetReadDataPointer(size_type size, size_type alignment)
{
    size_type position = AlignUp(m_Read.position, ValueAlignment(alignment));
    size_type end = position + size;
    if (end > m_Read.limit)
    {
        // Only a ring has a writer that may still add data; in the other modes a wait would not
        // end.
        if (m_Mode != kModeThreaded)
        {
            ErrorString("ThreadedStreamBuffer: read past the end of the data");
            return nullptr;
        }
        if (size > m_BufferSize)
        {
            ErrorString("ThreadedStreamBuffer: a read larger than the buffer can never be satisfied");
            return nullptr;
        }
        HandleReadOverflow(position, end);
    }
    m_Read.position = end;
    return m_Buffer + position;
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    m_ReaderReleased.store(m_Read.position + m_Read.wrapBase, std::memory_order_seq_cst);
    SendReadSignal();
}

ThreadedStreamBuffer::size_type ThreadedStreamBuffer::ComputeReadLimit(uint64_t writerSubmitted) const
{
    // A reader that wraps before the writer has submitted that far gets a negative difference:
    // 1000 submitted against wrap base 1024 is -24, which becomes 0. If the writer is already in
    // the next lap, 1324 against base 0 is cut to 1024.
    int64_t limit = (int64_t)writerSubmitted - (int64_t)m_Read.wrapBase;
    limit = std::min<int64_t>(limit, (int64_t)m_BufferSize);
    return (size_type)std::max<int64_t>(limit, 0);
}

void ThreadedStreamBuffer::HandleReadOverflow(size_type& position, size_type& end)
{
    if (end > m_BufferSize)
    {
        // Mirrors the writer's wrap and skips the same tail bytes, without any marker in the
        // stream to announce it.
        end -= position;
        position = 0;
        m_Read.position = 0;
        m_Read.wrapBase += m_BufferSize;
    }
    uint64_t submitted = m_WriterSubmitted.load(std::memory_order_seq_cst);
    m_Read.limit = ComputeReadLimit(submitted);
    int spins = 0;
    while (m_Read.limit < end)
    {
        // The handler runs on each pass, and useful work restarts the spin count, so the reader
        // sleeps only after a run of idle passes.
        if (m_ReaderStallHandler != nullptr && m_ReaderStallHandler(m_ReaderStallUserData) != nullptr)
            spins = 0;
        else
            _mm_pause();
        if (spins < m_SpinCount)
        {
            ++spins;
        }
        else
        {
            // Same order as on the writer side: raise the flag, then look again, so a submit in
            // between cannot be missed.
            m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
            if (m_WriterSubmitted.load(std::memory_order_seq_cst) != submitted)
                SendWriteSignal();
            SendReadSignal();
            if (m_ReaderBlockingCallback != nullptr)
                m_ReaderBlockingCallback(m_ReaderBlockingUserData, true);
            double start = MonotonicSeconds();
            m_ReaderSemaphore.WaitForSignal();
            m_ReadWaitSeconds += MonotonicSeconds() - start;
            if (m_ReaderBlockingCallback != nullptr)
                m_ReaderBlockingCallback(m_ReaderBlockingUserData, false);
            spins = 0;
        }
        submitted = m_WriterSubmitted.load(std::memory_order_seq_cst);
        m_Read.limit = ComputeReadLimit(submitted);
    }
}

ThreadedStreamBuffer::size_type ThreadedStreamBuffer::ReadStreamingData(void* buffer, size_type size, size_type alignment, size_type chunkSize)
{
    char* dst = static_cast<char*>(buffer);
    size_type total = ReadValueType<uint32_t>();
    // A mismatch is reported but does not stop the read. The loop follows the stated total, so the
    // position still ends after the payload.
    if (total != size)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "ThreadedStreamBuffer: streamed payload of %zu bytes read into %zu bytes", total, size);
        ErrorString(message);
    }
    size_type chunk = StreamChunkSize(alignment, chunkSize);
    size_type padAlignment = ValueAlignment(alignment);
    for (size_type offset = 0; offset < total; offset += chunk)
    {
        size_type n = std::min(chunk, total - offset);
        const char* src = static_cast<const char*>(GetReadDataPointer(AlignUp(n, padAlignment), padAlignment));
        if (src == nullptr)
            return total;
        // Never past the caller's buffer, whatever size the writer stated.
        if (dst != nullptr && offset < size)
            std::memcpy(dst + offset, src, std::min(n, size - offset));
        if (ReadValueType<uint32_t>() != kStreamChunkMarker)
            ErrorString("ThreadedStreamBuffer: streamed chunk marker missing, the stream is out of step");
        ReadReleaseData();
    }
    return total;
}

ThreadedStreamBuffer::size_type ThreadedStreamBuffer::StreamChunkSize(size_type alignment, size_type chunkSize) const
{
    // In a ring a chunk with its padding and marker must fit alongside what the other side
    // still holds, so it is kept to half the buffer less room for alignment and the marker.
    size_type padAlignment = ValueAlignment(alignment);
    size_type chunk = std::max(chunkSize, padAlignment) / padAlignment * padAlignment;
    if (m_Mode == kModeThreaded)
    {
        // In a ring of 1024 with alignment 4, slack is 12 and half is 512 - 12 = 500, so the
        // default 4096 becomes 500 and 1200 bytes travel as 500, 500 and 200. The other modes skip
        // this cap.
        size_type slack = 2 * padAlignment + sizeof(uint32_t);
        size_type half = GetMaxNonStreamSize() > slack ? GetMaxNonStreamSize() - slack : padAlignment;
        size_type cap = std::max(half / padAlignment * padAlignment, padAlignment);
        chunk = std::min(chunk, cap);
    }
    return chunk;
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    // Only the caller that changes the flag from 1 to 0 signals, so competing calls cannot signal
    // twice for one wait.
    int32_t expected = 1;
    if (m_ReaderWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        m_ReaderSemaphore.Signal();
}

void ThreadedStreamBuffer::SendReadSignal()
{
    int32_t expected = 1;
    if (m_WriterWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        m_WriterSemaphore.Signal();
}
