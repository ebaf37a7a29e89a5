// Clears, immediate strips and debugging shapes on the OpenGL ES device (llvmpipe, 128 x 128)
// with the content's shaders, compared with reference images beside the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
class GraphicsHelperGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_GRAPHICS_HELPER_GOLDEN_DIR, name);
    }

    static const uint8_t* Pixel(const golden::Image& image, int x, int y)
    {
        return &image.rgba[((size_t)y * image.width + x) * 4];
    }
    // The first pass of Hidden/Internal-Colored, for immediate draws in vertex colours.
    const ChannelAssigns* SetColoredPass(const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1))
    {
        Derud::Material* material = MakeMaterial("Hidden/Internal-Colored", color);
        return material->SetPassSlow(0, *g_SharedPassContext, 0);
    }
};
}

TEST_F(GraphicsHelperGoldenTest, AWholeSurfaceClearIsTheDevicesAndAPartialOneDrawsTheQuadInsideTheViewport)
{
    ASSERT_FALSE(GetGraphicsCaps().hasViewportClear) << "the OpenGL ES device clears whole targets only";
    m_Device->BeginFrame();
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, *g_SharedPassContext);
    m_Device->SetViewport(RectInt(32, 16, 64, 48));
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0, *g_SharedPassContext);
    const Matrix4x4f projection = m_Device->GetProjectionMatrix();
    m_Device->SetViewport(RectInt(0, 0, gles_scene_test::kSize, gles_scene_test::kSize));
    m_Device->EndFrame();
    const golden::Image image = Capture();
    EXPECT_EQ(255, Pixel(image, 2, 2)[0]) << "outside the viewport: the first clear's red";
    EXPECT_EQ(0, Pixel(image, 2, 2)[1]);
    EXPECT_EQ(255, Pixel(image, 64, 40)[1]) << "inside: the quad's green";
    EXPECT_EQ(0, Pixel(image, 64, 40)[0]);
    EXPECT_EQ(255, Pixel(image, 31, 40)[0]) << "left of the viewport";
    EXPECT_EQ(255, Pixel(image, 64, 64)[0]) << "above the viewport (its top is at 64)";
    EXPECT_EQ(0, std::memcmp(projection.m_Data, m_Device->GetProjectionMatrix().m_Data, sizeof(projection.m_Data)))
        << "the quad's projection is put back";
}

// The cameras clear through the same helper: on this device a camera over a part of the screen
// clears it with the quad (the frame's one draw), one over the whole screen with the device's clear.
TEST_F(GraphicsHelperGoldenTest, ACameraClearingAPartOfTheScreenDrawsTheClearQuad)
{
    ASSERT_FALSE(GetGraphicsCaps().hasViewportClear);
    MakeCamera("Whole", Vector3f(0, 0, -5), ColorRGBAf(1, 0, 0, 1)).SetDepth(0);
    Camera& part = MakeCamera("Right half", Vector3f(0, 0, -5), ColorRGBAf(0, 1, 0, 1));
    part.SetDepth(1);
    part.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    m_Device->GetFrameStats().ResetFrame();
    const golden::Image image = RenderFrame();
    EXPECT_EQ(1, m_Device->GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(255, Pixel(image, 10, 64)[0]) << "the left half: the whole screen's red";
    EXPECT_EQ(0, Pixel(image, 10, 64)[1]);
    EXPECT_EQ(255, Pixel(image, 100, 64)[1]) << "the right half: the quad's green";
    EXPECT_EQ(0, Pixel(image, 100, 64)[0]);
}

// A strip of 1,000 vertices takes two immediate batches (768 each at most); the second starts
// with the first's last two vertices, so the band has no gap where they meet.
TEST_F(GraphicsHelperGoldenTest, AThousandVertexStripDrawsTwoBatchesThatJoinWithoutAGap)
{
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1), 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, *m_Device);
    m_Device->SetWorldMatrix(Matrix4x4f::identity);
    const ChannelAssigns* channels = SetColoredPass();
    ASSERT_NE(nullptr, channels);
    m_Device->ImmediateBegin(kPrimitiveTriangleStrip, channels);
    for (int i = 0; i < 1000; ++i)
    {
        const float t = float(i / 2) / 499.0f;
        m_Device->ImmediateColor(t, 1.0f - t, 0.5f, 1);
        // A band that winds across the target: pairs of vertices below and above its centre line.
        const float y = 0.5f + 0.3f * std::sin(t * 6.2831853f);
        m_Device->ImmediateVertex(0.05f + 0.9f * t, (i & 1) ? y + 0.08f : y - 0.08f, 0);
    }
    m_Device->ImmediateEnd();
    m_Device->EndFrame();
    EXPECT_EQ("", Compare(Capture(), "immediate-strip-1000"));
}

TEST_F(GraphicsHelperGoldenTest, ImmediateBoxAndDodecahedron)
{
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1), 1.0f, 0);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    m_Device->SetProjectionMatrix(projection);
    Matrix4x4f view;
    view.SetTRS(Vector3f(0, 0, -6), Normalize(Quaternionf(0.25f, 0.35f, 0.0f, 1.0f)), Vector3f(1, 1, -1));
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(Matrix4x4f::identity);
    ASSERT_NE(nullptr, SetColoredPass(ColorRGBAf(1, 0.6f, 0.2f, 1)));
    m_Device->ImmediateShape(-1.2f, 0, 0, 0.8f, 0);
    ASSERT_NE(nullptr, SetColoredPass(ColorRGBAf(0.3f, 0.7f, 1, 1)));
    m_Device->ImmediateShape(1.2f, 0, 0, 0.8f, 1);
    {
        ScopedLogCapture log;
        m_Device->ImmediateShape(0, 0, 0, 1, 2);
        EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    }
    m_Device->EndFrame();
    EXPECT_EQ("", Compare(Capture(), "immediate-box-dodecahedron"));
}
