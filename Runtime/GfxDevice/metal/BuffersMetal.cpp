#include "Runtime/GfxDevice/metal/BuffersMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace metal
{
Ref<MTLBuffer> CreateBuffer(const void* data, size_t length)
{
    if (!g_Device)
        return nullptr;
    return data ? g_Device->newBufferWithBytes(data, length, 0) : g_Device->newBufferWithLength(length, 0);
}

void* BeginWriteBuffer(BufferDescriptor& desc, size_t offset, size_t size)
{
    if (!desc.buffer)
        return nullptr;
    // A write past the buffer's end would run over the memory after it: refused.
    if (offset > desc.buffer->length() || size > desc.buffer->length() - offset)
    {
        ErrorString(Format("Metal: buffer write of %zu bytes at %zu past the buffer's %lu bytes", size, offset,
                           desc.buffer->length()));
        return nullptr;
    }
    desc.writeOffset = static_cast<unsigned>(offset);
    desc.writeSize = static_cast<unsigned>(size);
    return static_cast<unsigned char*>(desc.buffer->contents()) + offset;
}

void EndWriteBuffer(BufferDescriptor& desc, size_t)
{
    desc.writeOffset = ~0u;
    desc.writeSize = ~0u;
}

void UpdateBuffer(BufferDescriptor& desc, bool recreate, const void* data, size_t size, size_t* outSize)
{
    if (!desc.buffer || desc.buffer->length() != size || recreate)
        desc.buffer = CreateBuffer(data, size);
    else if (data)
        std::memcpy(desc.buffer->contents(), data, size);
    if (outSize)
        *outSize = desc.buffer ? desc.buffer->length() : 0;
}
}

void BufferMetalImpl::Update(GfxBufferMode mode, GfxBufferLabel label, const void* data, size_t size)
{
    // A static buffer, or any mode other than dynamic and circular, always gets new buffers;
    // dynamic and circular buffers keep same-sized buffers and copy into them.
    const bool modeChanged = m_HasMode && mode != m_Mode;
    const bool alwaysNew = mode != kGfxBufferModeDynamic && mode != kGfxBufferModeCircular;
    m_Dynamic = mode != kGfxBufferModeImmutable;
    const int n = m_Dynamic ? 4 : 1;
    size_t length = 0;
    // The GPU reads a buffer's bytes when it runs the command buffer, so a slot a frame still
    // in flight draws from (this one's included) gets a new buffer, never the bytes copied over.
    const int safe = metal::g_SafeFrame.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
    {
        const bool inFlight = m_Slots[i].buffer && m_Slots[i].lastFrame > safe;
        metal::UpdateBuffer(m_Slots[i], modeChanged || alwaysNew || (inFlight && data), data, size, &length);
    }
    SetBufferSize(length);
    for (int i = n; i < 4; ++i)
        m_Slots[i] = metal::BufferDescriptor();
    if (!m_Dynamic)
        m_CurrentIndex = 0;
    m_Mode = mode;
    m_HasMode = true;
    m_Label = label;
}

void* BufferMetalImpl::BeginWrite(size_t offset, size_t size)
{
    const int frame = metal::g_FrameCounter.load(std::memory_order_relaxed);
    if (m_Dynamic && m_LastWriteFrame != frame)
    {
        m_LastWriteFrame = frame;
        m_CurrentIndex = (m_CurrentIndex + 1) % 4;
        metal::BufferDescriptor& slot = m_Slots[m_CurrentIndex];
        // The GPU may still read this slot: replace it by a copy so unwritten parts keep their data.
        if (slot.buffer && slot.lastFrame > metal::g_SafeFrame.load(std::memory_order_acquire))
            slot.buffer = metal::CreateBuffer(slot.buffer->contents(), slot.buffer->length());
        slot.lastFrame = frame;
    }
    return metal::BeginWriteBuffer(m_Slots[m_CurrentIndex], offset, size);
}

MTLBuffer* BufferMetalImpl::BufferForDraw(int frame)
{
    metal::BufferDescriptor& slot = m_Slots[m_CurrentIndex];
    slot.lastFrame = std::max(slot.lastFrame, frame);
    return slot.buffer.get();
}

void BufferMetalImpl::EndWrite(size_t bytesWritten) { metal::EndWriteBuffer(m_Slots[m_CurrentIndex], bytesWritten); }

void BufferMetalImpl::NotifyCircularBufferWrap()
{
    m_Slots[m_CurrentIndex].buffer = metal::CreateBuffer(nullptr, GetBufferSize());
}

// --- constants -------------------------------------------------------------------------------

void ConstantBuffersMetal::NewFrame()
{
    m_RingIndex = (m_RingIndex + 1) % 4;
    PrepareNewBuffer(false);
    std::memset(m_StageOffsets, 0, sizeof(m_StageOffsets));
    std::memset(m_StageSizes, 0, sizeof(m_StageSizes));
    m_BlockSize = 0;
}

void ConstantBuffersMetal::PrepareNewBuffer(bool currentFrameUsesIt)
{
    const int frame = metal::g_FrameCounter.load(std::memory_order_relaxed);
    Ref<MTLBuffer>& slot = m_Buffers[m_RingIndex];
    // A buffer this frame has written is still to be read by its command buffer: never reuse it.
    if (!slot || currentFrameUsesIt || m_LastFrame[m_RingIndex] > metal::g_SafeFrame.load(std::memory_order_acquire))
    {
        // The previous buffer is only released: the command buffer that reads it holds it.
        slot = metal::CreateBuffer(nullptr, kBufferSize);
        if (slot)
            slot->setLabel("ConstBuffer_" + std::to_string(frame));
    }
    m_LastFrame[m_RingIndex] = frame;
    m_Contents = slot ? static_cast<unsigned char*>(slot->contents()) : nullptr;
    m_BlockOffset = 0;
}

void ConstantBuffersMetal::Clear()
{
    for (Ref<MTLBuffer>& b : m_Buffers)
        b = nullptr;
    *this = ConstantBuffersMetal();
}

void ConstantBuffersMetal::BeginAllocConstants()
{
    m_BlockOffset += m_BlockSize;
    std::memset(m_StageOffsets, 0, sizeof(m_StageOffsets));
    std::memset(m_StageSizes, 0, sizeof(m_StageSizes));
    m_BlockSize = 0;
}

bool ConstantBuffersMetal::AllocConstantSpace(ShaderType stage, int size)
{
    const int rounded = (m_BlockSize + size + kAlignment - 1) / kAlignment * kAlignment;
    if (size < 0 || rounded > kBufferSize)
    {
        ErrorString(Format("Metal: %d bytes of constants do not fit a constant buffer of %d bytes", size, kBufferSize));
        return false;
    }
    m_StageOffsets[stage] = m_BlockSize;
    m_StageSizes[stage] = size;
    m_BlockSize = rounded;
    return true;
}

void ConstantBuffersMetal::EndAllocConstants()
{
    m_BlockSize = (m_BlockSize + kAlignment - 1) / kAlignment * kAlignment;
    if (m_BlockOffset + m_BlockSize > kBufferSize)
        PrepareNewBuffer(true);
}

void ConstantBuffersMetal::BindBuffer(ShaderType stage, int, MTLRenderCommandEncoder* encoder)
{
    MTLBuffer* buffer = GetCurrentBuffer();
    if (!encoder || !buffer)
        return;
    if (stage == kShaderVertex)
        encoder->setVertexBuffer(buffer, NSUInteger(m_BlockOffset + m_StageOffsets[kShaderVertex]), 0);
    else
        encoder->setFragmentBuffer(buffer, NSUInteger(m_BlockOffset + m_StageOffsets[kShaderFragment]), 0);
}

void ConstantBuffersMetal::CopyPreviousBlockForNewDrawCall()
{
    if (m_BlockSize <= 0 || !m_Contents)
        return;
    const unsigned char* old = m_Contents + m_BlockOffset;
    Ref<MTLBuffer> keep;  // the old block's buffer, while it is copied from
    int offset = m_BlockOffset + m_BlockSize;
    if (offset + m_BlockSize > kBufferSize)
    {
        keep = m_Buffers[m_RingIndex];
        PrepareNewBuffer(true);
        offset = 0;
    }
    if (m_Contents + offset != old)
        std::memmove(m_Contents + offset, old, size_t(m_BlockSize));
    m_BlockOffset = offset;
}
