#include <algorithm>
#include <memory>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
// 1024 across, so the tree positions below are exact in world units.
const Vector3f kSize(1024.0f, 10.0f, 1024.0f);

class TreeRendererTest : public TreeRendererTestBase
{
protected:
    TreeDatabase& Forest()
    {
        return Trees({&MakeMeshTree("Oak")}, kSize);
    }
    static void Plant(TreeDatabase& trees, float worldX, float worldZ)
    {
        TreeInstance tree;
        tree.position = Vector3f(worldX / kSize.x, 0.0f, worldZ / kSize.z);
        trees.GetInstances().push_back(tree);
    }
    Camera& MakeCamera(const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        Camera& camera = *go.QueryComponent<Camera>();
        camera.SetFar(2000.0f);
        return camera;
    }
    void Render(Camera& camera, float treeDistance, float billboardDistance, float crossFade)
    {
        m_Renderer->Render(camera, {}, treeDistance, billboardDistance, crossFade, 50, 0);
    }
};

TEST_F(TreeRendererTest, TreesFallIntoMeshesBillboardsAndNothingByDistance)
{
    TreeDatabase& trees = Forest();
    for (float z : {32.0f, 64.0f, 128.0f, 256.0f, 512.0f})
        Plant(trees, 0.0f, z);
    TreeRenderer& renderer = MakeRenderer();
    EXPECT_EQ(1, Count("Unable to find shaders used for the terrain engine."));
    Camera& camera = MakeCamera(Vector3f(0.0f, 2.0f, 0.0f));

    // A negative cross-fade is none: at exactly 64 a tree is a billboard, at exactly the tree
    // distance it is not drawn. Billboards are drawn far first.
    Render(camera, 512.0f, 64.0f, -5.0f);
    EXPECT_EQ(std::vector<unsigned>{0}, renderer.GetVisibleMeshTrees());
    EXPECT_EQ((std::vector<unsigned>{3, 2, 1}), renderer.GetLooseBillboardTrees());
    ASSERT_EQ(1u, renderer.GetLooseBillboardMeshes().size());
    EXPECT_EQ(12u, renderer.GetLooseBillboardMeshes()[0]->GetVertexCount());
    EXPECT_FLOAT_EQ(256.0f * 256.0f, trees.GetInstances()[3].cameraDistanceSqr);
    // One mesh tree of one material and one loose billboard mesh.
    EXPECT_EQ(2, renderer.GetDrawCount());

    // A billboard distance beyond the tree distance is the tree distance, without cross-fade.
    Render(camera, 100.0f, 300.0f, 20.0f);
    EXPECT_EQ((std::vector<unsigned>{0, 1}), renderer.GetVisibleMeshTrees());
    EXPECT_TRUE(renderer.GetLooseBillboardTrees().empty());

    // The band between 64 and 160 fades: the tree at 128 is squashed part way.
    Render(camera, 512.0f, 64.0f, 96.0f);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2}), renderer.GetVisibleMeshTrees());
    DuvoraDod::FastPropertyName squash;
    squash.Init("_SquashAmount");
    const ShaderPropertySheet* near = renderer.GetMeshTreeProperties(0);
    const ShaderPropertySheet* fading = renderer.GetMeshTreeProperties(2);
    ASSERT_NE(nullptr, near);
    ASSERT_NE(nullptr, fading);
    EXPECT_FLOAT_EQ(1.0f, near->GetFloat(near->FindPropertyOffset(squash, ShaderPropertySheet::kFloat)));
    const float x = (160.0f - 128.0f) / 96.0f;
    const float fade = 3 * x * x - 2 * x * x * x;
    EXPECT_FLOAT_EQ(fade + (1 - fade) * 0.04f, fading->GetFloat(fading->FindPropertyOffset(squash, ShaderPropertySheet::kFloat)));
}

TEST_F(TreeRendererTest, FarLeavesAreCachedBatchesUntilTheyLeaveTheView)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 600; ++i)
        Plant(trees, (float)(i % 30) * 4.0f, 512.0f + (float)(i / 30) * 4.0f);
    TreeRenderer& renderer = MakeRenderer();
    ASSERT_FALSE(renderer.GetBinaryTree()->IsLeaf());
    Camera& camera = MakeCamera(Vector3f(60.0f, 2.0f, 0.0f));

    Render(camera, 1000.0f, 100.0f, 0.0f);
    ASSERT_EQ(2u, renderer.GetRenderedBatches().size());
    TreeBinaryTree* leaf = renderer.GetRenderedBatches()[0];
    EXPECT_EQ(1, leaf->batchState);
    ASSERT_EQ(1u, leaf->batchMeshes.size());
    EXPECT_EQ(leaf->instances.size() * 4, leaf->batchMeshes[0]->GetVertexCount());
    // The farther half (x up to 58) comes first; the camera is in front of it along z and
    // beyond its box along x: sector 8.
    EXPECT_EQ(8, leaf->batchOrder);
    Mesh* cached = leaf->batchMeshes[0];
    Render(camera, 1000.0f, 100.0f, 0.0f);
    EXPECT_EQ(cached, leaf->batchMeshes[0].Resolve());

    // A camera looking away: the leaves are not drawn and their meshes are freed.
    Camera& away = MakeCamera(Vector3f(60.0f, 2.0f, 0.0f));
    away.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 3.1415927f));
    Render(away, 1000.0f, 100.0f, 0.0f);
    EXPECT_TRUE(renderer.GetRenderedBatches().empty());
    EXPECT_EQ(0, leaf->batchState);
    EXPECT_TRUE(leaf->batchMeshes.empty());
}

// The object model may destroy a leaf's cached billboard mesh between two frames (a teardown of
// every object): the next frame that draws the leaf builds it again, sorted for the camera's
// sector, whether the camera stayed or moved round to the other side.
TEST_F(TreeRendererTest, ADestroyedBatchMeshIsBuiltAgain)
{
    TreeDatabase& trees = Forest();
    for (int i = 0; i < 600; ++i)
        Plant(trees, (float)(i % 30) * 4.0f, 512.0f + (float)(i / 30) * 4.0f);
    struct Case
    {
        const char* name;
        Vector3f position;
        float turn;
    };
    const Case cases[] = {
        {"same place", Vector3f(60.0f, 2.0f, 0.0f), 0.0f},
        {"other side", Vector3f(60.0f, 2.0f, 1100.0f), 3.1415927f},
    };
    for (const Case& c : cases)
    {
        TreeRenderer& renderer = MakeRenderer();
        Camera& camera = MakeCamera(Vector3f(60.0f, 2.0f, 0.0f));
        Render(camera, 2000.0f, 100.0f, 0.0f);
        ASSERT_EQ(2u, renderer.GetRenderedBatches().size()) << c.name;
        TreeBinaryTree* leaf = renderer.GetRenderedBatches()[0];
        ASSERT_EQ(1u, leaf->batchMeshes.size());
        DestroySingleObject(leaf->batchMeshes[0].Resolve());

        Transform& transform = *camera.GetGameObject().QueryComponent<Transform>();
        transform.SetPosition(c.position);
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), c.turn));
        Render(camera, 2000.0f, 100.0f, 0.0f);
        ASSERT_EQ(2u, renderer.GetRenderedBatches().size()) << c.name;
        ASSERT_EQ(1u, leaf->batchMeshes.size()) << c.name;
        const Mesh* rebuilt = leaf->batchMeshes[0].Resolve();
        ASSERT_NE(nullptr, rebuilt) << c.name;
        EXPECT_EQ(leaf->instances.size() * 4, rebuilt->GetVertexCount()) << c.name;
        EXPECT_EQ((int)leaf->instances.size() * 2, rebuilt->GetPrimitiveCount()) << c.name << ": the sorted quads";
        EXPECT_EQ(leaf->wantedBatchOrder, leaf->batchOrder) << c.name;
    }
}

// 16384 trees would need 65536 vertices, one more than a mesh takes.
TEST_F(TreeRendererTest, BillboardMeshesHoldAtMostSixteenThousandTreesEach)
{
    TreeDatabase& trees = Forest();
    ASSERT_EQ(16383, TreeRenderer::kMaxTreesPerBillboardMesh);
    const unsigned count = 16384;
    for (unsigned i = 0; i < count; ++i)
        Plant(trees, 100.0f, 100.0f);
    TreeRenderer& renderer = MakeRenderer();
    std::vector<unsigned> indices(count);
    for (unsigned i = 0; i < count; ++i)
        indices[i] = i;

    TreeBillboardMeshes meshes;
    renderer.GenerateBillboardMeshes(meshes, indices.data(), indices.size(), true);
    ASSERT_EQ(2u, meshes.size());
    EXPECT_EQ(65532u, meshes[0]->GetVertexCount());
    EXPECT_EQ(4u, meshes[1]->GetVertexCount());
    std::vector<uint32_t> triangles;
    meshes[0]->GetIndices(triangles, 0);
    ASSERT_EQ(6u * TreeRenderer::kMaxTreesPerBillboardMesh, triangles.size());
    EXPECT_EQ(65531u, *std::max_element(triangles.begin(), triangles.end()));
    EXPECT_EQ((std::vector<uint32_t>{65528, 65529, 65530, 65530, 65529, 65531}),
              std::vector<uint32_t>(triangles.end() - 6, triangles.end()));
    meshes[1]->GetIndices(triangles, 0);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 1, 3}), triangles);

    // Fewer trees: the surplus mesh goes.
    renderer.GenerateBillboardMeshes(meshes, indices.data(), 3, true);
    ASSERT_EQ(1u, meshes.size());
    EXPECT_EQ(12u, meshes[0]->GetVertexCount());
    renderer.GenerateBillboardMeshes(meshes, indices.data(), 0, true);
    EXPECT_TRUE(meshes.empty());

    // A leaf of trees on one spot never splits; drawn from afar it takes two meshes.
    Camera& camera = MakeCamera(Vector3f(100.0f, 2.0f, -400.0f));
    Render(camera, 1000.0f, 100.0f, 0.0f);
    ASSERT_EQ(1u, renderer.GetRenderedBatches().size());
    EXPECT_EQ(2u, renderer.GetRenderedBatches()[0]->batchMeshes.size());
    EXPECT_EQ(2, renderer.GetDrawCount());
}

TEST_F(TreeRendererTest, BillboardQuadsFollowThePrototypeMeasures)
{
    TreeDatabase& trees = Forest();
    Plant(trees, 10.0f, 20.0f);
    trees.GetInstances()[0].widthScale = 2.0f;
    trees.GetInstances()[0].color = ColorRGBA32(255, 128, 0, 255);
    TreeRenderer& renderer = MakeRenderer();
    TreeBillboardMeshes meshes;
    const unsigned tree = 0;
    renderer.GenerateBillboardMeshes(meshes, &tree, 1, true);
    ASSERT_EQ(1u, meshes.size());
    // Box (-1, 0, -0.5)..(1, 4, 0.5): height 4, top 4, width 1.9; m = 4.
    std::vector<Vector2f> uv1(4), uv0(4);
    meshes[0]->ExtractUvArray(1, &uv1[0].x, 2);
    meshes[0]->ExtractUvArray(0, &uv0[0].x, 2);
    EXPECT_EQ(Vector2f(-1.9f, 0.0f), uv1[0]);
    EXPECT_EQ(Vector2f(1.9f, 4.0f), uv1[3]);
    EXPECT_FLOAT_EQ(-4.0f, uv0[0].y);
    const Rectf area = renderer.GetImposters()->GetAreas()[0];
    EXPECT_FLOAT_EQ(area.x + area.width, uv0[3].x);
    std::vector<ColorRGBA32> colors(4);
    meshes[0]->ExtractColorArray(colors.data());
    EXPECT_EQ(128, colors[2].g);
    EXPECT_EQ(Vector3f(10.0f, 2.0f, 20.0f), meshes[0]->GetBounds().m_Center);
    EXPECT_NEAR(1.9f, meshes[0]->GetBounds().m_Extent.x, 1e-5f);
    EXPECT_FLOAT_EQ(2.0f, meshes[0]->GetBounds().m_Extent.y);
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
}

TEST_F(TreeRendererTest, MeshTreesBendWithTheWind)
{
    TreeDatabase& trees = Forest();
    Plant(trees, 0.0f, 16.0f);
    TreeRenderer& renderer = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(0.0f, 2.0f, 0.0f));
    DuvoraDod::FastPropertyName wind, bend;
    wind.Init("_Wind");
    bend.Init("_TerrainEngineBendTree");

    // No zones: no wind and no bend.
    Render(camera, 500.0f, 100.0f, 0.0f);
    const ShaderPropertySheet* sheet = renderer.GetMeshTreeProperties(0);
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sheet->GetVector(sheet->FindPropertyOffset(wind, ShaderPropertySheet::kVector)));
    EXPECT_TRUE(sheet->GetMatrix(sheet->FindPropertyOffset(bend, ShaderPropertySheet::kMatrix)).IsIdentity(0.0f));

    CreateGameObject("Wind", "Transform", "WindZone", nullptr);
    Render(camera, 500.0f, 100.0f, 0.0f);
    sheet = renderer.GetMeshTreeProperties(0);
    const Vector4f force = sheet->GetVector(sheet->FindPropertyOffset(wind, ShaderPropertySheet::kVector));
    EXPECT_GT(force.z, 1.0f);
    EXPECT_FALSE(sheet->GetMatrix(sheet->FindPropertyOffset(bend, ShaderPropertySheet::kMatrix)).IsIdentity(1e-4f));
}

TEST_F(TreeRendererTest, ATerrainWithoutUsablePrototypesDrawsNothing)
{
    Derud::GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    TreeDatabase& trees = Trees({&bare}, kSize);
    Plant(trees, 1.0f, 1.0f);
    TreeRenderer& renderer = MakeRenderer();
    EXPECT_FALSE(renderer.HasDatabase());
    Render(MakeCamera(Vector3f(0, 0, 0)), 500.0f, 100.0f, 0.0f);
    EXPECT_EQ(0, renderer.GetDrawCount());
}
}

namespace
{
TEST_F(TreeRendererTest, AddedTreesJoinThePartitionAndReloadsRebuildIt)
{
    TreeDatabase& trees = Forest();
    Plant(trees, 10.0f, 10.0f);
    TreeRenderer& renderer = MakeRenderer();
    TreeBinaryTree* root = renderer.GetBinaryTree();
    ASSERT_NE(nullptr, root);

    // One more tree goes into the existing leaf.
    Plant(trees, 20.0f, 10.0f);
    renderer.InjectTree(trees.GetInstances().back());
    EXPECT_EQ(root, renderer.GetBinaryTree());
    EXPECT_EQ((std::vector<unsigned>{0, 1}), root->instances);

    // A leaf at twice the maximum (trees on one spot never split) is full: the partition is
    // built again and splits.
    trees.GetInstances().resize(1);
    for (int i = 1; i < 2 * TreeRenderer::kMaxTreesPerLeaf; ++i)
        trees.GetInstances().push_back(trees.GetInstances()[0]);
    renderer.ReloadTrees();
    ASSERT_TRUE(renderer.GetBinaryTree()->IsLeaf());
    EXPECT_EQ(1000u, renderer.GetBinaryTree()->instances.size());
    Plant(trees, 30.0f, 10.0f);
    renderer.InjectTree(trees.GetInstances().back());
    ASSERT_NE(nullptr, renderer.GetBinaryTree());
    EXPECT_FALSE(renderer.GetBinaryTree()->IsLeaf());

    // A list cut short without a reload is noticed before the partition is walked.
    trees.GetInstances().resize(3);
    Render(MakeCamera(Vector3f(10.0f, 2.0f, 0.0f)), 500.0f, 100.0f, 0.0f);
    ASSERT_NE(nullptr, renderer.GetBinaryTree());
    EXPECT_EQ(3u, renderer.GetBinaryTree()->instances.size());
    EXPECT_EQ(3u, renderer.GetVisibleMeshTrees().size());

    // Removing trees reloads the whole partition.
    trees.GetInstances().resize(1);
    renderer.RemoveTrees(Vector2f(0.0f, 0.0f), 1.0f, -1);
    ASSERT_NE(nullptr, renderer.GetBinaryTree());
    EXPECT_EQ(std::vector<unsigned>{0}, renderer.GetBinaryTree()->instances);
    EXPECT_TRUE(renderer.GetVisibleMeshTrees().empty());
}
}

namespace
{
// A teardown of every object may take the renderer's hidden objects first.
TEST_F(TreeRendererTest, ObjectsDestroyedBeforeTheRendererAreLeftAlone)
{
    TreeDatabase& trees = Forest();
    Plant(trees, 0.0f, 200.0f);
    TreeRenderer& renderer = MakeRenderer();
    Camera& camera = MakeCamera(Vector3f(0.0f, 2.0f, 0.0f));
    Render(camera, 500.0f, 50.0f, 0.0f);
    ASSERT_NE(nullptr, renderer.GetImposters()->GetCurrentTexture());
    DestroySingleObject(renderer.GetImposters()->GetCurrentTexture());
    EXPECT_EQ(nullptr, renderer.GetImposters()->GetCurrentTexture());
    Render(camera, 500.0f, 50.0f, 0.0f);
    EXPECT_EQ(1u, renderer.GetRenderedBatches().size());
    DestroySingleObject(renderer.GetBillboardMaterial());
    Render(camera, 500.0f, 50.0f, 0.0f);
    m_Renderer.reset();
}
}
