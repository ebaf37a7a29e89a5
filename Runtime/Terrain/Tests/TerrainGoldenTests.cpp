// The terrain drawn on llvmpipe (EGL surfaceless) through the camera's culling, as the player
// draws it: a 129 x 129 map with two texture layers seen near (splat passes, grass) and far
// (base map beyond the splat distance), compared with reference PNGs (tolerance 2 per channel).
#include <gtest/gtest.h>

#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/FirTreeSupport.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
using namespace gles_scene_test;

// The heights, speckle and grass map come from fixed formulas, so changing a formula or the 160 x
// 120 frame size also changes what the reference PNGs must show.
class TerrainGoldenTest : public GLESSceneTest
{
protected:
    TerrainGoldenTest() : GLESSceneTest(160, 120) {}

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_TERRAIN_GOLDEN_DIR, name);
    }

    // Angles are Euler degrees, and a positive x tilts the view down: 22 looks ahead over the map,
    // 90 straight at the ground. The farthest viewer used here is under 330 metres from the map's
    // last corner, well inside the far plane.
    Camera& MakeViewer(const Vector3f& position, const Vector3f& angles)
    {
        Camera& camera = MakeCamera("Viewer", position, ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        camera.GetGameObject().QueryComponent<Transform>()->SetLocalEulerAngles(angles);
        camera.SetFar(1000.0f);
        camera.SetRenderingPath(kRenderPathForward);
        return camera;
    }

    // Installs its own manager when built and puts the previous one back when destroyed. As a
    // member it is built after the base fixture and goes before it, so the swap stays within the
    // base's lifetime.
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
    // The lookup takes fractions of the map, here x = 64 and z = 14 metres, two metres ahead of
    // the eye. This ties the eye to the hills' height instead of a fixed number.
    const float ground = data.GetHeightmap().GetInterpolatedHeight(64.0f / 128.0f, 14.0f / 128.0f);
    MakeViewer(Vector3f(64, ground + 1.2f, 12), Vector3f(12, 0, 0));
    EXPECT_EQ("", Compare(RenderFrame(), "terrain-grass"));
}

TEST_F(TerrainGoldenTest, FarBeyondTheSplatDistanceWithTheBaseMap)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), false);
    terrain_scene::MakeSun();
    Terrain& terrain = terrain_scene::MakeTerrain(data);
    // The eye is 160 metres from the near edge along z alone, so with a limit of 150 even the
    // closest patch lies beyond it.
    terrain.m_SplatMapDistance = 150.0f;
    MakeViewer(Vector3f(64, 140, -160), Vector3f(38, 0, 0));
    EXPECT_EQ("", Compare(RenderFrame(), "terrain-far"));
}

// The terrain's own renderer entry draws its trees: a row of firs on the hill, the near ones as
// meshes and the far ones as billboards, submitted by the manager's culling pass.
TEST_F(TerrainGoldenTest, TreesOnTheTerrainAreDrawnThroughItsCameraCull)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), false);
    Derud::GameObject& fir = MakeFirPrefab(*MakeFirMesh(), MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.55f, 0.35f, 0.2f, 1)),
                                           MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.2f, 0.65f, 0.25f, 1)));
    TreeDatabase& trees = data.GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = &fir;
    trees.SetTreePrototypes({prototype});
    for (int row = 0; row < 8; ++row)
    {
        TreeInstance tree;
        tree.position = Vector3f(0.42f + 0.08f * (float)(row % 2), 0, 0.06f + 0.11f * (float)row);
        tree.widthScale = tree.heightScale = 4.0f;
        tree.color = ColorRGBA32(255, 255, 255, 255);
        trees.GetInstances().push_back(tree);
    }
    trees.ValidateTrees();
    terrain_scene::MakeSun();
    Terrain& terrain = terrain_scene::MakeTerrain(data);
    // Seen from z = -8, the first two firs are about 16 and 30 metres ahead and the rest 44 or
    // more, so a limit of 40 leaves trees on both sides of it.
    terrain.m_TreeBillboardDistance = 40.0f;
    MakeViewer(Vector3f(64, 22, -8), Vector3f(22, 0, 0));
    const golden::Image image = RenderFrame();
    ASSERT_EQ(1u, terrain.GetRenderers().size());
    TreeRenderer* renderer = terrain.GetRenderers()[0].trees;
    ASSERT_NE(nullptr, renderer);
    EXPECT_FALSE(renderer->GetVisibleMeshTrees().empty()) << "near trees as meshes";
    // Far trees may sit in either container, loose or already batched, so this fails only when
    // both are empty.
    EXPECT_FALSE(renderer->GetLooseBillboardTrees().empty() && renderer->GetRenderedBatches().empty()) << "far trees as billboards";
    EXPECT_EQ("", Compare(image, "terrain-trees"));
}
}

// A patch drawn with a second mesh takes the channels that mesh brings (here its vertex colours,
// over the same positions): the unlit colour material shows them, where the patch alone draws
// with the constant white of a missing colour channel.
TEST_F(TerrainGoldenTest, APatchDrawnWithASecondMeshTakesItsChannels)
{
    TerrainData& data = terrain_scene::MakeTerrainData(129, Vector3f(128, 24, 128), false);
    // With every height at zero the patch lies in the plane y = 0, like the second mesh built
    // below, so taking that mesh's channels does not move the surface.
    std::vector<float> flat(129 * 129, 0.0f);
    data.GetHeightmap().SetHeights(0, 0, 129, 129, flat.data(), false);
    TerrainRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    TerrainLodView view;
    view.position = Vector3f(64, 60, 64);
    view.pixelHeight = (float)m_Height;
    renderer.RenderStep1(view, 0, 1e9f, 1e30f);
    renderer.RenderStep2();
    Derud::Material* white = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    dynamic_array<Derud::Material*> passes(1, white, kMemTempAlloc);
    renderer.RenderStep3(nullptr, 0, false, 0, nullptr, passes, white);
    IntermediateRenderers& queued = GetSceneIntermediateRenderers();
    ASSERT_EQ(1u, queued.GetRendererCount()) << "the root patch alone";
    // This renderer lives until the queue is cleared at the end of the test, so both draws must
    // come before that.
    QuadTreeNodeRenderer& patch = *static_cast<QuadTreeNodeRenderer*>(queued.GetSceneNodes()[0].renderer);

    // The root patch's 17 x 17 vertices (i along x, j along z) over 128 metres, in red.
    Mesh* colours = CreateObjectFromCode<Mesh>();
    // Colours are matched to the patch by index, so the order matters: vertex i * 17 + j is at
    // (8i, 8j), which puts index 144 at the map's centre, 64, 64.
    std::vector<Vector3f> positions;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            positions.push_back(Vector3f(i * 8.0f, 0.0f, j * 8.0f));
    colours->SetVertices(positions.data(), (int)positions.size());
    const std::vector<ColorRGBA32> red(positions.size(), ColorRGBA32(255, 0, 0, 255));
    colours->SetColors(red.data(), (int)red.size());
    colours->UploadMeshData(false);

    Camera& camera = MakeViewer(Vector3f(64, 60, 64), Vector3f(90, 0, 0));
    // Each call is a frame of its own, cleared to blue. Were the patch not drawn, the centre would
    // read 0, 0, 255 and the red check of either result would fail.
    auto draw = [&](Mesh* secondary) {
        m_Device->BeginFrame();
        camera.StandaloneSetup(*g_SharedPassContext);
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        const ChannelAssigns* channels = white->SetPassSlow(0, *g_SharedPassContext, 0);
        // The check is non-fatal because a fatal gtest assertion can't be used in a lambda that
        // returns a value. The branch lets the frame end normally when no channels come back.
        EXPECT_NE(nullptr, channels);
        if (channels != nullptr)
            patch.RenderWithSecondaryMesh(*channels, secondary);
        m_Device->EndFrame();
        const golden::Image image = Capture();
        // Row 60, column 80 starts at byte (60 * 160 + 80) * 4 = 38720. The camera looks straight
        // down over 64, 64, so this pixel shows the middle of the patch.
        const uint8_t* centre = &image.rgba[((size_t)(m_Height / 2) * m_Width + m_Width / 2) * 4];
        return ColorRGBA32(centre[0], centre[1], centre[2], centre[3]);
    };
    const ColorRGBA32 alone = draw(nullptr);
    EXPECT_EQ(255, alone.r);
    EXPECT_EQ(255, alone.g) << "the patch alone is white";
    EXPECT_EQ(255, alone.b);
    const ColorRGBA32 withColours = draw(colours);
    EXPECT_EQ(255, withColours.r);
    EXPECT_EQ(0, withColours.g) << "the second mesh's colours";
    EXPECT_EQ(0, withColours.b);
    queued.Clear(0);
}
