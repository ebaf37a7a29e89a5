// The surfaces of displays on a real context: the EGL surfaceless platform (Mesa llvmpipe), the
// OpenGL ES device made by the shell's start-up, GL objects queried after each recreation.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <stdlib.h>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/PlayerEngine.h"
#include "Classes/Tests/DeviceEngine.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Host/UI/Application.h"
#include "Host/UI/View.h"
#include "Host/UI/Window.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
typedef void (*GetIntv)(GLenum, GLenum, GLint*);
typedef GLboolean (*IsObject)(GLuint);

class DisplaySurfaceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetGraphicsCaps().Reset();
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        ASSERT_NE(nullptr, backend) << "the EGL surfaceless platform (Mesa) is required";
        SetGLContextBackend(backend.get());
        SetDerudEngine(&deviceEngine);
        deviceEngine.viewWidth = 1334;
        deviceEngine.viewHeight = 750;
        getRenderbuffer = reinterpret_cast<GetIntv>(backend->GetProcAddress("glGetRenderbufferParameteriv"));
        isFramebuffer = reinterpret_cast<IsObject>(backend->GetProcAddress("glIsFramebuffer"));
        isRenderbuffer = reinterpret_cast<IsObject>(backend->GetProcAddress("glIsRenderbuffer"));
        isTexture = reinterpret_cast<IsObject>(backend->GetProcAddress("glIsTexture"));
        Start(controller);
        ASSERT_NE(nullptr, deviceEngine.device);
        ASSERT_NE(nullptr, gGL);
    }
    void TearDown() override
    {
        // The device's objects live in the main display's context: it goes first, in that context;
        // the displays then only release their contexts.
        if (deviceEngine.device)
        {
            if (DisplayManager::InstanceIfExists() && Main())
                DerudMakeCurrentContextEAGL(Main()->context);
            SetGfxDevice(nullptr);
            delete deviceEngine.device;
            deviceEngine.device = nullptr;
        }
        DisplayManager::Destroy();
        // The fixture's controller outlives this backend: its context is given back here (the
        // controller finds no backend installed when it goes).
        if (controller.glesContext())
            backend->DestroyContext(controller.glesContext());
        host::Application::Shared().SetDelegate(nullptr);
        ShellTest::TearDown();
        backend.reset();
        GetGraphicsCaps().Reset();
    }

    DerudDisplaySurfaceGLES* Main() { return DisplayManager::Instance().mainDisplay()->surfaceGLES(); }
    void Recreate(int samples, int w, int h, int noDepth = 0, int textureCache = 0)
    {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        DisplayManager::Instance().mainDisplay()->recreateSurface(RenderingSurfaceParams{samples, w, h, 0, noDepth, textureCache});
    }
    GLint RenderbufferValue(GLuint rb, GLenum what)
    {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        GLint value = -1;
        gGL->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        getRenderbuffer(GL_RENDERBUFFER, what, &value);
        gGL->glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return value;
    }
    // A frame through the shell's frame loop, then the whole system buffer (rows bottom-up).
    golden::Image FrameImage()
    {
        DerudRepaint();
        golden::Image image;
        EXPECT_TRUE(ReadSystemFramebufferGLES(Main(), image.width, image.height, image.rgba));
        return image;
    }
    // A frame through the shell's frame loop, then the system buffer's centre pixel.
    std::vector<uint8_t> FramePixel()
    {
        DerudRepaint();
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(ReadSystemFramebufferGLES(Main(), w, h, rgba));
        const size_t i = ((size_t)(h / 2) * w + w / 2) * 4;
        return std::vector<uint8_t>(rgba.begin() + (long)i, rgba.begin() + (long)i + 4);
    }

    DeviceEngine deviceEngine;
    std::unique_ptr<GLContextBackend> backend;
    DerudAppController controller;
    GetIntv getRenderbuffer = nullptr;
    IsObject isFramebuffer = nullptr, isRenderbuffer = nullptr, isTexture = nullptr;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 255};

TEST_F(DisplaySurfaceTest, SystemSizeWithoutMultisamplingRendersStraightIntoTheSystemBuffer)
{
    DerudDisplaySurfaceGLES* s = Main();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1334u, s->systemWidth);
    EXPECT_EQ(750u, s->systemHeight);
    EXPECT_EQ(s->systemWidth, s->targetWidth);
    EXPECT_NE(0u, s->systemFramebuffer);
    EXPECT_EQ(0u, s->targetFramebuffer);
    EXPECT_EQ(0u, s->msaaFramebuffer);
    EXPECT_EQ(nullptr, s->systemColorBuffer);
    EXPECT_EQ(nullptr, s->systemDepthBuffer);
    EXPECT_EQ(s->systemFramebuffer, DerudSurfaceFramebufferGLES(s->engineColorBuffer));
    EXPECT_EQ(s->systemColorRenderbuffer, DerudSurfaceRenderbufferGLES(s->engineColorBuffer));
    EXPECT_EQ(1334, RenderbufferValue(s->systemColorRenderbuffer, GL_RENDERBUFFER_WIDTH));
    EXPECT_EQ(750, RenderbufferValue(s->systemColorRenderbuffer, GL_RENDERBUFFER_HEIGHT));
    EXPECT_EQ(0x88F0u, s->depthFormat);
    EXPECT_EQ(0x88F0, RenderbufferValue(s->depthRenderbuffer, GL_RENDERBUFFER_INTERNAL_FORMAT));
    EXPECT_EQ(kRed, FramePixel());
}

TEST_F(DisplaySurfaceTest, LowerResolutionRendersIntoTheTargetAndIsScaledIntoTheSystemBuffer)
{
    Recreate(0, 667, 375);
    DerudDisplaySurfaceGLES* s = Main();
    EXPECT_EQ(667u, s->targetWidth);
    EXPECT_NE(0u, s->targetFramebuffer);
    EXPECT_TRUE(isTexture(s->targetColorTexture));
    EXPECT_EQ(s->targetFramebuffer, DerudSurfaceFramebufferGLES(s->engineColorBuffer));
    EXPECT_EQ(s->targetColorTexture, DerudSurfaceTextureGLES(s->engineColorBuffer));
    ASSERT_NE(nullptr, s->systemColorBuffer);
    ASSERT_NE(nullptr, s->systemDepthBuffer);
    EXPECT_EQ(s->systemFramebuffer, DerudSurfaceFramebufferGLES(s->systemColorBuffer));
    EXPECT_EQ(nullptr, s->resolvedColorBuffer);
    EXPECT_EQ(667, RenderbufferValue(s->depthRenderbuffer, GL_RENDERBUFFER_WIDTH)) << "depth has the target size";
    deviceEngine.clear = ColorRGBAf(0, 1, 0, 1);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), FramePixel());
    EXPECT_EQ(667, deviceEngine.device->GetBackBufferColorSurface()->width) << "the device draws at the target size";
}

// The shared depth buffer hangs on one framebuffer only. Going from the system size to a lower
// resolution (or back) must not leave the deleted one attached to the framebuffer it left: GL
// keeps a deleted renderbuffer's storage alive while an unbound framebuffer still holds it, and
// every frame's clear of the system buffer would then fill that orphan.
TEST_F(DisplaySurfaceTest, TheSharedDepthBufferHangsOnlyOnTheFramebufferTheEngineRendersInto)
{
    typedef void (*GetAttachment)(GLenum, GLenum, GLenum, GLint*);
    const auto getAttachment = reinterpret_cast<GetAttachment>(backend->GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    ASSERT_NE(nullptr, getAttachment);
    auto attached = [&](GLuint framebuffer, GLenum point) {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        GLint name = -1;
        getAttachment(GL_READ_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        deviceEngine.device->InvalidateState();
        return name;
    };
    struct Step
    {
        int samples, w, h;
    };
    for (const Step step : {Step{0, -1, -1}, Step{0, 667, 375}, Step{0, -1, -1}, Step{4, 667, 375}, Step{0, 667, 375}, Step{4, -1, -1}})
    {
        SCOPED_TRACE(testing::Message() << step.samples << " " << step.w);
        Recreate(step.samples, step.w, step.h);
        DerudDisplaySurfaceGLES* s = Main();
        ASSERT_NE(0u, s->depthRenderbuffer);
        const GLuint holder = s->msaaFramebuffer ? s->msaaFramebuffer : s->targetFramebuffer ? s->targetFramebuffer : s->systemFramebuffer;
        for (const GLuint fb : {s->msaaFramebuffer, s->targetFramebuffer, s->systemFramebuffer})
        {
            if (fb == 0)
                continue;
            const GLint expected = fb == holder ? (GLint)s->depthRenderbuffer : 0;
            EXPECT_EQ(expected, attached(fb, GL_DEPTH_ATTACHMENT)) << "framebuffer " << fb;
            EXPECT_EQ(expected, attached(fb, GL_STENCIL_ATTACHMENT)) << "framebuffer " << fb;
        }
        EXPECT_EQ(kRed.size(), FramePixel().size());
    }
}

// The scaled copy writes every pixel of the system buffer: nothing of what the buffer held before
// shows through, at any target size.
TEST_F(DisplaySurfaceTest, TheScaledCopyCoversTheWholeSystemBuffer)
{
    deviceEngine.clear = ColorRGBAf(0, 1, 0, 1);
    for (const int w : {667, 1000, 333})
    {
        SCOPED_TRACE(w);
        Recreate(0, w, w * 750 / 1334);
        DerudDisplaySurfaceGLES* s = Main();
        {
            EAGLContextSetCurrentAutoRestore autorestore(s);
            gGL->glBindFramebuffer(GL_FRAMEBUFFER, s->systemFramebuffer);
            gGL->glClearColor(0, 0, 1, 1);
            gGL->glClear(GL_COLOR_BUFFER_BIT);
            deviceEngine.device->InvalidateState();   // the raw calls went around the state cache
        }
        const golden::Image image = FrameImage();
        ASSERT_EQ(1334, image.width);
        size_t stale = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            stale += image.rgba[i] != 0 || image.rgba[i + 1] != 255 || image.rgba[i + 2] != 0 || image.rgba[i + 3] != 255;
        EXPECT_EQ(0u, stale);
    }
}

TEST_F(DisplaySurfaceTest, MultisamplingAtAndBelowTheSystemSize)
{
    Recreate(4, -1, -1);
    DerudDisplaySurfaceGLES* s = Main();
    EXPECT_EQ(4, s->sampleCount);
    EXPECT_NE(0u, s->msaaFramebuffer);
    EXPECT_EQ(0u, s->targetFramebuffer);
    EXPECT_EQ(4, RenderbufferValue(s->msaaColorRenderbuffer, GL_RENDERBUFFER_SAMPLES));
    EXPECT_EQ(4, RenderbufferValue(s->depthRenderbuffer, GL_RENDERBUFFER_SAMPLES));
    EXPECT_EQ(s->msaaFramebuffer, DerudSurfaceFramebufferGLES(s->engineColorBuffer));
    EXPECT_EQ(nullptr, s->resolvedColorBuffer);
    EXPECT_EQ(kRed, FramePixel()) << "the resolve writes straight into the system buffer";

    Recreate(4, 667, 375);
    EXPECT_NE(0u, s->msaaFramebuffer);
    EXPECT_NE(0u, s->targetFramebuffer);
    ASSERT_NE(nullptr, s->resolvedColorBuffer);
    EXPECT_EQ(s->targetColorTexture, DerudSurfaceTextureGLES(s->resolvedColorBuffer));
    deviceEngine.clear = ColorRGBAf(0, 0, 1, 1);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), FramePixel()) << "resolve into the target, then the scaled blit";

    Recreate(1, -1, -1);
    EXPECT_EQ(0u, s->msaaFramebuffer);
    EXPECT_EQ(0u, s->msaaColorRenderbuffer);
    EXPECT_EQ(0u, s->targetFramebuffer);
}

TEST_F(DisplaySurfaceTest, TextureCacheRequestAndDepthChoices)
{
    Recreate(0, -1, -1, 0, 1);
    DerudDisplaySurfaceGLES* s = Main();
    EXPECT_NE(0u, s->targetFramebuffer) << "a readable target is wanted even at system size";
    EXPECT_NE(nullptr, s->textureCache);
    Recreate(0, -1, -1, 0, 0);
    EXPECT_EQ(0u, s->targetFramebuffer);
    EXPECT_EQ(nullptr, s->textureCache);

    Recreate(0, -1, -1, 1, 0);
    EXPECT_EQ(0u, s->depthRenderbuffer);
    EXPECT_EQ(0u, DerudSurfaceRenderbufferGLES(s->engineDepthBuffer)) << "a placeholder depth surface";
    EXPECT_EQ(0, s->engineDepthBuffer->colorSurface);

    // An ES 2 device without packed depth-stencil: 24-bit depth and no stencil attachment.
    _supportsPackedStencil = false;
    Recreate(0, -1, -1, 0, 0);
    EXPECT_EQ(0x81A6u, s->depthFormat);
    {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        gGL->BindFramebuffer(gl::kDrawFramebuffer, s->systemFramebuffer);
        GLint stencil = -1;
        gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencil);
        EXPECT_EQ(0, stencil);
    }
    _supportsPackedStencil = true;
}

// A readable target (the texture cache asked for, at the system size, a lower one and 1 x 1):
// the frame renders into the texture over the surface's pixel buffer, locking the buffer gives
// the frame's pixels, and the frame still reaches the screen. Its texture goes with it.
TEST_F(DisplaySurfaceTest, AReadableTargetsPixelBufferHoldsWhatTheFrameRendered)
{
    const struct
    {
        int width, height;
    } sizes[] = {{-1, -1}, {667, 375}, {1, 1}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.width);
        Recreate(0, size.width, size.height, 0, 1);
        DerudDisplaySurfaceGLES* s = Main();
        ASSERT_NE(nullptr, s->textureCache);
        ASSERT_NE(nullptr, s->textureCacheTexture);
        ASSERT_NE(nullptr, s->pixelBuffer);
        EXPECT_EQ(GetGLTextureFromCVTextureCache(s->textureCacheTexture), s->targetColorTexture);
        EXPECT_EQ(s->targetColorTexture, DerudSurfaceTextureGLES(s->engineColorBuffer));
        deviceEngine.clear = ColorRGBAf(0, 1, 0, 1);
        EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), FramePixel()) << "the frame is shown";
        const host::CameraFrame* pixels = nullptr;
        {
            EAGLContextSetCurrentAutoRestore autorestore(Main());
            pixels = LockCVPixelBuffer(s->pixelBuffer);
        }
        ASSERT_NE(nullptr, pixels);
        ASSERT_EQ((int)s->targetWidth, pixels->width);
        ASSERT_EQ((int)s->targetHeight, pixels->height);
        ASSERT_EQ((size_t)s->targetWidth * s->targetHeight * 4, pixels->bgra.size());
        for (size_t i = 0; i < pixels->bgra.size(); i += 4)
            ASSERT_EQ((std::vector<uint8_t>{0, 255, 0, 255}),
                      (std::vector<uint8_t>(pixels->bgra.begin() + (long)i, pixels->bgra.begin() + (long)i + 4)))
                << "pixel " << i / 4;
        const GLuint texture = s->targetColorTexture;
        Recreate(0, -1, -1, 0, 0);
        EXPECT_EQ(nullptr, s->textureCache);
        EXPECT_EQ(nullptr, s->textureCacheTexture);
        EXPECT_EQ(nullptr, s->pixelBuffer);
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        EXPECT_FALSE(isTexture(texture)) << "the readable target's texture went with it";
    }
}

// Readable targets made without a surface: a buffer is made even when the cache is missing,
// and is the caller's to release; a zero size makes neither.
TEST_F(DisplaySurfaceTest, AReadableTargetWithoutACacheOrOfNoSizeIsNotMade)
{
    EAGLContextSetCurrentAutoRestore autorestore(Main());
    void* buffer = nullptr;
    EXPECT_EQ(nullptr, CreateReadableRTFromCVTextureCache(nullptr, 2, 2, &buffer));
    ASSERT_NE(nullptr, buffer);
    const host::CameraFrame* pixels = LockCVPixelBuffer(buffer);
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), pixels->bgra) << "a zeroed buffer of its own";
    ReleaseCVPixelBuffer(buffer);
    void* cache = CreateCVTextureCache();
    ASSERT_NE(nullptr, cache);
    for (const unsigned w : {0u, 2u})
    {
        buffer = &buffer;
        EXPECT_EQ(nullptr, CreateReadableRTFromCVTextureCache(cache, w, 2 - w, &buffer));
        EXPECT_EQ(nullptr, buffer);
    }
    // The buffer may outlive its target, and the target its buffer.
    void* texture = CreateReadableRTFromCVTextureCache(cache, 1, 1, &buffer);
    ASSERT_NE(nullptr, texture);
    ReleaseCVTextureCacheTexture(texture);
    ASSERT_NE(nullptr, LockCVPixelBuffer(buffer));
    ReleaseCVPixelBuffer(buffer);
    texture = CreateReadableRTFromCVTextureCache(cache, 1, 1, &buffer);
    ReleaseCVPixelBuffer(buffer);
    ReleaseCVTextureCacheTexture(texture);
    ReleaseCVTextureCache(cache);
}

TEST_F(DisplaySurfaceTest, DestroyingTwiceOrNeverCreatedLeavesEveryNameZero)
{
    DerudDisplaySurfaceGLES* s = Main();
    const GLuint fb = s->systemFramebuffer;
    for (int i = 0; i < 2; ++i)
    {
        DestroySystemRenderingSurfaceGLES(s);
        DestroyRenderingSurfaceGLES(s);
        DestroySharedDepthbufferGLES(s);
        DestroyDerudRenderBuffersGLES(s);
    }
    for (uint32_t name : {s->systemFramebuffer, s->systemColorRenderbuffer, s->targetFramebuffer, s->targetColorTexture,
                          s->msaaFramebuffer, s->msaaColorRenderbuffer, s->depthRenderbuffer})
        EXPECT_EQ(0u, name);
    EXPECT_EQ(nullptr, s->engineColorBuffer);
    {
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        EXPECT_FALSE(isFramebuffer(fb));
    }
    DerudDisplaySurfaceGLES never;
    std::memset(static_cast<void*>(&never), 0, sizeof(never));
    never.context = s->context;
    DestroySystemRenderingSurfaceGLES(&never);
    DestroyRenderingSurfaceGLES(&never);
    EXPECT_EQ(0u, never.systemFramebuffer);
    EXPECT_TRUE(AssertionReports().empty());
}

TEST_F(DisplaySurfaceTest, AFailedLayerStorageIsReportedOnceAndWorkGoesOn)
{
    DerudDisplaySurfaceGLES* s = Main();
    s->layer->SetBounds(host::MakeRect(0, 0, 0, 0));
    testing::internal::CaptureStdout();
    CreateSystemRenderingSurfaceGLES(s);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("system framebuffer")) << out;
    size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(1u, lines) << out;
    EXPECT_NE(0u, s->systemFramebuffer);
}

TEST_F(DisplaySurfaceTest, ExternalDisplaysAreMadeOnDemandResizedAfterTheirPresentAndForgottenOnDisconnect)
{
    host::Screen* external = host::ScreenList::Get().Connect(800, 600, 1.0f);
    EXPECT_EQ(2, DerudDisplayManager_DisplayCount());
    unsigned w = 0, h = 0;
    DerudDisplayManager_DisplaySystemResolution(external, &w, &h);
    EXPECT_EQ(800u, w);
    EXPECT_EQ(600u, h);
    DisplayConnection* c = DisplayManager::Instance().display(external);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->view());
    DerudDisplayManager_SetRenderingResolution(external, 400, 300);
    DerudDisplayManager_DisplayRenderingResolution(external, &w, &h);
    EXPECT_EQ(800u, w) << "applied after the next present";
    EXPECT_TRUE(c->needRecreateSurface());
    DisplayManager::Instance().present();
    DerudDisplayManager_DisplayRenderingResolution(external, &w, &h);
    EXPECT_EQ(400u, w);
    EXPECT_EQ(300u, h);
    EXPECT_FALSE(c->needRecreateSurface());

    // A handle that names no screen is the caller's fault and finds nothing; a null one finds
    // nothing silently.
    AssertionReports().clear();
    int notAScreen = 0;
    EXPECT_EQ(nullptr, DisplayManager::Instance().display(&notAScreen));
    EXPECT_FALSE(DerudDisplayManager_DisplayAvailable(nullptr));
    EXPECT_EQ((std::vector<std::string>{"DisplayManager allows only UIScreen as subscript"}), AssertionReports());
    EXPECT_EQ(c, DisplayManager::Instance().display(external));
    EXPECT_EQ(1u, AssertionReports().size());

    host::ScreenList::Get().Disconnect(external);
    EXPECT_EQ(1, DerudDisplayManager_DisplayCount());
    EXPECT_FALSE(DerudDisplayManager_DisplayAvailable(external));
    RenderSurfaceBase* color = reinterpret_cast<RenderSurfaceBase*>(1);
    RenderSurfaceBase* depth = reinterpret_cast<RenderSurfaceBase*>(1);
    DerudDisplayManager_DisplayRenderingBuffers(external, &color, &depth);
    EXPECT_EQ(nullptr, color);
    EXPECT_EQ(nullptr, depth);
    DerudDisplayManager_DisplaySystemResolution(external, &w, &h);
    EXPECT_EQ(0u, w);
    EXPECT_EQ(0u, h);
}

TEST_F(DisplaySurfaceTest, GLErrorsArePrintedWithFileAndLineAndWorkGoesOn)
{
    EAGLContextSetCurrentAutoRestore autorestore(Main());
    gGL->glBindTexture(0x1234, 0);  // GL_INVALID_ENUM
    testing::internal::CaptureStdout();
    CheckGLESError("Surface.cpp", 42);
    CheckGLESError("Surface.cpp", 43);
    EXPECT_EQ("OpenGLES error 0x0500 in Surface.cpp:42\n", testing::internal::GetCapturedStdout());
}
}

namespace
{
// Red everywhere, a green scissored rectangle in the lower left quarter of the render target.
void ScissoredClear(GfxDevice& device)
{
    const int w = device.GetBackBufferColorSurface()->width, h = device.GetBackBufferColorSurface()->height;
    device.SetScissorRect(RectInt(w / 8, h / 8, w / 4, h / 4));
    device.Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    device.DisableScissor();
}

TEST_F(DisplaySurfaceTest, GoldenScissoredClearAtHalfResolutionScaledIntoTheSystemBuffer)
{
    deviceEngine.draw = &ScissoredClear;
    Recreate(0, 667, 375);
    EXPECT_EQ("", golden::Compare(FrameImage(), std::string(DERUD_SHELL_GOLDEN_DIR) + "/half_resolution_scissor.png"));
}

TEST_F(DisplaySurfaceTest, GoldenMultisamplingAtAndBelowTheSystemSize)
{
    deviceEngine.draw = &ScissoredClear;
    Recreate(4, -1, -1);
    EXPECT_EQ("", golden::Compare(FrameImage(), std::string(DERUD_SHELL_GOLDEN_DIR) + "/msaa4_system_size.png"));
    Recreate(4, 667, 375);
    EXPECT_EQ("", golden::Compare(FrameImage(), std::string(DERUD_SHELL_GOLDEN_DIR) + "/msaa4_half_resolution.png"));
}

ScreenManager* SystemSizedScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 1334;
    display.height = 750;
    // Released by ReleaseScreenManager through the engine's allocator.
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

// What a screenshot needs besides the device: a documents folder of its own, the file system
// the writer stores through and a screen of the system size; all undone when the case ends.
class ScreenshotServices
{
public:
    ScreenshotServices()
    {
        char pattern[] = "/tmp/derud-screenshot-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            documents = pattern;
        platformfolders::SetDocumentsDirectory(documents);
        if (ownFileSystem)
            FileSystem::Start();
        if (ownScreen)
        {
            SetScreenManagerFactory(&SystemSizedScreen);
            InitScreenManager();
        }
    }
    ~ScreenshotServices()
    {
        FinishAllCaptureScreenshot();
        if (ownScreen)
        {
            ReleaseScreenManager();
            SetScreenManagerFactory(nullptr);
        }
        if (ownFileSystem)
            FileSystem::Shutdown();
        platformfolders::SetDocumentsDirectory("");
        if (!documents.empty())
            std::filesystem::remove_all(documents);
    }

    std::string documents;
    const bool ownFileSystem = GetFileSystem() == nullptr;
    const bool ownScreen = GetScreenManagerPtr() == nullptr;
};

// A script screenshot of a multisampled frame: the engine's framebuffer cannot be read back, so
// the capture reads the resolved frame, the same picture the system buffer shows.
TEST_F(DisplaySurfaceTest, AScreenshotOfAMultisampledFrameHoldsTheResolvedFrame)
{
    ScreenshotServices services;
    ASSERT_FALSE(services.documents.empty());
    deviceEngine.draw = &ScissoredClear;
    for (const int width : {-1, 667})
    {
        Recreate(4, width, width < 0 ? -1 : 375);
        Main()->screenshotAllowed = true;
        QueueScreenshot("shot.png", 0);
        FrameImage();
        FinishAllCaptureScreenshot();
        EXPECT_FALSE(IsScreenshotQueued());
        golden::Image shot;
        ASSERT_TRUE(golden::ReadPNG(services.documents + "/shot.png", shot)) << width;
        // At the system size the capture is the system buffer's picture.
        if (width < 0)
        {
            EXPECT_EQ("", golden::Compare(shot, std::string(DERUD_SHELL_GOLDEN_DIR) + "/msaa4_system_size.png")) << width;
        }
        // Inside the scissored square of the engine's target (1334 x 750 or 667 x 375).
        const int targetWidth = width < 0 ? 1334 : 667, targetHeight = width < 0 ? 750 : 375;
        const size_t centre = ((size_t)(targetHeight / 4) * shot.width + targetWidth / 4) * 4;
        ASSERT_LT(centre + 3, shot.rgba.size());
        EXPECT_EQ(0, shot.rgba[centre]) << "the scissored clear's green, not an unread black or the red clear";
        EXPECT_EQ(255, shot.rgba[centre + 1]);
        std::filesystem::remove(services.documents + "/shot.png");
    }
}

// A lower-resolution frame is copied into the system buffer through the screen's blit texture,
// which takes the target's size and keeps naming the target's texture after the copy.
TEST_F(DisplaySurfaceTest, TheCopyIntoTheSystemBufferSamplesTheTargetThroughTheScreensBlitTexture)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    ASSERT_TRUE(model.IsActive());
    ScreenshotServices services;
    LowerResBlitTexture* blit = DerudScreenBlitTexture();
    ASSERT_NE(nullptr, blit);
    for (const int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        Recreate(samples, 667, 375);
        DerudDisplaySurfaceGLES* s = Main();
        ASSERT_NE(0u, s->targetColorTexture);
        EXPECT_EQ(kRed, FramePixel()) << "the target's frame, copied into the system buffer";
        EXPECT_EQ(667, blit->GetDataWidth());
        EXPECT_EQ(375, blit->GetDataHeight());
        EXPECT_FLOAT_EQ(1.0f / 375, blit->GetTexelSizeY()) << "rows run bottom-up on OpenGL ES";
        EAGLContextSetCurrentAutoRestore autorestore(Main());
        const auto* named = gles::QueryTexture(blit->GetTextureID());
        ASSERT_NE(nullptr, named) << "the blit texture stays registered after the copy";
        EXPECT_EQ(s->targetColorTexture, named->name);
    }
}

// A multisampled frame that draws nothing after its whole clear is presented by clearing the
// resolve's destination; a clear that a frame leaves waiting is made before the next one draws.
// Each row: the frames' clear colours (none: no clear, the frame only draws its scissored green)
// and the picture the last frame shows, at the system size and at half resolution.
TEST_F(DisplaySurfaceTest, MultisampledFramesThatOnlyClearShowTheClearColour)
{
    const ColorRGBAf red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Row
    {
        const char* name;
        std::vector<std::pair<bool, ColorRGBAf>> frames;  // (clears, colour)
        std::vector<uint8_t> centre, corner;              // the target's lower-left quarter, its top right
    };
    const std::vector<Row> rows = {
        {"one cleared frame", {{true, red}}, kRed, kRed},
        {"a new colour each frame", {{true, red}, {true, blue}}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"a frame drawing on the one before's clear", {{true, red}, {false, red}}, {0, 255, 0, 255}, kRed},
    };
    for (const int width : {-1, 667})
        for (const Row& row : rows)
        {
            Recreate(4, width, width < 0 ? -1 : 375);
            golden::Image image;
            for (const auto& frame : row.frames)
            {
                deviceEngine.clearEachFrame = frame.first;
                deviceEngine.clear = frame.second;
                deviceEngine.draw = frame.first ? std::function<void(GfxDevice&)>() : &ScissoredClear;
                image = FrameImage();
            }
            const int w = image.width, h = image.height;
            auto pixel = [&](int x, int y) {
                const size_t i = ((size_t)y * w + x) * 4;
                return std::vector<uint8_t>(image.rgba.begin() + (long)i, image.rgba.begin() + (long)i + 4);
            };
            EXPECT_EQ(row.centre, pixel(w / 4, h / 4)) << row.name << ", width " << width;
            EXPECT_EQ(row.corner, pixel(w - 2, h - 2)) << row.name << ", width " << width;
            if (std::string(row.name) == "a frame drawing on the one before's clear" && width < 0)
                EXPECT_EQ("", golden::Compare(image, std::string(DERUD_SHELL_GOLDEN_DIR) + "/msaa4_system_size.png"));
        }
    deviceEngine.clearEachFrame = true;
    deviceEngine.draw = nullptr;
}

// The device's side: only a multisampled default framebuffer whose whole clear still waits is
// resolved by a clear; a scissored clear, a draw's preparation or another framebuffer make
// the resolve a real one.
TEST_F(DisplaySurfaceTest, OnlyAWaitingWholeClearStandsInForTheResolve)
{
    Recreate(4, -1, -1);
    DerudRepaint();
    GfxDeviceGLES& device = *static_cast<GfxDeviceGLES*>(deviceEngine.device);
    EAGLContextSetCurrentAutoRestore autorestore(Main());
    const GLuint msaa = Main()->msaaFramebuffer, system = Main()->systemFramebuffer;
    ASSERT_NE(0u, msaa);
    struct Row
    {
        const char* name;
        std::function<void()> after;
        bool clears;
    };
    const std::vector<Row> rows = {
        {"a whole clear", [] {}, true},
        {"then a depth clear", [&] { device.Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(), 0.5f, 0); }, true},
        {"then a scissored clear", [&] { ScissoredClear(device); }, false},
        {"then a draw's preparation", [&] { device.GetFramebuffer().Prepare(); }, false},
    };
    for (const Row& row : rows)
    {
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        row.after();
        EXPECT_EQ(0, DerudClearInPlaceOfResolveGLES(system, msaa)) << row.name << ": only the multisampled one waits";
        EXPECT_EQ(row.clears ? 1 : 0, DerudClearInPlaceOfResolveGLES(msaa, system)) << row.name;
        device.EndFrame();
        device.GetFramebuffer().IssueDeferredClear();
    }
    // Without multisampling nothing waits.
    Recreate(0, -1, -1);
    DerudRepaint();
    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(0, DerudClearInPlaceOfResolveGLES(Main()->systemFramebuffer, Main()->systemFramebuffer));
    device.EndFrame();
}

// A waiting clear is made at the next draw's preparation, after the draw set its states: the
// draw still writes with its own masks, and the frame shows the clear under it.
TEST_F(DisplaySurfaceTest, ALateClearLeavesTheDrawItsOwnWriteMasks)
{
    typedef void (*GetBooleans)(GLenum, GLboolean*);
    const GetBooleans getBooleans = reinterpret_cast<GetBooleans>(backend->GetProcAddress("glGetBooleanv"));
    ASSERT_NE(nullptr, getBooleans);
    Recreate(4, -1, -1);
    deviceEngine.draw = [&](GfxDevice& device) {
        GfxBlendState blend;
        blend.renderTargetWriteMask = kColorWriteG | kColorWriteA;
        device.SetBlendState(device.CreateBlendState(blend));
        GfxDepthState depth;
        depth.depthWrite = 0;
        device.SetDepthState(device.CreateDepthState(depth));
        static_cast<GfxDeviceGLES&>(device).GetFramebuffer().Prepare();
        GLboolean color[4] = {1, 1, 1, 1}, depthWrite = 1;
        getBooleans(GL_COLOR_WRITEMASK, color);
        getBooleans(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(std::vector<GLboolean>({0, 1, 0, 1}), std::vector<GLboolean>(color, color + 4));
        EXPECT_EQ(0, depthWrite);
    };
    EXPECT_EQ(kRed, FramePixel());
    deviceEngine.draw = nullptr;
}
}

namespace
{
// A host view over the game view (here a half-blue veil) is drawn over each presented frame, in
// what the display shows and what is read back, while the system buffer keeps the engine's frame:
// frames that do not clear stay the same under the veil, and once it goes the frame is the
// engine's alone.
TEST_F(DisplaySurfaceTest, AHostViewOverTheGameViewIsShownOverEachFrameAndNeverDrawnIntoIt)
{
    host::View* game = DerudGetGLView();
    ASSERT_NE(nullptr, game);
    ASSERT_EQ(host::Application::Shared().GetKeyWindow(), game->GetSuperview()) << "the game view fills the key window";
    EXPECT_EQ(kRed, FramePixel()) << "nothing over the game view: the system buffer is shown";

    host::View veil(game->GetBounds());
    veil.SetBackgroundColor({0.0f, 0.0f, 1.0f, 0.5f});
    game->AddSubview(&veil);
    const std::vector<uint8_t> veiled = {127, 0, 128, 255};   // 128 of 255 blue over the red
    EXPECT_EQ(veiled, FramePixel());
    deviceEngine.clearEachFrame = false;
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(veiled, FramePixel()) << "frame " << frame << " without a clear";
    const golden::Image whole = FrameImage();
    for (size_t i = 0; i < whole.rgba.size(); i += 4)
        ASSERT_EQ(veiled, std::vector<uint8_t>(whole.rgba.begin() + (long)i, whole.rgba.begin() + (long)i + 4)) << "pixel " << i / 4;

    veil.RemoveFromSuperview();
    EXPECT_EQ(kRed, FramePixel()) << "the engine's frame was never drawn into";
}

// The boundary's surface functions work through the OpenGL ES device: the surfaces are the
// device's own records, their framebuffer is in its cache, a render target is its framebuffer's
// activation, and their textures are named and deleted under its ids.
TEST_F(DisplaySurfaceTest, TheSurfaceFunctionsReachTheDevice)
{
    EAGLContextSetCurrentAutoRestore autorestore(Main());
    GfxDeviceGLES& device = *static_cast<GfxDeviceGLES*>(deviceEngine.device);
    GfxFramebufferGLES& framebuffers = device.GetFramebuffer();
    GLuint texture = 0, depthBuffer = 0, framebuffer = 0;
    gGL->glGenTextures(1, &texture);
    gGL->BindTexture(texture, kTexDim2D);
    gGL->glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 64, 32);
    depthBuffer = gGL->CreateRenderbuffer(1, TranslateGLES::GetFormatGLES(0x88F0), 64, 32);
    framebuffer = gGL->CreateFramebuffer();
    gGL->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    gGL->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    const DerudRenderingSurfaceDescriptor desc = {64, 32, 1, 1, 0};

    // A surface over the texture: the device's record, its texture named under the device's id.
    RenderSurfaceBase* color = DerudCreateExternalSurfaceGLES(nullptr, 1, texture, 0, 0x8058, &desc);
    RenderSurfaceBase* depth = DerudCreateExternalSurfaceGLES(nullptr, 0, 0, depthBuffer, 0x88F0, &desc);
    ASSERT_TRUE(color->textureID.IsValid());
    ASSERT_NE(nullptr, gles::QueryTexture(color->textureID));
    EXPECT_EQ(texture, gles::QueryTexture(color->textureID)->name);
    EXPECT_EQ(TranslateGLES::GetFormatGLES(0x8058), gles::Surface(color)->format);
    EXPECT_EQ(64, color->width);
    EXPECT_EQ(depthBuffer, gles::Surface(depth)->buffer);
    EXPECT_FALSE(depth->textureID.IsValid());

    // The pair's framebuffer, in the device's cache.
    GfxRenderTargetSetup pair;
    gles::FillRenderTargetSetup(pair, color, depth);
    EXPECT_EQ(0u, framebuffers.FindFramebufferName(pair));
    DerudRegisterFBO(color, depth, framebuffer);
    EXPECT_EQ(framebuffer, framebuffers.FindFramebufferName(pair));

    // The pair as render target: the device's framebuffer activates it and binds the shell's
    // framebuffer, making none of its own.
    const size_t cached = framebuffers.GetCacheSize();
    DerudSetRenderTarget(color, depth);
    EXPECT_EQ(color, framebuffers.GetPendingSetup().color[0].object);
    EXPECT_EQ(depth, framebuffers.GetPendingSetup().depth.object);
    EXPECT_EQ(1, framebuffers.GetPendingSetup().colorCount);
    framebuffers.Prepare();
    EXPECT_EQ(framebuffer, framebuffers.GetCurrentFramebufferName());
    EXPECT_EQ(framebuffer, gGL->GetFramebufferBinding(gl::kDrawFramebuffer));
    EXPECT_EQ(cached, framebuffers.GetCacheSize());

    // A placeholder: made by the device, and over a surface with a texture the device deletes it.
    RenderSurfaceBase* placeholder = DerudCreateDummySurface(nullptr, 0, &desc);
    EXPECT_TRUE(gles::IsDummySurface(placeholder));
    const TextureID id = color->textureID;
    framebuffers.Activate(GfxFramebufferGLES::kDefault, false);
    framebuffers.Prepare();
    EXPECT_EQ(color, DerudCreateDummySurface(color, 1, &desc)) << "made again in place";
    EXPECT_TRUE(gles::IsDummySurface(color));
    EXPECT_FALSE(color->textureID.IsValid());
    EXPECT_EQ(nullptr, gles::QueryTexture(id));
    EXPECT_FALSE(isTexture(texture)) << "deleted through the device";

    // Surfaces go through the device's allocator; a texture id one took goes with it.
    GLuint anotherTexture = 0;
    gGL->glGenTextures(1, &anotherTexture);
    gGL->BindTexture(anotherTexture, kTexDim2D);
    RenderSurfaceBase* another = DerudCreateExternalSurfaceGLES(nullptr, 1, anotherTexture, 0, 0x8058, &desc);
    const TextureID anotherId = another->textureID;
    ASSERT_NE(nullptr, gles::QueryTexture(anotherId));
    DerudDestroyExternalSurface(another);
    EXPECT_EQ(nullptr, gles::QueryTexture(anotherId));
    for (RenderSurfaceBase* s : {color, depth, placeholder})
        DerudDestroyExternalSurface(s);
    EXPECT_TRUE(isTexture(anotherTexture)) << "the shell's texture stays the shell's";
    gGL->glDeleteTextures(1, &anotherTexture);
    gGL->glDeleteRenderbuffers(1, &depthBuffer);
    gGL->DeleteFramebuffer(framebuffer, 0);
}
}
