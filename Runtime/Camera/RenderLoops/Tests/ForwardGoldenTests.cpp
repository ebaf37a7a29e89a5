// The forward loop on llvmpipe (EGL surfaceless, 128 x 128): cameras of the render manager draw
// meshes of test renderers with materials of the content shaders ("Unlit/Color" opaque,
// "Hidden/Internal-Colored" transparent), compared with reference images beside the tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using gles_scene_test::Name;

// A mesh drawn by a renderer of the render interface alone: the loops' view of a mesh renderer.
class TestMeshRenderer : public BaseRenderer
{
public:
    TestMeshRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world)
        : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Material(material), m_World(world)
    {
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        ++renders;
        MeshBuffers buffers;
        if (!m_Mesh->GetMeshBuffers(buffers, channels.GetSourceMap()))
            return;
        const DrawBuffersRange range = m_Mesh->GetSubMeshDrawBuffersRange((uint32_t)subset, false);
        GetGfxDevice().DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                                   buffers.vertexDecl, channels);
    }
    bool AllowsBatching() const override { return true; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(m_Material); }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix = m_World;
        m_TransformInfo.localAABB = m_Mesh->GetBounds();
        TransformAABB(m_Mesh->GetBounds(), m_World, m_TransformInfo.worldAABB);
    }
    int renders = 0;

private:
    Mesh* m_Mesh;
    Derud::Material* m_Material;
    Matrix4x4f m_World;
};

Mesh* MakeCube()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const Vector3f v[8] = {Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, -0.5f),
                           Vector3f(-0.5f, 0.5f, -0.5f), Vector3f(-0.5f, -0.5f, 0.5f), Vector3f(0.5f, -0.5f, 0.5f),
                           Vector3f(0.5f, 0.5f, 0.5f),   Vector3f(-0.5f, 0.5f, 0.5f)};
    mesh->SetVertices(v, 8);
    const ColorRGBA32 white[8] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(230, 230, 230, 255), ColorRGBA32(200, 200, 200, 255),
                                  ColorRGBA32(255, 255, 255, 255), ColorRGBA32(170, 170, 170, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(140, 140, 140, 255), ColorRGBA32(255, 255, 255, 255)};
    mesh->SetColors(white, 8);
    // Counter-clockwise seen from outside.
    const uint16_t faces[36] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    mesh->SetIndices(faces, 36, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

Mesh* MakeQuad()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const Vector3f v[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)};
    mesh->SetVertices(v, 4);
    const uint16_t faces[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(faces, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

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
