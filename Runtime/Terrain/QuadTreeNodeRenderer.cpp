/*
 * Draws one terrain patch through its terrain renderer, and allocates the patch objects from one
 * pool shared by all of them. Render is RenderWithSecondaryMesh with a null second mesh, so both
 * entry points share the same checks.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "Runtime/Camera/Core/IntermediateRendererPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
IntermediateRendererPool s_Pool("QuadTreeNodeRenderer", (int)sizeof(QuadTreeNodeRenderer), QuadTreeNodeRenderer::s_PoolSize);
}

void* QuadTreeNodeRenderer::operator new(size_t size)
{
    return s_Pool.Allocate(size);
}

void QuadTreeNodeRenderer::operator delete(void* block)
{
    s_Pool.Deallocate(block);
}

int QuadTreeNodeRenderer::GetLiveCount()
{
    return s_Pool.GetLiveCount();
}

void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderWithSecondaryMesh(channels, nullptr);
}

void QuadTreeNodeRenderer::RenderWithSecondaryMesh(const ChannelAssigns& channels, Mesh* secondary)
{
    if (m_TerrainRenderer == nullptr || m_Node == nullptr)
        return;
    // The custom properties go to the device before DrawNode, so that they are set when the patch
    // is drawn.
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(m_CustomProperties);
    m_TerrainRenderer->DrawNode(*m_Node, channels, secondary);
}
