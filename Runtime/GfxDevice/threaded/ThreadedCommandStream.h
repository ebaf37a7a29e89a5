#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommands.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// Writing and reading records and their tails. Writers run on the client's thread, readers on
// the worker's (or the trace printer's); both sides call these in the same order.

// Writes the identifier and reserves the command's fixed block, zeroed; the caller fills the
// fields before its next write to the queue (a growable queue may move).
template<class Cmd>
Cmd& BeginThreadedRecord(ThreadedStreamBuffer& queue)
{
    queue.WriteValueType<uint32_t>(Cmd::kId);
    void* block = queue.GetWriteDataPointer(Cmd::kSize, alignof(Cmd));
    static Cmd s_Discard;  // only when the queue refused the write (it has logged why)
    if (block == nullptr)
        return s_Discard;
    std::memset(block, 0, Cmd::kSize);
    return *static_cast<Cmd*>(block);
}

// Reads the fixed block of the command whose identifier was just read, as a copy: a blob reader
// may release the queue bytes the block lies in. A block rounded up to 4 can be larger than its
// struct (one flag byte takes a whole slot): only the struct's bytes are copied.
template<class Cmd>
Cmd ReadThreadedRecord(ThreadedStreamBuffer& queue)
{
    constexpr size_t kCopied = Cmd::kSize < sizeof(Cmd) ? Cmd::kSize : sizeof(Cmd);
    Cmd cmd;
    const void* block = queue.GetReadDataPointer(Cmd::kSize, alignof(Cmd));
    if (block != nullptr)
        std::memcpy(static_cast<void*>(&cmd), block, kCopied);
    else
        std::memset(static_cast<void*>(&cmd), 0, kCopied);
    return cmd;
}

// Arrays that follow the fixed block, read in place (valid until the next release).
template<class T>
void WriteThreadedArray(ThreadedStreamBuffer& queue, const T* items, size_t count)
{
    if (count == 0)
        return;
    void* dst = queue.GetWriteDataPointer(sizeof(T) * count, alignof(T));
    if (dst != nullptr)
        std::memcpy(dst, items, sizeof(T) * count);
}
template<class T>
const T* ReadThreadedArray(ThreadedStreamBuffer& queue, size_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<const T*>(queue.GetReadDataPointer(sizeof(T) * count, alignof(T)));
}

// Blobs: by pointer (the caller's memory, which it keeps unchanged until executed), streamed
// (above half the ring, never inside a display list) or inline. The writer publishes around an
// inline blob; the reader releases before it, so its bytes are used where they lie.
enum class ThreadedBlobForm { ByPointer, Inline, Streamed };
ThreadedBlobForm ChooseThreadedBlobForm(const ThreadedStreamBuffer& queue, size_t size, bool byPointer, bool displayList);
void WriteThreadedBlob(ThreadedStreamBuffer& queue, const void* data, size_t size, bool byPointer, bool recording);
// The blob's bytes: the caller's memory, the queue's, or `scratch` (grown to size) when streamed.
const uint8_t* ReadThreadedBlob(ThreadedStreamBuffer& queue, size_t size, bool byPointer, bool playingDisplayList,
                                dynamic_array<uint8_t>& scratch);

// Byte runs padded to 4 (serialised sheets, parameter buffers, inline blobs): a 32-bit size was
// written first. Data used where it lies starts 16-aligned (the ring is 64-aligned, a display
// list's copy 16-aligned), so vector loads of matrices and pixels may be aligned ones.
constexpr size_t kThreadedInPlaceAlignment = 16;
void WriteThreadedBytes(ThreadedStreamBuffer& queue, const void* data, size_t size,
                        size_t alignment = kThreadedInPlaceAlignment);
const uint8_t* ReadThreadedBytes(ThreadedStreamBuffer& queue, size_t size, size_t alignment = kThreadedInPlaceAlignment);

// Name strings: count n = strlen + 1, then the n bytes with the NUL, padded to 4.
void WriteThreadedName(ThreadedStreamBuffer& queue, const char* name);
const char* ReadThreadedName(ThreadedStreamBuffer& queue);

// Several arrays carried as one blob, in call order: per array a 64-bit count (all ones when the
// caller passed no array) then its items, padded to 8. The reader copies each array out, so the
// blob's own alignment does not matter.
class ThreadedArrayPacker
{
public:
    explicit ThreadedArrayPacker(dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) { m_Bytes.resize_uninitialized(0); }
    template<class T>
    void Add(const T* items, size_t count)
    {
        const uint64_t n = items != nullptr ? uint64_t(count) : ~uint64_t(0);
        Append(&n, sizeof(n));
        if (items != nullptr && count != 0)
            Append(items, sizeof(T) * count);
    }
    void AddBytes(const void* data, size_t size) { Add(static_cast<const uint8_t*>(data), size); }
    const uint8_t* Data() const { return m_Bytes.data(); }
    size_t Size() const { return m_Bytes.size(); }

private:
    void Append(const void* data, size_t size)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize_initialized((at + size + 7) / 8 * 8, 0);
        std::memcpy(m_Bytes.data() + at, data, size);
    }
    dynamic_array<uint8_t>& m_Bytes;
};

class ThreadedArrayUnpacker
{
public:
    ThreadedArrayUnpacker(const uint8_t* data, size_t size) : m_Data(data), m_Size(data ? size : 0) {}
    // The next array copied into `out`: its items, or null when the caller passed none (or the
    // blob ends early).
    template<class T>
    const T* Get(std::vector<T>& out)
    {
        uint64_t n = ~uint64_t(0);
        if (!Take(&n, sizeof(n)) || n == ~uint64_t(0))
            return nullptr;
        if (n > (m_Size - m_At) / sizeof(T))
        {
            m_At = m_Size;
            return nullptr;
        }
        out.resize(static_cast<size_t>(n));
        if (n != 0)
            Take(out.data(), sizeof(T) * static_cast<size_t>(n));
        return out.data();
    }

private:
    bool Take(void* dst, size_t size)
    {
        if (m_Size - m_At < size)
            return false;
        std::memcpy(dst, m_Data + m_At, size);
        m_At += (size + 7) / 8 * 8;
        if (m_At > m_Size)
            m_At = m_Size;
        return true;
    }
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};
