// The per-tree renderers a tree renderer hands to the camera's culling: one per mesh tree, and
// for a level-of-detail tree one per mesh renderer of its prefab plus its billboard, in the
// renderer's own LOD group manager.
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
const Vector3f kSize(1024.0f, 10.0f, 1024.0f);

class TreeInstanceRendererTest : public TreeRendererTestBase
{
protected:
    // Three levels: "Near" in levels 0 and 1, "Far" in level 1, the billboard last.
    Derud::GameObject& MakeLODTree()
    {
        Derud::GameObject& lod = CreateGameObject("Pine", "Transform", "LODGroup", nullptr);
        Derud::GameObject& near = MakeMeshTree("Near");
        Derud::GameObject& far = MakeMeshTree("Far");
        far.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, 3.0f));
        for (Derud::GameObject* go : {&near, &far})
            go->QueryComponent<MeshRenderer>()->SetLightProbeUsage(1);
        BillboardAsset& asset = *CreateObjectFromCode<BillboardAsset>();
        asset.SetWidth(2);
        asset.SetHeight(4);
        asset.SetMaterial(CreateObjectFromCode<Derud::Material>());
        Derud::GameObject& board = CreateGameObject("Board", "Transform", "BillboardRenderer", nullptr);
        board.QueryComponent<BillboardRenderer>()->SetBillboard(&asset);
        std::vector<LOD> levels(3);
        levels[0].renderers.push_back(LODRenderer{near.QueryComponent<MeshRenderer>()});
        levels[1].renderers.push_back(LODRenderer{near.QueryComponent<MeshRenderer>()});
        levels[1].renderers.push_back(LODRenderer{far.QueryComponent<MeshRenderer>()});
        levels[2].renderers.push_back(LODRenderer{board.QueryComponent<BillboardRenderer>()});
        lod.QueryComponent<LODGroup>()->SetLODArray(levels);
        return lod;
    }
    static void Plant(TreeDatabase& trees, float worldX, float worldZ, float heightScale = 1.0f)
    {
        TreeInstance tree;
        tree.position = Vector3f(worldX / kSize.x, 0.0f, worldZ / kSize.z);
        tree.heightScale = heightScale;
        trees.GetInstances().push_back(tree);
    }
    static const TreeIntermediateRenderer& RendererOf(const SceneNode& node)
    {
        return *static_cast<const TreeIntermediateRenderer*>(node.renderer);
    }
    // The nodes the camera's culling receives, after the wind update of a frame in which every
    // one of them is visible (each is updated, once).
    static std::vector<SceneNode> CollectAndUpdateWind(TreeRenderer& renderer)
    {
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(nodes, bounds);
        std::vector<int> indices(nodes.size());
        for (size_t k = 0; k < indices.size(); ++k)
            indices[k] = (int)k;
        IndexList visible;
        visible.indices = indices.data();
        visible.size = visible.reservedSize = (int)indices.size();
        dynamic_array<bool> done(kMemTempAlloc);
        done.resize_initialized(nodes.size(), false);
        TreeRenderer::WillRenderTrees(visible, nodes.data(), done);
        for (size_t k = 0; k < done.size(); ++k)
            EXPECT_TRUE(done[k]) << "node " << k;
        return std::vector<SceneNode>(nodes.begin(), nodes.end());
    }
    // The tree's two mesh renderers and its billboard, none with a wind sheet, none active.
    static void ExpectDrawnWithoutWind(const std::vector<SceneNode>& nodes)
    {
        ASSERT_EQ(3u, nodes.size());
        for (size_t k = 0; k < nodes.size(); ++k)
        {
            const TreeIntermediateRenderer& drawn = RendererOf(nodes[k]);
            EXPECT_EQ(nullptr, drawn.GetCustomProperties()) << "renderer " << k << " has no wind sheet";
            if (drawn.GetKind() == TreeIntermediateRenderer::kLODMesh)
                EXPECT_FALSE(static_cast<const LODTreeInstanceRenderer&>(drawn).IsWindActive());
        }
    }

};

TEST_F(TreeInstanceRendererTest, LevelOfDetailTreesGetAMeshRendererPerPrefabRendererAndABillboard)
{
    TreeDatabase& trees = Trees({&MakeLODTree()}, kSize);
    ASSERT_EQ(TreeDatabase::Prototype::kLODTree, trees.GetPrototypes()[0].kind);
    Plant(trees, 100.0f, 100.0f);
    Plant(trees, 200.0f, 100.0f, 0.0f);
    Plant(trees, 300.0f, 100.0f);
    TreeRenderer& renderer = MakeRenderer();

    const dynamic_array<SceneNode>& nodes = renderer.GetLODNodes();
    ASSERT_EQ(9u, nodes.size());
    EXPECT_TRUE(renderer.GetMeshTreeNodes().empty());
    const uint16_t manager = (uint16_t)renderer.GetLODGroupManager()->GetManagerID();
    EXPECT_NE(0, manager) << "the tree levels are not the global manager's";
    for (int tree = 0; tree < 3; ++tree)
    {
        const int first = renderer.GetTreeFirstNode(tree);
        ASSERT_EQ(tree * 3, first);
        // The renderer listed in two levels is one renderer with both bits; the billboard is
        // the last level.
        const uint32_t masks[3] = {3u, 2u, 4u};
        const int kinds[3] = {TreeIntermediateRenderer::kLODMesh, TreeIntermediateRenderer::kLODMesh, TreeIntermediateRenderer::kBillboard};
        for (int k = 0; k < 3; ++k)
        {
            const SceneNode& node = nodes[(size_t)(first + k)];
            EXPECT_EQ(masks[k], node.lodMask);
            EXPECT_EQ(manager, node.lodManagerIndex);
            EXPECT_EQ(tree + 1, node.lodGroupIndex) << "group 0 is the manager's placeholder";
            EXPECT_EQ(kinds[k], RendererOf(node).GetKind());
            EXPECT_EQ(tree, RendererOf(node).GetTreeIndex());
            EXPECT_EQ(tree == 1, node.disable) << "a tree of height scale 0 is kept but disabled";
        }
    }
    // The far renderer stands 3 units behind the tree along z, as in the prefab.
    EXPECT_FLOAT_EQ(103.0f, renderer.GetLODBounds()[1].m_Center.z);
    EXPECT_EQ(4u, renderer.GetLODGroupManager()->GetSelectionCount());

    trees.GetInstances()[1].heightScale = 1.0f;
    renderer.TreeUpdated(1);
    for (int k = 3; k < 6; ++k)
        EXPECT_FALSE(nodes[(size_t)k].disable);
    EXPECT_GT(renderer.GetLODBounds()[3].m_Extent.y, 0.0f);

    // Probes for the first two trees only; the billboard has no light probes.
    renderer.UpdateProbeIndex(10, 2);
    for (int tree = 0; tree < 3; ++tree)
    {
        const TreeIntermediateRenderer& mesh = RendererOf(nodes[(size_t)(tree * 3)]);
        EXPECT_EQ(tree < 2 ? 2 : 1, mesh.GetLightProbeUsage());
        EXPECT_EQ(tree < 2 ? 10 + tree : -1, mesh.GetLightProbeIndex());
        EXPECT_EQ(0, RendererOf(nodes[(size_t)(tree * 3 + 2)]).GetLightProbeUsage());
    }
}

// A level-of-detail tree without SpeedTree wind data draws without wind, a wind zone
// blowing or not: no per-object sheet, not active, wind time 0.
TEST_F(TreeInstanceRendererTest, LevelOfDetailTreesWithoutWindDataDrawWithoutWind)
{
    TreeDatabase& trees = Trees({&MakeLODTree()}, kSize);
    Plant(trees, 100.0f, 100.0f);
    TreeRenderer& renderer = MakeRenderer();
    CreateGameObject("Wind", "Transform", "WindZone", nullptr);
    for (int windIndex : {-1, -2})
        for (bool billboard : {false, true})
        {
            const TreeRenderer::WindProperties wind = renderer.ComputeWindProperties(windIndex, billboard);
            EXPECT_EQ(nullptr, wind.sheet) << windIndex << " " << billboard;
            EXPECT_FALSE(wind.active);
            EXPECT_EQ(0.0f, wind.time);
        }

    const std::vector<SceneNode> nodes = CollectAndUpdateWind(renderer);
    ExpectDrawnWithoutWind(nodes);
    for (const SceneNode& node : nodes)
        if (RendererOf(node).GetKind() == TreeIntermediateRenderer::kLODMesh)
            EXPECT_EQ(-1, static_cast<const LODTreeInstanceRenderer&>(RendererOf(node)).GetWindIndex());
}

// The wind of a level-of-detail tree comes from a SpeedTree wind asset on its prefab's trees. No
// class of such assets exists here, so a stored wind reference, whatever object it names, is no
// wind asset: the tree's renderers draw without wind while a wind zone blows.
TEST_F(TreeInstanceRendererTest, AStoredWindReferenceGivesLevelOfDetailTreesNoWind)
{
    Derud::GameObject& prefab = MakeLODTree();
    Derud::GameObject& standIn = CreateGameObject("Wind asset", nullptr);
    const LODGroup& group = *prefab.QueryComponent<LODGroup>();
    for (int level = 0; level < 2; ++level)
        for (const LODRenderer& entry : group.GetLOD(level).renderers)
        {
            Derud::GameObject& go = entry.renderer.Resolve()->GetGameObject();
            if (go.QueryComponent<Tree>() != nullptr)
                continue;
            Tree& tree = *static_cast<Tree*>(AddComponent(go, "Tree", nullptr));
            // The reference ends the record (file id, then path id): point it at the stand-in.
            sertest::Bytes bytes = sertest::WriteToBytes(tree);
            ASSERT_GE(bytes.size(), 12u);
            const int32_t id = standIn.GetInstanceID();
            std::memcpy(&bytes[bytes.size() - 12], &id, sizeof(id));
            sertest::ReadFromBytes(bytes, tree);
            ASSERT_FALSE(tree.HasSpeedTreeWind()) << "the reference names an object that is no wind asset";
        }
    TreeDatabase& trees = Trees({&prefab}, kSize);
    Plant(trees, 100.0f, 100.0f);
    TreeRenderer& renderer = MakeRenderer();
    CreateGameObject("Wind", "Transform", "WindZone", nullptr);

    ExpectDrawnWithoutWind(CollectAndUpdateWind(renderer));
}

// The render loop hands the billboards of level-of-detail trees over as one run: batched, one
// draw holds every tree's billboard at its tree's place; where the build does not batch, each is
// drawn on its own.
TEST_F(TreeInstanceRendererTest, LevelOfDetailBillboardsOfARunDrawInOneBatchAtTheirTrees)
{
    TreeDatabase& trees = Trees({&MakeLODTree()}, kSize);
    for (int i = 0; i < 5; ++i)
        Plant(trees, 100.0f + 10.0f * (float)i, 200.0f);
    TreeRenderer& renderer = MakeRenderer();
    std::vector<RenderMultipleEntry> entries;
    for (const SceneNode& node : renderer.GetLODNodes())
        if (RendererOf(node).GetKind() == TreeIntermediateRenderer::kBillboard)
            entries.push_back({RendererOf(node).GetWorldMatrix(), node.renderer, 0, 0});
    ASSERT_EQ(5u, entries.size());
    BillboardTreeInstanceRenderer& first = *static_cast<BillboardTreeInstanceRenderer*>(entries[0].renderer);
    ASSERT_NE(nullptr, first.GetBillboardAsset());
    // A quad to expand: four vertices and two triangles a billboard.
    const Vector2f quad[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    first.GetBillboardAsset()->SetShape(quad, 4, triangles, 6);
    const Vector4f images[1] = {Vector4f(0, 0, 1, 1)};
    first.GetBillboardAsset()->SetImageTexCoords(images, 1);

    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(device.GetDynamicVBO());
    ChannelAssigns channels;
    RenderMultipleMeshData data;
    data.entries = entries.data();
    data.count = (int)entries.size();
    const int drawsBefore = vbo.GetDrawCount();
    first.RenderMultiple(data, channels);
    EXPECT_EQ(1, vbo.GetDrawCount() - drawsBefore) << "one draw for the whole run";
    ASSERT_EQ(20u, vbo.GetReleasedVertices() * vbo.GetLastStride() / 36);
    EXPECT_EQ(30u, vbo.GetReleasedIndices());
    for (int i = 0; i < 5; ++i)
    {
        float at[3];
        std::memcpy(at, vbo.GetVertexMemory() + 36 * 4 * i, sizeof(at));
        EXPECT_FLOAT_EQ(100.0f + 10.0f * (float)i, at[0]) << "tree " << i;
        EXPECT_FLOAT_EQ(200.0f, at[2]) << "tree " << i;
    }

    data.batching = false;
    const int drawsBatched = vbo.GetDrawCount();
    first.RenderMultiple(data, channels);
    EXPECT_EQ(5, vbo.GetDrawCount() - drawsBatched) << "one draw each";
}

// Every kind of per-tree renderer is on the tree renderer's layer, by its layer and by its
// mask (none before the first frame gives it one); the meshes of a level-of-detail tree draw
// with the materials their prefab's renderer has now, not those it had at the population.
TEST_F(TreeInstanceRendererTest, InstanceRenderersFollowTheLayerAndThePrefabsMaterials)
{
    Derud::GameObject& pine = MakeLODTree();
    TreeDatabase& trees = Trees({&pine, &MakeMeshTree("Oak")}, kSize);
    Plant(trees, 100.0f, 100.0f);
    Plant(trees, 0.0f, 32.0f);
    trees.GetInstances().back().index = 1;
    TreeRenderer& renderer = MakeRenderer();
    auto collect = [&renderer] {
        std::vector<const TreeIntermediateRenderer*> all;
        for (const SceneNode& node : renderer.GetLODNodes())
            all.push_back(&RendererOf(node));
        for (const SceneNode& node : renderer.GetMeshTreeNodes())
            all.push_back(&RendererOf(node));
        return all;
    };
    std::vector<const TreeIntermediateRenderer*> all = collect();
    ASSERT_EQ(4u, all.size()) << "two meshes and a billboard, one mesh tree";
    for (const TreeIntermediateRenderer* drawn : all)
        EXPECT_EQ(0u, drawn->GetLayerMask()) << "kind " << drawn->GetKind() << ": no layer yet";

    Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    Camera& camera = *go.QueryComponent<Camera>();
    camera.SetFar(2000.0f);
    renderer.Render(camera, {}, 1000.0f, 64.0f, 0.0f, 50, 5);
    all = collect();
    ASSERT_EQ(4u, all.size());
    for (const TreeIntermediateRenderer* drawn : all)
    {
        EXPECT_EQ(5, drawn->GetLayer()) << "kind " << drawn->GetKind();
        EXPECT_EQ(1u << 5, drawn->GetLayerMask()) << "kind " << drawn->GetKind();
    }

    MeshRenderer& near = *static_cast<MeshRenderer*>(pine.QueryComponent<LODGroup>()->GetLOD(0).renderers[0].renderer.Resolve());
    const TreeIntermediateRenderer& lodMesh = *all[0];
    ASSERT_EQ(TreeIntermediateRenderer::kLODMesh, lodMesh.GetKind());
    ASSERT_EQ(1, lodMesh.GetMaterialCount());
    EXPECT_EQ(near.GetMaterial(0), lodMesh.GetMaterial(0));
    Derud::Material* bark = CreateObjectFromCode<Derud::Material>();
    Derud::Material* leaves = CreateObjectFromCode<Derud::Material>();
    near.SetMaterialCount(2);
    near.SetMaterial(bark, 0);
    near.SetMaterial(leaves, 1);
    ASSERT_EQ(2, lodMesh.GetMaterialCount());
    EXPECT_EQ(bark, lodMesh.GetMaterial(0).Resolve());
    EXPECT_EQ(leaves, lodMesh.GetMaterial(1).Resolve());
}

TEST_F(TreeInstanceRendererTest, NearMeshTreesAreCollectedAndAddedTreesGetRenderers)
{
    TreeDatabase& trees = Trees({&MakeMeshTree("Oak", 2)}, kSize);
    Plant(trees, 0.0f, 32.0f);
    Plant(trees, 0.0f, 512.0f);
    TreeRenderer& renderer = MakeRenderer();
    ASSERT_EQ(2u, renderer.GetMeshTreeNodes().size());
    EXPECT_EQ(2, RendererOf(renderer.GetMeshTreeNodes()[0]).GetMaterialCount());

    Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    Camera& camera = *go.QueryComponent<Camera>();
    camera.SetFar(2000.0f);
    renderer.Render(camera, {}, 1000.0f, 64.0f, 0.0f, 50, 5);

    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(1u, nodes.size()) << "only the near tree is a mesh; the far one is a billboard";
    EXPECT_EQ(0, RendererOf(nodes[0]).GetTreeIndex());
    EXPECT_EQ(5, nodes[0].layer);
    EXPECT_EQ(5, RendererOf(nodes[0]).GetLayer());
    EXPECT_NE(nullptr, RendererOf(nodes[0]).GetCustomProperties()) << "the per-tree bend and tint";
    EXPECT_FLOAT_EQ(32.0f, bounds[0].m_Center.z);

    TreeInstance added;
    added.position = Vector3f(0.0f, 0.0f, 40.0f / kSize.z);
    ASSERT_TRUE(trees.AddTree(added));
    renderer.InjectTree(trees.GetInstances().back());
    EXPECT_EQ(2, renderer.GetTreeFirstNode(2));
    EXPECT_EQ(3u, renderer.GetMeshTreeNodes().size());
    renderer.Render(camera, {}, 1000.0f, 64.0f, 0.0f, 50, 5);
    nodes.clear();
    bounds.clear();
    renderer.CollectTreeRenderers(nodes, bounds);
    EXPECT_EQ(2u, nodes.size());
    EXPECT_EQ(3u, renderer.GetMeshTreeNodes().size()) << "an injected tree needs no repopulation";
}

// The render loop hands mesh trees of one pass over as one run: their small meshes go into one
// combined draw, each vertex where its own tree stands; where the build does not batch, each tree
// is drawn on its own from its mesh's buffers.
TEST_F(TreeInstanceRendererTest, MeshTreesOfARunDrawInOneCombinedDrawAtTheirTrees)
{
    TreeDatabase& trees = Trees({&MakeMeshTree("Oak")}, kSize);
    for (int i = 0; i < 3; ++i)
        Plant(trees, 100.0f + 10.0f * (float)i, 200.0f + 5.0f * (float)i);
    TreeRenderer& renderer = MakeRenderer();
    std::vector<RenderMultipleEntry> entries;
    for (const SceneNode& node : renderer.GetMeshTreeNodes())
        entries.push_back({RendererOf(node).GetWorldMatrix(), node.renderer, 0, RendererOf(node).GetTransformType()});
    ASSERT_EQ(3u, entries.size());
    LegacyTreeInstanceRenderer& first = *static_cast<LegacyTreeInstanceRenderer*>(entries[0].renderer);
    ASSERT_TRUE(first.AllowsBatching());

    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    RenderMultipleMeshData data;
    data.entries = entries.data();
    data.count = (int)entries.size();
    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(device.GetDynamicVBO());
    const int drawsBefore = vbo.GetDrawCount();
    device.ClearCalls();
    first.RenderMultiple(data, channels);
    EXPECT_EQ(1, vbo.GetDrawCount() - drawsBefore) << "one draw for the whole run";
    EXPECT_EQ(0u, device.CountCalls("DrawBuffers")) << "no tree drawn on its own";
    ASSERT_EQ(12u, vbo.GetLastStride()) << "positions only";
    ASSERT_EQ(6u, vbo.GetReleasedVertices()) << "the box's two corners a tree";
    EXPECT_EQ(9u, vbo.GetReleasedIndices());
    const Vector3f corners[2] = {Vector3f(-1.0f, 0.0f, -0.5f), Vector3f(1.0f, 4.0f, 0.5f)};
    for (int tree = 0; tree < 3; ++tree)
        for (int corner = 0; corner < 2; ++corner)
        {
            float at[3];
            std::memcpy(at, vbo.GetVertexMemory() + 12 * (2 * tree + corner), sizeof(at));
            const Vector3f expected = entries[(size_t)tree].worldMatrix.MultiplyPoint3(corners[corner]);
            EXPECT_FLOAT_EQ(expected.x, at[0]) << "tree " << tree << " corner " << corner;
            EXPECT_FLOAT_EQ(expected.y, at[1]) << "tree " << tree << " corner " << corner;
            EXPECT_FLOAT_EQ(expected.z, at[2]) << "tree " << tree << " corner " << corner;
        }
    EXPECT_NEAR(99.0f, *reinterpret_cast<const float*>(vbo.GetVertexMemory()), 1e-3f) << "the first tree's place";

    data.batching = false;
    const int drawsBatched = vbo.GetDrawCount();
    device.ClearCalls();
    first.RenderMultiple(data, channels);
    EXPECT_EQ(0, vbo.GetDrawCount() - drawsBatched);
    EXPECT_EQ(3u, device.CountCalls("DrawBuffers")) << "one draw each";
}
}
