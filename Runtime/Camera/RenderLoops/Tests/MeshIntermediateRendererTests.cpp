// One-frame mesh renderers: their settings, the lists that own them, and their draws through the
// cameras and the forward loop on the OpenGL ES device (llvmpipe).
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
// Fixture for tests that queue renderers in lists which own them. The scene's list is reached
// through a global accessor, so whatever a test queues there must be dropped before the next test
// starts.
class MeshIntermediateRendererTest : public gles_scene_test::GLESSceneTest
{
protected:
    void TearDown() override
    {
        // The argument is how many renderers to keep from the front, so 0 empties the list. This
        // runs before the base tear-down, while the meshes and materials the renderers refer to
        // have not yet been torn down with the scene.
        GetSceneIntermediateRenderers().Clear(0);
        GLESSceneTest::TearDown();
    }

    static Matrix4x4f At(const Vector3f& position)
    {
        Matrix4x4f m;
        m.SetTranslate(position);
        return m;
    }

    golden::Image RenderAndCapture() { return RenderFrame(); }

    // Reads four bytes at (y * width + x) * 4. In a 128 x 128 capture, (64, 64) starts at byte (64
    // * 128 + 64) * 4 = 33024. There is no bounds check, so x and y must lie inside the image.
    static ColorRGBA32 Pixel(const golden::Image& image, int x, int y)
    {
        const uint8_t* p = &image.rgba[((size_t)y * image.width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
    // The two colour checks leave a wide gap between them: a half-and-half blend such as (128, 0,
    // 128) passes neither, so a partly covered pixel fails a test instead of counting as drawn or
    // empty.
    static bool IsRed(ColorRGBA32 c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    static bool IsBackground(ColorRGBA32 c) { return c.r < 40 && c.g < 40 && c.b > 200; }
};
}

TEST_F(MeshIntermediateRendererTest, SettingsOutOfRangeFallBackAndTheBoundsFollowTheMatrix)
{
    Mesh* quad = scene_test::MakeQuad();
    IntermediateRenderers list;
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    Matrix4x4f m;
    // A scale of 2 and a move of 2 along x turn the quad's local bounds, centre 0 and extent (0.5,
    // 0.5, 0), into centre (2, 0, 0) and extent (1, 1, 0), which the bounding box checks below
    // expect. The equal scale on the three axes gives the uniform transform type.
    m.SetTRS(Vector3f(2, 0, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    // Layer 40 does not fit a 32-bit layer mask and subset 5 does not exist in the quad. Both
    // become 0, which makes the mask 1 << 0 = 1. The null material still counts as one material.
    renderer->Initialize(m, quad, quad->GetBounds(), PPtr<Derud::Material>(), 40, 1, true, 5);
    // The list owns the renderer from here on: Clear deletes it, and the test never does so
    // itself.
    list.Add(renderer);

    EXPECT_EQ(0, renderer->GetLayer());
    EXPECT_EQ(1u, renderer->GetLayerMask());
    EXPECT_EQ(0, renderer->GetSubsetIndex(0));
    EXPECT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(kTransformTypeUniformScale, renderer->GetTransformType());
    EXPECT_TRUE(renderer->AllowsBatching());
    EXPECT_TRUE(renderer->IsVisibleInScene());
    ASSERT_EQ(1u, list.GetRendererCount());
    EXPECT_EQ(0, list.GetSceneNodes()[0].layer);
    EXPECT_EQ(-1, list.GetSceneNodes()[0].occlusionIndex);
    EXPECT_EQ(Vector3f(2, 0, 0), list.GetBoundingBoxes()[0].GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 0), list.GetBoundingBoxes()[0].GetExtent());

    MeshIntermediateRenderer* second = new MeshIntermediateRenderer();
    // Layer 7 is in range and is kept, giving mask 1 << 7 = 128, while the negative subset falls
    // back to 0 just as one that is too large does.
    second->Initialize(Matrix4x4f::identity, quad, quad->GetBounds(), PPtr<Derud::Material>(), 7, 0, false, -3);
    list.Add(second);
    EXPECT_EQ(7, list.GetSceneNodes()[1].layer);
    EXPECT_EQ(1u << 7, second->GetLayerMask());
    EXPECT_EQ(0, second->GetSubsetIndex(0));

    // The live count covers every renderer in the process, so only its change is checked. Clear(1)
    // deletes the second renderer and keeps the first; after Clear(0) both pointers dangle.
    const int live = MeshIntermediateRenderer::GetLiveCount();
    list.Clear(1);
    EXPECT_EQ(live - 1, MeshIntermediateRenderer::GetLiveCount());
    EXPECT_EQ(1u, list.GetRendererCount());
    list.Clear(0);
    EXPECT_EQ(live - 2, MeshIntermediateRenderer::GetLiveCount());
    EXPECT_EQ(0u, list.GetRendererCount());
}

TEST_F(MeshIntermediateRendererTest, PropertiesAreCopiedAtTheCallAndAnEarlierSharedSheetIsLeftAlone)
{
    Mesh* quad = scene_test::MakeQuad();
    // A null camera queues the renderer in the scene's list, so the fixture's tear-down frees it.
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Matrix4x4f::identity, quad, PPtr<Derud::Material>(), 0, 1, true, 0, nullptr);
    ShaderPropertySheet block(kMemRenderer);
    block.SetVector(gles_scene_test::Name("_Color"), Vector4f(1, 0, 0, 1), false);
    // The hash is brought up to date after each change of the block, because the renderer's copy
    // is compared with the block by hash at the end.
    block.ComputeHash();
    renderer->CopyCustomPropertiesFrom(block);
    const ShaderPropertySheet* first = renderer->GetCustomProperties();
    ASSERT_NE(nullptr, first);
    // A render node holds the sheet: new values must not reach it.
    first->AddRef();
    block.SetVector(gles_scene_test::Name("_Color"), Vector4f(0, 1, 0, 1), false);
    block.ComputeHash();
    renderer->CopyCustomPropertiesFrom(block);
    // With a second reference on the first sheet, the renderer has to switch to another sheet
    // instead of overwriting it. The old one still reads red and the new one matches the green
    // block.
    EXPECT_NE(first, renderer->GetCustomProperties());
    EXPECT_EQ(Vector4f(1, 0, 0, 1), first->GetVector(first->FindPropertyOffset(gles_scene_test::Name("_Color"), ShaderPropertySheet::kVector)));
    EXPECT_EQ(block.GetHash(), renderer->GetCustomProperties()->GetHash());
    // Gives back the reference taken above; the sheet must not be read through this pointer
    // afterwards.
    first->Release(kMemShader);
}

TEST_F(MeshIntermediateRendererTest, AMeshQueuedForEveryCameraIsDrawnThatFrameOnly)
{
    MakeCamera("Main", Vector3f(0, 0, -3), ColorRGBAf(0, 0, 1, 1));
    Derud::Material* red = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    Mesh* quad = scene_test::MakeQuad();
    // Layer 40 is out of range and draws as layer 0, which the camera sees.
    AddMeshIntermediateRenderer(Matrix4x4f::identity, quad, PPtr<Derud::Material>(red), 40, 1, true, 0, nullptr);

    const golden::Image drawn = RenderAndCapture();
    EXPECT_TRUE(IsRed(Pixel(drawn, 64, 64)));
    // The corner shows that the quad covers the middle only, so the red centre is not a wholly red
    // frame.
    EXPECT_TRUE(IsBackground(Pixel(drawn, 2, 2)));

    // The player loop's end of frame.
    const int live = MeshIntermediateRenderer::GetLiveCount();
    // Rendering a frame leaves the scene's list as it was. Until this call the renderer is still
    // alive, and it would be drawn again in the next frame.
    GetSceneIntermediateRenderers().Clear(0);
    EXPECT_EQ(live - 1, MeshIntermediateRenderer::GetLiveCount());
    EXPECT_TRUE(IsBackground(Pixel(RenderAndCapture(), 64, 64)));
}

TEST_F(MeshIntermediateRendererTest, AMeshQueuedForOneCameraIsDrawnByItAloneAndGoneAfterItsRender)
{
    Camera& left = MakeCamera("Left", Vector3f(0, 0, -3), ColorRGBAf(0, 0, 1, 1));
    // Both cameras look from the same place, each into its own half of the picture. In a width of
    // 128 the halves are centred on x = 32 and x = 96, the pixels read below.
    left.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    Camera& right = MakeCamera("Right", Vector3f(0, 0, -3), ColorRGBAf(0, 0, 1, 1));
    right.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    Derud::Material* red = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    Mesh* quad = scene_test::MakeQuad();
    Matrix4x4f small;
    small.SetScale(Vector3f(0.5f, 0.5f, 1));
    AddMeshIntermediateRenderer(small, quad, PPtr<Derud::Material>(red), 0, 1, true, 0, &right);
    EXPECT_EQ(1u, right.GetIntermediateRenderers().GetRendererCount());

    const golden::Image image = RenderAndCapture();
    EXPECT_TRUE(IsBackground(Pixel(image, 32, 64)));
    EXPECT_TRUE(IsRed(Pixel(image, 96, 64)));
    // Nothing here calls Clear: unlike the scene's list, a camera's own list is emptied by that
    // camera's render.
    EXPECT_EQ(0u, right.GetIntermediateRenderers().GetRendererCount());
    EXPECT_TRUE(IsBackground(Pixel(RenderAndCapture(), 96, 64)));
}

TEST_F(MeshIntermediateRendererTest, AMeshDestroyedBeforeTheFrameLeavesItsRendererDrawingNothing)
{
    MakeCamera("Main", Vector3f(0, 0, -3), ColorRGBAf(0, 0, 1, 1));
    Derud::Material* red = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    Mesh* quad = scene_test::MakeQuad();
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Matrix4x4f::identity, quad, PPtr<Derud::Material>(red), 0, 1, true, 0, nullptr);
    // The renderer outlives its mesh, since the scene's list still owns it. It stays queued with a
    // null mesh, and the frame below has to pass over it.
    DestroySingleObject(quad);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    EXPECT_FALSE(renderer->AllowsBatching());
    EXPECT_TRUE(IsBackground(Pixel(RenderAndCapture(), 64, 64)));
}

namespace
{
// Another one-frame user of a mesh, counting what the mesh tells it.
class CountingUser : public IntermediateUser
{
public:
    void OnAssetDeleted() override { ++deleted; }
    void OnAssetBoundsChanged() override { ++boundsChanged; }
    int deleted = 0, boundsChanged = 0;
};
}

TEST_F(MeshIntermediateRendererTest, AMeshTellsTheRenderersQueuedWithItOfItsBoundsAndItsEnd)
{
    Mesh* quad = scene_test::MakeQuad();
    IntermediateRenderers list;
    MeshIntermediateRenderer* first = new MeshIntermediateRenderer();
    first->Initialize(Matrix4x4f::identity, quad, quad->GetBounds(), PPtr<Derud::Material>(), 0, 1, true, 0);
    list.Add(first);
    MeshIntermediateRenderer* second = new MeshIntermediateRenderer();
    second->Initialize(At(Vector3f(5, 0, 0)), quad, quad->GetBounds(), PPtr<Derud::Material>(), 0, 1, true, 0);
    list.Add(second);
    // Each renderer registers itself with its mesh, and the mesh's list holds just these two so
    // far.
    EXPECT_EQ(2u, quad->GetIntermediateUsers().CountSlow());
    list.Clear(1);
    EXPECT_EQ(1u, quad->GetIntermediateUsers().CountSlow()) << "a cleared renderer leaves the mesh's list";

    CountingUser user;
    // The node and its user live on the stack, so the node must be out of the mesh's list before
    // the test returns. Destroying the mesh below sees to that.
    IntermediateUsers::Node node(&user);
    quad->GetIntermediateUsers().Add(node);
    // Taken by value, so that the later comparison is with the old bounds and not with the list's
    // entry itself.
    const AABB queued = list.GetBoundingBoxes()[0];
    // Setting and recalculating the bounds notify the users once each, hence the count of 2.
    quad->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(4, 4, 4)));
    quad->RecalculateBounds();
    EXPECT_EQ(2, user.boundsChanged);
    EXPECT_EQ(0, user.deleted);
    // The renderer keeps the bounds it was queued with for the rest of its frame.
    EXPECT_EQ(queued.GetCenter(), list.GetBoundingBoxes()[0].GetCenter());
    EXPECT_EQ(queued.GetExtent(), list.GetBoundingBoxes()[0].GetExtent());
    ASSERT_EQ(quad, first->GetMesh());

    DestroySingleObject(quad);
    EXPECT_EQ(1, user.deleted);
    EXPECT_FALSE(node.IsInList()) << "the mesh's list is emptied";
    EXPECT_EQ(nullptr, first->GetMesh());
    EXPECT_FALSE(first->AllowsBatching());
    EXPECT_EQ(0u, first->GetMeshIDSmall());
    RenderNodeQueue queue;
    // With no mesh there is nothing to queue, and -1 comes back in place of a node index.
    EXPECT_EQ(-1, first->AddAsRenderNode(queue, 0, 0, -1));
    // The mesh's end does not delete the renderer; the list still owns it and frees it here.
    list.Clear(0);
}

// A device that resets its dynamic resources raises its reset callbacks: the render manager drops
// every one-frame renderer, the scene's and each camera's, so none is drawn from lost buffers.
TEST_F(MeshIntermediateRendererTest, ADeviceResetDropsTheSceneAndCameraIntermediateRenderers)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -3), ColorRGBAf(0, 0, 1, 1));
    Derud::Material* red = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    Mesh* quad = scene_test::MakeQuad();
    AddMeshIntermediateRenderer(Matrix4x4f::identity, quad, PPtr<Derud::Material>(red), 0, 1, true, 0, nullptr);
    // One renderer goes to the scene's list and one to the camera's, because the reset has to
    // reach both kinds of list.
    AddMeshIntermediateRenderer(Matrix4x4f::identity, quad, PPtr<Derud::Material>(red), 0, 1, true, 0, &camera);
    ASSERT_EQ(1u, GetSceneIntermediateRenderers().GetRendererCount());
    ASSERT_EQ(1u, camera.GetIntermediateRenderers().GetRendererCount());

    // Raises the callbacks directly, without resetting the device, so the frame rendered
    // afterwards shows only that the lists were emptied.
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Invoke();
    EXPECT_EQ(0u, GetSceneIntermediateRenderers().GetRendererCount());
    EXPECT_EQ(0u, camera.GetIntermediateRenderers().GetRendererCount());
    EXPECT_TRUE(IsBackground(Pixel(RenderAndCapture(), 64, 64)));
}
