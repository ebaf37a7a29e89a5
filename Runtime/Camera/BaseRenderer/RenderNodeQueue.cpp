/*
 * Keeps the flattened nodes of a pass beside one byte buffer and refers to both by index and byte
 * offset. A caller adds a node, reserves and writes its blocks, and stores their offsets in the
 * node; the accessors and Cleanup follow those offsets later. Both arrays may move when they grow.
 */
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

RenderNodeQueue::RenderNodeQueue() : m_Nodes(kMemRenderer), m_AdditionalData(kMemRenderer) {}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

int RenderNodeQueue::AddNode()
{
    // Growth moves the nodes, so a reference from GetNode must not be kept across AddNode; the
    // index stays good.
    if (m_Nodes.size() == m_Nodes.capacity())
        m_Nodes.reserve(std::max<size_t>(16, m_Nodes.capacity() * 2));
    m_Nodes.push_back(RenderNode());
    return (int)m_Nodes.size() - 1;
}

int32_t RenderNodeQueue::ReserveAdditionalData(size_t bytes)
{
    // Rounds up to a multiple of 16: with 20 bytes in use, a block of 8 starts at 32 and the
    // buffer ends at 40. The new bytes are uninitialised, so the caller must write them.
    const size_t offset = (m_AdditionalData.size() + 15) & ~(size_t)15;
    const size_t needed = offset + bytes;
    if (needed > m_AdditionalData.capacity())
        m_AdditionalData.reserve(std::max(needed, m_AdditionalData.capacity() * 2));
    m_AdditionalData.resize_uninitialized(needed);
    return (int32_t)offset;
}

RenderNode::MaterialEntry& RenderNodeQueue::GetMaterialEntry(int nodeIndex, int slot)
{
    return reinterpret_cast<RenderNode::MaterialEntry*>(GetAdditionalData(GetNode(nodeIndex).materialsOffset))[slot];
}

const RenderNode::MaterialEntry& RenderNodeQueue::GetMaterialEntry(int nodeIndex, int slot) const
{
    return reinterpret_cast<const RenderNode::MaterialEntry*>(GetAdditionalData(GetNode(nodeIndex).materialsOffset))[slot];
}

int32_t RenderNodeQueue::GetSubsetIndex(int nodeIndex, int slot) const
{
    int32_t value;
    std::memcpy(&value, GetAdditionalData(GetNode(nodeIndex).subsetIndicesOffset) + 4 * (size_t)slot, 4);
    return value;
}

void RenderNodeQueue::Cleanup()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        RenderNode& node = m_Nodes[i];
        // Runs before the releases and before the buffer is emptied, so the callback can still
        // reach the node's blocks.
        if (node.cleanup != nullptr)
            node.cleanup(*this, (int)i);
        if (node.materialsOffset >= 0)
            for (int slot = 0; slot < node.materialCount; ++slot)
                if (Derud::SharedMaterialData* data = GetMaterialEntry((int)i, slot).sharedMaterialData)
                    data->Release(kMemMaterial);
        if (node.customProperties != nullptr)
            node.customProperties->Release(kMemShader);
    }
    m_Nodes.clear();
    m_AdditionalData.clear();
}
