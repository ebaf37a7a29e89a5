#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"

uint32_t DynamicVBO::s_FrameIndex = 0;
std::atomic<uint32_t> DynamicVBO::s_CurrentChunkId{0};
uint32_t DynamicVBO::s_CurrentRenderThreadChunkId = 0;

namespace
{
constexpr uint32_t kNoChunk = 0xFFFFFFFFu;
constexpr uint32_t kRenderThreadStamp = 0x80000000u;
}  // namespace

DynamicVBO::DynamicVBO() : m_QuadIndexScratch(kMemTempAlloc)
{
    m_RenderThreadInstance = !Thread::CurrentThreadIsMainThread();
}

uint32_t DynamicVBO::NextFrame()
{
    s_CurrentChunkId.store(0);
    return s_FrameIndex++;
}

void DynamicVBO::AllocateHandle(DynamicVBOChunkHandle& handle)
{
    if (m_RenderThreadInstance)
    {
        handle.id = s_CurrentRenderThreadChunkId++;
        handle.frame = kRenderThreadStamp;
    }
    else
    {
        handle.id = s_CurrentChunkId.fetch_add(1, std::memory_order_seq_cst);
        handle.frame = s_FrameIndex & 0x7FFFFFFFu;
    }
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == kNoChunk)
        return false;
    if (m_RenderThreadInstance)
        return true;
    return (handle.frame & kRenderThreadStamp) != 0 || (handle.frame & 0x7FFFFFFFu) == (s_FrameIndex & 0x7FFFFFFFu);
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle)
{
    if (!IsHandleValid(*handle))
        AllocateHandle(*handle);
    DynamicVBOChunk* chunk = HandleToChunk(*handle, true);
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
    if (ok && primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad)
    {
        m_QuadIndexScratch.resize_uninitialized(maxIndices);
        handle->ibPtr = m_QuadIndexScratch.data();
        indexBytes64 = 0;
        ok = maxIndices == 0 || m_QuadIndexScratch.data() != nullptr;
    }
    if (ok && vertexBytes64 > 0)
    {
        handle->vbPtr = AllocateVB(static_cast<uint32_t>(vertexBytes64), *handle);
        ok = handle->vbPtr != nullptr;
    }
    if (ok && indexBytes64 > 0)
    {
        handle->ibPtr = AllocateIB(static_cast<uint32_t>(indexBytes64), *handle);
        ok = handle->ibPtr != nullptr;
    }
    if (!ok)
    {
        ReleaseChunkInternal(*handle, 0, 0);
        handle->vbPtr = handle->ibPtr = nullptr;
    }
    m_LastChunkSucceeded = ok;
    return ok;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    DynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (!chunk)
        return;
    chunk->vertexCount = actualVertices;
    chunk->indexCount = actualIndices;
    if (chunk->primitive == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad)
    {
        FillQuadIndexBuffer(handle);
        m_QuadIndexScratch.resize_uninitialized(0);
    }
    ReleaseChunkInternal(handle, chunk->vertexCount, chunk->indexCount);
}

void DynamicVBO::FillQuadIndexBuffer(DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunk* chunk = HandleToChunk(handle, false);
    const uint32_t corners = chunk->indexed ? chunk->indexCount : chunk->vertexCount;
    if (corners == 0)
        return;
    const uint32_t quads = corners / 4;
    if (quads > 0)
        handle.ibPtr = AllocateIB(12 * quads, handle);
    if (quads > 0 && handle.ibPtr)
        TranslateQuadIndexBufferToTriangleList(static_cast<uint16_t*>(handle.ibPtr),
                                               chunk->indexed ? m_QuadIndexScratch.data() : nullptr, quads * 4);
    // A trailing partial quad is dropped; without index memory nothing is drawn.
    chunk->indexed = true;
    chunk->indexCount = handle.ibPtr ? 6 * quads : 0;
    chunk->primitive = kPrimitiveTriangles;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DrawParams* params)
{
    const DynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (!chunk || (chunk->indexed && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    uint32_t stride = chunk->stride, firstVertex = 0, vertexCount = chunk->vertexCount, firstIndex = 0,
             indexCount = chunk->indexCount;
    if (params)
    {
        stride = params->stride;
        firstVertex = params->firstVertex;
        vertexCount = params->vertexCount;
        firstIndex = params->firstIndex;
        indexCount = params->indexCount;
    }
    DrawBuffersRange range;
    range.topology = static_cast<GfxPrimitiveType>(chunk->primitive);
    if (chunk->indexed)
    {
        range.firstIndexByte = firstIndex;
        range.indexCount = indexCount;
        range.baseVertex = firstVertex;
    }
    else
    {
        range.firstVertex = firstVertex;
    }
    range.vertexCount = vertexCount;
    DrawChunkInternal(handle, channels, availableChannels, declaration, range, stride);
}

void DynamicVBO::SwapBuffers(uint32_t)
{
    s_CurrentRenderThreadChunkId = 0;
}

uint16_t* DynamicVBO::TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* quadIndices, uint32_t count)
{
    const uint32_t quads = count / 4;
    for (uint32_t k = 0; k < quads; ++k)
    {
        uint16_t a, b, c, d;
        if (quadIndices)
        {
            a = quadIndices[4 * k];
            b = quadIndices[4 * k + 1];
            c = quadIndices[4 * k + 2];
            d = quadIndices[4 * k + 3];
        }
        else
        {
            a = static_cast<uint16_t>(4 * k);
            b = static_cast<uint16_t>(a + 1);
            c = static_cast<uint16_t>(a + 2);
            d = static_cast<uint16_t>(a + 3);
        }
        *destination++ = a;
        *destination++ = b;
        *destination++ = c;
        *destination++ = a;
        *destination++ = c;
        *destination++ = d;
    }
    return destination;
}

// ---- MemoryDynamicVBO ----

MemoryDynamicVBO::~MemoryDynamicVBO()
{
    std::free(m_Vertices);
    std::free(m_Indices);
}

DynamicVBOChunk* MemoryDynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    if (create && handle.id != m_ChunkId)
    {
        std::free(m_Vertices);
        std::free(m_Indices);
        m_Vertices = m_Indices = nullptr;
        m_Chunk = DynamicVBOChunk();
        m_ChunkId = handle.id;
    }
    return handle.id == m_ChunkId && IsHandleValid(handle) ? &m_Chunk : nullptr;
}

void* MemoryDynamicVBO::AllocateVB(uint32_t bytes, DynamicVBOChunkHandle&)
{
    std::free(m_Vertices);
    m_Vertices = static_cast<uint8_t*>(std::calloc(1, bytes));
    return m_Vertices;
}

void* MemoryDynamicVBO::AllocateIB(uint32_t bytes, DynamicVBOChunkHandle&)
{
    std::free(m_Indices);
    m_Indices = static_cast<uint8_t*>(std::calloc(1, bytes));
    return m_Indices;
}

void MemoryDynamicVBO::ReleaseChunkInternal(const DynamicVBOChunkHandle&, uint32_t vertexCount, uint32_t indexCount)
{
    m_ReleasedVertices = vertexCount;
    m_ReleasedIndices = indexCount;
}
