#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class ChannelAssigns;

// What the front end of a dynamic VBO keeps per chunk; the buffer-backed implementation appends
// its buffers and offsets (GenericDynamicVBOChunk in the mesh module).
struct DynamicVBOChunk
{
    bool indexed = false;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;  // the maximum asked for until released, then the count written
    uint32_t indexCount = 0;
    int32_t primitive = -1;    // GfxPrimitiveType; -1 in a record never filled
};

// Chunks of transient vertex and index memory, valid for the frame they were taken in: a caller
// takes a chunk (GetChunk), writes through the handle's pointers, releases it with the counts
// really written (ReleaseChunk) and draws it (DrawChunk) once or in parts. The device owns one
// (created on first use through CreateDynamicVBO).
//
// Threads: the instance belongs to the thread that owns the device; only handle ids of a
// main-thread instance may be made on any thread (s_CurrentChunkId is atomic). An instance made
// off the main thread is a render-thread instance with its own plain counter.
class DynamicVBO
{
public:
    struct DrawParams
    {
        uint32_t stride = 0;
        uint32_t firstVertex = 0;  // bytes from the chunk's first vertex
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;   // bytes from the chunk's first index
        uint32_t indexCount = 0;
    };

    DynamicVBO();
    virtual ~DynamicVBO() = default;

    // False with both handle pointers null when the memory cannot be had; the caller then skips
    // writing and drawing.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices);
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DrawParams* params = nullptr);
    virtual void SwapBuffers(uint32_t frameIndex);
    virtual DynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle&, bool /*create*/) { return nullptr; }

    // Inline: every chunk asks, and the answer is two compares.
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const
    {
        if (handle.id == 0xFFFFFFFFu)
            return false;
        if (m_RenderThreadInstance)
            return true;
        return (handle.frame & 0x80000000u) != 0 || (handle.frame & 0x7FFFFFFFu) == (s_FrameIndex & 0x7FFFFFFFu);
    }
    bool GetLastChunkSucceeded() const { return m_LastChunkSucceeded; }
    bool IsRenderThreadInstance() const { return m_RenderThreadInstance; }

    // Frame rotation: restarts chunk ids and returns the frame index before the increment, which
    // the caller hands to the device's SwapDynamicVBOBuffers.
    static uint32_t NextFrame();
    static uint32_t GetFrameIndex() { return s_FrameIndex; }

    // Quad k with corners a, b, c, d (quadIndices, or 4k .. 4k + 3 when null) becomes a, b, c,
    // a, c, d; count is rounded down to whole quads. Returns destination.
    static uint16_t* TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* quadIndices, uint32_t count);

protected:
    virtual void* AllocateVB(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIB(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   uint32_t availableChannels, VertexDeclaration* declaration,
                                   const DrawBuffersRange& range, uint32_t stride) = 0;
    virtual void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    void AllocateHandle(DynamicVBOChunkHandle& handle)
    {
        if (m_RenderThreadInstance)
        {
            handle.id = s_CurrentRenderThreadChunkId++;
            handle.frame = 0x80000000u;
        }
        else
        {
            handle.id = s_CurrentChunkId.fetch_add(1, std::memory_order_seq_cst);
            handle.frame = s_FrameIndex & 0x7FFFFFFFu;
        }
        handle.vbPtr = nullptr;
        handle.ibPtr = nullptr;
    }

    // The front end's chunk steps over an implementation's own operations. The base runs them
    // through its virtual operations; a final implementation may run the same steps bound to
    // its own (one indirect call per chunk instead of seven).
    template <typename Impl>
    bool GetChunkOn(Impl& impl, uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                    DynamicVBOChunkHandle* handle);
    template <typename Impl>
    void ReleaseChunkOn(Impl& impl, DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices);
    template <typename Impl>
    void FillQuadIndexBufferOn(Impl& impl, DynamicVBOChunkHandle& handle);
    static bool DeviceDrawsQuads();

    dynamic_array<uint16_t> m_QuadIndexScratch;
    bool m_LastChunkSucceeded = false;
    bool m_RenderThreadInstance = false;

    static uint32_t s_FrameIndex;
    static std::atomic<uint32_t> s_CurrentChunkId;
    static uint32_t s_CurrentRenderThreadChunkId;
};

template <typename Impl>
bool DynamicVBO::GetChunkOn(Impl& impl, uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                            DynamicVBOChunkHandle* handle)
{
    if (!IsHandleValid(*handle))
        AllocateHandle(*handle);
    DynamicVBOChunk* chunk = impl.HandleToChunk(*handle, true);
    if (!chunk)
    {
        handle->vbPtr = handle->ibPtr = nullptr;
        m_LastChunkSucceeded = false;
        return false;
    }
    chunk->stride = stride;
    chunk->primitive = primitive;
    chunk->indexed = maxIndices != 0;
    chunk->vertexCount = maxVertices;
    chunk->indexCount = maxIndices;

    // 64-bit products: a request whose bytes do not fit the 32-bit cursors is refused.
    const uint64_t vertexBytes64 = uint64_t(stride) * maxVertices;
    uint64_t indexBytes64 = uint64_t(maxIndices) * 2;
    bool ok = vertexBytes64 <= UINT32_MAX && indexBytes64 <= UINT32_MAX;
    if (ok && primitive == kPrimitiveQuads && !DeviceDrawsQuads())
    {
        m_QuadIndexScratch.resize_uninitialized(maxIndices);
        handle->ibPtr = m_QuadIndexScratch.data();
        indexBytes64 = 0;
        ok = maxIndices == 0 || m_QuadIndexScratch.data() != nullptr;
    }
    if (ok && vertexBytes64 > 0)
    {
        handle->vbPtr = impl.AllocateVB(static_cast<uint32_t>(vertexBytes64), *handle);
        ok = handle->vbPtr != nullptr;
    }
    if (ok && indexBytes64 > 0)
    {
        handle->ibPtr = impl.AllocateIB(static_cast<uint32_t>(indexBytes64), *handle);
        ok = handle->ibPtr != nullptr;
    }
    if (!ok)
    {
        impl.ReleaseChunkInternal(*handle, 0, 0);
        handle->vbPtr = handle->ibPtr = nullptr;
    }
    m_LastChunkSucceeded = ok;
    return ok;
}

template <typename Impl>
void DynamicVBO::ReleaseChunkOn(Impl& impl, DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    DynamicVBOChunk* chunk = impl.HandleToChunk(handle, false);
    if (!chunk)
        return;
    chunk->vertexCount = actualVertices;
    chunk->indexCount = actualIndices;
    if (chunk->primitive == kPrimitiveQuads && !DeviceDrawsQuads())
    {
        FillQuadIndexBufferOn(impl, handle);
        m_QuadIndexScratch.resize_uninitialized(0);
    }
    impl.ReleaseChunkInternal(handle, chunk->vertexCount, chunk->indexCount);
}

template <typename Impl>
void DynamicVBO::FillQuadIndexBufferOn(Impl& impl, DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* chunk = impl.HandleToChunk(handle, false);
    const uint32_t corners = chunk->indexed ? chunk->indexCount : chunk->vertexCount;
    if (corners == 0)
        return;
    const uint32_t quads = corners / 4;
    if (quads > 0)
        handle.ibPtr = impl.AllocateIB(12 * quads, handle);
    if (quads > 0 && handle.ibPtr)
        TranslateQuadIndexBufferToTriangleList(static_cast<uint16_t*>(handle.ibPtr),
                                               chunk->indexed ? m_QuadIndexScratch.data() : nullptr, quads * 4);
    // A trailing partial quad is dropped; without index memory nothing is drawn.
    chunk->indexed = true;
    chunk->indexCount = handle.ibPtr ? 6 * quads : 0;
    chunk->primitive = kPrimitiveTriangles;
}

// A dynamic VBO in plain memory for the null and recording devices, which have no API buffers:
// one chunk at a time (a new chunk is given the last one's memory when it fits), drawing only counts.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    MemoryDynamicVBO() = default;
    ~MemoryDynamicVBO() override;

    DynamicVBOChunk* HandleToChunk(const DynamicVBOChunkHandle& handle, bool create) override;

    // The memory of the last chunk handed out (tests read what jobs wrote).
    const uint8_t* GetVertexMemory() const { return m_Vertices; }
    const uint8_t* GetIndexMemory() const { return m_Indices; }
    uint32_t GetReleasedVertices() const { return m_ReleasedVertices; }
    uint32_t GetReleasedIndices() const { return m_ReleasedIndices; }
    uint32_t GetLastStride() const { return m_Chunk.stride; }
    int GetDrawCount() const { return m_DrawCount; }

protected:
    void* AllocateVB(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* AllocateIB(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                           const DrawBuffersRange&, uint32_t) override
    {
        ++m_DrawCount;
    }
    void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

private:
    struct Store
    {
        uint8_t* memory = nullptr;
        uint32_t capacity = 0;
        uint8_t* Get(uint32_t bytes);
    };

    DynamicVBOChunk m_Chunk;
    uint32_t m_ChunkId = 0xFFFFFFFFu;
    Store m_VertexStore, m_IndexStore;
    uint8_t* m_Vertices = nullptr;
    uint8_t* m_Indices = nullptr;
    uint32_t m_ReleasedVertices = 0, m_ReleasedIndices = 0;
    int m_DrawCount = 0;
};
