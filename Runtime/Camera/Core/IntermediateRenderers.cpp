#include "Runtime/Camera/Core/IntermediateRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"

void IntermediateRenderers::Add(BaseRenderer* renderer, int layer, const AABB& worldBounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer >= 0 && layer < 32 ? layer : 0;
    node.occlusionIndex = -1;
    m_SceneNodes.push_back(node);
    m_BoundingBoxes.push_back(worldBounds);
}

void IntermediateRenderers::Clear(size_t from)
{
    if (from >= m_SceneNodes.size())
        return;
    m_SceneNodes.resize_uninitialized(from);
    m_BoundingBoxes.resize_uninitialized(from);
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    static IntermediateRenderers* renderers = CreateIntermediateRenderers();
    return *renderers;
}

IntermediateRenderers* CreateIntermediateRenderers()
{
    return DERUD_NEW(IntermediateRenderers, kMemRenderer)();
}

void DestroyIntermediateRenderers(IntermediateRenderers* renderers)
{
    if (renderers != nullptr)
        DERUD_DELETE(renderers, kMemRenderer);
}
