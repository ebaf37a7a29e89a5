// The split device on llvmpipe: a stereo camera renders each eye into its own texture and the
// device draws the left eye into the left half of the back buffer and the right eye into the
// right half; with a wide eye separation the cube sits further right in the left eye.
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/Split/VRDeviceSplit.h"
#include "Runtime/VR/VRModule.h"

namespace
{
class VRSplitGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    VRSplitGoldenTest() : GLESSceneTest(128, 64) {}

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        m_Settings = CreateObjectFromCode<PlayerSettings>();
        m_Settings->virtualRealitySupported = true;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        InitializeVRModule();
        m_Split = new VRDeviceSplit();
        InstallVRDevice(m_Split);
        m_Split->SetEnabled(true);
    }
    void TearDown() override
    {
        CleanupVRModule();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        GLESSceneTest::TearDown();
    }

    golden::Image RenderStereoFrame()
    {
        m_Device->BeginFrame();
        m_Split->BeginFrame();
        GetRenderManager().RenderCameras(0);
        m_Split->EndFrame();
        m_Device->EndFrame();
        return Capture();
    }

    PlayerSettings* m_Settings = nullptr;
    VRDeviceSplit* m_Split = nullptr;  // owned by the VR module
};

TEST_F(VRSplitGoldenTest, BothEyesSideBySide)
{
    Camera& camera = MakeCamera("Eyes", Vector3f(0, 0, 0), ColorRGBAf(0.05f, 0.05f, 0.1f, 1));
    camera.SetStereoSeparation(0.8f);
    ASSERT_TRUE(camera.GetStereoEnabled());
    Mesh* cube = scene_test::MakeCube();
    cube->CreateMesh();
    Derud::GameObject& go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 4));
    go.QueryComponent<MeshFilter>()->SetSharedMesh(cube);
    Renderer& renderer = *go.QueryComponent<Renderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(MakeMaterial("Unlit/Color", ColorRGBAf(0.9f, 0.4f, 0.2f, 1)), 0);
    const golden::Image image = RenderStereoFrame();
    // The cube's columns in each half: right of the half's centre for the left eye, left of it for
    // the right eye.
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[((size_t)y * image.width + x) * 4] > 100)
            {
                const int half = x < image.width / 2 ? 0 : 1;
                sum[half] += x + 0.5 - (half + 0.5) * image.width / 2;
                ++count[half];
            }
    ASSERT_GT(count[0], 0);
    ASSERT_GT(count[1], 0);
    EXPECT_GT(sum[0] / count[0], 0.5);
    EXPECT_LT(sum[1] / count[1], -0.5);
    EXPECT_EQ("", Compare(image, DERUD_VR_GOLDEN_DIR, "split-both-eyes"));
}
}
