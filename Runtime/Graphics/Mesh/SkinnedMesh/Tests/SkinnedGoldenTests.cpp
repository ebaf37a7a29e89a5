// A skinned strip through the cameras and the forward loop on llvmpipe: two bones, the second
// turned by 90 degrees, skinned by the frame's skinning step (on the CPU, or on the device when
// the player setting asks for it), compared with a reference image beside the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/Tests/SkinnedStripMesh.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

namespace
{
class SkinnedGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
    }
    void ReleaseRenderers() override { Renderer::UpdateAllRenderersInternal(true); }

    static Mesh& StripMesh() { return skinned_strip::MakeStripMesh(); }

    // The strip, its two bones (the second turned by 90 degrees) and a camera; a frame makes it
    // visible, the player loop's skinning step then skins it for the next, which is returned.
    golden::Image RenderBentStrip() { return RenderBentStrip(StripMesh()); }
    golden::Image RenderBentStrip(Mesh& strip)
    {
        EXPECT_NE(nullptr, FindProvidedPlayerStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes"));
        MakeCamera("Main", Vector3f(1.5f, 1, -6), ColorRGBAf(0.1f, 0.1f, 0.15f, 1));

        Derud::GameObject& go = CreateGameObject("Skinned", "Transform", nullptr);
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(go, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
        renderer.SetMesh(&strip);
        Derud::GameObject& bone0 = CreateGameObject("Bone0", "Transform", nullptr);
        Derud::GameObject& bone1 = CreateGameObject("Bone1", "Transform", nullptr);
        Transform& t1 = *static_cast<Transform*>(bone1.QueryComponentTransform());
        t1.SetParent(static_cast<Transform*>(bone0.QueryComponentTransform()));
        t1.SetLocalPosition(Vector3f(2, 0, 0));
        t1.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f * 3.14159265f));
        dynamic_array<PPtr<Transform>> bones;
        bones.push_back(PPtr<Transform>(static_cast<Transform*>(bone0.QueryComponentTransform())));
        bones.push_back(PPtr<Transform>(&t1));
        renderer.SetBones(bones);
        renderer.SetQuality(2);
        renderer.SetUpdateWhenOffscreen(true);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1)), 0);
        Renderer::UpdateAllRenderersInternal(true);

        RenderFrame();
        return SkinAndRenderFrame();
    }

    // The player loop's skinning step, then a frame drawn with what it skinned.
    golden::Image SkinAndRenderFrame()
    {
        void (*skinStep)() = FindProvidedPlayerStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes");
        if (skinStep)
            skinStep();
        return RenderFrame();
    }

    void UseGPUSkinning(bool on)
    {
        if (!on)
        {
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            return;
        }
        PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>();
        settings->gpuSkinning = true;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
    }
};
}

TEST_F(SkinnedGoldenTest, ATwoBoneStripBentBy90DegreesSkinnedOnTheCPU)
{
    EXPECT_EQ("", Compare(RenderBentStrip(), DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
}

// The same strip skinned by the device (transform feedback) into the renderer's buffer, which
// the forward loop then draws: the same picture.
TEST_F(SkinnedGoldenTest, TheSameStripSkinnedOnTheGPU)
{
    ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    UseGPUSkinning(true);
    const size_t programs = TransformFeedbackSkinning::GetCachedProgramCount();
    const golden::Image image = RenderBentStrip();
    UseGPUSkinning(false);
    EXPECT_EQ(programs + 1, TransformFeedbackSkinning::GetCachedProgramCount());
    EXPECT_EQ("", Compare(image, DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
}

// A frame draws the mesh as uploaded: the device's copy of the skin, made once for the mesh's
// vertices, serves every later frame until the mesh changes.
TEST_F(SkinnedGoldenTest, ADrawnFrameKeepsTheMeshsSkinOnTheDevice)
{
    ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    UseGPUSkinning(true);
    Mesh& strip = StripMesh();
    RenderBentStrip(strip);
    GfxBuffer* before = strip.QueryGpuSkinSourceBuffer(2);
    ASSERT_NE(nullptr, before);
    const GLuint name = static_cast<DrawBufferGLES*>(before)->GetDataBuffer()->GetBuffer();
    const golden::Image image = SkinAndRenderFrame();
    // A buffer made now takes the place of any the frame let go, so a re-made skin cannot come
    // back at the old address.
    GfxBuffer* other = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(other, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, nullptr, 0);
    GfxBuffer* after = strip.QueryGpuSkinSourceBuffer(2);
    m_Device->DeleteBuffer(other);
    UseGPUSkinning(false);
    EXPECT_EQ(before, after);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(name, static_cast<DrawBufferGLES*>(after)->GetDataBuffer()->GetBuffer());
    EXPECT_EQ("", Compare(image, DERUD_SKINNED_GOLDEN_DIR, "skinned-strip-bent"));
}
