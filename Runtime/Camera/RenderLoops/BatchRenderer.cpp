#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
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
    // The renderers of this system draw a batch one instance after the other (every instance
    // with its own matrix); the pass set-up is shared, which is what the batch saves.
    for (const BatchInstanceData& instance : m_Instances)
        DrawOne(instance, *m_CurrentChannels);
    m_Instances.resize_uninitialized(0);
}
