#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Camera/Core/IntermediateRenderers.h"

class BillboardAsset;
class Mesh;
class MeshRenderer;
class TreeRenderer;

// Memory for the per-tree renderers of one tree renderer: blocks of 8192 bytes handed out in
// order and given back only all at once, so thousands of renderers cost a few allocations and
// their teardown is one purge. Main thread.
class TreeRendererArena
{
public:
    static constexpr size_t kBlockSize = 8192;

    void* Allocate(size_t size, size_t alignment);
    // Frees every block; the objects in them must have been destroyed.
    void Purge();
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
    size_t m_Used = kBlockSize;
};

// The renderers through which a tree renderer hands the trees it keeps to the camera's culling
// (scene nodes of their own, not objects of the scene): a mesh tree (kind 0), one mesh renderer
// of a level-of-detail tree's prefab (kind 1), the billboard of a level-of-detail tree (kind 2).
// They live as long as the tree renderer's population; made and destroyed by it in its arena.
class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    enum Kind
    {
        kMeshTree = 0,
        kLODMesh = 1,
        kBillboard = 2
    };

    // In the tree renderer's arena (placement); destroyed by the caller's explicit destructor call.
    static void* operator new(size_t size, TreeRendererArena& arena) { return arena.Allocate(size, alignof(std::max_align_t)); }
    static void operator delete(void*, TreeRendererArena&) {}
    static void operator delete(void*) {}

    int GetKind() const { return m_Kind; }
    int GetTreeIndex() const { return m_TreeIndex; }
    TreeRenderer& GetTreeRenderer() const { return *m_Owner; }

    int GetLayer() const override;
    int GetMaterialCount() const override { return (int)m_Materials.size(); }
    PPtr<Derud::Material> GetMaterial(int index) const override { return m_Materials[(size_t)index]; }
    uint32_t GetMeshIDSmall() const override;
    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    // Tree renderers do not join their meshes' lists: the tree renderer rebuilds them.
    void OnAssetDeleted() override {}
    // What the multiple-mesh drawing draws of a mesh kind (a billboard has none).
    Mesh* GetMeshUsedForRendering() const override { return GetMesh(); }

    // Stores the matrix, its transform type, the local box and the world box; returns the latter.
    AABB UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds);
    const AABB& GetLocalBounds() const { return m_TransformInfo.localAABB; }

protected:
    TreeIntermediateRenderer(int kind, TreeRenderer& owner, int treeIndex);

    // The render node every mesh kind adds: its mesh's rendering data and the mesh draw calls.
    int AddMeshNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag);
    void DrawSubMesh(int subsetIndex, const ChannelAssigns& channels);

    int m_Kind;
    TreeRenderer* m_Owner;
    int m_TreeIndex;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Derud::Material>> m_Materials;
};

// A mesh tree: the prototype's mesh under the tree's translation, with the prototype's material
// copies; its per-tree properties (bend, tint, scale, squash) are filled by the tree renderer
// each frame the tree is near.
class LegacyTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LegacyTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, Mesh* mesh, const std::vector<PPtr<Derud::Material>>& materials,
                               const Matrix4x4f& matrix, const AABB& localBounds);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag) override;
    bool AllowsBatching() const override { return GetMesh() != nullptr; }
    // A run of the render loop's mesh trees as mesh renderers draw theirs: small meshes combined
    // in one draw, the rest one by one; the first tree's properties serve the run.
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    // Shadow casting and receiving (off inside the cross-fade band).
    void Update(bool shadows);
};

// One mesh renderer of a level-of-detail tree's prefab, under the tree's instance matrix.
class LODTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    LODTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, const MeshRenderer& source, const Matrix4x4f& matrix, int windIndex);

    // The prefab renderer's materials as they are now; none once it is gone.
    int GetMaterialCount() const override;
    PPtr<Derud::Material> GetMaterial(int index) const override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag) override;
    bool AllowsBatching() const override { return false; }
    void UpdateWind();

    int GetWindIndex() const { return m_WindIndex; }
    bool IsWindActive() const { return m_WindActive; }
    bool HasNoWind() const { return m_NoWind; }

private:
    PPtr<MeshRenderer> m_Source;
    int m_WindIndex;
    bool m_WindActive = false;
    bool m_NoWind = true;
};

// The billboard level of a level-of-detail tree: one billboard of the prototype's billboard
// asset, sized by the tree's scales and turned by its rotation.
class BillboardTreeInstanceRenderer : public TreeIntermediateRenderer
{
public:
    BillboardTreeInstanceRenderer(TreeRenderer& owner, int treeIndex, int windIndex, bool useLightProbes);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return m_Asset != nullptr; }
    // A run of the render loop's billboards in one billboard batch, or one by one when the
    // build does not batch; the first one's wind serves them all.
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    void RenderInstance(const ChannelAssigns& channels);
    void UpdateWind();

    void SetBillboardAsset(BillboardAsset* asset);
    BillboardAsset* GetBillboardAsset() const { return m_Asset; }
    int GetWindIndex() const { return m_WindIndex; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetRotation() const { return m_Rotation; }

private:
    BillboardAsset* m_Asset = nullptr;
    int m_WindIndex;
    float m_Width = 1.0f;
    float m_Height = 1.0f;
    float m_Rotation = 0.0f;
    float m_WindTime = 0.0f;
    bool m_NoWind = true;
};
