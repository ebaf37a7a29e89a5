#pragma once

#include "Runtime/Camera/Core/IntermediateRenderers.h"

class Camera;
class Mesh;

// A mesh drawn for one frame from script (Graphics.DrawMesh). The renderer is linked into the
// mesh's intermediate users, so a mesh destroyed before the frame ends leaves it drawing nothing.
// Blocks come from a pool shared by every thread that builds draws.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // Bytes the pool grows by.
    static constexpr int s_PoolSize = 65536;

    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override = default;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    // A sub-mesh index that is negative or not in the mesh becomes 0.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Derud::Material> material,
                    int layer, uint8_t castShadows, bool receiveShadows, int subMeshIndex);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int callerValue1, int callerValue2, int replacementTag) override;
    bool AllowsBatching() const override { return GetMesh() != nullptr; }
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    uint32_t GetMeshIDSmall() const override;

    // Null once the mesh is gone.
    Mesh* GetMesh() const { return m_Mesh; }
    void OnAssetDeleted() override;

    // Blocks in use, for tests.
    static int GetLiveCount();

private:
    Mesh* m_Mesh = nullptr;
    IntermediateUsers::Node m_MeshUserNode{this};
    int m_SubMeshIndex = 0;
};

// The render node of a renderer drawing `mesh` (uploaded first when it has pending changes): its
// rendering data and the standard mesh draw calls. Returns the node's index.
int AddMeshRendererNode(BaseRenderer& renderer, Mesh& mesh, RenderNodeQueue& queue, int callerValue1, int callerValue2,
                        int replacementTag);

// Queues `mesh` for this frame, into `camera`'s own list or (null) the one every camera draws.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                      PPtr<Derud::Material> material, int layer, uint8_t castShadows,
                                                      bool receiveShadows, int subMeshIndex, Camera* camera);
// As above with the mesh's own bounds (empty bounds without a mesh).
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Derud::Material> material,
                                                      int layer, uint8_t castShadows, bool receiveShadows, int subMeshIndex,
                                                      Camera* camera);
