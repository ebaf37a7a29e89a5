#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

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
class GenericDynamicVBO final : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, GfxBufferMode bufferMode, uint32_t minVertexBufferSize, uint32_t minIndexBufferSize);
    ~GenericDynamicVBO() override;

    // The front end's own steps, bound to this class's operations (see DynamicVBO::GetChunkOn).
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                  DynamicVBOChunkHandle* handle) override
    {
        return GetChunkOn(*this, stride, maxVertices, maxIndices, primitive, handle);
    }
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override
    {
        ReleaseChunkOn(*this, handle, actualVertices, actualIndices);
    }

    void SwapBuffers(uint32_t frameIndex) override;
    DynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create) override
    {
        if (GenericDynamicVBOChunk* chunk = Record(handle))
            return chunk;
        if (!create)
            return nullptr;
        // The usual new record: the next one of its table, within the reserved room.
        dynamic_array<GenericDynamicVBOChunk>& table = Table(handle);
        if (handle.id != 0xFFFFFFFFu && handle.id == table.size() && table.size() < table.capacity())
        {
            // Made in its place: a record copied from a fresh temporary reads back, in wide
            // moves, the narrow stores that just made it, which stalls every chunk.
            return &table.push_back_construct();
        }
        return CreateRecord(handle);
    }

    size_t GetVertexBufferCount() const { return m_VertexBuffers.size(); }
    size_t GetIndexBufferCount() const { return m_IndexBuffers.size(); }
    GfxBuffer* GetVertexBuffer(size_t i) const { return m_VertexBuffers[i]; }
    const GenericDynamicVBOChunk* GetChunkRecord(const DynamicVBOChunkHandle& handle)
    {
        return static_cast<const GenericDynamicVBOChunk*>(HandleToChunk(handle, false));
    }

protected:
    friend class DynamicVBO;  // the front end's steps call the operations below directly
    void* AllocateVB(uint32_t bytes, DynamicVBOChunkHandle& handle) override
    {
        return Allocate(m_Vertices, bytes, handle, &GenericDynamicVBOChunk::vertexBuffer);
    }
    void* AllocateIB(uint32_t bytes, DynamicVBOChunkHandle& handle) override
    {
        return Allocate(m_Indices, bytes, handle, &GenericDynamicVBOChunk::indexBuffer);
    }
    void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DrawBuffersRange& range, uint32_t stride) override;
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        GenericDynamicVBOChunk* chunk = Record(handle);
        if (!chunk)
            return;
        const uint32_t vertexBytes = vertexCount * chunk->stride, indexBytes = 2 * indexCount;
        chunk->vertexOffset = m_Vertices.writeOffset;
        m_Vertices.writeOffset += vertexBytes;
        Advanced(m_Vertices, vertexBytes, chunk->stride);
        chunk->indexOffset = m_Indices.writeOffset;
        m_Indices.writeOffset += indexBytes;
        Advanced(m_Indices, indexBytes, 0);
        if (chunk->vertexBuffer)
            m_Device.EndBufferWrite(chunk->vertexBuffer, vertexBytes);
        if (chunk->indexBuffer)
            m_Device.EndBufferWrite(chunk->indexBuffer, indexBytes);
    }

private:
    struct Pool
    {
        dynamic_array<GfxBuffer*> buffers{kMemDefault};
        uint32_t writeOffset = 0;
        int32_t current = -1;
        uint32_t minimumSize = 0;
        GfxBufferTarget target = kGfxBufferTargetVertex;
        // A stride the write offset is known to be a multiple of (0: not known), so that the
        // rounding of a run of chunks of one stride takes no division.
        uint32_t alignedTo = 0;
    };
    // The record of a handle without creating one: what HandleToChunk (handle, false) gives, for
    // the per-chunk paths of this class, which need no virtual call for it.
    static GenericDynamicVBOChunk* Record(const DynamicVBOChunkHandle& handle)
    {
        if (handle.id == 0xFFFFFFFFu)
            return nullptr;
        dynamic_array<GenericDynamicVBOChunk>& table = Table(handle);
        return handle.id < table.size() ? &table[handle.id] : nullptr;
    }
    // The table a handle's stamp selects.
    static dynamic_array<GenericDynamicVBOChunk>& Table(const DynamicVBOChunkHandle& handle)
    {
        return (handle.frame & 0x80000000u) ? s_RenderThreadChunkArray : s_ChunkArray[handle.frame & 1];
    }
    GenericDynamicVBOChunk* CreateRecord(const DynamicVBOChunkHandle& handle);
    // The cursor moved by bytes, a whole number of vertices of stride (0: of nothing known).
    static void Advanced(Pool& pool, uint32_t bytes, uint32_t stride)
    {
        if (bytes != 0 && (stride == 0 || stride != pool.alignedTo))
            pool.alignedTo = 0;
    }
    // Most chunks of a circular pool fit the current buffer: that case is taken here, everything
    // else (the first chunk, moving on to the next buffer, growing it, other modes) by
    // AllocateInNextBuffer, which goes through the whole choice again.
    void* Allocate(Pool& pool, uint32_t bytes, DynamicVBOChunkHandle& handle, GfxBuffer* GenericDynamicVBOChunk::*slot)
    {
        GenericDynamicVBOChunk* chunk = Record(handle);
        if (!chunk)
            return nullptr;
        if (m_BufferMode == kGfxBufferModeCircular && pool.current >= 0)
        {
            uint32_t offset = pool.writeOffset;
            const uint32_t stride = chunk->stride;
            if (stride && offset != 0 && stride != pool.alignedTo)
                offset = (offset + stride - 1) / stride * stride;
            if (pool.target == kGfxBufferTargetIndex)
                offset = (offset + 1) & ~1u;
            GfxBuffer* buffer = pool.buffers[pool.current];
            const size_t size = buffer->GetBufferSize();
            if (uint64_t(offset) + bytes < size && size >= std::max(bytes, pool.minimumSize))
            {
                pool.writeOffset = offset;
                // An index cursor is rounded to an even byte after the stride: a multiple of the
                // stride only when that is even.
                pool.alignedTo = pool.target == kGfxBufferTargetIndex && (stride & 1) ? 0 : stride;
                chunk->*slot = buffer;
                return m_Device.BeginBufferWrite(buffer, offset, bytes);
            }
        }
        return AllocateInNextBuffer(pool, bytes, chunk, slot);
    }
    void* AllocateInNextBuffer(Pool& pool, uint32_t bytes, GenericDynamicVBOChunk* chunk, GfxBuffer* GenericDynamicVBOChunk::*slot);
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
