// Line and trail renderers through the cameras and the forward loop on llvmpipe, drawn with the
// content's vertex-colour shader ("Hidden/Internal-Colored"), compared with reference images
// beside the tests.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/LineRenderer/TrailRenderer.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
class RibbonGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
    }

    template<class T>
    T& MakeRenderer(const char* className)
    {
        Derud::GameObject& go = CreateGameObject(className, "Transform", className, nullptr);
        T& renderer = *go.QueryComponent<T>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1)), 0);
        return renderer;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_RIBBON_GOLDEN_DIR, name);
    }
};

TEST_F(RibbonGoldenTest, AThreePointLineWhiteToRedUnderAPerspectiveCamera)
{
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    LineRenderer& line = MakeRenderer<LineRenderer>("LineRenderer");
    line.SetVertexCount(3);
    const Vector3f points[3] = {Vector3f(-1.5f, -1, 0), Vector3f(0, 1, 1), Vector3f(1.5f, -1, 0)};
    line.SetPositions(points, 3);
    line.SetWidth(0.2f, 0.2f);
    line.SetColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 0, 0, 1));
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "line-white-to-red"));
}

TEST_F(RibbonGoldenTest, ATrailAfterAScriptedCircularMove)
{
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    TrailRenderer& trail = MakeRenderer<TrailRenderer>("TrailRenderer");
    trail.SetStartWidth(0.3f);
    trail.SetEndWidth(0.05f);
    trail.SetMinVertexDistance(0.01f);  // squared: every step of about 0.2 units records
    trail.SetColor(0, ColorRGBA32(255, 255, 0, 255));
    trail.SetColor(4, ColorRGBA32(0, 128, 255, 255));
    Transform& transform = *trail.GetGameObject().QueryComponent<Transform>();
    // Three quarters of a circle of radius 1.5 in 36 frames, one renderer update per frame.
    for (int frame = 0; frame <= 36; ++frame)
    {
        const float angle = (float)frame / 36.0f * 1.5f * 3.14159265f;
        transform.SetPosition(Vector3f(1.5f * std::cos(angle), 1.5f * std::sin(angle), 0));
        Renderer::UpdateAllRenderersInternal(true);
    }
    ASSERT_EQ(37u, trail.GetPointCount());
    EXPECT_EQ("", Compare(RenderFrame(), "trail-circle"));
}
} // namespace
