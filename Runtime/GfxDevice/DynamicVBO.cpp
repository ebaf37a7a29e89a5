/*
 * Hands out short-lived vertex and index chunks and turns a released chunk into a draw range. The
 * public calls run shared template steps, which call back into the implementation for memory and
 * the chunk record. Handles carry an id and a frame stamp, and the static counters here decide
 * which of them are still valid. The plain-memory implementation at the end keeps one chunk record
 * and reuses its two blocks.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"

uint32_t DynamicVBO::s_FrameIndex = 0;
std::atomic<uint32_t> DynamicVBO::s_CurrentChunkId{0};
uint32_t DynamicVBO::s_CurrentRenderThreadChunkId = 0;

DynamicVBO::DynamicVBO() : m_QuadIndexScratch(kMemTempAlloc)
{
    // The creating thread fixes, for the instance's whole life, which id counter it uses and
    // whether handles are checked against the frame index.
    m_RenderThreadInstance = !Thread::CurrentThreadIsMainThread();
}

// If the index was 7, this returns 7 and leaves 8 current, so a main-thread handle stamped 7 stops
// being valid and its id can be given out again.
uint32_t DynamicVBO::NextFrame()
{
    s_CurrentChunkId.store(0);
    return s_FrameIndex++;
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                          DynamicVBOChunkHandle* handle)
{
    return GetChunkOn(*this, stride, maxVertices, maxIndices, primitive, handle);
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    ReleaseChunkOn(*this, handle, actualVertices, actualIndices);
}

bool DynamicVBO::DeviceDrawsQuads()
{
    return GetGraphicsCaps().hasNativeQuad;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t availableChannels,
                           VertexDeclaration* declaration, const DrawParams* params)
{
    // Looks up without creating, so a stale handle draws nothing. Release the chunk first: until
    // then the counts are the requested maxima, and emulated quads have not yet become triangles.
    const DynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (!chunk || (chunk->indexed && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    uint32_t stride = chunk->stride, firstVertex = 0, vertexCount = chunk->vertexCount, firstIndex = 0,
             indexCount = chunk->indexCount;
    // The params replace all five values together, stride included; nothing is merged with the
    // chunk's own counts.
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

// Corners 4, 5, 6, 7 become 4, 5, 6, 4, 6, 7, and a count of 10 gives two quads, or 12 indices.
// The output outgrows the input, so the two arrays must not overlap.
uint16_t* DynamicVBO::TranslateQuadIndexBufferToTriangleList(uint16_t* destination, const uint16_t* quadIndices, uint32_t count)
{
    uint16_t* out = destination;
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
        *out++ = a;
        *out++ = b;
        *out++ = c;
        *out++ = a;
        *out++ = c;
        *out++ = d;
    }
    return destination;
}

// ---- MemoryDynamicVBO ----

MemoryDynamicVBO::~MemoryDynamicVBO()
{
    std::free(m_VertexStore.memory);
    std::free(m_IndexStore.memory);
}

DynamicVBOChunk* MemoryDynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    // A new id takes over the single record, after which handles with the previous id find no
    // chunk.
    if (create && handle.id != m_ChunkId)
    {
        m_Vertices = m_Indices = nullptr;
        m_Chunk = DynamicVBOChunk();
        m_ChunkId = handle.id;
    }
    return handle.id == m_ChunkId && IsHandleValid(handle) ? &m_Chunk : nullptr;
}

// A chunk's memory outlives it: the next chunk that fits is given the same bytes (still in the
// cache from the last frame) instead of a fresh block freed and cleared each time. What a
// chunk's writer leaves unwritten holds what an earlier chunk wrote there.
uint8_t* MemoryDynamicVBO::Store::Get(uint32_t bytes)
{
    // Growing frees the old block without copying it, so earlier pointers into it become invalid.
    // A failed allocation leaves capacity 0, and the next call tries again.
    if (bytes > capacity || memory == nullptr)
    {
        std::free(memory);
        memory = static_cast<uint8_t*>(std::calloc(1, bytes > 0 ? bytes : 1));
        capacity = memory ? bytes : 0;
    }
    return memory;
}

void* MemoryDynamicVBO::AllocateVB(uint32_t bytes, DynamicVBOChunkHandle&)
{
    m_Vertices = m_VertexStore.Get(bytes);
    return m_Vertices;
}

// For quads on a device without native quads this runs at release, once the corner count is known:
// 8 corners ask for 24 bytes.
void* MemoryDynamicVBO::AllocateIB(uint32_t bytes, DynamicVBOChunkHandle&)
{
    m_Indices = m_IndexStore.Get(bytes);
    return m_Indices;
}

// Frees nothing, since the stores keep their blocks. The index count arrives after quad
// translation, and a refused chunk reports 0 and 0.
void MemoryDynamicVBO::ReleaseChunkInternal(const DynamicVBOChunkHandle&, uint32_t vertexCount, uint32_t indexCount)
{
    m_ReleasedVertices = vertexCount;
    m_ReleasedIndices = indexCount;
}
