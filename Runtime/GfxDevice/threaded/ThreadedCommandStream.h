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

// Data that always travels streamed (the chunked form; a 32-bit size only for none). The reader
// receives it into `scratch`; null when the size is 0.
void WriteThreadedStreamed(ThreadedStreamBuffer& queue, const void* data, size_t size);
const uint8_t* ReadThreadedStreamed(ThreadedStreamBuffer& queue, size_t size, dynamic_array<uint8_t>& scratch);

// The arrays of UpdateComputeResources as the caller gave them (any may be null).
struct ThreadedComputeBindingArrays
{
    uint32_t textureCount;
    const TextureID* textures;
    const TextureDimension* dims;
    const int* textureBindPoints;
    uint32_t samplerCount;
    const unsigned* samplers;
    uint32_t inCount;
    const ComputeBufferID* inBuffers;
    const int* inBindPoints;
    const ComputeBufferCounter* inCounters;
    uint32_t outCount;
    const ComputeBufferID* outBuffers;
    const TextureID* outTextures;
    const TextureDimension* outDims;
    const uint32_t* outBindPoints;
    const ComputeBufferCounter* outCounters;
};
// The same bindings as the tail holds them, read in place (valid until the next release).
struct ThreadedComputeBindings
{
    uint32_t textureCount = 0;
    const ThreadedComputeTexture* textures = nullptr;
    uint32_t samplerCount = 0;
    const uint32_t* samplers = nullptr;
    uint32_t inCount = 0;
    const ThreadedComputeInput* inputs = nullptr;
    uint32_t outCount = 0;
    const ThreadedComputeOutput* outputs = nullptr;
    uint32_t given = 0;  // ThreadedComputeArrays
};
// The tail after the texture count, which the record's fixed block holds.
void WriteThreadedComputeBindings(ThreadedStreamBuffer& queue, const ThreadedComputeBindingArrays& arrays);
ThreadedComputeBindings ReadThreadedComputeBindings(ThreadedStreamBuffer& queue, uint32_t textureCount);
