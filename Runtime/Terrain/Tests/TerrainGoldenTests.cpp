// The terrain drawn on llvmpipe (EGL surfaceless) through the camera's culling, as the player
// draws it: a 129 x 129 map with two texture layers seen near (splat passes, grass) and far
// (base map beyond the splat distance), compared with reference PNGs (tolerance 2 per channel).
#include <gtest/gtest.h>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"

namespace
{
using namespace gles_scene_test;

class TerrainGoldenTest : public GLESSceneTest
{
protected:
    TerrainGoldenTest() : GLESSceneTest(160, 120) {}

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_TERRAIN_GOLDEN_DIR, name);
    }

    Camera& MakeViewer(const Vector3f& position, const Vector3f& angles)
    {
        Camera& camera = MakeCamera("Viewer", position, ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        camera.GetGameObject().QueryComponent<Transform>()->SetLocalEulerAngles(angles);
        camera.SetFar(1000.0f);
        camera.SetRenderingPath(kRenderPathForward);
        return camera;
    }

    terrain_scene::ScopedTerrainManager m_Terrains;
};

TEST_F(TerrainGoldenTest, NearWithTwoLayersAndGrass)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), true);
    terrain_scene::MakeSun();
    Terrain& terrain = terrain_scene::MakeTerrain(data);
    MakeViewer(Vector3f(64, 22, -8), Vector3f(22, 0, 0));
    const golden::Image image = RenderFrame();
    ASSERT_EQ(1u, terrain.GetRenderers().size()) << "one renderer set for the one camera";
    EXPECT_FALSE(terrain.GetRenderers()[0].details->GetCache(DetailTerrainLit).empty()) << "grass patches built";
    EXPECT_EQ("", Compare(image, "terrain-near"));
    EXPECT_EQ(0, QuadTreeNodeRenderer::GetLiveCount()) << "the frame's patch renderers are gone after it";
}

TEST_F(TerrainGoldenTest, GrassCloseUp)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), true);
    terrain_scene::MakeSun();
    terrain_scene::MakeTerrain(data);
    const float ground = data.GetHeightmap().GetInterpolatedHeight(64.0f / 128.0f, 14.0f / 128.0f);
    MakeViewer(Vector3f(64, ground + 1.2f, 12), Vector3f(12, 0, 0));
    EXPECT_EQ("", Compare(RenderFrame(), "terrain-grass"));
}

TEST_F(TerrainGoldenTest, FarBeyondTheSplatDistanceWithTheBaseMap)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), false);
    terrain_scene::MakeSun();
    Terrain& terrain = terrain_scene::MakeTerrain(data);
    terrain.m_SplatMapDistance = 150.0f;
    MakeViewer(Vector3f(64, 140, -160), Vector3f(38, 0, 0));
    EXPECT_EQ("", Compare(RenderFrame(), "terrain-far"));
}
}
