#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Mesh/Meshes/IntermediateUsers.h"

class Camera;

// A renderer that lives for one frame, for draws issued from script: a fixed world matrix and
// bounds, one material, a layer and shadow flags, and a private property sheet. Whoever holds it
// in an IntermediateRenderers list owns it; the list destroys it when it is cleared.
//
// An asset the renderer draws (a mesh) tells it through its intermediate-users list when it is
// deleted (the renderer forgets it) or its bounds change (the renderer keeps the bounds it was
// queued with).
class IntermediateRenderer : public BaseRenderer, public IntermediateUser
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // A layer outside 0..31 is layer 0. The world bounds are the local bounds through `matrix`.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Derud::Material> material, int layer,
                    uint8_t castShadows, bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Derud::Material> GetMaterial(int) const override { return m_Material; }
    // The matrix is fixed at creation.
    void UpdateTransformInfo() override {}
    // Follows GetLayer, which a subclass may answer from elsewhere; a layer outside 0..31 is
    // in no layer's bit.
    uint32_t GetLayerMask() const
    {
        const int layer = GetLayer();
        return layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }
    void OnAssetDeleted() override = 0;
    void OnAssetBoundsChanged() override {}

    // Takes the values of `sheet` unless they are already the renderer's (same content hash).
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& sheet);
    // Drops the private sheet: the renderer draws with its materials' values alone.
    void ClearCustomProperties();

private:
    PPtr<Derud::Material> m_Material;
    int m_Layer = 0;
};

// One-frame renderers as culling sees them: one scene node and one world box per renderer. The
// renderer scene keeps one list (drawn by every camera), each camera its own (drawn only by it);
// both are emptied after every frame. Main thread.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes ownership; the node carries the renderer's layer and world box.
    void Add(IntermediateRenderer* renderer);
    // Destroys every renderer from index `from` on and forgets them.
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

// Into `camera`'s own list (drawn by that camera only), or the scene's for null.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);

IntermediateRenderers* CreateIntermediateRenderers();
void DestroyIntermediateRenderers(IntermediateRenderers* renderers);
inline void ClearIntermediateRendererList(IntermediateRenderers& renderers, size_t from)
{
    renderers.Clear(from);
}
