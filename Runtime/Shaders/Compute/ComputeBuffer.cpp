/*
 * Creates, fills, reads and frees one device buffer through the current GfxDevice. The constructor
 * creates it and the destructor unloads it; in between, a valid m_BufferID is the sign that it
 * exists, and the data and counter calls do nothing without one.
 */
#include "Runtime/Shaders/Compute/ComputeBuffer.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

ComputeBuffer::ComputeBuffer(uint32_t count, uint32_t stride, uint32_t type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    ReloadToGfxDevice();
}

ComputeBuffer::~ComputeBuffer()
{
    UnloadFromGfxDevice();
}

void ComputeBuffer::ReloadToGfxDevice()
{
    // A size the device's 32-bit sizes cannot hold is refused: the buffer has no device buffer.
    if (uint64_t(m_Count) * m_Stride > UINT32_MAX)
    {
        ErrorString("ComputeBuffer: count times stride does not fit in 32 bits; no buffer was created");
        return;
    }
    m_BufferID = GfxDevice::CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_BufferID, m_Count, m_Stride, m_Type);
}

void ComputeBuffer::UnloadFromGfxDevice()
{
    if (!m_BufferID.IsValid())
        return;
    // The device may already be gone at shutdown; the id is still given back.
    if (IsGfxDevice())
        GetGfxDevice().DestroyComputeBuffer(m_BufferID);
    GfxDevice::FreeComputeBufferID(m_BufferID);
    // An invalid id makes a second unload, such as the destructor's, return early.
    m_BufferID = ComputeBufferID();
}

// Rounds down to whole elements. With 10 elements of 12 bytes, a request for 50 bytes moves 48 and
// one for 500 moves 120. A zero stride returns 0 before the division.
size_t ComputeBuffer::GetTransferSize(size_t byteCount) const
{
    if (m_Stride == 0)
        return 0;
    // 64-bit: count x stride of two 32-bit values never wraps.
    const uint64_t size = std::min<uint64_t>(uint64_t(m_Count) * m_Stride, byteCount);
    return static_cast<size_t>(size / m_Stride * m_Stride);
}

void ComputeBuffer::SetData(const void* data, size_t byteCount)
{
    if (!data || byteCount == 0 || !m_BufferID.IsValid())
        return;
    GetGfxDevice().SetComputeBufferData(m_BufferID, data, GetTransferSize(byteCount));
}

void ComputeBuffer::GetData(void* dest, size_t byteCount)
{
    if (!dest || byteCount == 0 || !m_BufferID.IsValid())
        return;
    GetGfxDevice().GetComputeBufferData(m_BufferID, dest, GetTransferSize(byteCount));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset)
{
    if (!source || !destination || !source->m_BufferID.IsValid() || !destination->m_BufferID.IsValid())
        return;
    // Other kinds have no hidden counter to copy.
    if ((source->m_Type & kCounterTypes) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}
