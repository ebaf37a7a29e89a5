/*
 * Checks the texture atlas that holds the billboard pictures of the tree prototypes. The first
 * test takes the layout alone, as plain arithmetic. The next ones drive one atlas through a series
 * of view angles, where each answer depends on the angles of the last render and on how long the
 * view has been still. The last one counts the draws of an update to see which shader passes the
 * quality level lets through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/TreeImposter.h"

namespace
{
// An area is 256 pixels wide times its ratio, with ratios above 1 counted as 1, plus one pixel of
// gap. The sum goes to the nearest power of two, up to 2048: a single ratio of 1 makes 257 and so
// 256, while twenty make 5140 and are held at 2048.
TEST(TreeImposterTest, AreasSitSideBySideInAPowerOfTwoWidth)
{
    struct Case
    {
        std::vector<float> ratios;
        int width;
    };
    const Case cases[] = {
        // 128 + 1 + 256 + 1 + 256 + 1 = 643: 512 is nearer than 1024.
        {{0.5f, 1.0f, 2.0f}, 512},
        {{1.0f}, 256},
        {std::vector<float>(20, 1.0f), 2048},
        {std::vector<float>(40, 1.0f), 2048},
    };
    for (const Case& c : cases)
    {
        std::vector<Rectf> areas;
        EXPECT_EQ(c.width, ImposterRenderTexture::ComputeLayout(c.ratios, areas));
        ASSERT_EQ(c.ratios.size(), areas.size());
        // The first area starts one texel in from the left edge.
        EXPECT_FLOAT_EQ(1.0f / c.width, areas[0].x);
        EXPECT_FLOAT_EQ(1.0f, areas[0].height);
    }
    std::vector<Rectf> areas;
    ImposterRenderTexture::ComputeLayout({0.5f, 1.0f, 2.0f}, areas);
    // An area's share of the 643 pixels loses one texel on either side: 128 / 643 - 2 / 512 is
    // about 0.195. The starts of the later areas add up the widths before them without the gaps,
    // so the third begins from 128 + 256 = 384.
    EXPECT_FLOAT_EQ(128.0f / 643.0f - 2.0f / 512.0f, areas[0].width);
    EXPECT_FLOAT_EQ(128.0f / 643.0f + 1.0f / 512.0f, areas[1].x);
    EXPECT_FLOAT_EQ(384.0f / 643.0f + 1.0f / 512.0f, areas[2].x);
}

class TreeImposterAtlasTest : public TreeTest
{
};

TEST_F(TreeImposterAtlasTest, TheAtlasFollowsTurnsAndSettlesOnTheMipmappedCopy)
{
    const float degree = 3.1415927f / 180.0f;
    ImposterRenderTexture atlas(Trees({&MakeMeshTree("Oak")}), true, false);
    // Starts as true so that the first call has to clear it; the flag is an output that reports a
    // change between the two textures.
    bool switched = true;
    // The first call always renders: the angles are still unknown, or the texture does not exist.
    EXPECT_TRUE(atlas.NeedsRender(0.0f, 0.0f, false, switched));
    EXPECT_FALSE(switched);
    EXPECT_FALSE(atlas.NeedsRender(0.0f, 0.0f, true, switched));
    EXPECT_TRUE(atlas.NeedsRender(0.0f, 0.2f * degree, true, switched));
    // A turn leaves the mipmapped copy for the plain texture.
    EXPECT_TRUE(switched);
    EXPECT_FALSE(atlas.UsesMipmapped());

    // 0.06 degree a frame: compared with the last render, every second frame renders.
    int renders = 0;
    // Frame 1 is 0.06 degree from the last render and is skipped, frame 2 is 0.12 away and
    // renders, and so on to 20 renders in 40 frames. Compared with the frame before, the turn
    // would always be 0.06 and nothing would render.
    for (int frame = 1; frame <= 40; ++frame)
        renders += atlas.NeedsRender(0.06f * degree * frame, 0.2f * degree, true, switched) ? 1 : 0;
    EXPECT_EQ(20, renders);
    EXPECT_FALSE(atlas.UsesMipmapped());

    // Still for 16 checks, then one render into the mipmapped copy.
    const float still = 0.06f * degree * 40;
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_FALSE(atlas.NeedsRender(still, 0.2f * degree, true, switched));
    EXPECT_TRUE(atlas.NeedsRender(still, 0.2f * degree, true, switched));
    EXPECT_TRUE(switched);
    EXPECT_TRUE(atlas.UsesMipmapped());
    // Once the mipmapped copy is drawn, a still view asks for nothing more.
    EXPECT_FALSE(atlas.NeedsRender(still, 0.2f * degree, true, switched));
}

TEST_F(TreeImposterAtlasTest, BillboardParametersFollowThePitch)
{
    ImposterRenderTexture atlas(Trees({&MakeMeshTree("Oak")}), true, false);
    bool switched;
    float a, b;
    atlas.GetBillboardParams(a, b);
    EXPECT_EQ(0.0f, a) << "not yet rendered: upright";
    EXPECT_FLOAT_EQ(0.1f, b);
    // NeedsRender records the angles when it answers yes, so the parameters change without
    // anything being drawn. Dividing by 57.29578 turns degrees into radians.
    atlas.NeedsRender(60.0f / 57.29578f, 0.0f, false, switched);
    atlas.GetBillboardParams(a, b);
    EXPECT_NEAR(0.5f, a, 1e-5f);
    EXPECT_NEAR(0.352f, b, 1e-5f);
    atlas.NeedsRender(20.0f / 57.29578f, 0.0f, true, switched);
    atlas.GetBillboardParams(a, b);
    // At 20 degrees the second parameter is back at the 0.1 it had before the first render; of the
    // pitches tried, only 60 degrees raises it.
    EXPECT_FLOAT_EQ(0.1f, b);
    // Without render textures the atlas is inert.
    ImposterRenderTexture inert(Trees({&MakeMeshTree("Oak")}), false, false);
    EXPECT_TRUE(inert.GetAreas().empty());
}

// The atlas draws a billboard pass that asks for soft vegetation only while the quality level
// has it, like the cameras' own passes.
TEST_F(TreeImposterAtlasTest, TheAtlasLeavesOutPassesTheQualityLevelTurnsOff)
{
    ScriptMapper* mapper = CreateObjectFromCode<ScriptMapper>();
    // The mapper must be in place before the shaders are made, because the tree shader names its
    // billboard shader by a string that has to be looked up.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    const std::string programs = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
    auto addShader = [&](const std::string& text) {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        mapper->AddShader(shader, shader->GetScriptClassName().c_str());
        return shader;
    };
    // Added ahead of the tree shader, so the name is already known when that shader refers to it.
    // Only its second pass carries the soft vegetation requirement.
    addShader("Shader \"Test/TreeBillboard\" { SubShader { Pass { " + programs + " } Pass { Tags { \"RequireOptions\" = "
              "\"SoftVegetation\" } " + programs + " } } }");
    Shader* treeShader = addShader("Shader \"Test/Tree\" { SubShader { Pass { " + programs +
                                   " } } Dependency \"BillboardShader\" = \"Test/TreeBillboard\" }");
    Derud::GameObject& oak = MakeMeshTree("Oak");
    // The material is set before the database is built, since the prototype's billboard materials
    // are derived from it.
    oak.QueryComponent<MeshRenderer>()->SetMaterial(Derud::Material::CreateMaterial(*treeShader, 0, false), 0);
    TreeDatabase& trees = Trees({&oak});
    ASSERT_EQ(1u, trees.GetPrototypes()[0].billboardMaterials.size());
    // Both passes must exist in the material, or a count of one draw below would prove nothing
    // about the quality level.
    ASSERT_EQ(2, trees.GetPrototypes()[0].billboardMaterials[0]->GetPassCount());

    Camera& view = *CreateGameObject("View", "Transform", "Camera", nullptr).QueryComponent<Camera>();
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    quality->SetCurrentIndex(0, false);
    // The draws of one atlas render, each time from a fresh atlas (the first update always renders).
    auto atlasDraws = [&] {
        ImposterRenderTexture atlas(trees, true, true);
        // Cleared after the atlas is constructed, so that only the draws of the update are
        // counted.
        device.ClearCalls();
        atlas.UpdateImposters(view);
        return device.CountCalls("DrawBuffers");
    };
    EXPECT_EQ(1u, atlasDraws()) << "soft vegetation off: the plain pass only";
    quality->SetSoftVegetation(true);
    EXPECT_EQ(2u, atlasDraws()) << "soft vegetation on: both passes";
    // The context outlives this test, so both pointers are taken out again for the tests that
    // follow.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
}
}
