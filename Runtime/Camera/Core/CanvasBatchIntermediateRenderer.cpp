/*
 * Draws one batch of canvas geometry as a list of index ranges over a shared vertex and index
 * buffer. AddCanvasIntermediateRenderer makes the renderer in a pool block, fills it and queues
 * it; the caller then appends ranges with AddSubBatch, and Render issues one draw per range in
 * that order. Each range holds a reference on its property sheet, if it has one, until
 * ReleaseSubBatches gives it back. The list starts in an array inside the object and moves to the
 * heap when it outgrows it.
 */
#include "Runtime/Camera/Core/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Camera/Core/IntermediateRendererPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
IntermediateRendererPool s_Pool("CanvasBatchIntermediateRenderer", (int)sizeof(CanvasBatchIntermediateRenderer),
                                CanvasBatchIntermediateRenderer::s_PoolSize);
}

void* CanvasBatchIntermediateRenderer::operator new(size_t size)
{
    return s_Pool.Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* block)
{
    s_Pool.Deallocate(block);
}

int CanvasBatchIntermediateRenderer::GetLiveCount()
{
    return s_Pool.GetLiveCount();
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    // After OnAssetDeleted the list is already empty, so no sheet is released twice.
    ReleaseSubBatches();
}

void CanvasBatchIntermediateRenderer::ReleaseSubBatches()
{
    for (size_t i = 0; i < m_SubBatchCount; ++i)
        if (m_SubBatches[i].properties != nullptr)
            m_SubBatches[i].properties->Release(kMemShader);
    // Only a grown list is on the heap; the inline array is part of the object and must not be
    // deleted.
    if (m_SubBatches != m_Inline)
        delete[] m_SubBatches;
    // Back to the starting state, so that a further release or AddSubBatch finds a valid empty
    // list.
    m_SubBatches = m_Inline;
    m_SubBatchCount = 0;
    m_SubBatchCapacity = kInlineSubBatches;
}

void CanvasBatchIntermediateRenderer::Initialize(GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride,
                                                 GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t distanceSortPriority,
                                                 const AABB& localBounds, PPtr<Derud::Material> material, int layer,
                                                 uint8_t castShadows, bool receiveShadows)
{
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    m_VertexBuffer = vertexBuffer;
    m_Declaration = declaration;
    m_Stride = stride;
    m_IndexBuffer = indexBuffer;
    m_DistanceSortPriority = distanceSortPriority;
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties)
{
    if (m_SubBatchCount == m_SubBatchCapacity)
    {
        // The fifth sub-batch moves the list from the 4 inline slots to a heap array of 8, the
        // ninth to one of 16. The copies take over the sheet references, so the counts stay as
        // they are.
        SubBatch* grown = new SubBatch[m_SubBatchCapacity * 2];
        for (size_t i = 0; i < m_SubBatchCount; ++i)
            grown[i] = m_SubBatches[i];
        if (m_SubBatches != m_Inline)
            delete[] m_SubBatches;
        m_SubBatches = grown;
        m_SubBatchCapacity *= 2;
    }
    if (properties != nullptr)
        properties->AddRef();
    m_SubBatches[m_SubBatchCount++] = SubBatch{range, properties};
}

// The subset index is ignored: one call draws the whole batch.
void CanvasBatchIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    for (size_t i = 0; i < m_SubBatchCount; ++i)
    {
        if (m_SubBatches[i].properties != nullptr)
            device.SetShaderPropertiesCopied(m_SubBatches[i].properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &m_SubBatches[i].range, 1, m_Declaration, channels);
    }
}

CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(GfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                                                               uint32_t stride, GfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                               uint16_t distanceSortPriority, const AABB& localBounds,
                                                               PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                                               bool receiveShadows, Camera* camera)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    renderer->Initialize(vertexBuffer, declaration, stride, indexBuffer, matrix, distanceSortPriority, localBounds, material, layer,
                         castShadows, receiveShadows);
    // Queued with its matrix, bounds and material set, but with no sub-batches yet.
    AddIntermediateRenderer(renderer, camera);
    return renderer;
}
