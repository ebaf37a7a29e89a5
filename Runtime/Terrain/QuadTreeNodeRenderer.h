#pragma once

#include "Runtime/Camera/Core/IntermediateRenderers.h"

class Mesh;
class TerrainRenderer;
struct QuadTreeNode;

// One height-field patch drawn for one frame by one camera with one material. The patch and its
// terrain renderer outlive the frame (renderers are collected only at the next culling pass).
// Blocks come from a thread-safe pool.
class QuadTreeNodeRenderer : public IntermediateRenderer
{
public:
    static constexpr int s_PoolSize = 6400;

    QuadTreeNodeRenderer() = default;
    ~QuadTreeNodeRenderer() override = default;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Setup(TerrainRenderer* terrain, QuadTreeNode* node)
    {
        m_TerrainRenderer = terrain;
        m_Node = node;
    }
    // Draws the patch alone.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Draws the patch with the vertex streams of `secondary` (null: none) after its own, their
    // channels joining the patch's.
    void RenderWithSecondaryMesh(const ChannelAssigns& channels, Mesh* secondary);
    // The patch draws the terrain's own meshes, which are no asset that tells it anything.
    void OnAssetDeleted() override {}

    TerrainRenderer* GetTerrainRenderer() const { return m_TerrainRenderer; }
    QuadTreeNode* GetNode() const { return m_Node; }

    // Blocks in use, for tests.
    static int GetLiveCount();

private:
    TerrainRenderer* m_TerrainRenderer = nullptr;
    QuadTreeNode* m_Node = nullptr;
};
