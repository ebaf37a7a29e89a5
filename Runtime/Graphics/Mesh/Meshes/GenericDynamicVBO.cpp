/*
 * Hands out write room for per-frame vertex and index data from pools of device buffers, and draws
 * what was written there. An allocation finds the chunk's record by handle, picks, grows or
 * creates a buffer, stores it in the record and returns a write pointer. Releasing the chunk then
 * fixes its byte offsets and moves the pool's cursor, so a chunk must be released before the next
 * one is allocated. Drawing turns those byte offsets into vertex numbers, and SwapBuffers rewinds
 * both pools for the next frame.
 */
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

dynamic_array<GenericDynamicVBOChunk> GenericDynamicVBO::s_ChunkArray[2] = {dynamic_array<GenericDynamicVBOChunk>(kMemDynamicArray),
                                                                            dynamic_array<GenericDynamicVBOChunk>(kMemDynamicArray)};
dynamic_array<GenericDynamicVBOChunk> GenericDynamicVBO::s_RenderThreadChunkArray(kMemDynamicArray);

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode bufferMode, uint32_t minVertexBufferSize,
                                     uint32_t minIndexBufferSize)
    : m_Device(device), m_BufferMode(bufferMode)
{
    m_Vertices.minimumSize = minVertexBufferSize;
    m_Indices.minimumSize = minIndexBufferSize;
    m_Indices.target = kGfxBufferTargetIndex;
    m_Vertices.buffers.reserve(8);
    m_Indices.buffers.reserve(8);
    for (dynamic_array<GenericDynamicVBOChunk>* table : {&s_ChunkArray[0], &s_ChunkArray[1], &s_RenderThreadChunkArray})
    {
        // The tables are class-wide: only an empty table changes its label (a second instance
        // keeps the storage the first made).
        if (table->capacity() == 0)
            table->set_label(kMemRenderer);
        // HandleToChunk makes records in place only while they fit this room; past it CreateRecord
        // grows the table, which may move the records.
        table->reserve(64);
    }
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (Pool* pool : {&m_Vertices, &m_Indices})
        for (GfxBuffer* buffer : pool->buffers)
            m_Device.DeleteBuffer(buffer);
    // The records point at the buffers just deleted; with the tables empty, Record gives null for
    // old handles.
    for (dynamic_array<GenericDynamicVBOChunk>* table : {&s_ChunkArray[0], &s_ChunkArray[1], &s_RenderThreadChunkArray})
        table->clear();
}

GenericDynamicVBOChunk* GenericDynamicVBO::CreateRecord(const DynamicVBOChunkHandle& handle)
{
    // The id that names no chunk. Growing for it would ask for 4294967296 records.
    if (handle.id == 0xFFFFFFFFu)
        return nullptr;
    dynamic_array<GenericDynamicVBOChunk>& table = Table(handle);
    // Ids may skip: id 5 on a table of 3 grows it to 6 and leaves records 3 and 4 at their
    // defaults.
    if (handle.id >= table.size())
        table.resize_initialized(size_t(handle.id) + 1, GenericDynamicVBOChunk(), true);
    return &table[handle.id];
}

void GenericDynamicVBO::SwapBuffers(uint32_t frameIndex)
{
    DynamicVBO::SwapBuffers(frameIndex);
    s_RenderThreadChunkArray.clear_keep_memory();
    // Frame 7 clears table 1 only, so handles of frame 6 still resolve in table 0.
    s_ChunkArray[frameIndex & 1].clear_keep_memory();
    for (Pool* pool : {&m_Vertices, &m_Indices})
    {
        // A pool that never had a buffer stays at -1, which AllocateInNextBuffer takes as first
        // use.
        if (pool->current != -1)
            pool->current = 0;
        pool->writeOffset = 0;
    }
}

inline size_t GenericDynamicVBO::GetAllocateSize(const GfxBuffer* buffer, size_t size) const
{
    // 0 means the buffer is kept as it is. These two modes resize on any difference, smaller or
    // larger.
    if (m_BufferMode == kGfxBufferModeDynamic || m_BufferMode == 4)
        return size != buffer->GetBufferSize() ? size : 0;
    if (buffer->GetBufferSize() >= size)
        return 0;
    // Rounds up to a power of two: 5000 bytes give 8192.
    size_t n = 1;
    while (n < size)
        n <<= 1;
    return n;
}

inline bool GenericDynamicVBO::Reserve(Pool& pool, uint32_t size)
{
    GfxBuffer* buffer = pool.buffers[pool.current];
    const size_t newSize = GetAllocateSize(buffer, size);
    if (newSize != 0)
        m_Device.UpdateBuffer(buffer, m_BufferMode, kGfxBufferLabelInternal, newSize, nullptr, 0);
    // Checked again after the resize, as the device may have failed to provide the room.
    return buffer->GetBufferSize() >= size;
}

void* GenericDynamicVBO::AllocateInNextBuffer(Pool& pool, uint32_t bytes, GenericDynamicVBOChunk* chunk,
                                              GfxBuffer* GenericDynamicVBOChunk::*slot)
{
    if (m_BufferMode != kGfxBufferModeCircular)
    {
        ++pool.current;
        pool.writeOffset = 0;
    }
    else if (pool.current == -1)
    {
        pool.current = 0;
    }
    else
    {
        // Both cursors round to the vertex stride, so a chunk's first vertex is a whole vertex index;
        // the index cursor then to an even byte, as 16-bit indices must be aligned for the device.
        if (chunk->stride)
            pool.writeOffset = (pool.writeOffset + chunk->stride - 1) / chunk->stride * chunk->stride;
        if (pool.target == kGfxBufferTargetIndex)
            pool.writeOffset = (pool.writeOffset + 1) & ~1u;
        // A chunk that would end exactly at the buffer's end moves on too: offset 4000 plus 96
        // bytes does not stay in 4096.
        if (uint64_t(pool.writeOffset) + bytes >= pool.buffers[pool.current]->GetBufferSize())
        {
            ++pool.current;
            pool.writeOffset = 0;
        }
    }
    if (size_t(pool.current) == pool.buffers.size())
    {
        GfxBuffer* created = pool.target == kGfxBufferTargetVertex ? m_Device.CreateVertexBuffer() : m_Device.CreateIndexBuffer();
        if (!created)
        {
            // Steps back so that current names an existing buffer, or -1, at the next attempt.
            --pool.current;
            return nullptr;
        }
        pool.buffers.push_back(created);
    }
    if (!Reserve(pool, std::max(bytes, pool.minimumSize)))
        return nullptr;
    GfxBuffer* buffer = pool.buffers[pool.current];
    // Makes the next chunk round its offset by division, as nothing is known of this one.
    pool.alignedTo = 0;
    chunk->*slot = buffer;
    return m_Device.BeginBufferWrite(buffer, pool.writeOffset, bytes);
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                          uint32_t availableChannels, VertexDeclaration* declaration,
                                          const DrawBuffersRange& drawRange, uint32_t stride)
{
    const GenericDynamicVBOChunk* chunk = Record(handle);
    if (!chunk || stride == 0)
        return;
    MeshBuffers buffers;
    buffers.vertexStreams[0] = {chunk->vertexBuffer, stride};
    buffers.vertexStreamCount = 1;
    buffers.vertexDecl = declaration;
    DrawBuffersRange range = drawRange;
    if (chunk->indexBuffer)
    {
        range.firstIndexByte += chunk->indexOffset;
        // Indices count from the chunk's first vertex, so its byte offset becomes a base vertex:
        // offset 240 with stride 24 and base 0 gives (240 + 23) / 24 = 10.
        range.baseVertex = (range.baseVertex + chunk->vertexOffset + stride - 1) / stride;
    }
    else
    {
        range.firstVertex = (range.firstVertex + chunk->vertexOffset + stride - 1) / stride;
    }
    AddDefaultStreamsToMeshBuffers(m_Device, buffers, range, channels.GetSourceMap(), availableChannels);
    m_Device.DrawBuffers(chunk->indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl,
                         channels);
}
