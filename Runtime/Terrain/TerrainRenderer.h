#pragma once

#include <cstdint>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/BaseClasses/BaseObject.h"

class Camera;
class ChannelAssigns;
class GfxBuffer;
class Mesh;
class MeshVertexFormat;
class TerrainData;
class Transform;
namespace Derud { class Material; }

// One patch of the height-field quadtree: 17 x 17 vertices over 2^level x 2^level level-0
// patches. Its buffers belong to the renderer (the vertex buffer while drawn, the index buffer
// shared by every node of the same edge mask).
struct QuadTreeNode
{
    enum State { kHidden = 0, kSplit = 1, kDrawn = 2 };
    enum Flags { kNear = 1, kVerticesDirty = 2, kIndicesDirty = 4 };

    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    int vertexStride = 0;
    DrawBuffersRange range;
    AABB localBounds;
    int edgeMask = 0;
    float maxHeightError = 0.0f;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, z = 0, level = 0;
    AABB worldBounds;
    std::uint8_t flags = 0;
};

// What the level-of-detail selection needs of a camera.
struct TerrainLodView
{
    Vector3f position;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float pixelHeight = 1.0f;
};

// One terrain's height field for one camera. Every culling pass selects, top-down, the coarsest
// patches whose height error stays under the pixel budget (step 1), forces adjacent drawn
// patches, also across linked terrains, to differ by at most one level (step 2), and submits the
// drawn patches as one-frame renderers with stitched borders (step 3). Patch vertex buffers move
// between nodes through a free list, so a still camera rebuilds nothing.
//
// Threads: main thread (culling and the draws of the same frame).
class TerrainRenderer
{
public:
    static constexpr int kPatchVertexCount = 289;
    static constexpr int kVertexStride = 32;

    TerrainRenderer(PPtr<TerrainData> data, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);

    void RenderStep1(Camera* camera, int maxLevel, float pixelError, float baseMapDistance);
    void RenderStep1(const TerrainLodView& view, int maxLevel, float pixelError, float baseMapDistance);
    void RenderStep2();
    // Passes null in `camera` queue the draws for every camera (tests).
    void RenderStep3(Camera* camera, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                     const dynamic_array<Derud::Material*>& passMaterials, Derud::Material* baseMaterial);

    void ReloadAll();
    void ReloadPrecomputedError();
    void ReloadBounds();
    void CleanupMeshes();
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice() {}
    void ReclaimPatchVertexBuffer(GfxBuffer* buffer) { m_FreeVertexBuffers.push_back(buffer); }

    QuadTreeNode* GetNode(int x, int z, int level);
    QuadTreeNode* GetNodeAndRenderer(int x, int z, int level, TerrainRenderer*& renderer);
    QuadTreeNode* FindNeighbor(const QuadTreeNode& node, int direction);
    QuadTreeNode* FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& renderer);
    QuadTreeNode* FindChild(const QuadTreeNode& node, int child);

    void SetLightmapIndex(LightmapType type, std::uint16_t index) { m_LightmapIndex[type] = index; }
    void SetLightmapST(LightmapType type, const Vector4f& scaleOffset) { m_LightmapST[type] = scaleOffset; }
    std::uint16_t GetLightmapIndex(LightmapType type) const { return m_LightmapIndex[type]; }
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }

    // Draws one node (its buffers brought up to date first); the node renderers call it. The
    // vertex streams of `secondary`, when given, follow the patch's and add their channels.
    void DrawNode(QuadTreeNode& node, const ChannelAssigns& channels, Mesh* secondary = nullptr);

    int GetLevels() const { return m_Levels; }
    const Vector3f& GetPosition() const { return m_Position; }
    QuadTreeNode* GetRoot() { return m_Nodes.empty() ? nullptr : &m_Nodes.back(); }
    const dynamic_array<QuadTreeNode>& GetNodes() const { return m_Nodes; }
    size_t GetFreeVertexBufferCount() const { return m_FreeVertexBuffers.size(); }
    TerrainData* GetTerrainData() const;
    // The edge mask of `node` from its neighbours' states (a set bit: that border at full
    // resolution).
    int CalculateEdgeMask(const QuadTreeNode& node);

private:
    int NodeIndex(int x, int z, int level) const;
    void RebuildNodes();
    void RecursiveCalculateLod(QuadTreeNode& node);
    void MarkChildVisibilityRecurse(QuadTreeNode& node);
    void EnforceLodTransitions(QuadTreeNode& node);
    void ForceSplitParent(QuadTreeNode& node);
    void MarkDrawn(QuadTreeNode& node);
    void RecursiveRenderMeshes(QuadTreeNode& node, Camera* camera, int layer, bool castShadows, int probeUsage,
                               Transform* anchor, const dynamic_array<Derud::Material*>& passes, Derud::Material* base);
    void RecursiveRemoveMeshes(QuadTreeNode& node);
    void RemoveMesh(QuadTreeNode& node);
    void AddNodeRenderer(QuadTreeNode& node, Camera* camera, Derud::Material* material, int layer, bool castShadows,
                         int probeUsage, Transform* anchor);
    GfxBuffer* GetPatchVertexStream(const QuadTreeNode& node);
    GfxBuffer* GetPatchIndexBuffer(int edgeMask, int& indexCount);
    MeshVertexFormat* GetPatchVertexFormat();

    TerrainRenderer* m_Neighbors[4] = {};  // top (+z), right (+x), bottom (-z), left (-x)
    Vector3f m_Scale;
    int m_Levels = 0;
    dynamic_array<QuadTreeNode> m_Nodes;
    Vector3f m_Position;
    Vector3f m_CameraPosition;
    int m_MaxLevelOfDetail = 0;
    float m_DistanceFactor = 0.0f;
    float m_BaseMapDistanceSqr = 0.0f;
    PPtr<TerrainData> m_TerrainData;
    Vector4f m_LightmapST[kLightmapTypeCount];
    std::uint16_t m_LightmapIndex[kLightmapTypeCount];
    dynamic_array<GfxBuffer*> m_FreeVertexBuffers;
    struct IndexBufferEntry
    {
        int count = 0;
        GfxBuffer* buffer = nullptr;
    };
    IndexBufferEntry m_IndexBuffers[16];
    VertexChannelsInfo m_PatchChannels;
    MeshVertexFormat* m_PatchVertexFormat = nullptr;
};
