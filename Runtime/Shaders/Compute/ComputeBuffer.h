#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A block of GPU memory of `count` elements of `stride` bytes for compute shaders and draws that
// read buffers. A plain object, not an engine object: the script object owns it through its
// native pointer; the rest of the engine refers to the device buffer by its id. Main thread.
class ComputeBuffer
{
public:
    // Buffer kinds with a hidden counter (append and counter buffers).
    static constexpr uint32_t kCounterTypes = 2 | 4;

    ComputeBuffer(uint32_t count, uint32_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void ReloadToGfxDevice();
    void UnloadFromGfxDevice();

    // Moves whole elements from or to the start of the buffer, at most the buffer's size.
    void SetData(const void* data, size_t byteCount);
    void GetData(void* dest, size_t byteCount);
    // Copies the source's hidden counter into `destination` at the byte offset.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset);

    // The bytes SetData and GetData move for a request of `byteCount`.
    size_t GetTransferSize(size_t byteCount) const;

    uint32_t GetCount() const { return m_Count; }
    uint32_t GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }

private:
    uint32_t m_Count;
    uint32_t m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_BufferID;
};
