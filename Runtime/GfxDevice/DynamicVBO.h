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

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool GetLastChunkSucceeded() const { return m_LastChunkSucceeded; }
    bool IsRenderThreadInstance() const { return m_RenderThreadInstance; }

    // Frame rotation: restarts chunk ids and returns the frame index before the increment, which
    // the caller hands to the device's SwapDynamicVBOBuffers.
    static uint32_t NextFrame();
    static uint32_t GetFrameIndex() { return s_FrameIndex; }

    // Quad k with corners a, b, c, d (quadIndices, or 4k .. 4k + 3 when null) becomes a, b, c,
    // a, c, d; count is rounded down to whole quads. Returns the end of the written indices.
    static uint16_t* TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* quadIndices, uint32_t count);

protected:
    virtual void* AllocateVB(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* AllocateIB(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   uint32_t availableChannels, VertexDeclaration* declaration,
                                   const DrawBuffersRange& range, uint32_t stride) = 0;
    virtual void ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    void AllocateHandle(DynamicVBOChunkHandle& handle);
    void FillQuadIndexBuffer(DynamicVBOChunkHandle& handle);

    dynamic_array<uint16_t> m_QuadIndexScratch;
    bool m_LastChunkSucceeded = false;
    bool m_RenderThreadInstance = false;

    static uint32_t s_FrameIndex;
    static std::atomic<uint32_t> s_CurrentChunkId;
    static uint32_t s_CurrentRenderThreadChunkId;
};

// A dynamic VBO in plain memory for the null and recording devices, which have no API buffers:
// one chunk at a time (taking a chunk frees the last), drawing only counts.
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
    DynamicVBOChunk m_Chunk;
    uint32_t m_ChunkId = 0xFFFFFFFFu;
    uint8_t* m_Vertices = nullptr;
    uint8_t* m_Indices = nullptr;
    uint32_t m_ReleasedVertices = 0, m_ReleasedIndices = 0;
    int m_DrawCount = 0;
};
