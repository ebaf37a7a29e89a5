/*
 * Gives callers staging memory for vertices and indices and turns the filled part into command
 * stream records. The order is GetChunk, fill, ReleaseChunk, DrawChunk: releasing ships the data,
 * and drawing refers to it by handle. The staging arrays, stride and last counts belong to the
 * instance, so one chunk can be open at a time, and a draw without parameters means the last one
 * released. When the client does not serialise, this state is unused and calls go to the real
 * device.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceObjects.h"

namespace
{
constexpr size_t kStreamChunk = 4096;
DynamicVBO& RealVBO(GfxDeviceClient& client) { return client.GetRealDevice()->GetDynamicVBO(); }
}

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_VertexStaging(kMemGfxThread), m_IndexStaging(kMemGfxThread)
{
}

ThreadedDynamicVBO::~ThreadedDynamicVBO() { FreeStaging(); }

void ThreadedDynamicVBO::FreeStaging()
{
    // Empty arrays also carry meaning: ReleaseChunk takes their sizes as the amount handed out.
    m_VertexStaging.clear();
    m_IndexStaging.clear();
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                                  DynamicVBOChunkHandle* handle)
{
    if (!m_Client.IsSerializing())
        return RealVBO(m_Client).GetChunk(stride, maxVertices, maxIndices, primitive, handle);
    m_Stride = stride;
    m_Primitive = primitive;
    // A chunk never released leaves its staging behind; what it held must not count for this one.
    FreeStaging();
    // The handle is made on the client side, so later records can name the chunk before the worker
    // has filled the real one.
    AllocateHandle(*handle);
    bool ok = true;
    if (maxVertices > 0)
    {
        // Widened before multiplying: a stride of 64 with 67108864 vertices would wrap to 0 in 32
        // bits. The memory is not initialised, so the caller must write every vertex it later
        // reports.
        m_VertexStaging.resize_uninitialized(size_t(stride) * maxVertices);
        handle->vbPtr = m_VertexStaging.data();
        ok = handle->vbPtr != nullptr;
    }
    if (maxIndices > 0)
    {
        m_IndexStaging.resize_uninitialized(maxIndices);
        handle->ibPtr = m_IndexStaging.data();
        ok = ok && handle->ibPtr != nullptr;
    }
    m_LastChunkSucceeded = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    if (!m_Client.IsSerializing())
        return RealVBO(m_Client).ReleaseChunk(handle, vertices, indices);
    m_LastVertexCount = vertices;
    m_LastIndexCount = indices;
    // Nothing to draw: an empty chunk, or one that asked for indices and got none.
    if (vertices == 0 || (indices == 0 && !m_IndexStaging.empty()))
    {
        // With the counts at zero, a later DrawChunk without parameters returns before it writes a
        // record for a chunk that was never shipped. A chunk that asked for no indices does not
        // come here for having none.
        m_LastVertexCount = m_LastIndexCount = 0;
        FreeStaging();
        return;
    }
    // Never more than was handed out.
    vertices = std::min<uint32_t>(vertices, m_Stride ? uint32_t(m_VertexStaging.size() / m_Stride) : 0);
    indices = std::min<uint32_t>(indices, uint32_t(m_IndexStaging.size()));
    ThreadedStreamBuffer& queue = m_Client.GetCommandQueue();
    ThreadedCmdDynamicVBOChunk& c = BeginThreadedRecord<ThreadedCmdDynamicVBOChunk>(queue);
    c.stride = m_Stride;
    c.vertices = vertices;
    c.indices = indices;
    c.primitive = m_Primitive;
    c.handle = handle;
    // Vertices go first, then indices if there are some, with lengths that follow from the record.
    // Four vertices of stride 24 and six indices give 96 bytes, then 12.
    queue.WriteStreamingData(m_VertexStaging.data(), size_t(vertices) * m_Stride, 4, kStreamChunk);
    if (indices > 0)
        queue.WriteStreamingData(m_IndexStaging.data(), size_t(indices) * 2, 4, kStreamChunk);
    queue.WriteSubmitData();
    // The data is in the stream by now. The pointers in the caller's handle must not be used after
    // this.
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   uint32_t availableChannels, VertexDeclaration* declaration, const DrawParams* params)
{
    ThreadedVertexDeclaration* decl = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Client.IsSerializing())
        return RealVBO(m_Client).DrawChunk(handle, channels, availableChannels, RealDeclaration(decl), params);
    m_Client.BeforeDrawCall();
    DrawParams p;
    if (params)
        p = *params;
    else
    {
        // First vertex and first index keep the defaults of DrawParams.
        p.stride = m_Stride;
        p.vertexCount = m_LastVertexCount;
        p.indexCount = m_LastIndexCount;
    }
    if (p.vertexCount == 0)
        return;
    ThreadedStreamBuffer& queue = m_Client.GetCommandQueue();
    ThreadedCmdDynamicVBODraw& c = BeginThreadedRecord<ThreadedCmdDynamicVBODraw>(queue);
    c.channels = channels;
    c.availableChannels = availableChannels;
    // The record names the proxy, because the real declaration may not exist yet on this thread;
    // only the direct path above unwraps it.
    c.declaration = decl;
    c.handle = handle;
    c.stride = p.stride;
    c.firstVertex = p.firstVertex;
    c.vertexCount = p.vertexCount;
    c.firstIndex = p.firstIndex;
    c.indexCount = p.indexCount;
    c.hasDrawParams = params != nullptr;
    queue.WriteSubmitData();
}
