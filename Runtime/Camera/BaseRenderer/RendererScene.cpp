/*
 * Keeps the renderers that culling walks in parallel arrays, where a node's index is its handle.
 * Each cull's output sets visibility bits that decide which renderers hear that they appeared;
 * NotifyInvisible ages those bits once a frame and reports the ones that vanished. Two counters,
 * one for callbacks in progress and one for live cull results, decide whether a removal happens at
 * once or waits for EndCameraRender. Every change of an index has to reach all the arrays, the
 * dirty list and the waiting removals together.
 */
#include "Runtime/Camera/BaseRenderer/RendererScene.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Logging/LogAssert.h"

RendererScene::RendererScene()
    : m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_DirtyBounds(kMemRenderer), m_PendingRemovals(kMemRenderer),
      m_Visibility(kMemRenderer)
{
}

int RendererScene::AddRenderer(BaseRenderer* renderer, const AABB& bounds, int layer)
{
    if (m_PreventAddRemove)
        return -1;
    // Has to come before the push_backs, which would otherwise move arrays that live cull results
    // still point into.
    KeepStorageForCullResults();
    RendererSceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return (int)m_Nodes.size() - 1;
}

void RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || (size_t)handle >= m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return;
    }
    if (m_PreventAddRemove || m_CullResultsHolds > 0)
    {
        // The node stays in place for the running culls (indexes must not move under them) as a
        // free slot: the renderer may be destroyed before they end.
        // Nothing reaches it through the node any more: no notification, no bounds update.
        m_Nodes[(size_t)handle].renderer = nullptr;
        m_Nodes[(size_t)handle].disable = true;
        m_Visibility[(size_t)handle] = 0;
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
    // Drops the entries of the removed node and renames those of the last one, which is about to
    // move. With nodes 0 to 4 and handle 1 removed, entries of 1 vanish and entries of 4 become 1.
    // After a swap with the back `i` stays, so that the swapped-in entry is looked at too.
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
        // A free slot waiting for its removal may be the one that moves.
        for (int& pending : m_PendingRemovals)
            if ((size_t)pending == last)
                pending = handle;
        m_Nodes[(size_t)handle] = m_Nodes[last];
        m_Bounds[(size_t)handle] = m_Bounds[last];
        m_Visibility[(size_t)handle] = m_Visibility[last] != 0 ? 1 : 0;
        if (m_Nodes[(size_t)handle].renderer != nullptr)
            m_Nodes[(size_t)handle].renderer->NotifySceneHandleChange(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::SceneAfterCullingOutputReady(const int* visible, int count)
{
    enum : uint8_t { kSeenThisFrame = 1, kVisibleSent = 4 };
    for (int i = 0; i < count; ++i)
        m_Visibility[(size_t)visible[i]] |= kSeenThisFrame;
    SetPreventAddRemoveRenderer(true);
    for (int i = 0; i < count; ++i)
    {
        const size_t index = (size_t)visible[i];
        // Exactly 1 means seen now, not seen last frame and not yet told. A value of 3 was already
        // visible last frame, and 5 has heard the call from an earlier cull of this frame.
        if (m_Visibility[index] != kSeenThisFrame || m_Nodes[index].renderer == nullptr)
            continue;
        m_Visibility[index] |= kVisibleSent;
        m_Nodes[index].renderer->RendererBecameVisible();
    }
    SetPreventAddRemoveRenderer(false);
}

void RendererScene::NotifyInvisible()
{
    enum : uint8_t { kSeenThisFrame = 1, kSeenLastFrame = 2 };
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Exactly 2 means seen one frame earlier and by no cull since.
        if (m_Visibility[i] == kSeenLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameInvisible();
        // The seen bit moves up and the rest is dropped: 1, 3, 5 and 7 become 2, while 2 becomes
        // 0.
        m_Visibility[i] = (uint8_t)((m_Visibility[i] & kSeenThisFrame) << 1);
    }
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    // A counter, so an inner render that lowers it leaves the outer one's guard standing.
    if (prevent)
        ++m_PreventAddRemove;
    else if (m_PreventAddRemove > 0)
        --m_PreventAddRemove;
}

void RendererScene::EndCameraRender()
{
    if (m_PreventAddRemove == 0 && m_CullResultsHolds == 0)
        ApplyPendingRemovals();
}

void RendererScene::HoldForCullResults(bool hold)
{
    if (hold)
    {
        ++m_CullResultsHolds;
        return;
    }
    // Only the last hold to end frees the retired arrays. The waiting removals are not applied
    // here; EndCameraRender does that.
    if (m_CullResultsHolds > 0 && --m_CullResultsHolds > 0)
        return;
    m_RetiredNodes.clear();
    m_RetiredBounds.clear();
}

void RendererScene::ApplyPendingRemovals()
{
    // Highest first, so that moving the last node into a freed place never moves a node that
    // is still waiting for its removal.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end(), [](int a, int b) { return a > b; });
    // RemoveNow edits m_PendingRemovals, so the loop walks a list of its own.
    dynamic_array<int> pending(kMemRenderer);
    pending.swap(m_PendingRemovals);
    for (int handle : pending)
        RemoveNow(handle);
}

void RendererScene::KeepStorageForCullResults()
{
    if (m_CullResultsHolds == 0)
        return;
    // The live results read the old storage until they end; the scene goes on in a copy.
    if (m_Nodes.size() == m_Nodes.capacity())
    {
        dynamic_array<RendererSceneNode> grown(kMemRenderer);
        grown.reserve(m_Nodes.size() * 2 + 16);
        for (const RendererSceneNode& node : m_Nodes)
            grown.push_back(node);
        m_RetiredNodes.push_back(std::move(m_Nodes));
        m_Nodes = std::move(grown);
    }
    if (m_Bounds.size() == m_Bounds.capacity())
    {
        dynamic_array<AABB> grown(kMemRenderer);
        grown.reserve(m_Bounds.size() * 2 + 16);
        for (const AABB& bounds : m_Bounds)
            grown.push_back(bounds);
        m_RetiredBounds.push_back(std::move(m_Bounds));
        m_Bounds = std::move(grown);
    }
}

void RendererScene::RecalculateDirtyBounds()
{
    for (int handle : m_DirtyBounds)
    {
        RendererSceneNode& node = m_Nodes[(size_t)handle];
        // A free slot waiting for its removal has no renderer to ask; it only loses its queued
        // mark.
        if (node.renderer != nullptr)
            node.renderer->GetWorldAABB(m_Bounds[(size_t)handle]);
        node.boundsQueued = 0;
    }
    m_DirtyBounds.clear();
}

RendererScene& GetRendererScene()
{
    // The pointer is never deleted, so the scene outlives the destructors that run at exit.
    static RendererScene* scene = DERUD_NEW(RendererScene, kMemRenderer)();
    return *scene;
}

void RendererScene::SetOcclusionPortalEnabled(int portalIndex, bool open)
{
    if (portalIndex < 0)
        return;
    ++m_OcclusionPortalCalls;
    // Portals skipped over start open: closing portal 3 first makes four entries, of which 0 to 2
    // are open. GetOcclusionPortalEnabled likewise answers open for an index it has no entry for.
    if ((size_t)portalIndex >= m_OcclusionPortalOpen.size())
        m_OcclusionPortalOpen.resize_initialized((size_t)portalIndex + 1, 1);
    m_OcclusionPortalOpen[(size_t)portalIndex] = open ? 1 : 0;
}

bool RendererScene::GetOcclusionPortalEnabled(int portalIndex) const
{
    return portalIndex < 0 || (size_t)portalIndex >= m_OcclusionPortalOpen.size() || m_OcclusionPortalOpen[(size_t)portalIndex] != 0;
}
