#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"

class BaseRenderer;

// What the renderer scene keeps of one renderer besides its world bounds.
struct RendererSceneNode
{
    BaseRenderer* renderer = nullptr;
    int layer = 0;
    uint8_t boundsQueued = 0;   // the index is in the dirty-bounds list
    uint8_t willRender = 0;     // bit 4 of the game object's message mask: "OnWillRenderObject"
    uint16_t reserved = 0;
    uint16_t lodGroupIndex = 0;
    uint32_t lodMask = 0;       // 0: in no LOD group
    uint16_t lodManagerIndex = 0;
    bool disable = false;       // takes no part in culling
    int occlusionIndex = -1;    // no occlusion data exists in this system
};

// The renderers culling walks: nodes, world bounds and visibility bytes indexed alike, plus the indexes whose
// bounds must be recomputed before the next cull. Removing a node moves the last one into its
// place (the moved renderer hears NotifySceneHandleChange). While script callbacks run inside a
// cull ("OnWillRenderObject", became-visible) additions are refused; removals wait for the end of
// the on-screen camera's render.
//
// Main thread; culling and shadow-caster jobs read the arrays the culls took.
class RendererScene
{
public:
    RendererScene();

    // The node's index, or -1 while additions are refused.
    int AddRenderer(BaseRenderer* renderer, const AABB& bounds, int layer);
    void RemoveRenderer(int handle);

    // Raised around the script callbacks of a cull (nested renders raise it again): additions
    // are refused and removals wait meanwhile.
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventAddRemoveRenderer() const { return m_PreventAddRemove > 0; }

    // After every on-screen camera's render: applies the removals that waited.
    void EndCameraRender();

    // Culling results keep pointers into the node and bounds arrays and indexes of them until
    // they end (shadow casters are culled and gathered from them during the render). While any
    // live results hold the scene, removals wait (indexes stay) and an addition that outgrows an
    // array leaves the old storage to them until the last one ends.
    void HoldForCullResults(bool hold);
    bool IsHeldByCullResults() const { return m_CullResultsHolds > 0; }

    size_t GetNodeCount() const { return m_Nodes.size(); }
    RendererSceneNode& GetNode(int handle) { return m_Nodes[(size_t)handle]; }
    AABB& GetBounds(int handle) { return m_Bounds[(size_t)handle]; }
    const RendererSceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }

    // Visibility byte of a node: bit 0 seen this frame, bit 1 seen the frame before, bit 2 the
    // became-visible call was made this frame.
    uint8_t GetVisibility(int handle) const { return m_Visibility[(size_t)handle]; }
    // After each cull: the visible nodes are marked seen, and those not seen the frame before
    // (and not yet told) hear RendererBecameVisible, with additions and removals held back.
    void SceneAfterCullingOutputReady(const int* visible, int count);
    // Start of a rendering frame: nodes seen the frame before last but not last frame hear
    // RendererBecameInvisible; then every byte ages by one frame.
    void NotifyInvisible();

    void AddDirtyBounds(int handle) { m_DirtyBounds.push_back(handle); }
    // Recomputes the world bounds of every queued node from its renderer and clears the list.
    void RecalculateDirtyBounds();
    const dynamic_array<int>& GetDirtyBounds() const { return m_DirtyBounds; }

    // The open state of a portal known to occlusion data. No occlusion data exists here: the
    // state is only kept (and counted, for tests), as a culling system would receive it.
    void SetOcclusionPortalEnabled(int portalIndex, bool open);
    bool GetOcclusionPortalEnabled(int portalIndex) const;
    int GetOcclusionPortalCalls() const { return m_OcclusionPortalCalls; }

private:
    void RemoveNow(int handle);
    void ApplyPendingRemovals();
    void KeepStorageForCullResults();

    dynamic_array<RendererSceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<int> m_DirtyBounds;
    dynamic_array<int> m_PendingRemovals;
    dynamic_array<uint8_t> m_Visibility;
    int m_PreventAddRemove = 0;
    int m_CullResultsHolds = 0;
    std::vector<dynamic_array<RendererSceneNode>> m_RetiredNodes;
    std::vector<dynamic_array<AABB>> m_RetiredBounds;
    dynamic_array<uint8_t> m_OcclusionPortalOpen;
    int m_OcclusionPortalCalls = 0;
};

// The one scene of the process (created on first use, main thread).
RendererScene& GetRendererScene();
