/*
 * Copies what drawing needs from a renderer into a node of a render queue, so that the queue
 * carries its own transform, bounds, lightmap, flag and material values. Cached transform data is
 * refreshed on demand, just before the bounds getters or the queueing code read it. Materials and
 * subset indices go into the queue's additional data and are found by offset. A separate path
 * draws a batch of instances directly through the device, one after another.
 */
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/BaseRenderer/ReflectionProbeInterface.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

// Scale 1 and offset 0 leave lightmap coordinates unchanged, and no lightmap is assigned.
BaseRenderer::BaseRenderer(RendererType type) : m_RendererType((uint8_t)type)
{
    for (int i = 0; i < kLightmapTypeCount; ++i)
    {
        m_LightmapST[i] = Vector4f(1, 1, 0, 0);
        m_LightmapIndex[i] = kNoLightmap;
    }
}

BaseRenderer::~BaseRenderer() = default;

// Adds nothing to the shared work, so the node keeps its null draw, drawMultiple and cleanup
// pointers.
int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag)
{
    return FlattenToRenderQueue(queue, *this, callerValue1, callerValue2, replacementTag);
}

void BaseRenderer::UpdateTransformInfoIfDirty()
{
    // Either flag causes a full refresh, which settles both. They are cleared only afterwards, so
    // code inside UpdateTransformInfo that asks for the bounds through the getters below would
    // enter it again.
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
}

void BaseRenderer::GetWorldAABB(AABB& out)
{
    UpdateTransformInfoIfDirty();
    out = m_TransformInfo.worldAABB;
}

void BaseRenderer::GetLocalAABB(AABB& out)
{
    UpdateTransformInfoIfDirty();
    out = m_TransformInfo.localAABB;
}

// The range is checked before narrowing: 70000 cast to 16 bits would silently become lightmap
// 4464. Values out of range, including negatives other than -1, store none and log an error.
void BaseRenderer::SetLightmapIndexIntNoDirty(int index, LightmapType type)
{
    if (index == -1)
        m_LightmapIndex[type] = kNoLightmap;
    // Every 16-bit value is kept as given; 65535 is also how none is kept, so it reads back as -1.
    else if (index >= 0 && index <= 65535)
        m_LightmapIndex[type] = (uint16_t)index;
    else
    {
        m_LightmapIndex[type] = kNoLightmap;
        ErrorString(Format("Lightmap index must be less than %d", 65535));
    }
}

int BaseRenderer::FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int callerValue1, int callerValue2, int replacementTag)
{
    const int index = queue.AddNode();
    // Must come before the matrix and bounds are copied, or the node would carry stale ones.
    renderer.UpdateTransformInfoIfDirty();
    const int materialCount = renderer.GetMaterialCount();
    {
        // This reference is confined to the block; the node is fetched again by index after the
        // reservations below.
        RenderNode& node = queue.GetNode(index);
        node.rendererType = renderer.m_RendererType;
        node.customRender = 0;
        node.renderer = &renderer;
        node.materialCount = materialCount;
        node.callerValue1 = callerValue1;
        node.callerValue2 = callerValue2;
        node.customPropertiesHash = renderer.m_CustomProperties != nullptr ? renderer.m_CustomProperties->GetHash() : 0;
        node.meshSmallID = 0;
        node.staticBatchIndex = 0;
        node.worldMatrix = renderer.m_TransformInfo.worldMatrix;
        node.transformType = renderer.m_TransformInfo.transformType;
        node.worldAABB = renderer.m_TransformInfo.worldAABB;
        node.reflectionProbeUsage = renderer.m_ReflectionProbeUsage;
        FindReflectionProbeFromAnchor(renderer.m_ProbeAnchor, node.reflectionProbe);
        for (int i = 0; i < kLightmapTypeCount; ++i)
        {
            node.lightmapST[i] = renderer.m_LightmapST[i];
            node.lightmapIndex[i] = renderer.m_LightmapIndex[i];
        }
        node.flags = (renderer.AllowsBatching() ? RenderNode::kAllowsBatching : 0) |
                     (renderer.m_CastShadows == 2 ? RenderNode::kCastShadowsTwoSided : 0) |
                     (renderer.m_ReceiveShadows ? RenderNode::kReceiveShadows : 0);
    }
    // Reserving may move the additional data, never the nodes' offsets.
    const int32_t materials = queue.ReserveAdditionalData(sizeof(RenderNode::MaterialEntry) * (size_t)materialCount);
    const int32_t subsets = queue.ReserveAdditionalData(4 * (size_t)materialCount);
    queue.GetNode(index).materialsOffset = materials;
    queue.GetNode(index).subsetIndicesOffset = subsets;
    for (int i = 0; i < materialCount; ++i)
    {
        Derud::Material* material = renderer.GetMaterial(i).Resolve();
        RenderNode::MaterialEntry entry;
        // An empty material slot still gets an entry, taken from the default material with no
        // override tag, so entry i keeps matching subset i.
        if (material != nullptr)
        {
            entry.sharedMaterialData = material->AcquireSharedMaterialData();
            entry.overrideTag = material->GetOverrideTag(replacementTag);
        }
        else
        {
            entry.sharedMaterialData = Derud::Material::GetDefault()->AcquireSharedMaterialData();
            entry.overrideTag = -1;
        }
        queue.GetMaterialEntry(index, i) = entry;
        const int32_t subset = renderer.GetSubsetIndex(i);
        // Copied as bytes, which needs no alignment from the additional data.
        std::memcpy(queue.GetAdditionalData(subsets) + 4 * (size_t)i, &subset, 4);
    }
    RenderNode& node = queue.GetNode(index);
    // -1 and the null pointers stand for no renderer-specific data or callbacks.
    node.rendererDataOffset = -1;
    node.draw = nullptr;
    node.drawMultiple = nullptr;
    node.cleanup = nullptr;
    node.customProperties = renderer.m_CustomProperties;
    // The node keeps the pointer after this call, so it takes its own reference.
    if (node.customProperties != nullptr)
        node.customProperties->AddRef();
    return index;
}

void BaseRenderer::RenderInstancesOneByOne(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < data.count; ++i)
    {
        const RenderMultipleEntry& entry = data.entries[i];
        // The matrix comes from the entry and is set before each Render call, so an instance is
        // not drawn with the previous one's transform.
        device.SetWorldMatrixAndType(entry.worldMatrix, (TransformType)entry.transformType);
        entry.renderer->Render(entry.subsetIndex, channels);
    }
}
