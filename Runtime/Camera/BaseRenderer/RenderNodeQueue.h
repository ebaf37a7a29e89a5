#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class BaseRenderer;
class RenderNodeQueue;
class Renderable;
class ShaderPropertySheet;
struct ChannelAssigns;
struct RenderMultipleMeshData;
namespace Derud
{
class SharedMaterialData;
}

// One renderer flattened for a render pass: everything a pass needs to draw it without touching
// the renderer again. The references it holds (material records, custom properties, the
// renderer's own data) are given back by RenderNodeQueue::Cleanup.
struct RenderNode
{
    typedef void (*DrawCallback)(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns* channels, int subsetIndex);
    // The record's entries carry their node indices.
    typedef void (*DrawMultipleCallback)(const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns* channels);
    typedef void (*CleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

    // The material block entry of one slot.
    struct MaterialEntry
    {
        Derud::SharedMaterialData* sharedMaterialData;
        int32_t overrideTag;
    };

    int32_t callerValue1 = 0;
    int32_t callerValue2 = 0;
    Matrix4x4f worldMatrix;
    int32_t transformType = 0;
    int32_t materialCount = 0;
    uint32_t customPropertiesHash = 0;
    uint32_t meshSmallID = 0;
    int32_t staticBatchIndex = 0;
    Vector4f lightmapST[2];
    uint16_t lightmapIndex[2] = {0xFFFF, 0xFFFF};
    int32_t reflectionProbeUsage = 0;
    int32_t reflectionProbe[2] = {-1, -1};
    AABB worldAABB;
    // Byte offsets into the queue's additional data; -1 for none.
    int32_t materialsOffset = -1;
    int32_t subsetIndicesOffset = -1;
    int32_t rendererDataOffset = -1;
    DrawCallback draw = nullptr;
    DrawMultipleCallback drawMultiple = nullptr;
    CleanupCallback cleanup = nullptr;
    enum Flags : uint8_t
    {
        kAllowsBatching = 1 << 0,
        kCastShadowsTwoSided = 1 << 1,
        kReceiveShadows = 1 << 2,
    };
    uint8_t flags = 0;
    uint8_t rendererType = 0;
    uint8_t customRender = 0;
    BaseRenderer* renderer = nullptr;
    // The object a node with customRender set stands for; it draws itself at the node's queue.
    Renderable* renderable = nullptr;
    ShaderPropertySheet* customProperties = nullptr;
};

// The flattened renderers of one pass and a byte buffer of the data they carry (material blocks,
// subset indices, renderer data), addressed by offset so that growth never invalidates a node.
// Built and drawn on the main thread; render jobs may read a built queue.
class RenderNodeQueue
{
public:
    RenderNodeQueue();
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // A new default node at the end; its index.
    int AddNode();
    size_t GetNodeCount() const { return m_Nodes.size(); }
    RenderNode& GetNode(int index) { return m_Nodes[(size_t)index]; }
    const RenderNode& GetNode(int index) const { return m_Nodes[(size_t)index]; }

    // The offset of a new block of `bytes` at the end of the additional data (16-byte aligned);
    // the buffer grows to the larger of twice its capacity and the need.
    int32_t ReserveAdditionalData(size_t bytes);
    uint8_t* GetAdditionalData(int32_t offset) { return m_AdditionalData.data() + offset; }
    const uint8_t* GetAdditionalData(int32_t offset) const { return m_AdditionalData.data() + offset; }
    size_t GetAdditionalDataSize() const { return m_AdditionalData.size(); }

    RenderNode::MaterialEntry& GetMaterialEntry(int nodeIndex, int slot);
    const RenderNode::MaterialEntry& GetMaterialEntry(int nodeIndex, int slot) const;
    int32_t GetSubsetIndex(int nodeIndex, int slot) const;

    // Gives back every reference the nodes hold (each node's clean-up callback first), then
    // empties the queue. The destructor calls it.
    void Cleanup();

private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t, 16> m_AdditionalData;
};
