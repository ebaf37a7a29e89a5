#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Threads/Semaphore.h"

// A byte stream handed from one writer thread to one reader thread.
//
// Modes:
// - kModeThreaded: a ring buffer; the writer may run at most one buffer ahead of what the
//   reader has released, and each side blocks (after spinning) when it has to wait.
// - kModeReadOnly: a view of external data, everything readable (also the empty state).
// - kModeGrowable: writer only; the buffer grows as needed and writing never blocks.
//
// Values are written and read in the same order with the same sizes and alignments, so both
// sides wrap around the ring at the same points. A single write larger than the buffer can
// never fit: payloads above GetMaxNonStreamSize() go through WriteStreamingData /
// ReadStreamingData, which move them in chunks.
//
// Threads: exactly one writer thread calls the writer functions and exactly one reader thread
// the reader functions. Each side publishes its absolute position (position in the buffer plus
// its wrap base) with full barriers; a side sleeps only after raising its waiting flag, and the
// other side clears the flag before signalling, so no wake-up is lost and at most one signal
// is outstanding per side.
class ThreadedStreamBuffer
{
public:
    enum BufferMode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2,
    };

    typedef size_t size_type;

    // Called on the blocking side with true when it starts waiting and false when it resumes.
    typedef void (*BlockingCallback)(void* userData, bool waiting);
    // Called while the reader spins for data; a non-null result means it did useful work.
    typedef void* (*StallHandler)(void* userData);

    static constexpr size_type kGrowStep = 8192;
    static constexpr int kSpinCount = 10000;
    // Follows every chunk of a streamed payload.
    static constexpr uint32_t kStreamChunkMarker = 1234;

    ThreadedStreamBuffer() = default;
    ThreadedStreamBuffer(BufferMode mode, size_type size) { Create(mode, size); }
    ~ThreadedStreamBuffer() { Destroy(); }
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Set-up; none of these may run while another thread uses the buffer.
    void Create(BufferMode mode, size_type size);
    void CreateReadOnly(const void* data, size_type size);
    void ResetGrowable();
    void Destroy();

    void SetReaderBlockingCallback(BlockingCallback callback, void* userData);
    void SetWriterBlockingCallback(BlockingCallback callback, void* userData);
    void SetReaderStallHandler(StallHandler handler, void* userData);

    BufferMode GetMode() const { return m_Mode; }
    char* GetBuffer() const { return m_Buffer; }
    size_type GetBufferSize() const { return m_BufferSize; }
    size_type GetCurrentSize() const;
    size_type GetMaxNonStreamSize() const { return m_BufferSize / 2; }
    bool HasDataToRead() const;
    double GetTotalReadWaitSeconds() const { return m_ReadWaitSeconds; }
    // Starts the reader's wait count again (the reader thread, between reads).
    void ResetReadWaitSeconds() { m_ReadWaitSeconds = 0.0; }
    double GetTotalWriteWaitSeconds() const { return m_WriteWaitSeconds; }
    // Starts the writer's wait count again (the writer thread, between writes).
    void ResetWriteWaitSeconds() { m_WriteWaitSeconds = 0.0; }

    // ---- Writer side ----

    // Room for size bytes at the next position aligned to max(alignment, 4); null (after an
    // error) when the request can never fit, the buffer is read-only, or a growable buffer is
    // out of memory (then it keeps what it holds, and the write position).
    void* GetWriteDataPointer(size_type size, size_type alignment);

    template<typename T>
    void WriteValueType(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values travel through the stream");
        void* dst = GetWriteDataPointer(sizeof(T), alignof(T));
        if (dst != nullptr)
            std::memcpy(dst, &value, sizeof(T));
    }

    // Publishes everything written so far to the reader.
    void WriteSubmitData();
    // A payload of any size in chunks of at most chunkSize bytes; data may be null (zeros).
    void WriteStreamingData(const void* data, size_type size, size_type alignment = 4, size_type chunkSize = 4096);

    // ---- Reader side ----

    // The next size bytes, aligned like the matching write; null (after an error) when a
    // read-only buffer has fewer bytes left. Valid until ReadReleaseData.
    const void* GetReadDataPointer(size_type size, size_type alignment);

    // The next value, or a value-initialised T when a read-only buffer ran out.
    template<typename T>
    T ReadValueType()
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values travel through the stream");
        T value{};
        const void* src = GetReadDataPointer(sizeof(T), alignof(T));
        if (src != nullptr)
            std::memcpy(&value, src, sizeof(T));
        return value;
    }

    // Gives the space of everything read so far back to the writer.
    void ReadReleaseData();
    // Bytes read since the last ReadReleaseData (the reader thread): the space the writer
    // cannot reuse yet although the reader has consumed it.
    size_type GetReadUnreleasedSize() const
    {
        return (size_type)(m_Read.position + m_Read.wrapBase - m_ReaderReleased.load(std::memory_order_relaxed));
    }
    // Reads a payload written by WriteStreamingData with the same alignment and chunk size
    // into buffer (at most size bytes; buffer may be null to skip). Returns the payload size
    // the writer stated.
    size_type ReadStreamingData(void* buffer, size_type size, size_type alignment = 4, size_type chunkSize = 4096);

    void SendWriteSignal();
    void SendReadSignal();

private:
    // Makes room up to end (growing, wrapping or waiting for the reader); false when a growable
    // buffer could not grow.
    bool HandleWriteOverflow(size_type& position, size_type& end);
    void HandleReadOverflow(size_type& position, size_type& end);
    size_type ComputeWriteLimit(uint64_t readerReleased) const;
    size_type ComputeReadLimit(uint64_t writerSubmitted) const;
    size_type StreamChunkSize(size_type alignment, size_type chunkSize) const;
    void ResetPositions();

    // Set-up fields, written only while no other thread uses the buffer.
    BufferMode m_Mode = kModeReadOnly;
    char* m_Buffer = nullptr;
    size_type m_BufferSize = 0;
    size_type m_GrowStep = kGrowStep;
    int m_SpinCount = kSpinCount;
    BlockingCallback m_ReaderBlockingCallback = nullptr;
    void* m_ReaderBlockingUserData = nullptr;
    BlockingCallback m_WriterBlockingCallback = nullptr;
    void* m_WriterBlockingUserData = nullptr;
    StallHandler m_ReaderStallHandler = nullptr;
    void* m_ReaderStallUserData = nullptr;

    Semaphore m_WriterSemaphore;  // the writer blocks on it
    Semaphore m_ReaderSemaphore;  // the reader blocks on it
    std::atomic<int32_t> m_WriterWaiting{0};
    std::atomic<int32_t> m_ReaderWaiting{0};
    double m_ReadWaitSeconds = 0.0;   // reader thread only
    double m_WriteWaitSeconds = 0.0;  // writer thread only

    // The four position groups, each on its own cache line.
    alignas(64) std::atomic<uint64_t> m_ReaderReleased{0};
    alignas(64) std::atomic<uint64_t> m_WriterSubmitted{0};
    struct alignas(64) ReadState
    {
        size_type position = 0;
        size_type limit = 0;
        uint64_t wrapBase = 0;
    } m_Read;
    struct alignas(64) WriteState
    {
        size_type position = 0;
        size_type limit = 0;
        uint64_t wrapBase = 0;
    } m_Write;
};
