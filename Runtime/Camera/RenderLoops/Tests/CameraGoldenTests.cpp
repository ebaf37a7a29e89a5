// Cameras rendered by the render manager on llvmpipe (EGL surfaceless, 128 x 128 back buffer),
// compared with reference images beside the tests (tolerance 2 per channel); the capture road
// renders a disabled camera into a 1280 x 720 render texture on request and reads it back into
// a Texture2D.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
using gles_scene_test::kSize;

class CameraGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    bool WantsContentShaders() const override { return false; }

    static Camera& MakeCamera(const char* name, float depth, unsigned clearFlags, const ColorRGBAf& color,
                              const Rectf& rect = Rectf(0, 0, 1, 1))
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Camera", nullptr);
        Camera& camera = *go.QueryComponent<Camera>();
        camera.SetDepth(depth);
        camera.SetClearFlags(clearFlags);
        camera.SetBackgroundColor(color);
        camera.SetNormalizedViewportRect(rect);
        return camera;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_CAMERA_GOLDEN_DIR, name);
    }

    // The screen starts red, so a frame that never reached it shows.
    void ClearScreenRed()
    {
        m_Device->BeginFrame();
        RenderTexture::SetActive(nullptr);
        m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        m_Device->EndFrame();
    }

    // The texture the camera draws into goes (released, or destroyed); the camera is told and
    // keeps none of its surfaces.
    static void LoseTexture(Camera& camera, RenderTexture* texture, bool released)
    {
        {
            ScopedLogCapture log;
            if (released)
                texture->Release();
            else
                DestroySingleObject(texture);
            EXPECT_TRUE(log.Contains("Releasing render texture that is set as Camera.targetTexture!"));
        }
        EXPECT_FALSE(camera.GetTargetColorBuffer(0).IsValid() && !camera.GetTargetColorBuffer(0)->backBuffer);
        EXPECT_FALSE(camera.GetTargetDepthBuffer().IsValid() && !camera.GetTargetDepthBuffer()->backBuffer);
    }

    static void ExpectGreenCornersAndMiddle(const golden::Image& frame)
    {
        for (const size_t pixel : {(size_t)0, (size_t)kSize * kSize / 2 + kSize / 2, (size_t)kSize * kSize - 1})
        {
            EXPECT_EQ(0, frame.rgba[pixel * 4 + 0]) << pixel;
            EXPECT_EQ(255, frame.rgba[pixel * 4 + 1]) << pixel;
            EXPECT_EQ(0, frame.rgba[pixel * 4 + 2]) << pixel;
        }
    }
};
}

TEST_F(CameraGoldenTest, ClearFlagsHalfViewportAndCamerasByDepth)
{
    // Rendered by depth: the full red clear, then a green right half, then a depth-only and a
    // clear-nothing camera (both leave the colours), then a blue quarter (depth 3, top left).
    MakeCamera("Blue", 3, kCameraClearSolidColor, ColorRGBAf(0, 0, 1, 1), Rectf(0, 0.5f, 0.5f, 0.5f));
    MakeCamera("Red", 0, kCameraClearSolidColor, ColorRGBAf(1, 0, 0, 1));
    MakeCamera("Green", 1, kCameraClearSolidColor, ColorRGBAf(0, 1, 0, 1), Rectf(0.5f, 0, 0.5f, 1));
    MakeCamera("DepthOnly", 2, kCameraClearDepth, ColorRGBAf(1, 1, 1, 1));
    MakeCamera("Nothing", 2, kCameraClearNothing, ColorRGBAf(1, 1, 1, 1));
    RenderFrame();
    EXPECT_EQ("", Compare(Capture(), "camera-clears"));
}

// Starting the GL context makes every camera that follows the screen's aspect adopt the size of
// the surface just made ready; a camera given its own aspect keeps it.
TEST_F(CameraGoldenTest, StartingTheGLContextResetsImplicitCameraAspects)
{
    Camera& follows = MakeCamera("Follows", 0, kCameraClearSolidColor, ColorRGBAf(0, 0, 0, 1));
    Camera& fixed = MakeCamera("Fixed", 1, kCameraClearSolidColor, ColorRGBAf(0, 0, 0, 1));
    fixed.SetAspect(0.75f);
    EXPECT_FLOAT_EQ(1.0f, follows.GetAspect());
    // The screen becomes twice as wide, and nothing has told the cameras yet.
    ReleaseScreenManager();
    gles_scene_test::CurrentSceneSize() = gles_scene_test::SceneSize{2 * kSize, kSize};
    InitScreenManager();
    EXPECT_FLOAT_EQ(1.0f, follows.GetAspect());
    ContextGLES::Create(3);
    EXPECT_FLOAT_EQ(2.0f, follows.GetAspect());
    EXPECT_FLOAT_EQ(0.75f, fixed.GetAspect());
}

TEST_F(CameraGoldenTest, LinearClearConvertsTheBackgroundOnlyForTheLoopsClear)
{
    Camera& camera = MakeCamera("Grey", 0, kCameraClearSolidColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    m_Device->BeginFrame();
    camera.SetupRender(*g_SharedPassContext, kRenderFlagSetRenderTarget);
    camera.Clear();
    golden::Image plain = Capture();
    EXPECT_NEAR(128, plain.rgba[0], 1);
    EXPECT_NEAR(128, plain.rgba[3], 1);
    // ClearNoSkybox in the linear space: about 0.214 (55) in r, g and b, alpha unchanged.
    camera.ClearNoSkyboxWithColorSpace(false, true);
    golden::Image linear = Capture();
    EXPECT_NEAR(55, linear.rgba[0], 1);
    EXPECT_NEAR(55, linear.rgba[1], 1);
    EXPECT_NEAR(55, linear.rgba[2], 1);
    EXPECT_NEAR(128, linear.rgba[3], 1);
    camera.SetClearFlags(kCameraClearDepth);
    camera.ClearNoSkyboxWithColorSpace(true, true);  // colour only with depth-only flags: nothing
    EXPECT_EQ(linear.rgba, Capture().rgba);
    m_Device->EndFrame();
}

TEST_F(CameraGoldenTest, ScriptRenderOfADisabledCameraIntoACaptureTexture)
{
    MakeCamera("Main", 0, kCameraClearSolidColor, ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
    Camera& capture = MakeCamera("Capture", 0, kCameraClearSolidColor, ColorRGBAf(1.0f, 0.5f, 0.0f, 1));
    capture.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(1280);
    target->SetHeight(720);
    target->SetDepthFormat(kDepthFormat24);
    capture.SetTargetTexture(target);
    capture.SetEnabled(false);
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty()) << "a disabled camera is not listed";

    m_Device->BeginFrame();
    const RectInt viewport(3, 4, 50, 60);
    m_Device->SetViewport(viewport);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    m_Device->SetViewMatrix(view);
    RenderTexture* active = RenderTexture::GetActive(0);
    Camera* current = GetRenderManager().GetCurrentCameraPtr();

    capture.StandaloneRender(0, nullptr, "");
    EXPECT_EQ(active, RenderTexture::GetActive(0));
    EXPECT_EQ(viewport, m_Device->GetViewport());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(view[i], m_Device->GetViewMatrix()[i]) << i;
    EXPECT_EQ(current, GetRenderManager().GetCurrentCameraPtr());

    RenderTexture::SetActive(target);
    Texture2D* pixels = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(pixels->InitTexture(1280, 720, kTexFormatARGB32, 0, 1, 1, 0));
    pixels->ReadPixels(0, 0, 0, 1280, 720, 0, 0, false, false);
    RenderTexture::SetActive(active);
    m_Device->EndFrame();
    for (const int x : {0, 639, 1279})
    {
        for (const int y : {0, 359, 719})
        {
            const ColorRGBAf c = pixels->GetPixel(0, x, y);
            EXPECT_NEAR(1.0f, c.r, 0.01f);
            EXPECT_NEAR(0.5f, c.g, 0.01f);
            EXPECT_NEAR(0.0f, c.b, 0.01f);
        }
    }

    // DontRestore leaves the capture texture active.
    capture.StandaloneRender(kRenderFlagDontRestoreRenderState, nullptr, "");
    EXPECT_EQ(target, RenderTexture::GetActive(0));
    RenderTexture::SetActive(active);
}

// A camera given a render texture's buffers has no target texture, so it is listed with the
// cameras that draw to the screen. When that texture's surfaces go away (released, or the
// texture destroyed) the camera must let go of them and draw to the screen again, rather than
// bind the freed surfaces on the next frame.
TEST_F(CameraGoldenTest, ACameraDrawingIntoATexturesBuffersFallsBackToTheScreenWhenTheyGo)
{
    enum class Loss { kReleased, kDestroyed };
    for (const Loss loss : {Loss::kReleased, Loss::kDestroyed})
    {
        SCOPED_TRACE(loss == Loss::kReleased ? "released" : "destroyed");
        Camera& camera = MakeCamera("Buffers", 0, kCameraClearSolidColor, ColorRGBAf(0, 1, 0, 1));
        RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
        texture->SetWidth(64);
        texture->SetHeight(32);
        texture->SetDepthFormat(kDepthFormat24);
        ASSERT_TRUE(texture->Create());
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        camera.SetTargetBuffersScript(1, &color, &texture, texture->GetDepthSurfaceHandle(), texture);
        ASSERT_EQ(color, camera.GetTargetColorBuffer(0));
        EXPECT_FLOAT_EQ(2.0f, camera.GetAspect()) << "the camera follows the texture's size";

        ClearScreenRed();
        LoseTexture(camera, texture, loss == Loss::kReleased);
        ExpectGreenCornersAndMiddle(RenderFrame());
        EXPECT_FLOAT_EQ(1.0f, camera.GetAspect()) << "the screen's aspect again";
        if (loss == Loss::kReleased)
            DestroySingleObject(texture);
        DestroyObjectHighLevel(camera.GetGameObjectPtr());
    }
}

// A disabled camera is in no list of the render manager; the texture whose surfaces it holds
// may go while it is off, and once enabled again it must draw to the screen, not bind them.
TEST_F(CameraGoldenTest, ADisabledCameraLetsGoOfTheSurfacesOfATextureThatGoesWhileItIsOff)
{
    enum class Loss { kReleased, kDestroyed };
    enum class Target { kBuffers, kTexture };
    for (const Target target : {Target::kBuffers, Target::kTexture})
    {
        for (const Loss loss : {Loss::kReleased, Loss::kDestroyed})
        {
            SCOPED_TRACE(std::string(target == Target::kBuffers ? "buffers, " : "target texture, ") +
                         (loss == Loss::kReleased ? "released" : "destroyed"));
            Camera& camera = MakeCamera("Off", 0, kCameraClearSolidColor, ColorRGBAf(0, 1, 0, 1));
            RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
            texture->SetWidth(64);
            texture->SetHeight(32);
            texture->SetDepthFormat(kDepthFormat24);
            ASSERT_TRUE(texture->Create());
            RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
            if (target == Target::kBuffers)
                camera.SetTargetBuffersScript(1, &color, &texture, texture->GetDepthSurfaceHandle(), texture);
            else
                camera.SetTargetTexture(texture);
            ASSERT_EQ(color, camera.GetTargetColorBuffer(0));
            camera.SetEnabled(false);

            ClearScreenRed();
            LoseTexture(camera, texture, loss == Loss::kReleased);
            camera.SetEnabled(true);
            ExpectGreenCornersAndMiddle(RenderFrame());
            if (loss == Loss::kReleased)
                DestroySingleObject(texture);
            DestroyObjectHighLevel(camera.GetGameObjectPtr());
        }
    }
}

// The player draws its off-screen cameras before the device's frame begins, the back buffer made
// active in between: the device keeps what they drew into a texture.
TEST_F(CameraGoldenTest, ATextureDrawnBeforeTheDevicesFrameBeginsKeepsItsPixels)
{
    if (m_Device->IsInsideFrame())
        m_Device->EndFrame();
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(16);
    ASSERT_TRUE(texture->Create());
    RenderTexture::SetActive(texture);
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    RenderTexture::SetActive(nullptr);
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    RenderTexture::SetActive(texture);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    ImageReference image(16, 16, 16 * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 16, 16, 0, 0));
    m_Device->EndFrame();
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(255, pixels[1]);
    EXPECT_EQ(0, pixels[2]);
    DestroySingleObject(texture);
}
