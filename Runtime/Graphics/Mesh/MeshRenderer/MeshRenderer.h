#pragma once

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

// Draws the mesh its game object's MeshFilter holds, one draw per material slot, optionally with
// a second mesh supplying extra vertex streams (class 23). Linked into its cached mesh's list of
// users while it has one, so the mesh can tell it of changes and deletion. Main thread.
class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    void UpdateLocalAABB() override;
    bool AllowsBatching() const override { return !m_BatchingDisabled; }
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Static batches in one draw, small meshes dynamically batched (RenderMultipleMeshes).
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag) override;
    int GetStaticBatchIndex() const override { return GetMeshStaticBatchIndex(); }
    uint32_t GetMeshIDSmall() const override { return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0; }

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    Mesh* GetMeshUsedForRendering() const override { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreams() const override { return m_AdditionalVertexStreams.Resolve(); }
    void SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams = mesh; }
    int GetMeshStaticBatchIndex() const;
    void SetBatchingDisabled(bool disabled) { m_BatchingDisabled = disabled; }

    // The mesh's notifications.
    void DidModifyMesh();
    void DidDeleteMesh();

protected:
    ~MeshRenderer() override;

private:
    void UpdateCachedMesh();
    // The unused-asset sweep's visit of a mesh renderer: its own game object when it is an
    // asset's, what every renderer uses, and its additional vertex streams.
    static void MarkGarbageDependencies(Object& object, bool persistent, GarbageCollectorThreadState& thread);

    Mesh::UserNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    bool m_BatchingDisabled = false;
};

// The local bounds of `mesh` as `renderer` draws it: the mesh's bounds, or for a static-batched
// renderer the union of the bounds of the sub-meshes its slots select.
void CalculateLocalAABB(AABB& out, const Renderer& renderer, const Mesh& mesh);

// The game object's component of exactly the mesh renderer class (derived renderers take their
// meshes otherwise), or null.
MeshRenderer* FindMeshRenderer(Derud::GameObject& gameObject);

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams");
}
