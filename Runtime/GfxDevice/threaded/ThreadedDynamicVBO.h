#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The dynamic VBO of a threaded client: the caller writes into staging memory of the client's
// thread; releasing the chunk ships the bytes written in the command stream and the worker fills a
// real chunk of the same handle (id and frame travel with it). A client that does not serialise
// passes every call to the real device's dynamic VBO.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                  DynamicVBOChunkHandle* handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                   VertexDeclaration* declaration, const DrawParams* params = nullptr) override;

    // A handle of this (main-thread) instance, for geometry jobs the worker runs into a chunk.
    void AllocateClientHandle(DynamicVBOChunkHandle& handle) { AllocateHandle(handle); }

protected:
    void* AllocateVB(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* AllocateIB(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkInternal(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                           const DrawBuffersRange&, uint32_t) override {}
    void ReleaseChunkInternal(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    void FreeStaging();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t, 32> m_VertexStaging;
    dynamic_array<uint16_t, 32> m_IndexStaging;
    uint32_t m_LastVertexCount = 0;
    uint32_t m_LastIndexCount = 0;
    uint32_t m_Stride = 0;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
};
