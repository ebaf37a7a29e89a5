// Projectors: the queue they draw at, the consistency repairs, and on llvmpipe a tint projected
// onto cubes (one on an ignored layer, one whose shader ignores projectors) with the device's
// matrices as they were afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"

namespace
{
using gles_scene_test::Name;
using scene_test::LayeredRenderer;
using scene_test::MakeCube;
using scene_test::TestMeshRenderer;

// Puts cubes and a projector into the GLES scene. A test sets m_Cube before its first AddCube, and
// the order of the AddCube calls gives the indices into m_Renderers.
class ProjectorTest : public gles_scene_test::GLESSceneTest
{
protected:
    void ReleaseRenderers() override { m_Renderers.clear(); }

    TestMeshRenderer& AddCube(Derud::Material* material, const Vector3f& position, int layer = 0)
    {
        Matrix4x4f world;
        world.SetTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
        // The layer goes both to the renderer and, below, to the scene. The scene is given the
        // renderer's address, which stays valid as the vector grows because only the unique_ptr
        // moves.
        m_Renderers.push_back(std::make_unique<LayeredRenderer>(m_Cube, material, world, layer));
        TestMeshRenderer& renderer = *m_Renderers.back();
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, layer);
        return renderer;
    }

    Projector& MakeProjector(Derud::Material* material)
    {
        Derud::GameObject& go = CreateGameObject("Projector", "Transform", "Projector", nullptr);
        Projector& projector = *go.QueryComponent<Projector>();
        projector.SetMaterial(material);
        // Re-added so that it registers at the material's queue.
        projector.SetEnabled(false);
        // SetMaterial only stores the pointer, so without this round trip the projector would stay
        // at the queue it got when it was created without a material.
        projector.SetEnabled(true);
        return projector;
    }

    // Finds the projector in the render manager's list and returns the queue it is filed under, or
    // -1 when it is not registered, as while it is disabled.
    static int QueueOf(const Projector& projector)
    {
        for (const auto& entry : GetRenderManager().GetRenderables())
        {
            if (entry.second == &projector)
                return entry.first;
        }
        return -1;
    }

    Mesh* m_Cube = nullptr;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};

// Covers the queue for no material, for a material at 2000 and for a custom queue of 3000, then
// the repairs the setters make without an explicit consistency check.
TEST_F(ProjectorTest, QueueAndConsistency)
{
    Projector& projector = MakeProjector(nullptr);
    EXPECT_EQ(2501, QueueOf(projector)) << "no material";
    Derud::Material* tint = MakeMaterial("Projector/Tint", ColorRGBAf(1, 0, 0, 1));
    projector.SetMaterial(tint);
    EXPECT_EQ(2501, QueueOf(projector)) << "a new material takes effect when re-added";
    projector.SetEnabled(false);
    EXPECT_EQ(-1, QueueOf(projector));
    projector.SetEnabled(true);
    EXPECT_EQ(2501, QueueOf(projector)) << "queue 2000 draws after the opaque geometry";
    tint->SetCustomRenderQueue(3000);
    // The queue is read on registration, so the custom value needs the projector to be removed and
    // added again.
    projector.SetEnabled(false);
    projector.SetEnabled(true);
    EXPECT_EQ(3000, QueueOf(projector));

    // Perspective keeps near at 0.01 or more and far at least 0.01 beyond it: 0 and 0 become 0.01
    // and 0.02. Orthographic only needs a gap of 0.01 on the side where far already lies: 4.995
    // against 5 moves to 4.99, while 1 against 5 stays.
    struct Case
    {
        const char* what;
        bool orthographic;
        float nearPlane, farPlane;
        float expectedNear, expectedFar;
    } cases[] = {
        {"perspective near 0", false, 0.0f, 0.0f, 0.01f, 0.02f},
        {"perspective far before near", false, 1.0f, 0.5f, 1.0f, 1.01f},
        {"orthographic equal planes", true, 5.0f, 5.0f, 5.0f, 5.01f},
        {"orthographic far just below near", true, 5.0f, 4.995f, 5.0f, 4.99f},
        {"orthographic far well before near is kept", true, 5.0f, 1.0f, 5.0f, 1.0f},
    };
    // One projector runs through all the cases, so a near plane is first checked against the far
    // plane of the case before. The far plane is set last and decides the result.
    for (const Case& c : cases)
    {
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.nearPlane);
        projector.SetFarClipPlane(c.farPlane);
        EXPECT_FLOAT_EQ(c.expectedNear, projector.GetNearClipPlane()) << c.what;
        EXPECT_FLOAT_EQ(c.expectedFar, projector.GetFarClipPlane()) << c.what;
    }
    // Magnitudes below 1e-8 are raised to it with the sign kept. Negative zero becomes -1e-8,
    // which a plain test for less than zero would not give, since -0.0f < 0 is false.
    projector.SetFieldOfView(0.0f);
    EXPECT_FLOAT_EQ(1e-8f, projector.GetFieldOfView());
    projector.SetAspectRatio(-0.0f);
    EXPECT_FLOAT_EQ(-1e-8f, projector.GetAspectRatio());
    projector.SetOrthographicSize(-1e-12f);
    EXPECT_FLOAT_EQ(-1e-8f, projector.GetOrthographicSize());
}

// A camera looks down the z axis at three cubes; the projector sits at the camera and its
// frustum covers all three. The left cube is on ignored layer 8, the right one's shader ignores
// projectors: the middle cube alone is tinted orange.
TEST_F(ProjectorTest, TintsRenderersInItsFrustum)
{
    m_Cube = MakeCube();
    MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    AddCube(MakeMaterial("Unlit/Color", ColorRGBAf(0.5f, 0.5f, 0.5f, 1)), Vector3f(-1.6f, 0, 0), 8);
    AddCube(MakeMaterial("Unlit/Color", ColorRGBAf(0.5f, 0.5f, 0.5f, 1)), Vector3f(0, 0, 0));
    AddCube(MakeMaterial("Unlit/ColorIgnoreProjector", ColorRGBAf(0.5f, 0.5f, 0.5f, 1)), Vector3f(1.6f, 0, 0));
    Projector& projector = MakeProjector(MakeMaterial("Projector/Tint", ColorRGBAf(1, 0.5f, 0, 0.6f)));
    projector.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -6));
    projector.SetFieldOfView(40.0f);
    // Layers are bits: 1u << 8 masks the left cube's layer, while the other two cubes are on the
    // default layer 0.
    projector.SetIgnoreLayers(1u << 8);

    m_Device->BeginFrame();
    const Matrix4x4f view = Matrix4x4f::identity;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(3, 2, 1));
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(world);
    GetRenderManager().RenderCameras(0);
    m_Device->EndFrame();
    EXPECT_EQ("", Compare(Capture(), DERUD_PROJECTOR_GOLDEN_DIR, "projector-tint"));
    // One render comes from the camera's own drawing and at least one more from the projector. The
    // right cube has no count here; its result shows in the image comparison.
    EXPECT_GT(m_Renderers[1]->renders, 1) << "the middle cube drawn again by the projector";
    EXPECT_EQ(1, m_Renderers[0]->renders) << "ignored layer";
}

// Calls RenderRenderable directly instead of RenderCameras, so the cube's count starts at zero and
// holds the projector's draws alone. The test therefore does the culling, opens the frame and sets
// the current camera itself.
TEST_F(ProjectorTest, RestoresTheDeviceMatricesAndSkipsReplacementRenders)
{
    m_Cube = MakeCube();
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    TestMeshRenderer& cube = AddCube(MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 0));
    Projector& projector = MakeProjector(MakeMaterial("Projector/Tint", ColorRGBAf(1, 0.5f, 0, 0.6f)));
    projector.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -6));

    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(1u, results.nodes.size());
    // Two different translations, neither of them the identity, so matrices that were swapped,
    // reset or left at the projector's own values would be noticed.
    Matrix4x4f view, world;
    view.SetTranslate(Vector3f(1, 2, 3));
    world.SetTranslate(Vector3f(-4, 5, 6));
    m_Device->BeginFrame();
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(world);
    GetRenderManager().SetCurrentCamera(&camera);
    ShaderPassContext context;
    projector.RenderRenderable(results, context);
    EXPECT_EQ(1, cube.renders);
    // A byte comparison: the matrices must come back exactly, not just within a tolerance.
    EXPECT_EQ(0, std::memcmp(&view, &m_Device->GetViewMatrix(), sizeof(view)));
    EXPECT_EQ(0, std::memcmp(&world, &m_Device->GetWorldMatrix(), sizeof(world)));

    // The same cull results are used again with only the replacement shader set, so the unchanged
    // count can be put down to that field.
    results.shaderReplaceData.replacementShader = m_ByName["Unlit/Color"];
    projector.RenderRenderable(results, context);
    EXPECT_EQ(1, cube.renders) << "no projectors in a replacement render";
    m_Device->EndFrame();
}
}

// The node a projector adds for a camera stands for the projector: drawing the node draws the
// projection over the camera's visible renderers.
TEST_F(ProjectorTest, ItsRenderNodeDrawsTheProjection)
{
    m_Cube = MakeCube();
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -6), ColorRGBAf(0, 0, 0, 1));
    TestMeshRenderer& cube = AddCube(MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1)), Vector3f(0, 0, 0));
    Projector& projector = MakeProjector(MakeMaterial("Projector/Tint", ColorRGBAf(1, 0.5f, 0, 0.6f)));
    projector.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -6));

    RenderNodeQueue queue;
    // A node added first makes the projector's index 1, so an index that was wrongly left at 0
    // would fail.
    queue.AddNode();
    // Taken as the Renderable base, because that is the pointer the node stores and the one
    // compared below.
    Renderable& renderable = projector;
    const int index = renderable.AddAsRenderNode(queue, 7);
    ASSERT_EQ(1, index);
    ASSERT_EQ(2u, queue.GetNodeCount());
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(7, node.callerValue1);
    EXPECT_EQ(0, node.callerValue2);
    // Marked as custom and without a renderer, the node can be drawn only through its renderable
    // pointer.
    EXPECT_EQ(1, node.customRender);
    EXPECT_EQ(nullptr, node.renderer);
    ASSERT_EQ(&renderable, node.renderable);

    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(1u, results.nodes.size());
    m_Device->BeginFrame();
    GetRenderManager().SetCurrentCamera(&camera);
    ShaderPassContext context;
    node.renderable->RenderRenderable(results, context);
    m_Device->EndFrame();
    // The camera was only culled and never rendered, so this single draw is the projector's.
    EXPECT_EQ(1, cube.renders) << "the cube drawn with the projector's material";
}
