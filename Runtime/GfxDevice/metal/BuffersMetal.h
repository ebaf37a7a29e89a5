#pragma once

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class MTLRenderCommandEncoder;

namespace metal
{
// One Metal buffer slot and the write in progress on it.
struct BufferDescriptor
{
    Ref<MTLBuffer> buffer;                // nil when the slot is empty
    unsigned writeOffset = ~0u;           // -1 when no write is in progress
    unsigned writeSize = ~0u;
    int lastFrame = 0;                    // frame the slot was last written or drawn from
};

Ref<MTLBuffer> CreateBuffer(const void* data, size_t length);
// Null when the slot is empty or the range leaves the buffer.
void* BeginWriteBuffer(BufferDescriptor& desc, size_t offset, size_t size);
void EndWriteBuffer(BufferDescriptor& desc, size_t bytesWritten);
void UpdateBuffer(BufferDescriptor& desc, bool recreate, const void* data, size_t size, size_t* outSize);
}

// A vertex or index buffer: a ring of up to four Metal buffers, one per frame for dynamic ones.
class BufferMetalImpl : public GfxBuffer
{
public:
    explicit BufferMetalImpl(GfxBufferTarget target) : GfxBuffer(target) {}
    ~BufferMetalImpl() override = default;  // the descriptors release their buffers

    void Update(GfxBufferMode mode, GfxBufferLabel label, const void* data, size_t size);
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    // The circular dynamic VBO wrapped: the current slot gets a fresh buffer.
    void NotifyCircularBufferWrap();

    MTLBuffer* GetCurrentBuffer() const { return m_Slots[m_CurrentIndex].buffer.get(); }
    // The current buffer for a draw of frame `frame`: until that frame completes, an update
    // writes a new buffer rather than the one the draw will read.
    MTLBuffer* BufferForDraw(int frame);
    const metal::BufferDescriptor& GetSlot(int i) const { return m_Slots[i]; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    bool IsDynamic() const { return m_Dynamic; }
    GfxBufferMode GetMode() const { return m_Mode; }

private:
    metal::BufferDescriptor m_Slots[4];
    bool m_Dynamic = false;
    bool m_HasMode = false;
    GfxBufferMode m_Mode = kGfxBufferModeImmutable;
    GfxBufferLabel m_Label = kGfxBufferLabelDefault;
    int m_CurrentIndex = 0;
    int m_LastWriteFrame = -1;
};

// Every draw's shader constants, sub-allocated from a ring of four 512 KiB buffers.
class ConstantBuffersMetal
{
public:
    static constexpr int kBufferSize = 0x80000;
    static constexpr int kAlignment = 256;

    void NewFrame();
    void PrepareNewBuffer(bool currentFrameUsesIt);
    void EndFrame() {}
    void Clear();
    void BeginAllocConstants();
    // False (and nothing allocated) when the stage's constants cannot fit one buffer.
    bool AllocConstantSpace(ShaderType stage, int size);
    void EndAllocConstants();
    void BindBuffer(ShaderType stage, int unused, MTLRenderCommandEncoder* encoder);
    void CopyPreviousBlockForNewDrawCall();

    // The current block's bytes for a stage (null when no buffer).
    unsigned char* StageBlock(ShaderType stage) const
    {
        return m_Contents ? m_Contents + m_BlockOffset + m_StageOffsets[stage] : nullptr;
    }
    int GetBlockOffset() const { return m_BlockOffset; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetStageOffset(ShaderType stage) const { return m_StageOffsets[stage]; }
    int GetStageSize(ShaderType stage) const { return m_StageSizes[stage]; }
    int GetRingIndex() const { return m_RingIndex; }
    MTLBuffer* GetCurrentBuffer() const { return m_Buffers[m_RingIndex].get(); }

private:
    int m_BlockOffset = 0;
    int m_StageOffsets[6] = {};
    int m_StageSizes[6] = {};
    int m_BlockSize = 0;
    Ref<MTLBuffer> m_Buffers[4];
    unsigned char* m_Contents = nullptr;
    int m_RingIndex = 0;
    int m_LastFrame[4] = {};
};
