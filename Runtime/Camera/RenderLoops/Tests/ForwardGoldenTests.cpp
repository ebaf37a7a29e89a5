// The forward loop on llvmpipe (EGL surfaceless, 128 x 128): cameras of the render manager draw
// meshes of test renderers with materials of the content shaders ("Unlit/Color" opaque,
// "Hidden/Internal-Colored" transparent), compared with reference images beside the tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using gles_scene_test::kSize;
using gles_scene_test::Name;

using scene_test::MakeCube;
using scene_test::MakeQuad;
using scene_test::TestMeshRenderer;

class ForwardGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void ReleaseRenderers() override { m_Renderers.clear(); }

    TestMeshRenderer& AddRenderer(Mesh* mesh, Derud::Material* material, const Vector3f& position, float scale = 1.0f)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.2f, 0.3f, 0.0f, 1.0f)), Vector3f(scale, scale, scale));
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(mesh, material, world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_CAMERA_GOLDEN_DIR, name);
    }

    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};
}

TEST_F(ForwardGoldenTest, OpaqueCubesAndTransparentQuadsFarToNear)
{
    Mesh* cube = MakeCube();
    Mesh* quad = MakeQuad();
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.2f, 0.2f, 1)), Vector3f(-1.2f, 0, 0));
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.2f, 1, 0.2f, 1)), Vector3f(1.2f, 0, 1));
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.2f, 0.4f, 1, 1)), Vector3f(0, 1.2f, 2));
    // Two overlapping half-transparent quads: the far one must be drawn first.
    TestMeshRenderer& far = AddRenderer(quad, MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 0, 0.5f)), Vector3f(0.2f, -0.9f, -1), 1.5f);
    TestMeshRenderer& near = AddRenderer(quad, MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(0, 1, 1, 0.5f)), Vector3f(-0.2f, -1.1f, -2), 1.5f);
    EXPECT_EQ("", Compare(RenderFrame(), "forward-cubes-and-quads"));
    EXPECT_EQ(1, far.renders);
    EXPECT_EQ(1, near.renders);
}

TEST_F(ForwardGoldenTest, SortModeOneDrawsOpaqueObjectsByCoarseDistanceFirst)
{
    // Two opaque quads that ignore the depth buffer, so the one drawn last covers the other: the
    // near one's material has the larger instance id, so the state order draws it last.
    Mesh* quad = MakeQuad();
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    Derud::Material* farMaterial = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0.5f, 0, 1));
    Derud::Material* nearMaterial = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(0, 0.5f, 1, 1));
    if (nearMaterial->GetInstanceID() < farMaterial->GetInstanceID())
    {
        std::swap(farMaterial, nearMaterial);
        const ColorRGBAf orange(1, 0.5f, 0, 1), blue(0, 0.5f, 1, 1);
        farMaterial->SetColor(Name("_Color"), orange);
        nearMaterial->SetColor(Name("_Color"), blue);
    }
    for (Derud::Material* material : {farMaterial, nearMaterial})
    {
        material->SetCustomRenderQueue(2000);
        material->SetFloat(Name("_ZTest"), 8.0f);  // always
        material->SetFloat(Name("_ZWrite"), 0.0f);
    }
    AddRenderer(quad, farMaterial, Vector3f(0.5f, 0.4f, 6), 5.0f);
    AddRenderer(quad, nearMaterial, Vector3f(-0.3f, -0.2f, -3), 1.0f);
    struct Case
    {
        int sortMode;
        const char* golden;
    };
    // The OpenGL ES device removes hidden surfaces, so mode 0 sorts as mode 2: by state (here the
    // material), near to far only as the last tie-break; mode 1 groups by coarse distance first.
    const Case cases[] = {
        {0, "forward-opaque-sort-by-state"},
        {2, "forward-opaque-sort-by-state"},
        {1, "forward-opaque-sort-distance-buckets"},
    };
    for (const Case& c : cases)
    {
        camera.SetOpaqueSortMode(c.sortMode);
        EXPECT_EQ("", Compare(RenderFrame(), c.golden)) << "sort mode " << c.sortMode;
    }
}

TEST_F(ForwardGoldenTest, OrthographicCamera)
{
    Mesh* cube = MakeCube();
    Camera& camera = MakeCamera("Ortho", Vector3f(0, 0, -6), ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.6f, 0.1f, 1)), Vector3f(-1, 0, 0));
    AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.4f, 0.2f, 1, 1)), Vector3f(1, 0, 4));
    EXPECT_EQ("", Compare(RenderFrame(), "forward-orthographic"));
}

namespace
{
// A camera renderable at queue 2000 that records when it was drawn among the renderers.
class RecordingRenderable : public Renderable
{
public:
    explicit RecordingRenderable(std::vector<TestMeshRenderer*> watched) : m_Watched(std::move(watched)) {}
    void RenderRenderable(const CullResults&, ShaderPassContext&) override
    {
        int drawn = 0;
        for (TestMeshRenderer* r : m_Watched)
            drawn += r->renders;
        drawnAfter.push_back(drawn);
    }
    int AddAsRenderNode(RenderNodeQueue&, int) override { return -1; }
    std::vector<int> drawnAfter;

private:
    std::vector<TestMeshRenderer*> m_Watched;
};
}

TEST_F(ForwardGoldenTest, ARenderableAtQueue2000DrawsBeforeTheFirstObjectOfThatQueueAndOnce)
{
    Mesh* cube = MakeCube();
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    Derud::Material* early = MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1));
    early->SetCustomRenderQueue(1000);
    TestMeshRenderer& first = AddRenderer(cube, early, Vector3f(-1, 0, 0));
    TestMeshRenderer& second = AddRenderer(cube, MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1)), Vector3f(1, 0, 0));
    RecordingRenderable renderable({&first, &second});
    GetRenderManager().AddCameraRenderable(&renderable, 2000);
    RenderFrame();
    GetRenderManager().RemoveCameraRenderable(&renderable);
    EXPECT_EQ(std::vector<int>{1}, renderable.drawnAfter) << "after the queue-1000 cube, before the queue-2000 one";
}

// The device's immediate mode after a material pass, as GL draws: quads, a strip and lines in
// their vertex colours under a full-screen orthographic projection.
TEST_F(ForwardGoldenTest, ImmediateQuadsStripAndLinesAfterSetPass)
{
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1), 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, *m_Device);
    Derud::Material* material = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1));
    const ChannelAssigns* channels = material->SetPassSlow(0, *g_SharedPassContext, 0);
    ASSERT_NE(nullptr, channels);

    m_Device->ImmediateBegin(kPrimitiveQuads, channels);
    m_Device->ImmediateColor(1, 0, 0, 1);
    m_Device->ImmediateVertex(0.1f, 0.1f, 0);
    m_Device->ImmediateVertex(0.1f, 0.45f, 0);
    m_Device->ImmediateVertex(0.45f, 0.45f, 0);
    m_Device->ImmediateVertex(0.45f, 0.1f, 0);
    m_Device->ImmediateColor(0, 1, 0, 1);
    m_Device->ImmediateVertex(0.55f, 0.1f, 0);
    m_Device->ImmediateVertex(0.55f, 0.45f, 0);
    m_Device->ImmediateColor(0, 0, 1, 1);
    m_Device->ImmediateVertex(0.9f, 0.45f, 0);
    m_Device->ImmediateVertex(0.9f, 0.1f, 0);
    m_Device->ImmediateEnd();

    m_Device->ImmediateBegin(kPrimitiveTriangleStrip, channels);
    for (int i = 0; i <= 8; ++i)
    {
        m_Device->ImmediateColor(i / 8.0f, 1, 1 - i / 8.0f, 1);
        m_Device->ImmediateVertex(0.1f + 0.1f * i, (i & 1) ? 0.75f : 0.6f, 0);
    }
    m_Device->ImmediateEnd();

    m_Device->ImmediateBegin(kPrimitiveLines, channels);
    m_Device->ImmediateColor(1, 1, 1, 1);
    m_Device->ImmediateVertex(0.05f, 0.9f, 0);
    m_Device->ImmediateVertex(0.95f, 0.9f, 0);
    m_Device->ImmediateEnd();
    m_Device->EndFrame();
    EXPECT_EQ("", Compare(Capture(), "immediate-quads-strip-lines"));
}

TEST_F(ForwardGoldenTest, ACameraViewportInsideARenderTextureFillsItsLowerRowsUpright)
{
    // A 64 x 64 texture filled blue; an orthographic camera with the viewport (0, 0, 1, 0.5)
    // clears red and sees a green quad in the upper half of its view. Read back as stored, row 0
    // being texture coordinate v = 0 (where a canvas starts sampling), the camera's picture sits
    // in rows 0..31, the right way up, and rows 32..63 keep the blue.
    constexpr int kEdge = 64;
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(kEdge);
    target->SetHeight(kEdge);
    target->SetDepthFormat(kDepthFormat24);
    ASSERT_TRUE(target->Create());
    Camera& camera = MakeCamera("Half", Vector3f(0, 0, -5), ColorRGBAf(1, 0, 0, 1));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 0.5f));
    camera.SetTargetTexture(target);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0, 0.5f, 0));
    m_Renderers.push_back(std::make_unique<TestMeshRenderer>(MakeQuad(), MakeMaterial("Unlit/Color", ColorRGBAf(0, 1, 0, 1)), world));
    AABB bounds;
    m_Renderers.back()->GetWorldAABB(bounds);
    GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);

    m_Device->BeginFrame();
    RenderTexture* active = RenderTexture::GetActive(0);
    RenderTexture::SetActive(target);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    RenderTexture::SetActive(active);
    m_Device->EndFrame();
    RenderCameras();

    std::vector<uint8_t> rgba((size_t)kEdge * kEdge * 4);
    ImageReference pixels(kEdge, kEdge, kEdge * 4, kTexFormatRGBA32, rgba.data());
    RenderTexture::SetActive(target);
    EXPECT_TRUE(m_Device->ReadbackImage(pixels, 0, 0, kEdge, kEdge, 0, 0));
    RenderTexture::SetActive(active);
    camera.SetTargetTexture(nullptr);

    // The quad spans x -0.5..0.5 of the view's -2..2 (columns 24..39) and y 0..1 of its -1..1.
    struct Expected
    {
        int x, y;
        uint8_t r, g, b;
    };
    const Expected table[] = {
        {2, 2, 255, 0, 0},     {32, 8, 255, 0, 0},  {32, 24, 0, 255, 0}, {20, 24, 255, 0, 0},
        {61, 30, 255, 0, 0},   {32, 40, 0, 0, 255}, {2, 62, 0, 0, 255},  {61, 33, 0, 0, 255},
    };
    for (const Expected& e : table)
    {
        const uint8_t* p = &rgba[((size_t)e.y * kEdge + e.x) * 4];
        EXPECT_EQ(e.r, p[0]) << e.x << ", " << e.y;
        EXPECT_EQ(e.g, p[1]) << e.x << ", " << e.y;
        EXPECT_EQ(e.b, p[2]) << e.x << ", " << e.y;
    }
}

namespace
{
// Records the world-transform sign the device holds for the shaders at its draw.
class SignRecordingRenderer : public TestMeshRenderer
{
public:
    SignRecordingRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world, bool mirrored)
        : TestMeshRenderer(mesh, material, world), m_Mirrored(mirrored)
    {
    }
    void UpdateTransformInfo() override
    {
        TestMeshRenderer::UpdateTransformInfo();
        m_TransformInfo.transformType = m_Mirrored ? kTransformTypeOddNegativeScale : kTransformTypeNoScale;
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        sign = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(kShaderVecWorldTransformParams).w;
        TestMeshRenderer::Render(subset, channels);
    }
    float sign = 0.0f;

private:
    bool m_Mirrored;
};
}

TEST_F(ForwardGoldenTest, MirroredObjectsDrawWithANegativeWorldTransformSign)
{
    Mesh* cube = MakeCube();
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
    Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.2f, 0.2f, 1));
    std::vector<std::unique_ptr<SignRecordingRenderer>> renderers;
    for (int i = 0; i < 3; ++i)
    {
        const bool mirrored = i == 1;
        Matrix4x4f world;
        world.SetTRS(Vector3f(-1.5f + 1.5f * (float)i, 0, 0), Quaternionf::identity,
                     mirrored ? Vector3f(-1, 1, 1) : Vector3f(1, 1, 1));
        renderers.push_back(std::make_unique<SignRecordingRenderer>(cube, material, world, mirrored));
        AABB bounds;
        renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(renderers.back().get(), bounds, 0);
    }
    RenderFrame();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(1, renderers[(size_t)i]->renders) << i;
        EXPECT_EQ(i == 1 ? -1.0f : 1.0f, renderers[(size_t)i]->sign) << i;
    }
    RendererScene& scene = GetRendererScene();
    while (scene.GetNodeCount() > 0)
        scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
}


// A material whose texture is left unset samples the texture its shader names as the default:
// here "white", the engine's own, made when the classes started on this device. The cube shows
// its vertex colours (greys between 140 and 255) instead of black.
TEST_F(ForwardGoldenTest, AnUnsetTextureDrawsWithTheEnginesWhiteTexture)
{
    MakeCamera("Main", Vector3f(0, 0, -4), ColorRGBAf(0, 0, 1, 1));
    AddRenderer(MakeCube(), MakeMaterial("Widget Colored", ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 0), 1.5f);
    const golden::Image image = RenderFrame();
    const uint8_t* centre = &image.rgba[((size_t)(kSize / 2) * kSize + kSize / 2) * 4];
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(centre[c], 130) << "channel " << c;
    EXPECT_NEAR(centre[0], centre[2], 2) << "grey, not the blue background";
}
