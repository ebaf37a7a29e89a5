#pragma once

#include <cstddef>

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"

// One-frame renderers for immediate draws, as culling sees them: one scene node and one world box
// per renderer. The renderer scene keeps one list (drawn by every camera), each camera its own
// (drawn only by it); both are emptied after every frame. Main thread.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes a node (layer clamped to 0..31: a layer out of range is layer 0) and its box.
    void Add(BaseRenderer* renderer, int layer, const AABB& worldBounds);
    // Forgets every renderer from index `from` on.
    void Clear(size_t from);

    const SceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }
    size_t GetRendererCount() const { return m_SceneNodes.size(); }

private:
    dynamic_array<SceneNode> m_SceneNodes = dynamic_array<SceneNode>(kMemRenderer);
    dynamic_array<AABB> m_BoundingBoxes = dynamic_array<AABB>(kMemRenderer);
};

// The list drawn by every camera (emptied after every frame).
IntermediateRenderers& GetSceneIntermediateRenderers();

IntermediateRenderers* CreateIntermediateRenderers();
void DestroyIntermediateRenderers(IntermediateRenderers* renderers);
inline void ClearIntermediateRendererList(IntermediateRenderers& renderers, size_t from)
{
    renderers.Clear(from);
}
