/*
 * Runs the engine's GL layer against a real driver: a headless ES 3 context on Mesa's software
 * rasteriser. The fixture makes a backend, makes a context current and resets the capabilities;
 * each test then builds its own ApiGLES, whose Init reports into the global GraphicsCaps. One test
 * checks what that probe found, the other clears a texture through a framebuffer and reads a pixel
 * back. The layer needs the context current from its creation on and is destroyed before the
 * context.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Host/GLContext/GLContext.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The real entry points and probe on Mesa llvmpipe through the headless EGL context.
class LlvmpipeApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        ASSERT_NE(nullptr, backend) << "the EGL surfaceless platform (Mesa) is required";
        context = backend->CreateContext(3, nullptr);
        ASSERT_NE(nullptr, context);
        ASSERT_TRUE(backend->MakeCurrent(context));
        GetGraphicsCaps().Reset();
    }
    // gtest runs this even after a failed ASSERT in SetUp, so backend can still be null here.
    void TearDown() override
    {
        api.reset();
        if (backend)
        {
            backend->MakeCurrent(nullptr);
            backend->DestroyContext(context);
        }
        GetGraphicsCaps().Reset();
    }

    std::unique_ptr<GLContextBackend> backend;
    HostGLContext* context = nullptr;
    std::unique_ptr<ApiGLES> api;
};

TEST_F(LlvmpipeApiTest, ProbeOfTheSelectedES3RunsTheES30Level)
{
    api.reset(new ApiGLES());
    GfxDeviceLevelGL level = kGfxLevelES3;
    ScopedLogCapture capture;
    api->Init(level);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(kGfxLevelES3, level);
    EXPECT_EQ(kGfxLevelES3, caps.gles.featureLevel);
    EXPECT_NE(std::string::npos, caps.rendererString.find("llvmpipe")) << caps.rendererString;
    EXPECT_EQ(3, caps.gles.versionNumber);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(0u, caps.driverLibraryString.rfind("Mesa", 0)) << caps.driverLibraryString;
    EXPECT_TRUE(caps.gles.isPvrGpu);
    EXPECT_FALSE(caps.hasViewportClear);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGB32]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatARGBHalf]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatRGB565]);
    EXPECT_GE(caps.maxRenderTextureSize, 2048);
    EXPECT_GE(caps.gles.maxUniformBlockSize, 16384);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(0u, capture.Lines()[0].rfind("Renderer: llvmpipe", 0));
    api->Invalidate();
    EXPECT_EQ(GLenum(GL_NO_ERROR), api->glGetError());
    EXPECT_TRUE(api->IsCaching());
}

TEST_F(LlvmpipeApiTest, TexturesFramebuffersAndBuffersThroughTheLayer)
{
    api.reset(new ApiGLES());
    GfxDeviceLevelGL level = kGfxLevelES3;
    {
        ScopedLogCapture quiet;
        api->Init(level);
    }
    api->Invalidate();
    GLuint texture = api->CreateTexture(kTexDim2D, gl::kGLFormatRGBA8, 1, 4, 4, 1);
    GLuint fb = api->CreateFramebuffer();
    api->BindFramebuffer(gl::kDrawFramebuffer, fb);
    api->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_TRUE(api->CheckFramebuffer(fb, true));
    // glReadPixels takes its source from the read binding, so the framebuffer has to be bound
    // there as well as for drawing.
    api->BindFramebuffer(gl::kReadFramebuffer, fb);
    api->Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    uint8_t pixel[4] = {};
    api->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    // 0.5 times 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(128, pixel[1], 1);
    EXPECT_EQ(0, pixel[2]);
    GLuint buffer = api->CreateBuffer(gl::kArrayBuffer, 64, nullptr, GL_DYNAMIC_DRAW);
    api->BindUniformBuffer(3, buffer);
    api->DeleteBuffer(buffer);
    // Deleting the buffer must also drop it from the layer's uniform bindings, or a later buffer
    // given the same name could look already bound.
    EXPECT_EQ(0u, api->GetUniformBufferBinding(3));
    api->DeleteFramebuffer(fb, 0);
    api->DeleteTexture(texture);
    EXPECT_EQ(GLenum(GL_NO_ERROR), api->glGetError());
}
}
