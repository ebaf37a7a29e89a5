#pragma once

#include <cstdint>

#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class Camera;
class GfxBuffer;
class ShaderPropertySheet;
struct VertexDeclaration;

// One batch of a canvas drawn for one frame by the cameras: ranges of the canvas's shared
// vertex and index buffers, each with its property sheet. The buffers belong to the canvas,
// which keeps them alive through the frame; the sheets are referenced. Blocks come from a pool.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    // Bytes the pool grows by.
    static constexpr int s_PoolSize = 65536;

    CanvasBatchIntermediateRenderer() = default;
    ~CanvasBatchIntermediateRenderer() override;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Initialize(GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride, GfxBuffer* indexBuffer,
                    const Matrix4x4f& matrix, uint16_t distanceSortPriority, const AABB& localBounds,
                    PPtr<Derud::Material> material, int layer, uint8_t castShadows, bool receiveShadows);

    // Draw ranges are drawn in the order they were added; the sheet (may be null) is referenced.
    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties);
    size_t GetSubBatchCount() const { return m_SubBatchCount; }
    void SetSortingValue(uint32_t value) { m_SortingKey = value; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetDistanceSortPriority() const override { return m_DistanceSortPriority; }
    // What it would draw is gone: it draws nothing.
    void OnAssetDeleted() override { ReleaseSubBatches(); }

    // Blocks in use, for tests.
    static int GetLiveCount();

private:
    struct SubBatch
    {
        DrawBuffersRange range;
        const ShaderPropertySheet* properties = nullptr;
    };
    void ReleaseSubBatches();

    uint16_t m_DistanceSortPriority = 0;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    uint32_t m_Stride = 0;
    VertexDeclaration* m_Declaration = nullptr;
    // Most batches have one or two sub-batches; more go to the heap.
    static constexpr size_t kInlineSubBatches = 4;
    SubBatch m_Inline[kInlineSubBatches];
    SubBatch* m_SubBatches = m_Inline;
    size_t m_SubBatchCount = 0;
    size_t m_SubBatchCapacity = kInlineSubBatches;
};

// Queues one canvas batch for this frame, into `camera`'s own list or (null) the one every
// camera draws. Sub-batches are added to the returned renderer.
CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(GfxBuffer* vertexBuffer, VertexDeclaration* declaration,
                                                               uint32_t stride, GfxBuffer* indexBuffer, const Matrix4x4f& matrix,
                                                               uint16_t distanceSortPriority, const AABB& localBounds,
                                                               PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                                               bool receiveShadows, Camera* camera);
