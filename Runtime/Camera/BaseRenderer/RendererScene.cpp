#include "Runtime/Camera/BaseRenderer/RendererScene.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"

RendererScene::RendererScene()
    : m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_DirtyBounds(kMemRenderer), m_PendingRemovals(kMemRenderer)
{
}

int RendererScene::AddRenderer(BaseRenderer* renderer, const AABB& bounds, int layer)
{
    if (m_PreventAddRemove)
        return -1;
    RendererSceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    return (int)m_Nodes.size() - 1;
}

void RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || (size_t)handle >= m_Nodes.size())
        return;
    if (m_PreventAddRemove)
    {
        // The node stays in place for the running cull (indexes must not move under it) as a
        // free slot: the renderer may be destroyed before the cull ends.
        m_Nodes[(size_t)handle].renderer = nullptr;
        m_PendingRemovals.push_back(handle);
        return;
    }
    RemoveNow(handle);
}

void RendererScene::RemoveNow(int handle)
{
    if (handle < 0 || (size_t)handle >= m_Nodes.size())
        return;
    const size_t last = m_Nodes.size() - 1;
    for (size_t i = 0; i < m_DirtyBounds.size();)
    {
        if (m_DirtyBounds[i] == handle)
        {
            m_DirtyBounds[i] = m_DirtyBounds.back();
            m_DirtyBounds.pop_back();
        }
        else
        {
            if ((size_t)m_DirtyBounds[i] == last)
                m_DirtyBounds[i] = handle;
            ++i;
        }
    }
    if ((size_t)handle != last)
    {
        m_Nodes[(size_t)handle] = m_Nodes[last];
        m_Bounds[(size_t)handle] = m_Bounds[last];
        if (m_Nodes[(size_t)handle].renderer != nullptr)
            m_Nodes[(size_t)handle].renderer->NotifySceneHandleChange(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    m_PreventAddRemove = prevent;
    if (prevent)
        return;
    // Highest first, so that moving the last node into a freed place never moves a node that
    // is still waiting for its removal.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end(), [](int a, int b) { return a > b; });
    for (int handle : m_PendingRemovals)
        RemoveNow(handle);
    m_PendingRemovals.clear();
}

void RendererScene::RecalculateDirtyBounds()
{
    for (int handle : m_DirtyBounds)
    {
        RendererSceneNode& node = m_Nodes[(size_t)handle];
        if (node.renderer != nullptr)
            node.renderer->GetWorldAABB(m_Bounds[(size_t)handle]);
        node.boundsQueued = 0;
    }
    m_DirtyBounds.clear();
}

RendererScene& GetRendererScene()
{
    static RendererScene* scene = DERUD_NEW(RendererScene, kMemRenderer)();
    return *scene;
}
