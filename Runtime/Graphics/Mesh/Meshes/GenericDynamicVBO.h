#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;

struct GenericDynamicVBOChunk : DynamicVBOChunk
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexOffset = 0;  // bytes of the chunk's first vertex in vertexBuffer
    uint32_t indexOffset = 0;
};

// The dynamic VBO over device buffers (GLES and Metal devices). In circular mode (2) chunks are
// sub-allocated from pooled buffers that only grow, in powers of two; in other modes every chunk
// gets a pooled buffer of its own, sized exactly. The frame's chunks are forgotten at
// SwapBuffers and the pools are written from their start again.
//
// Threads: the thread that owns the device. The chunk tables are class-wide (two frames in
// flight: even and odd frame indices), as handle ids index them directly.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode bufferMode, uint32_t minVertexBufferSize, uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    void SwapBuffers(uint32_t frameIndex) override;
    DynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create) override;

    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }
    size_t GetIndexBufferCount() const { return m_IndexBuffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t i) const { return m_VertexBuffers[i]; }
    const GenericDynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle)
    {
        return static_cast<const GenericDynamicVBOChunk*>(HandleToChunk(handle, false));
    }

protected:
    void* AllocateVB(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    struct Pool
    {
        dynamic_array<GfxBuffer*> buffers{kMemDefault};
        uint32_t writeOffset = 0;
        int32_t current = -1;
        uint32_t minimumSize = 0;
        GfxBufferTarget target = kGfxBufferTargetVertex;
    };
    void* Allocate(Pool& pool, uint32_t bytes, DynamicVBOChunkHandle& handle, GfxBuffer* GenericDynamicVBOChunk::*slot);
    bool Reserve(Pool& pool, uint32_t size);
    size_t GetAllocateSize(const GfxBuffer* buffer, size_t size) const;

    GfxDevice& m_Device;
    GfxBufferMode m_BufferMode;
    Pool m_Vertices;
    Pool m_Indices;
    dynamic_array<GfxBuffer*>& m_VertexBuffers = m_Vertices.buffers;
    dynamic_array<GfxBuffer*>& m_IndexBuffers = m_Indices.buffers;

    static dynamic_array<GenericDynamicVBOChunk> s_ChunkArray[2];
    static dynamic_array<GenericDynamicVBOChunk> s_RenderThreadChunkArray;
};
