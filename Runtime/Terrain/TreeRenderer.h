#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"

class BillboardAsset;
class Camera;
class LODGroupManager;
class Mesh;
class SharedLightData;
class TerrainData;
class TreeDatabase;
struct TreeInstance;
namespace Derud
{
class Material;
}

// Draws the trees of one terrain for one camera. Mesh trees nearer than the billboard distance
// plus the cross-fade are drawn as meshes (bent by the wind, squashed flat inside the fade
// band) through renderers kept per tree, which the camera's culling receives from
// CollectTreeRenderers; level-of-detail trees keep one renderer per mesh renderer of their
// prefab plus one billboard, all registered in this renderer's own LOD group manager so that the
// camera's LOD selection picks their level. Beyond the fade, up to the tree distance, mesh trees
// are camera-facing billboards from the imposter atlas:
// whole far leaves of the binary tree as cached, sorted batch meshes, the rest as one mesh
// rebuilt every frame. A billboard mesh holds at most kMaxTreesPerBillboardMesh trees: its
// indices are 16-bit and a mesh takes at most 65535 vertices, four per tree; more trees are
// drawn as further meshes of the same kind.
//
// The terrain renderer owns one per camera and calls Render once per camera and frame.
// Threads: main thread.
class TreeRenderer
{
public:
    static constexpr int kMaxTreesPerLeaf = 500;
    static constexpr int kMaxTreesPerBillboardMesh = 16383;

    TreeRenderer(TerrainData& data, const Vector3f& terrainPosition);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void Render(Camera& camera, const std::vector<const SharedLightData*>& lights, float treeDistance, float billboardDistance,
                float crossFade, int maxFullLODCount, int layer);
    void ReloadTrees(int maxTreesPerLeaf = kMaxTreesPerLeaf);
    // The arguments are not used: the trees are reloaded as a whole.
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // After TreeDatabase::AddTree appended a tree.
    void InjectTree(const TreeInstance& tree);
    // After TreeDatabase::SetTree changed a tree's colour, scales or rotation.
    void TreeUpdated(int treeIndex);

    // The per-tree renderers for the camera's culling: the nodes of the mesh trees found near
    // by the last Render, then every level-of-detail node.
    void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds);
    // With the culling result: every visible level-of-detail renderer not yet done this frame
    // updates its wind. `done` has one flag per node of `nodes`.
    static void WillRenderTrees(const IndexList& visible, const SceneNode* nodes, dynamic_array<bool>& done);
    // The terrain's light probes for its trees: tree i takes probe offset + i when i < count.
    void UpdateProbeIndex(int probeSetOffset, int probeSetCount);
    void UpdateProbeIndex(const std::pair<int, int>& probeSet) { UpdateProbeIndex(probeSet.first, probeSet.second); }

    struct WindProperties
    {
        const ShaderPropertySheet* sheet = nullptr;
        bool active = false;
        float time = 0.0f;
    };
    // The wind a level-of-detail renderer draws with: its tree's wind data (`windIndex`), the
    // billboard's sheet or the mesh's. A negative index has none: no sheet, not active, time 0.
    WindProperties ComputeWindProperties(int windIndex, bool forBillboard) const;

    LODGroupManager* GetLODGroupManager() const { return m_LODGroupManager.get(); }
    int GetLayer() const { return m_Layer; }
    const TreeDatabase* GetDatabase() const { return m_Database; }
    // Index of a tree's first node in the mesh-tree or level-of-detail nodes; -1 for none.
    int GetTreeFirstNode(int tree) const { return tree >= 0 && (size_t)tree < m_TreeFirstNode.size() ? m_TreeFirstNode[(size_t)tree] : -1; }
    const dynamic_array<SceneNode>& GetMeshTreeNodes() const { return m_MeshTreeNodes; }
    const dynamic_array<AABB>& GetMeshTreeBounds() const { return m_MeshTreeBounds; }
    const dynamic_array<SceneNode>& GetLODNodes() const { return m_LODNodes; }
    const dynamic_array<AABB>& GetLODBounds() const { return m_LODBounds; }
    const TreeRendererArena& GetRendererArena() const { return m_RendererArena; }

    // The local box of one tree (the prototype's scaled bounds times the tree's scales).
    AABB GetTreeBounds(const TreeInstance& tree) const;
    Vector3f GetTreePosition(const TreeInstance& tree) const;

    // Fills meshes (creating or reusing them, at most kMaxTreesPerBillboardMesh trees each) with
    // four vertices per tree: the quad corners 0 lower left, 1 lower right, 2 upper left, 3
    // upper right, drawn as (0, 1, 2) and (2, 1, 3). Surplus meshes are destroyed.
    void GenerateBillboardMeshes(TreeBillboardMeshes& meshes, const unsigned* trees, size_t count, bool buildIndices) const;

    // For tests and the terrain renderer.
    bool HasDatabase() const { return m_Database != nullptr; }
    TreeBinaryTree* GetBinaryTree() const { return m_BinaryTree; }
    const std::vector<unsigned>& GetVisibleMeshTrees() const { return m_VisibleMeshTrees; }
    const std::vector<TreeBinaryTree*>& GetRenderedBatches() const { return m_RenderedBatches; }
    const std::vector<unsigned>& GetLooseBillboardTrees() const { return m_LooseTrees; }
    const TreeBillboardMeshes& GetLooseBillboardMeshes() const { return m_LooseBillboardMeshes; }
    const ImposterRenderTexture* GetImposters() const { return m_Imposters.get(); }
    Derud::Material* GetBillboardMaterial() const { return m_BillboardMaterial.Resolve(); }
    const ShaderPropertySheet& GetBillboardProperties() const { return m_BillboardProperties; }
    // The per-tree properties of a mesh tree drawn this frame; null for others.
    const ShaderPropertySheet* GetMeshTreeProperties(unsigned tree) const;
    // Tree renderers alive (for tests).
    static int GetLiveCount();
    // How many draws the last Render queued or handed on.
    int GetDrawCount() const { return m_DrawCount; }

private:
    struct RendererLODInfo
    {
        int rendererID = 0;
        Matrix4x4f localMatrix = Matrix4x4f::identity;
        uint32_t lodMask = 0;
    };
    struct PrototypeInfo
    {
        PPtr<Mesh> legacyMesh;
        std::vector<RendererLODInfo> lodRenderers;
        PPtr<BillboardAsset> billboardAsset;
        BillboardAsset* billboardAssetPointer = nullptr;
        Mesh* legacyMeshPointer = nullptr;
    };

    void PopulateRenderers();
    void ClearRenderers();
    void InitializePrototypeInfos();
    void CreateLODRenderersForTree(int tree);
    void CreateMeshTreeRendererForTree(int tree);
    float LODGroupSize(const TreeInstance& tree) const;
    void UpdateAssetPointers();
    void RenderLODTrees(int layer);
    void SetProbeData(TreeIntermediateRenderer& renderer) const;

    struct Frame
    {
        Plane planes[6];
        Vector3f cameraPosition;
        float fadeEndSqr;
        float treeDistanceSqr;
    };

    void RebuildBinaryTree(int maxTreesPerLeaf);
    void RenderRecurse(TreeBinaryTree* node, const Frame& frame);
    void RenderBatch(TreeBinaryTree& leaf);
    void SortBatch(TreeBinaryTree& leaf, int sector) const;
    void UpdateShaderProps(const Camera& camera, float distanceSqr);
    void SetLights(const std::vector<const SharedLightData*>& lights);
    void UpdateMeshTrees(Camera& camera, float fadeEnd, float crossFade);
    void CleanupBillboardMeshes();
    // The billboard material reads the atlas's current texture.
    void TakeAtlasTexture();
    void DrawMesh(Mesh* mesh, Derud::Material* material, Camera& camera, const ShaderPropertySheet& properties,
                  const AABB* bounds, const Vector3f* position, bool shadows, int subMesh);

    TreeDatabase* m_Database = nullptr;
    // Held by id, as the atlas's objects: a teardown may destroy it first.
    PPtr<Derud::Material> m_BillboardMaterial;
    ShaderPropertySheet m_BillboardProperties;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    int m_Layer = -1;
    Vector3f m_TerrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    TreeBinaryTree* m_BinaryTree = nullptr;
    // The number of trees the partition was built or last grown for: a list replaced without a
    // reload would leave the partition's indices pointing past it.
    size_t m_PartitionTreeCount = 0;
    TreeBillboardMeshes m_LooseBillboardMeshes;
    std::vector<unsigned> m_VisibleMeshTrees;
    std::vector<unsigned> m_LooseTrees;
    std::vector<TreeBinaryTree*> m_RenderedBatches;
    std::unique_ptr<ImposterRenderTexture> m_Imposters;
    int m_ColorSpace = 0;
    bool m_NeedsRepopulate = false;
    // The per-tree properties of the mesh trees drawn this frame, by tree index.
    std::vector<std::unique_ptr<ShaderPropertySheet>> m_MeshTreeProperties;
    int m_DrawCount = 0;

    // The per-tree renderers (from PopulateRenderers to ClearRenderers).
    TreeRendererArena m_RendererArena;
    std::vector<int> m_TreeFirstNode;
    dynamic_array<SceneNode> m_MeshTreeNodes = dynamic_array<SceneNode>(kMemTerrain);
    dynamic_array<AABB> m_MeshTreeBounds = dynamic_array<AABB>(kMemTerrain);
    dynamic_array<SceneNode> m_LODNodes = dynamic_array<SceneNode>(kMemTerrain);
    dynamic_array<AABB> m_LODBounds = dynamic_array<AABB>(kMemTerrain);
    std::unique_ptr<LODGroupManager> m_LODGroupManager;
    std::vector<PrototypeInfo> m_PrototypeInfos;
    int m_ProbeSetOffset = -1;
    int m_ProbeSetCount = 0;
    int m_LODLayer = 0;
};
