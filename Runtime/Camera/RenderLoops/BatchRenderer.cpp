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
    // Sprite renderers draw a whole batch at once (one dynamic-buffer chunk written by jobs);
    // the others draw one instance after the other, each with its own matrix, sharing the pass
    // set-up, which is what the batch saves. A batch holds one renderer kind.
    bool whole = m_Instances.size() > 1 && m_Instances[0].renderer->GetRendererType() == kRendererSprite;
    // A batch carries no subset: one that names another sub-mesh is drawn (or refused) singly.
    for (const BatchInstanceData& instance : m_Instances)
        whole = whole && instance.subsetIndex == 0;
    if (whole)
    {
        dynamic_array<RenderMultipleEntry> entries(kMemTempAlloc);
        entries.resize_uninitialized(m_Instances.size());
        for (size_t i = 0; i < m_Instances.size(); ++i)
        {
            entries[i].worldMatrix = m_Instances[i].worldMatrix;
            entries[i].renderer = m_Instances[i].renderer;
        }
        RenderMultipleMeshData data;
        data.entries = entries.data();
        data.count = (int)entries.size();
        m_Instances[0].renderer->RenderMultiple(data, *m_CurrentChannels);
        m_Instances.resize_uninitialized(0);
        return;
    }
    for (const BatchInstanceData& instance : m_Instances)
        DrawOne(instance, *m_CurrentChannels);
    m_Instances.resize_uninitialized(0);
}
