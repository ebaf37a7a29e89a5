#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class ChannelAssigns;

// Chunks of transient vertex and index memory that a device draws from: callers write into a
// chunk between GetChunk and ReleaseChunk, then draw it. The device owns one (created on first
// use through CreateDynamicVBO); the mesh module provides the buffer-backed implementation.
class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // False (handle left empty) when the memory cannot be had.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          DynamicVBOChunkHandle* outHandle) = 0;
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration) = 0;
    virtual void SwapBuffers(uint32_t frameParity) = 0;
    virtual bool IsHandleValid(const DynamicVBOChunkHandle& handle) const = 0;
};

// A dynamic VBO in plain memory: chunks live until released. For the null and recording devices,
// which have no API buffers; DrawChunk only counts.
class MemoryDynamicVBO : public DynamicVBO
{
public:
    MemoryDynamicVBO() = default;
    ~MemoryDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                  DynamicVBOChunkHandle* outHandle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*) override { ++m_DrawCount; }
    void SwapBuffers(uint32_t) override {}
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const override { return handle.id >= 0 && handle.id == m_ChunkId; }

    // The memory of the last chunk handed out (tests read what jobs wrote).
    const uint8_t* GetVertexMemory() const { return m_Vertices; }
    const uint8_t* GetIndexMemory() const { return m_Indices; }
    uint32_t GetReleasedVertices() const { return m_ReleasedVertices; }
    uint32_t GetReleasedIndices() const { return m_ReleasedIndices; }
    uint32_t GetLastStride() const { return m_Stride; }
    int GetDrawCount() const { return m_DrawCount; }

private:
    uint8_t* m_Vertices = nullptr;
    uint8_t* m_Indices = nullptr;
    uint32_t m_Stride = 0;
    int32_t m_ChunkId = -1;
    int32_t m_NextId = 0;
    uint32_t m_ReleasedVertices = 0, m_ReleasedIndices = 0;
    int m_DrawCount = 0;
};
