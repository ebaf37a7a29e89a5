// Terrain trees through the tree renderer on llvmpipe: a grove receding from the camera, the
// near trees drawn as meshes (trunk and crown, lit by the sun), the far ones as billboards from
// the imposter atlas the renderer drew of the same prototype. Compared with reference images
// beside the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Terrain/Tests/TreeRendererCollector.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/FirTreeSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
using gles_scene_test::Name;


// Owns the tree renderer and the collector that points at it. A test builds its grove, camera and
// sun, creates m_Renderer, and then calls RenderTrees for one captured frame.
class TreeGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        // A fatal assertion in the base setup leaves only that function, so without this check the
        // setup would carry on after a failure.
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        m_Collector = std::make_unique<TreeRendererCollector>();
    }
    void ReleaseRenderers() override
    {
        // The collector goes first because it holds a plain pointer to the renderer.
        m_Collector.reset();
        m_Renderer.reset();
        Renderer::UpdateAllRenderersInternal(true);
    }

    // 200 x 200 flat terrain data with rows of trees along z from 10 to 190.
    TerrainData& MakeGrove()
    {
        Derud::GameObject& prefab = MakeFirPrefab(*MakeFirMesh(), MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.55f, 0.35f, 0.2f, 1)),
                                                  MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.2f, 0.65f, 0.25f, 1)));

        TerrainData& data = *CreateObjectFromCode<TerrainData>(kDefaultAwakeFromLoad);
        data.GetHeightmap().SetResolution(33);
        data.GetHeightmap().SetSize(Vector3f(200, 10, 200));
        TreeDatabase& trees = data.GetTreeDatabase();
        TreePrototype prototype;
        prototype.prefab = &prefab;
        trees.SetTreePrototypes({prototype});
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 3; ++column)
            {
                TreeInstance tree;
                // Tree positions are fractions of the terrain, hence the division by its size of
                // 200. Odd rows are shifted by 6: row 1, column 2 stands at x = 88 + 24 + 6 = 118,
                // stored as 0.59, and z = 30, stored as 0.15.
                tree.position = Vector3f((88.0f + 12.0f * column + (row % 2) * 6.0f) / 200.0f, 0, (10.0f + 20.0f * row) / 200.0f);
                // Four sizes from 0.8 to 1.1 repeat across the grove; row 2, column 1 gives 3, so
                // 1.1.
                tree.widthScale = tree.heightScale = 0.8f + 0.1f * (float)((row + column) % 4);
                tree.color = ColorRGBA32(255, (uint8_t)(215 + 10 * column), 255, 255);
                trees.GetInstances().push_back(tree);
            }
        // The instances were pushed straight into the list, so the database gets to check them
        // once they are all there.
        trees.ValidateTrees();
        return data;
    }

    const SharedLightData* MakeSun()
    {
        Derud::GameObject& go = CreateGameObject("Sun", "Transform", "Light", nullptr);
        go.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.8f, 0.6f, 0)));
        Light& light = *go.QueryComponent<Light>();
        light.SetType(kLightDirectional);
        light.SetColor(ColorRGBAf(1, 0.95f, 0.85f, 1));
        // The pointer leads into the light component and is good only while that light exists.
        return &light.GetLightData();
    }

    // The order matters: the tree renderer first sorts the trees into meshes and billboards for
    // this camera, then the camera loop draws them, and the image is taken after the frame has
    // ended. m_Renderer must be set before the call.
    golden::Image RenderTrees(Camera& camera, const std::vector<const SharedLightData*>& lights, float billboardDistance)
    {
        m_Device->BeginFrame();
        m_Collector->trees = m_Renderer.get();
        m_Renderer->Render(camera, lights, 400.0f, billboardDistance, 5.0f, 50, 0);
        GetRenderManager().RenderCameras(0);
        m_Device->EndFrame();
        return Capture();
    }

    // Declared before the collector, so that it is also destroyed after it.
    std::unique_ptr<TreeRenderer> m_Renderer;
    std::unique_ptr<TreeRendererCollector> m_Collector;
};
}

TEST_F(TreeGoldenTest, NearTreesAreMeshesAndFarTreesBillboards)
{
    TerrainData& data = MakeGrove();
    Camera& camera = MakeCamera("Main", Vector3f(100, 4, -6), ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
    camera.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.12f, 0, 0)));
    const std::vector<const SharedLightData*> lights = {MakeSun()};
    m_Renderer = std::make_unique<TreeRenderer>(data, Vector3f(0, 0, 0));
    ASSERT_NE(nullptr, m_Renderer->GetBillboardMaterial());
    // The camera stands at z = -6 and the rows at 10, 30, 50 and on to 190, so with a billboard
    // distance of 60 the first rows are near and the later ones far.
    const golden::Image image = RenderTrees(camera, lights, 60.0f);
    EXPECT_FALSE(m_Renderer->GetVisibleMeshTrees().empty());
    // Far trees may be drawn loose or in batches; the check fails only if both lists are empty.
    EXPECT_FALSE(m_Renderer->GetLooseBillboardTrees().empty() && m_Renderer->GetRenderedBatches().empty());
    EXPECT_EQ("", Compare(image, DERUD_TERRAIN_GOLDEN_DIR, "trees-near-and-far"));
}

TEST_F(TreeGoldenTest, AGroveSeenFromAfarIsAllBillboards)
{
    TerrainData& data = MakeGrove();
    Camera& camera = MakeCamera("Main", Vector3f(100, 12, -40), ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
    camera.QueryComponent<Transform>()->SetRotation(EulerToQuaternion(Vector3f(0.15f, 0, 0)));
    const std::vector<const SharedLightData*> lights = {MakeSun()};
    m_Renderer = std::make_unique<TreeRenderer>(data, Vector3f(0, 0, 0));
    // From z = -40 the nearest row, at z = 10, is already 50 away, beyond the billboard distance
    // of 30, so no tree is left to be a mesh.
    const golden::Image image = RenderTrees(camera, lights, 30.0f);
    EXPECT_TRUE(m_Renderer->GetVisibleMeshTrees().empty());
    EXPECT_EQ("", Compare(image, DERUD_TERRAIN_GOLDEN_DIR, "trees-billboards"));
}
