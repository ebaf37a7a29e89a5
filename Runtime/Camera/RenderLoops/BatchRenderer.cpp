#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"

namespace
{
void DrawOne(const BatchInstanceData& instance, const ChannelAssigns& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(instance.worldMatrix, (TransformType)instance.transformType);
    instance.renderer->Render(instance.subsetIndex, channels);
}
}

BatchRenderer::BatchRenderer() : m_Instances(kMemRenderer)
{
    m_Instances.reserve(128);
}

void BatchRenderer::Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                        const ChannelAssigns* channels)
{
    if (channels == nullptr)
        return;
    // Only draws that carry positions can be combined.
    const bool canBatch = m_AllowDynamicBatching && renderer.AllowsBatching() && (channels->GetSourceMap() & 1u) != 0;
    const int key = renderer.GetRendererType();
    if (channels != m_CurrentChannels || key != m_CurrentBatchKey || !canBatch)
    {
        Flush();
        m_CurrentChannels = channels;
        m_CurrentBatchKey = key;
    }
    BatchInstanceData instance;
    instance.worldMatrix = worldMatrix;
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
    if (!canBatch)
    {
        DrawOne(instance, *channels);
        return;
    }
    m_Instances.push_back(instance);
}

void BatchRenderer::RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                                 const ChannelAssigns* channels)
{
    if (channels == nullptr)
        return;
    BatchInstanceData instance;
    instance.worldMatrix = worldMatrix;
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
    DrawOne(instance, *channels);
}

void BatchRenderer::Flush()
{
    if (m_Instances.empty())
        return;
    if (m_Instances.size() == 1)
    {
        DrawOne(m_Instances[0], *m_CurrentChannels);
        m_Instances.resize_uninitialized(0);
        return;
    }
    // Every instance of a batch has the first one's renderer type, so its renderer draws them all.
    dynamic_array<RenderMultipleEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(m_Instances.size());
    for (size_t i = 0; i < m_Instances.size(); ++i)
    {
        entries[i].worldMatrix = m_Instances[i].worldMatrix;
        entries[i].renderer = m_Instances[i].renderer;
        entries[i].subsetIndex = m_Instances[i].subsetIndex;
        entries[i].transformType = m_Instances[i].transformType;
    }
    RenderMultipleMeshData data;
    data.entries = entries.data();
    data.count = (int)entries.size();
    data.batching = m_AllowDynamicBatching;
    m_Instances[0].renderer->RenderMultiple(data, *m_CurrentChannels);
    m_Instances.resize_uninitialized(0);
}
