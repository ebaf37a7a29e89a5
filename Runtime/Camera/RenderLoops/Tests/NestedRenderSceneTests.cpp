// A camera rendered from a script inside another camera's render brings the renderers up to date
// as every cull does: a renderer a script enabled just before it enters the scene then, and the
// outer camera draws it from the next frame on.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

namespace
{
// What the "OnPreRender" script of the main camera does, while a test runs.
struct PreRenderScript
{
    Camera* camera = nullptr;        // the camera whose pre-render runs it
    Renderer* toEnable = nullptr;
    Camera* toRender = nullptr;      // rendered from the script, as Camera.Render does
    int runs = 0;
};
PreRenderScript* gScript = nullptr;

void RunPreRenderScript(void* receiver, int, MessageData&)
{
    if (gScript == nullptr || receiver != gScript->camera)
        return;
    ++gScript->runs;
    if (gScript->toEnable != nullptr)
        gScript->toEnable->SetEnabled(true);
    if (gScript->toRender != nullptr)
        gScript->toRender->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
}

class NestedRenderSceneTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::RegisterMessageHandler(CLASS_Camera, kPreRender, &RunPreRenderScript, kMessageParameterNone);
        Derud::GameObject::InitializeMessageHandlers();
        m_Cube = scene_test::MakeCube();
        m_Cube->CreateMesh();
    }
    void TearDown() override
    {
        gScript = nullptr;
        GLESSceneTest::TearDown();
    }

    static ColorRGBA32 Centre(const golden::Image& image)
    {
        const size_t at = ((size_t)(image.height / 2) * image.width + image.width / 2) * 4;
        return ColorRGBA32(image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]);
    }

    Mesh* m_Cube = nullptr;
};

TEST_F(NestedRenderSceneTest, RendererEnabledBeforeAScriptRenderIsDrawnByTheOuterCameraNextFrame)
{
    Camera& main = MakeCamera("Main", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0.4f, 1));
    Camera& script = MakeCamera("Script", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0, 1));
    script.SetEnabled(false);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(32);
    target->SetHeight(32);
    script.SetTargetTexture(target);

    Derud::GameObject& go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 3));
    go.QueryComponent<MeshFilter>()->SetSharedMesh(m_Cube);
    Renderer& cube = *go.QueryComponent<Renderer>();
    cube.SetMaterialCount(1);
    cube.SetMaterial(MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1)), 0);
    cube.SetEnabled(false);
    GetRenderManager().UpdateAllRenderers();

    PreRenderScript run;
    run.camera = &main;
    run.toEnable = &cube;
    run.toRender = &script;
    gScript = &run;
    const ColorRGBA32 first = Centre(RenderFrame());
    EXPECT_EQ(1, run.runs);
    EXPECT_EQ(0, first.r) << "the main camera had culled before the script enabled the cube";
    EXPECT_TRUE(cube.IsInScene()) << "the script's render brought the cube into the scene";

    run.toEnable = nullptr;
    GetRenderManager().UpdateAllRenderers();
    const ColorRGBA32 next = Centre(RenderFrame());
    EXPECT_GT(next.r, 200) << "the main camera draws the cube the next frame";
    EXPECT_LT(next.b, 40);
    cube.SetEnabled(false);
}

TEST_F(NestedRenderSceneTest, RendererDisabledDuringARenderLeavesTheSceneAtTheCamerasEnd)
{
    Camera& main = MakeCamera("Main", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0.4f, 1));
    Derud::GameObject& go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 3));
    go.QueryComponent<MeshFilter>()->SetSharedMesh(m_Cube);
    Renderer& cube = *go.QueryComponent<Renderer>();
    cube.SetMaterialCount(1);
    cube.SetMaterial(MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1)), 0);
    GetRenderManager().UpdateAllRenderers();
    ASSERT_GT(Centre(RenderFrame()).r, 200);

    // Disabled while the main camera's results hold the scene: its node is freed at the end of
    // that camera's render, and the next frame no longer shows the cube.
    struct Disabler
    {
        static void Run(void* receiver, int, MessageData&)
        {
            if (gScript != nullptr && receiver == gScript->camera && gScript->toEnable != nullptr)
                gScript->toEnable->SetEnabled(false);
        }
    };
    Derud::GameObject::RegisterMessageHandler(CLASS_Camera, kPostRender, &Disabler::Run, kMessageParameterNone);
    Derud::GameObject::InitializeMessageHandlers();
    PreRenderScript run;
    run.camera = &main;
    run.toEnable = nullptr;
    gScript = &run;
    const size_t nodes = GetRendererScene().GetNodeCount();
    run.toEnable = &cube;
    // Pre-render enables (already on), post-render disables.
    RenderFrame();
    EXPECT_EQ(nodes - 1, GetRendererScene().GetNodeCount());
    EXPECT_FALSE(cube.IsInScene());
    run.toEnable = nullptr;
    EXPECT_EQ(0, Centre(RenderFrame()).r);
}
}
