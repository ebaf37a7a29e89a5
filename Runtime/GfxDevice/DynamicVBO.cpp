#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdlib>
#include <cstring>

MemoryDynamicVBO::~MemoryDynamicVBO()
{
    std::free(m_Vertices);
    std::free(m_Indices);
}

bool MemoryDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType,
                                DynamicVBOChunkHandle* outHandle)
{
    std::free(m_Vertices);
    std::free(m_Indices);
    m_Vertices = nullptr;
    m_Indices = nullptr;
    const size_t vb = static_cast<size_t>(stride) * maxVertices, ib = static_cast<size_t>(maxIndices) * 2;
    if (vb)
        m_Vertices = static_cast<uint8_t*>(std::calloc(1, vb));
    if (ib)
        m_Indices = static_cast<uint8_t*>(std::calloc(1, ib));
    if ((vb && !m_Vertices) || (ib && !m_Indices))
    {
        *outHandle = DynamicVBOChunkHandle();
        return false;
    }
    m_Stride = stride;
    m_ChunkId = m_NextId++;
    outHandle->vbPtr = m_Vertices;
    outHandle->ibPtr = m_Indices;
    outHandle->id = m_ChunkId;
    return true;
}

void MemoryDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (!IsHandleValid(handle))
        return;
    m_ReleasedVertices = actualVertices;
    m_ReleasedIndices = actualIndices;
}
