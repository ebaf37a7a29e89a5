// The Metal surfaces of a display on the Metal layer's device (replayed headless on llvmpipe):
// the textures each recreation makes and what the engine surfaces point at between and during
// frames.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/MetalHelper.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Classes/DerudAppController.h"
#include "Classes/Derud/PlayerEngine.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Ends the Metal frame started on the shell's surfaces: its command buffer committed and run.
void CommitEndedFrame()
{
    Ref<MTLCommandBuffer> buffer = metal::PrepareEndFrame();
    ASSERT_TRUE(buffer);
    buffer->commit();
    buffer->waitUntilCompleted();
}

class MetalSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MTLCreateSystemDefaultDevice();
        ASSERT_TRUE(device) << "the Metal layer's device (EGL surfaceless, Mesa) is required";
        InitRenderingMTL();
        std::memset(static_cast<void*>(&storage), 0, sizeof(storage));
        s = new (&storage) DerudDisplaySurfaceMTL();
        s->api = apiMetal;
        s->metalLayer = &layer;
        s->device = device;
        s->commandQueue = device->newCommandQueue();
    }
    void TearDown() override
    {
        metal::g_CurrentCommandBuffer = nullptr;
        if (!s)
            return;
        EndFrameRenderingMTL(s);
        DestroySystemRenderingSurfaceMTL(s);
        DestroyRenderingSurfaceMTL(s);
        DestroySharedDepthbufferMTL(s);
        DestroyDerudRenderBuffersMTL(s);
        s->~DerudDisplaySurfaceMTL();
    }
    // A recreation as the display connection runs it: every layer of the surface.
    void Recreate(int samples, unsigned width, unsigned height, bool srgb = false, bool noDepth = false)
    {
        s->systemWidth = 640;
        s->systemHeight = 360;
        s->targetWidth = width;
        s->targetHeight = height;
        s->sampleCount = samples;
        s->srgb = srgb;
        s->noDepthAndStencil = noDepth;
        CreateSystemRenderingSurfaceMTL(s);
        CreateRenderingSurfaceMTL(s);
        CreateSharedDepthbufferMTL(s);
        CreateDerudRenderBuffersMTL(s);
    }

    Ref<MTLDevice> device;
    DerudMetalLayer layer{640, 360};
    alignas(DerudDisplaySurfaceMTL) unsigned char storage[sizeof(DerudDisplaySurfaceMTL)];
    DerudDisplaySurfaceMTL* s = nullptr;
};

TEST_F(MetalSurfaceTest, SystemSizeRendersIntoTheDrawableWithoutABlit)
{
    Recreate(0, 640, 360);
    EXPECT_FALSE(s->targetColorTexture);
    EXPECT_FALSE(s->targetMsaaTexture);
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_EQ(s->systemDepthBuffer, nullptr);
    EXPECT_TRUE(DerudIsDummySurfaceMTL(s->engineColorBuffer)) << "a placeholder between frames";
    EXPECT_EQ(s->colorFormat, uint32_t(MTLPixelFormatBGRA8Unorm));
    EXPECT_FALSE(layer.presentsWithTransaction);
    EXPECT_TRUE(layer.drawsAsynchronously);
    EXPECT_FALSE(layer.framebufferOnly);
    EXPECT_EQ(layer.backgroundColor.alpha, 1.0);
    EXPECT_EQ(layer.device(), device.get());

    RenderSurfaceBase* engineColor = s->engineColorBuffer;
    StartFrameRenderingMTL(s);
    ASSERT_TRUE(s->drawable);
    ASSERT_TRUE(s->systemColorTexture);
    EXPECT_EQ(s->systemColorTexture.get(), s->drawable->texture());
    EXPECT_EQ(s->engineColorBuffer, engineColor) << "the surface object is reused";
    EXPECT_FALSE(DerudIsDummySurfaceMTL(s->engineColorBuffer));
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineColorBuffer), s->systemColorTexture.get());
    EXPECT_EQ(DerudSurfaceResolveTextureMTL(s->engineColorBuffer), nullptr);

    const int blits = DerudBlitToBackbufferMTLCount();
    PreparePresentMTL(s);
    EXPECT_EQ(DerudBlitToBackbufferMTLCount(), blits);

    // Presented on the frame's command buffer, then the drawable goes back to the layer.
    Ref<MTLDrawable> drawable = s->drawable;
    metal::g_CurrentCommandBuffer = s->commandQueue->commandBuffer();
    PresentMTL(s);
    metal::g_CurrentCommandBuffer->commit();
    metal::g_CurrentCommandBuffer->waitUntilCompleted();
    EXPECT_TRUE(drawable->presented());
    EndFrameRenderingMTL(s);
    EXPECT_FALSE(s->drawable);
    EXPECT_FALSE(s->systemColorTexture);
}

TEST_F(MetalSurfaceTest, MultisamplingAtSystemSizeResolvesIntoTheDrawable)
{
    Recreate(4, 640, 360);
    EXPECT_FALSE(s->targetColorTexture);
    ASSERT_TRUE(s->targetMsaaTexture);
    EXPECT_EQ(s->targetMsaaTexture->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(s->targetMsaaTexture->sampleCount(), 4u);
    EXPECT_EQ(s->targetMsaaTexture->label(), "targetAAColorRT");
    EXPECT_EQ(s->depthTexture->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(s->stencilTexture->sampleCount(), 4u);

    StartFrameRenderingMTL(s);
    ASSERT_TRUE(s->systemColorTexture);
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineColorBuffer), s->targetMsaaTexture.get());
    EXPECT_EQ(DerudSurfaceResolveTextureMTL(s->engineColorBuffer), s->systemColorTexture.get());
    EXPECT_EQ(s->engineColorBuffer->samples, 4);
    const int blits = DerudBlitToBackbufferMTLCount();
    PreparePresentMTL(s);
    EXPECT_EQ(DerudBlitToBackbufferMTLCount(), blits) << "the render pass resolves: no separate step";
}

TEST_F(MetalSurfaceTest, LowerResolutionWithMultisamplingResolvesIntoTheTargetAndBlitsIntoTheDrawable)
{
    Recreate(2, 320, 180);
    ASSERT_TRUE(s->targetColorTexture);
    ASSERT_TRUE(s->targetMsaaTexture);
    EXPECT_EQ(s->targetColorTexture->width(), 320u);
    EXPECT_EQ(s->targetColorTexture->label(), "targetColorRT");
    EXPECT_EQ(s->depthTexture->width(), 320u);
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineColorBuffer), s->targetMsaaTexture.get());
    EXPECT_EQ(DerudSurfaceResolveTextureMTL(s->engineColorBuffer), s->targetColorTexture.get());
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineDepthBuffer), s->depthTexture.get());
    EXPECT_EQ(DerudSurfaceResolveTextureMTL(s->engineDepthBuffer), s->stencilTexture.get());
    ASSERT_NE(s->systemColorBuffer, nullptr);
    ASSERT_NE(s->systemDepthBuffer, nullptr);
    EXPECT_EQ(s->systemColorBuffer->width, 640);

    StartFrameRenderingMTL(s);
    ASSERT_TRUE(s->systemColorTexture);
    EXPECT_EQ(DerudSurfaceTextureMTL(s->systemColorBuffer), s->systemColorTexture.get()) << "the blit's destination";
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineColorBuffer), s->targetMsaaTexture.get()) << "unchanged by the frame";
    const int blits = DerudBlitToBackbufferMTLCount();
    PreparePresentMTL(s);
    EXPECT_EQ(DerudBlitToBackbufferMTLCount(), blits + 1);

    // Back to system size without multisampling: the target, its surfaces and the blit go.
    EndFrameRenderingMTL(s);
    Recreate(0, 640, 360);
    EXPECT_FALSE(s->targetColorTexture);
    EXPECT_FALSE(s->targetMsaaTexture);
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_TRUE(DerudIsDummySurfaceMTL(s->engineColorBuffer));
}

TEST_F(MetalSurfaceTest, SrgbAndNoDepthAndStencil)
{
    Recreate(4, 320, 180, true, true);
    EXPECT_EQ(s->colorFormat, uint32_t(MTLPixelFormatBGRA8Unorm_sRGB));
    EXPECT_EQ(layer.pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(s->targetColorTexture->pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(s->targetMsaaTexture->pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB);
    StartFrameRenderingMTL(s);
    ASSERT_TRUE(s->systemColorTexture);
    EXPECT_EQ(s->systemColorTexture->pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB) << "the drawables follow the layer";
    // Depth and stencil are made all the same.
    ASSERT_TRUE(s->depthTexture);
    ASSERT_TRUE(s->stencilTexture);
    EXPECT_EQ(s->depthTexture->pixelFormat(), MTLPixelFormatDepth32Float);
    EXPECT_EQ(s->stencilTexture->pixelFormat(), MTLPixelFormatStencil8);
}

TEST_F(MetalSurfaceTest, WithoutADrawableTheFrameRendersNowhereAndPresentsNothing)
{
    Recreate(0, 640, 360);
    layer.setDrawablesAvailable(false);
    StartFrameRenderingMTL(s);
    EXPECT_FALSE(s->drawable);
    EXPECT_FALSE(s->systemColorTexture);
    EXPECT_TRUE(DerudIsDummySurfaceMTL(s->engineColorBuffer));
    metal::g_CurrentCommandBuffer = s->commandQueue->commandBuffer();
    PreparePresentMTL(s);
    PresentMTL(s);
    EXPECT_TRUE(metal::g_CurrentCommandBuffer->PresentedDrawables().empty());
    EndFrameRenderingMTL(s);

    // Drawables again: the next frame renders into one.
    layer.setDrawablesAvailable(true);
    StartFrameRenderingMTL(s);
    EXPECT_TRUE(s->drawable);
    EXPECT_EQ(DerudSurfaceTextureMTL(s->engineColorBuffer), s->systemColorTexture.get());
}

// The controller on a build listing Metal first, over the player's own Host backend (OpenGL ES
// 3): the API, the display's surface and the device's view of the shell, through one frame as
// the Metal device runs it.
TEST_F(ShellTest, ABuildListingMetalFirstSelectsItAndFramesPresentTheDrawable)
{
    engine.graphicsAPIs = {16, 11};
    {
        DerudAppController controller;
        Start(controller);
        ASSERT_EQ(controller.renderingAPI(), apiMetal);
        ASSERT_NE(controller.metalDevice(), nullptr);
        EXPECT_EQ(controller.glesContext(), nullptr);
        EXPECT_EQ(metal::DerudGetMetalDevice(), controller.metalDevice());
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->surface(), nullptr);
        ASSERT_EQ(main->surface()->api, apiMetal);
        DerudDisplaySurfaceMTL* s = main->surfaceMTL();
        EXPECT_GT(s->systemWidth, 0u);
        EXPECT_EQ(metal::DerudGetMetalCommandQueue(), s->commandQueue.get());
        EXPECT_EQ(metal::DerudBackbufferColor(), s->engineColorBuffer);
        EXPECT_EQ(metal::DerudBackbufferDepth(), s->engineDepthBuffer);
        EXPECT_TRUE(DerudIsDummySurfaceMTL(s->engineColorBuffer));

        // The device starts the frame, renders, commits after the present.
        metal::DerudStartFrameRendering();
        ASSERT_TRUE(s->drawable);
        EXPECT_EQ(DerudSurfaceTextureMTL(metal::DerudBackbufferColor()), s->systemColorTexture.get());
        Ref<MTLDrawable> drawable = s->drawable;
        metal::g_CurrentCommandBuffer = s->commandQueue->commandBuffer();
        Tick(controller);
        EXPECT_FALSE(s->drawable) << "given back after the present";
        ASSERT_EQ(metal::g_CurrentCommandBuffer->PresentedDrawables().size(), 1u);
        EXPECT_EQ(metal::g_CurrentCommandBuffer->PresentedDrawables()[0].get(), drawable.get());
        metal::g_CurrentCommandBuffer->commit();
        metal::g_CurrentCommandBuffer->waitUntilCompleted();
        metal::g_CurrentCommandBuffer = nullptr;
        EXPECT_TRUE(drawable->presented());
        DisplayManager::Destroy();
    }
    EXPECT_EQ(GetMetalShell(), nullptr) << "the controller takes its answers away";
    EXPECT_TRUE(AssertionReports().empty()) << AssertionReports().front();
}

// The build's order decides, not the Host backend: OpenGL ES 3 before Metal keeps OpenGL ES, and
// no Metal device is made.
TEST_F(ShellTest, ABuildListingOpenGLESBeforeMetalKeepsOpenGLES)
{
    engine.graphicsAPIs = {11, 16};
    DerudAppController controller;
    Start(controller);
    EXPECT_EQ(controller.renderingAPI(), apiOpenGLES3);
    EXPECT_EQ(controller.metalDevice(), nullptr);
    EXPECT_EQ(GetMetalShell(), nullptr);
}

// The shell started on Metal, its main display's surface, and the Metal device made over it by
// the body (the body also ends it); every display goes afterwards.
class MetalShellTest : public ShellTest
{
protected:
    void WithMetalShell(const std::function<void(DisplayConnection& main, DerudDisplaySurfaceMTL& s)>& body)
    {
        engine.graphicsAPIs = {16};
        GetGraphicsCaps().Reset();
        TextureIdMap::Initialize();
        {
            DerudAppController controller;
            Start(controller);
            ASSERT_EQ(controller.renderingAPI(), apiMetal);
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            body(*main, *main->surfaceMTL());
            SetGfxDevice(nullptr);
            DisplayManager::Destroy();
        }
        TextureIdMap::Uninitialize();
        GetGraphicsCaps().Reset();
        EXPECT_TRUE(AssertionReports().empty()) << AssertionReports().front();
    }
    // The same with the Metal device made over the shell's answers and running for the body.
    void WithMetalDevice(const std::function<void(DisplayConnection& main, DerudDisplaySurfaceMTL& s, GfxDeviceMetal& device)>& body)
    {
        WithMetalShell([&](DisplayConnection& main, DerudDisplaySurfaceMTL& s) {
            std::unique_ptr<GfxDeviceMetal> device(CreateMetalGfxDevice());
            ASSERT_NE(device, nullptr);
            SetGfxDevice(device.get());
            body(main, s, *device);
            SetGfxDevice(nullptr);
        });
    }
};

std::vector<uint8_t> ReadBGRA(MTLTexture* texture)
{
    const unsigned w = (unsigned)texture->width(), h = (unsigned)texture->height();
    std::vector<uint8_t> bgra((size_t)w * h * 4);
    texture->getBytes(bgra.data(), w * 4, MTLRegion{{0, 0, 0}, {w, h, 1}}, 0);
    return bgra;
}

// The device asks the shell for the system version's face rule and the selected API; before
// any selection the API reads as none, without the controller's assertion.
TEST_F(MetalShellTest, TheShellAnswersTheDevicesQuestionsFromItsOwnState)
{
    WithMetalShell([](DisplayConnection&, DerudDisplaySurfaceMTL&) {
        const bool saved = _ios81orNewer;
        _ios81orNewer = false;
        EXPECT_FALSE(GetMetalShell()->IOS81OrNewer());
        _ios81orNewer = true;
        EXPECT_TRUE(GetMetalShell()->IOS81OrNewer());
        _ios81orNewer = saved;
        EXPECT_EQ(apiMetal, DerudSelectedRenderingAPI());
    });
    DerudAppController unselected;
    host::Application::Shared().SetDelegate(&unselected);
    EXPECT_EQ(apiNone, DerudSelectedRenderingAPI());
    host::Application::Shared().SetDelegate(nullptr);
    EXPECT_TRUE(AssertionReports().empty()) << AssertionReports().front();
}

// The display's back buffer at system size is the drawable of each frame: the engine names it by
// the surface's one texture id, under which the device finds the frame's drawable, and which it
// forgets when the display's surfaces go.
TEST_F(MetalShellTest, TheEngineFindsEachFramesDrawableUnderTheBackBuffersTextureId)
{
    WithMetalShell([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface) {
        DerudDisplaySurfaceMTL* s = &surface;
        std::unique_ptr<GfxDeviceMetal> device(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device.get());
        main.recreateSurface(RenderingSurfaceParams{0, (int)s->systemWidth, (int)s->systemHeight, 0, 0, 0});
        ASSERT_FALSE(s->targetColorTexture) << "system size: the engine renders into the drawable";

        TextureID backBuffer;
        const float reds[] = {1.0f, 0.0f};
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE(frame);
            metal::StartFrame(s->engineColorBuffer, s->engineDepthBuffer);
            device->BeginFrame();  // the frame start of all displays: a new drawable
            ASSERT_TRUE(s->systemColorTexture);
            Ref<MTLTexture> shown = s->systemColorTexture;
            const TextureID id = s->engineColorBuffer->textureID;
            ASSERT_TRUE(id.IsValid()) << "the back buffer has a texture id";
            if (frame > 0)
            {
                EXPECT_EQ(id.m_ID, backBuffer.m_ID) << "one id for the surface, frame after frame";
                EXPECT_EQ(device->GetTextures().GetNativeTexture(id), shown.get()) << "the id names this frame's drawable";
            }
            backBuffer = id;
            device->Clear(kGfxClearAll, ColorRGBAf(reds[frame], 0, 1, 1), 1.0f, 0);
            device->EndFrame();
            device->PresentFrame();
            CommitEndedFrame();
            if (frame == 0)
                continue;
            // What the engine finds under the id is what this frame drew.
            MTLTexture* found = device->GetTextures().GetNativeTexture(id);
            ASSERT_NE(found, nullptr);
            const std::vector<uint8_t> bgra = ReadBGRA(found);
            const size_t at = (size_t)(found->width() * found->height() / 2 + found->width() / 2);
            EXPECT_EQ(bgra[at * 4 + 0], 255);
            EXPECT_EQ(bgra[at * 4 + 2], 0) << "the second frame's blue, not the first's magenta";
        }
        DestroyDerudRenderBuffersMTL(s);
        EXPECT_EQ(device->GetTextures().GetNativeTexture(backBuffer), nullptr) << "the id is forgotten with its surface";
        SetGfxDevice(nullptr);
    });
}

// The Metal device made over the shell's answers renders a lower-resolution frame into the
// display's target; the present blits it scaled into the drawable, which the layer shows.
TEST_F(MetalShellTest, TheMetalDeviceRendersThroughTheShellsTargetIntoTheDrawable)
{
    WithMetalShell([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface) {
        DerudDisplaySurfaceMTL* s = &surface;
        main.recreateSurface(RenderingSurfaceParams{0, (int)s->systemWidth / 2, (int)s->systemHeight / 2, 0, 0, 0});
        ASSERT_TRUE(s->targetColorTexture);

        std::unique_ptr<GfxDeviceMetal> device(CreateMetalGfxDevice());
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device.get());
        metal::StartFrame(s->engineColorBuffer, s->engineDepthBuffer);
        device->BeginFrame();  // the frame start of all displays: the drawable
        ASSERT_TRUE(s->systemColorTexture);
        Ref<MTLTexture> shown = s->systemColorTexture;
        device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        const int blits = DerudBlitToBackbufferMTLCount();
        device->EndFrame();
        device->PresentFrame();  // the shell's present: blit, present, frame end
        EXPECT_EQ(DerudBlitToBackbufferMTLCount(), blits + 1);
        EXPECT_FALSE(s->drawable);
        Ref<MTLCommandBuffer> buffer = metal::PrepareEndFrame();
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->PresentedDrawables().size(), 1u);
        buffer->commit();
        buffer->waitUntilCompleted();

        const size_t w = shown->width(), h = shown->height();
        const std::vector<uint8_t> bgra = ReadBGRA(shown.get());
        for (const size_t at : {(size_t)0, w * h / 2 + w / 2, w * h - 1})
        {
            SCOPED_TRACE(at);
            EXPECT_EQ(bgra[at * 4 + 0], 0);
            EXPECT_EQ(bgra[at * 4 + 1], 0);
            EXPECT_EQ(bgra[at * 4 + 2], 255) << "the target's red, scaled over the whole drawable";
            EXPECT_EQ(bgra[at * 4 + 3], 255);
        }
        // The display's surfaces outlive the device: its end removes the records it keeps under
        // their ids, which nothing could reach afterwards.
        const TextureID target = static_cast<RenderSurfaceMetal*>(s->systemColorBuffer)->textureID;
        ASSERT_NE(TexturesMetal::Find(target), nullptr);
        SetGfxDevice(nullptr);
        device.reset();
        EXPECT_EQ(TexturesMetal::Find(target), nullptr);
    });
}
}

namespace
{
// One frame of the Metal device on the display's surfaces, committed and run.
void RunFrame(GfxDeviceMetal& device, DerudDisplaySurfaceMTL* s, const ColorRGBAf& clear)
{
    metal::StartFrame(s->engineColorBuffer, s->engineDepthBuffer);
    device.BeginFrame();
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    device.EndFrame();
    device.PresentFrame();
    CommitEndedFrame();
}

Ref<MTLTexture> NewBGRATexture(MTLDevice* device, unsigned width, unsigned height)
{
    Ref<MTLTextureDescriptor> d = MTLNew<MTLTextureDescriptor>(MTLTextureDescriptorClass);
    d->textureType = MTLTextureType2D;
    d->pixelFormat = MTLPixelFormatBGRA8Unorm;
    d->width = width;
    d->height = height;
    d->depth = 1;
    d->arrayLength = 1;
    d->mipmapLevelCount = 1;
    d->sampleCount = 1;
    return device->newTextureWithDescriptor(d.get());
}
}

// A surface recreation (an orientation change, a resolution request) after frames keeps nothing
// of the textures the frames used: the back buffer's id and the device's record under it, which
// held the last drawable, go with the placeholder the recreation makes.
TEST_F(MetalShellTest, RecreatingTheSurfacesAfterAFrameLeavesNoTextureBehind)
{
    WithMetalDevice([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface, GfxDeviceMetal& metalDevice) {
        DerudDisplaySurfaceMTL* s = &surface;
        GfxDeviceMetal* device = &metalDevice;
        const RenderingSurfaceParams systemSize{0, (int)s->systemWidth, (int)s->systemHeight, 0, 0, 0};
        main.recreateSurface(systemSize);
        RunFrame(*device, s, ColorRGBAf(1, 0, 0, 1));
        main.recreateSurface(systemSize);
        const int live = MTLDevice::LiveTextures();
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            RunFrame(*device, s, ColorRGBAf(0, 1, 0, 1));
            const TextureID used = s->engineColorBuffer->textureID;
            ASSERT_TRUE(used.IsValid()) << "the frame rendered into the drawable under the back buffer's id";
            ASSERT_NE(device->GetTextures().GetNativeTexture(used), nullptr);
            main.recreateSurface(systemSize);
            EXPECT_TRUE(DerudIsDummySurfaceMTL(s->engineColorBuffer));
            EXPECT_FALSE(s->engineColorBuffer->textureID.IsValid());
            EXPECT_EQ(TexturesMetal::Find(used), nullptr) << "the device's record of the frame's drawable went";
            EXPECT_EQ(MTLDevice::LiveTextures(), live) << "no drawable of an earlier frame stays alive";
        }
        DestroyDerudRenderBuffersMTL(s);
    });
}

// A readable target (the texture cache asked for, at the system size and at 1 x 1): the frame
// renders into the texture over the surface's pixel buffer, and locking the buffer gives the
// frame's pixels. Without the cache again nothing of it stays alive.
TEST_F(MetalShellTest, AReadableTargetsPixelBufferHoldsWhatTheFrameRendered)
{
    WithMetalDevice([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface, GfxDeviceMetal& device) {
        DerudDisplaySurfaceMTL* s = &surface;
        const RenderingSurfaceParams plain{0, -1, -1, 0, 0, 0};
        main.recreateSurface(plain);
        RunFrame(device, s, ColorRGBAf(0, 0, 1, 1));
        main.recreateSurface(plain);
        const int live = MTLDevice::LiveTextures();
        const struct
        {
            int width, height;
        } sizes[] = {{-1, -1}, {1, 1}};
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(size.width);
            main.recreateSurface(RenderingSurfaceParams{0, size.width, size.height, 0, 0, 1});
            ASSERT_NE(s->textureCache, nullptr);
            ASSERT_NE(s->textureCacheTexture, nullptr);
            ASSERT_NE(s->pixelBuffer, nullptr);
            ASSERT_TRUE(s->targetColorTexture);
            EXPECT_EQ(s->targetColorTexture.get(), GetMetalTextureFromCVTextureCache(s->textureCacheTexture));
            EXPECT_EQ(s->targetColorTexture->label(), "targetColorRT");
            RunFrame(device, s, ColorRGBAf(0, 1, 0, 1));
            const host::CameraFrame* pixels = LockCVPixelBuffer(s->pixelBuffer);
            ASSERT_NE(pixels, nullptr);
            ASSERT_EQ(pixels->width, (int)s->targetWidth);
            ASSERT_EQ(pixels->height, (int)s->targetHeight);
            ASSERT_EQ(pixels->bgra.size(), (size_t)s->targetWidth * s->targetHeight * 4);
            for (size_t i = 0; i < pixels->bgra.size(); i += 4)
                ASSERT_EQ((std::vector<uint8_t>(pixels->bgra.begin() + (long)i, pixels->bgra.begin() + (long)i + 4)),
                          (std::vector<uint8_t>{0, 255, 0, 255})) << "pixel " << i / 4;
        }
        main.recreateSurface(plain);
        EXPECT_EQ(s->textureCache, nullptr);
        EXPECT_EQ(s->textureCacheTexture, nullptr);
        EXPECT_EQ(s->pixelBuffer, nullptr);
        RunFrame(device, s, ColorRGBAf(0, 0, 1, 1));
        main.recreateSurface(plain);
        EXPECT_EQ(MTLDevice::LiveTextures(), live) << "the readable targets' textures went with them";
        DestroyDerudRenderBuffersMTL(s);
    });
}

// A surface over a texture of the shell's: the device renders into that texture, finds it under
// the surface's id, and the surface keeps it (letting the one it held before go) until the
// boundary's one destroy function takes the surface, its record and its hold on the texture.
TEST_F(MetalShellTest, AnExternalSurfaceRendersIntoItsTextureAndTheDestroyGoesThroughTheMetalDevice)
{
    WithMetalDevice([](DisplayConnection&, DerudDisplaySurfaceMTL&, GfxDeviceMetal& metalDevice) {
        GfxDeviceMetal* device = &metalDevice;
        Ref<MTLTexture> first = NewBGRATexture(metal::g_Device.get(), 64, 32);
        Ref<MTLTexture> second = NewBGRATexture(metal::g_Device.get(), 64, 32);
        ASSERT_TRUE(first && second);
        const DerudRenderingSurfaceDescriptor desc = {64, 32, 1, 1, 0};
        const int firstHeld = first->retainCount(), secondHeld = second->retainCount();

        RenderSurfaceBase* rs = DerudCreateExternalSurfaceMTL(nullptr, 1, first.get(), &desc);
        ASSERT_NE(rs, nullptr);
        EXPECT_TRUE(DerudIsSurfaceMTL(rs));
        EXPECT_FALSE(DerudIsDummySurfaceMTL(rs));
        EXPECT_EQ(rs->width, 64);
        EXPECT_EQ(rs->height, 32);
        EXPECT_EQ(metal::PixelFormat(rs), MTLPixelFormatBGRA8Unorm) << "the texture's own format";
        EXPECT_EQ(DerudSurfaceTextureMTL(rs), first.get());
        const TextureID id = rs->textureID;
        ASSERT_TRUE(id.IsValid());
        EXPECT_EQ(device->GetTextures().GetNativeTexture(id), first.get());

        // Drawn into through the device.
        metal::StartFrameRendering();
        DerudSetRenderTarget(rs, nullptr);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
        metal::FinishCurrentRenderTarget();
        Ref<MTLCommandBuffer> buffer = metal::PrepareEndFrame();
        ASSERT_TRUE(buffer);
        buffer->commit();
        buffer->waitUntilCompleted();
        const std::vector<uint8_t> bgra = ReadBGRA(first.get());
        EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), std::vector<uint8_t>(bgra.begin() + 4 * (32 * 16 + 32), bgra.begin() + 4 * (32 * 16 + 33)));

        // Updated over another texture: the same surface and id, the first texture let go.
        buffer = nullptr;
        EXPECT_EQ(DerudCreateExternalSurfaceMTL(rs, 1, second.get(), &desc), rs);
        EXPECT_EQ(rs->textureID.m_ID, id.m_ID);
        EXPECT_EQ(DerudSurfaceTextureMTL(rs), second.get());
        EXPECT_EQ(device->GetTextures().GetNativeTexture(id), second.get());
        EXPECT_EQ(first->retainCount(), firstHeld) << "the previous texture is released";

        DerudDestroyExternalSurface(rs);
        EXPECT_EQ(TexturesMetal::Find(id), nullptr) << "the device's record under the surface's id went";
        EXPECT_EQ(second->retainCount(), secondHeld) << "the surface's hold on its texture went";
    });
}

// With Metal selected, a camera frame becomes a Metal texture of the frame's pixels (BGRA8Unorm,
// the padding of its rows left out, its top row first and so reported flipped); every frame gets
// a texture of its own, which a committed frame may still be reading when the next one comes.
TEST_F(MetalShellTest, OnMetalTheTextureCacheMakesAMetalTextureOfEachFrame)
{
    WithMetalShell([](DisplayConnection&, DerudDisplaySurfaceMTL&) {
        auto frame = std::make_shared<host::CameraFrame>();
        frame->width = 4;
        frame->height = 2;
        frame->bytesPerRow = 32;
        frame->bgra.assign(64, 0xEE);
        for (size_t r = 0; r < 2; ++r)
            for (size_t b = 0; b < 16; ++b)
                frame->bgra[r * 32 + b] = uint8_t(100 * r + b);
        void* cache = CreateCVTextureCache();
        ASSERT_NE(cache, nullptr);
        void* first = CreateTextureFromCVTextureCache(cache, frame, 4, 2);
        ASSERT_NE(first, nullptr);
        MTLTexture* texture = static_cast<MTLTexture*>(GetMetalTextureFromCVTextureCache(first));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, GetTextureFromCVTextureCache(first));
        EXPECT_EQ(texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
        EXPECT_EQ(texture->width(), 4u);
        EXPECT_EQ(texture->height(), 2u);
        EXPECT_TRUE(IsCVTextureFlipped(first));
        const std::vector<uint8_t> bytes = ReadBGRA(texture);
        for (size_t r = 0; r < 2; ++r)
            for (size_t b = 0; b < 16; ++b)
                EXPECT_EQ(bytes[r * 16 + b], uint8_t(100 * r + b)) << "row " << r << " byte " << b;
        Ref<MTLTexture> held(texture);
        ReleaseCVTextureCacheTexture(first);
        FlushCVTextureCache(cache);
        void* second = CreateTextureFromCVTextureCache(cache, frame, 4, 2);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(GetMetalTextureFromCVTextureCache(second), held.get()) << "a texture given back is not written again";
        EXPECT_EQ(ReadBGRA(held.get()), bytes) << "the first frame's texture keeps its pixels";
        ReleaseCVTextureCache(cache);
        ReleaseCVTextureCacheTexture(second);
    });
}

// A target the shell sets between frames (no command buffer yet) is the one the next frame draws
// into: the frame's clear lands in its texture, not in the frame's back buffer. A kept target
// whose surface goes before the frame starts is forgotten: that frame draws into the back buffer.
TEST_F(MetalShellTest, ATargetSetBetweenFramesIsTheNextFramesTarget)
{
    WithMetalDevice([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface, GfxDeviceMetal& device) {
        DerudDisplaySurfaceMTL* s = &surface;
        main.recreateSurface(RenderingSurfaceParams{0, (int)s->systemWidth, (int)s->systemHeight, 0, 0, 0});
        const DerudRenderingSurfaceDescriptor desc = {64, 32, 1, 1, 0};
        const auto centre = [](MTLTexture* t) {
            const std::vector<uint8_t> bgra = ReadBGRA(t);
            const size_t at = ((size_t)t->height() / 2 * t->width() + t->width() / 2) * 4;
            return std::vector<uint8_t>(bgra.begin() + (long)at, bgra.begin() + (long)at + 4);
        };
        for (const bool destroyedFirst : {false, true})
        {
            SCOPED_TRACE(destroyedFirst ? "surface destroyed before the frame" : "surface kept");
            Ref<MTLTexture> texture = NewBGRATexture(metal::g_Device.get(), 64, 32);
            ASSERT_TRUE(texture);
            RenderSurfaceBase* rs = DerudCreateExternalSurfaceMTL(nullptr, 1, texture.get(), &desc);
            ASSERT_NE(rs, nullptr);
            metal::g_CurrentCommandBuffer = nullptr;  // between frames
            DerudSetRenderTarget(rs, nullptr);
            if (destroyedFirst)
                DerudDestroyExternalSurface(rs);

            metal::StartFrame(s->engineColorBuffer, s->engineDepthBuffer);
            device.BeginFrame();
            Ref<MTLTexture> shown = s->systemColorTexture;
            ASSERT_TRUE(shown);
            EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, destroyedFirst ? device.GetBackBufferColorSurface().object : rs);
            device.Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
            device.EndFrame();
            device.PresentFrame();
            CommitEndedFrame();
            const std::vector<uint8_t> green = {0, 255, 0, 255};
            if (destroyedFirst)
                EXPECT_EQ(centre(shown.get()), green) << "the back buffer drawn";
            else
            {
                EXPECT_EQ(centre(texture.get()), green) << "the kept target drawn";
                EXPECT_NE(centre(shown.get()), green) << "the back buffer not cleared by the frame";
                DerudDestroyExternalSurface(rs);
            }
        }
    });
}

// A lower-resolution frame is copied into the drawable through the screen's blit texture: it
// takes the target's size and Metal's top-down texel size and keeps naming the target.
TEST_F(MetalShellTest, TheBackBufferCopySamplesTheTargetThroughTheScreensBlitTexture)
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    ScopedObjectModel model(options);
    ASSERT_TRUE(model.IsActive());
    InitScreenManager();
    WithMetalDevice([](DisplayConnection& main, DerudDisplaySurfaceMTL& surface, GfxDeviceMetal& metalDevice) {
        DerudDisplaySurfaceMTL* s = &surface;
        GfxDeviceMetal* device = &metalDevice;
        main.recreateSurface(RenderingSurfaceParams{0, (int)s->systemWidth / 2, (int)s->systemHeight / 2, 0, 0, 0});
        ASSERT_TRUE(s->targetColorTexture);
        LowerResBlitTexture* blit = DerudScreenBlitTexture();
        ASSERT_NE(blit, nullptr);
        metal::StartFrame(s->engineColorBuffer, s->engineDepthBuffer);
        device->BeginFrame();
        ASSERT_TRUE(s->systemColorTexture);
        Ref<MTLTexture> shown = s->systemColorTexture;
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        device->EndFrame();
        device->PresentFrame();
        CommitEndedFrame();

        EXPECT_EQ(blit->GetDataWidth(), (int)s->targetWidth);
        EXPECT_EQ(blit->GetDataHeight(), (int)s->targetHeight);
        EXPECT_FLOAT_EQ(blit->GetTexelSizeX(), 1.0f / (float)s->targetWidth);
        EXPECT_FLOAT_EQ(blit->GetTexelSizeY(), -1.0f / (float)s->targetHeight) << "rows run top-down on Metal";
        EXPECT_EQ(device->GetTextures().GetNativeTexture(blit->GetTextureID()), s->targetColorTexture.get())
            << "the blit texture names the frame's target after the copy";
        const std::vector<uint8_t> bgra = ReadBGRA(shown.get());
        const size_t at = shown->width() * shown->height() / 2 + shown->width() / 2;
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(bgra.begin() + (long)at * 4, bgra.begin() + (long)at * 4 + 4))
            << "the target's blue, copied into the drawable";
        DestroyDerudRenderBuffersMTL(s);
    });
    ReleaseScreenManager();
}

namespace
{
// The player's engine rows for the frame over a Metal device made by the graphics start: each
// player-loop step clears to `clear` and presents.
class MetalFrameEngine : public RecordingDerudEngine
{
public:
    GfxDevice* device = nullptr;
    ColorRGBAf clear = ColorRGBAf(1, 0, 0, 1);

    void DerudInitApplicationGraphics() override
    {
        Record("DerudInitApplicationGraphics");
        RegisterMetalGfxDevice();
        SetSelectedGraphicsAPIProvider(&DerudGetSelectedGLESVersion);
        device = InitializeGfxDevice(0);
        DerudGfxInitedCallback();
    }
    void DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        Record("DerudStartFrame");
        GetPlayerDerudEngine().DerudStartFrame(color, depth);
    }
    void DerudEndFrame() override
    {
        Record("DerudEndFrame");
        GetPlayerDerudEngine().DerudEndFrame();
    }
    void DerudPlayerLoop() override
    {
        Record("DerudPlayerLoop");
        if (!device)
            return;
        device->BeginFrame();
        device->Clear(kGfxClearAll, clear, 1.0f, 0);
        device->EndFrame();
        device->PresentFrame();
    }
};

std::vector<uint8_t> CentrePixel(const DerudDisplaySurfaceMTL* s)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPresentedFrameMTL(s, w, h, rgba))
        return {};
    const size_t at = ((size_t)(h / 2) * (size_t)w + (size_t)(w / 2)) * 4;
    return std::vector<uint8_t>(rgba.begin() + (long)at, rgba.begin() + (long)at + 4);
}
}

// The frame loop on a Metal-first build with the player's frame rows: the frame start begins the
// Metal device's frame (a command buffer, the frame counted), the device presents the display's
// drawable on that buffer, and the frame end commits it: what the display shows is this frame's.
TEST_F(ShellTest, OnMetalThePlayersFrameEndCommitsTheFrameTheDisplayPresents)
{
    MetalFrameEngine metalEngine;
    metalEngine.graphicsAPIs = {16, 11};
    SetDerudEngine(&metalEngine);
    GetGraphicsCaps().Reset();
    TextureIdMap::Initialize();
    {
        DerudAppController controller;
        Start(controller);
        ASSERT_EQ(controller.renderingAPI(), apiMetal);
        ASSERT_NE(metalEngine.device, nullptr);
        ASSERT_EQ(metalEngine.device->GetRenderer(), kGfxRendererMetal);
        DerudDisplaySurfaceMTL* s = DisplayManager::Instance().mainDisplay()->surfaceMTL();
        const std::vector<std::pair<ColorRGBAf, std::vector<uint8_t>>> frames = {{ColorRGBAf(1, 0, 0, 1), {255, 0, 0, 255}},
                                                                                 {ColorRGBAf(0, 1, 0, 1), {0, 255, 0, 255}}};
        for (const auto& [clear, shown] : frames)
        {
            metalEngine.clear = clear;
            const int counted = metal::g_FrameCounter.load();
            metalEngine.Take();
            Tick(controller);
            EXPECT_EQ((std::vector<std::string>{"DerudInputProcess", "DerudStartFrame", "DerudPlayerLoop", "DerudEndFrame"}),
                      std::vector<std::string>(metalEngine.calls.begin() + 1, metalEngine.calls.end()));
            EXPECT_EQ(metal::g_FrameCounter.load(), counted + 1) << "the frame start began the device's frame";
            EXPECT_FALSE(metal::g_CurrentCommandBuffer) << "the frame end took the frame's buffer";
            EXPECT_EQ(CentrePixel(s), shown) << "committed: the presented drawable holds this frame";
            EXPECT_EQ(metal::g_SafeFrame.load(), metal::g_FrameCounter.load()) << "the buffer completed on the layer";
        }
        SetGfxDevice(nullptr);
        delete metalEngine.device;
        DisplayManager::Destroy();
    }
    TextureIdMap::Uninitialize();
    GetGraphicsCaps().Reset();
    EXPECT_TRUE(AssertionReports().empty()) << AssertionReports().front();
}

namespace
{
// The player's own row for the view's size report (the shell's record of the view), over the
// recording engine that makes the Metal device at the graphics start.
class ReportingMetalFrameEngine : public MetalFrameEngine
{
public:
    int DerudReportResizeView(unsigned w, unsigned h, int o) override
    {
        MetalFrameEngine::DerudReportResizeView(w, h, o);
        return GetPlayerDerudEngine().DerudReportResizeView(w, h, o);
    }
};
}

// The Metal device's start-up line gives the main view's size, which the view reported before the
// graphics start, not the display's surface, which is only sized afterwards.
TEST_F(ShellTest, OnMetalTheDevicesStartUpLineGivesTheMainViewsSize)
{
    ResetViewInfo();
    ReportingMetalFrameEngine metalEngine;
    metalEngine.graphicsAPIs = {16, 11};
    SetDerudEngine(&metalEngine);
    GetGraphicsCaps().Reset();
    TextureIdMap::Initialize();
    {
        DerudAppController controller;
        std::string text;
        {
            ScopedLogCapture capture;
            Start(controller);
            text = capture.Text();
        }
        ASSERT_EQ(controller.renderingAPI(), apiMetal);
        ASSERT_NE(metalEngine.device, nullptr);
        ASSERT_GT(g_ViewInfo.viewWidth, 0u);
        ASSERT_GT(g_ViewInfo.viewHeight, 0u);
        const DerudDisplaySurfaceMTL* s = DisplayManager::Instance().mainDisplay()->surfaceMTL();
        EXPECT_EQ(s->systemWidth, g_ViewInfo.viewWidth) << "the view's pixel size is the display's";
        const std::string line = "Init: screen size " + std::to_string(g_ViewInfo.viewWidth) + "x" + std::to_string(g_ViewInfo.viewHeight);
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_EQ(text.find("Init: screen size 0x0"), std::string::npos) << text;
        SetGfxDevice(nullptr);
        delete metalEngine.device;
        DisplayManager::Destroy();
    }
    TextureIdMap::Uninitialize();
    GetGraphicsCaps().Reset();
    ResetViewInfo();
    EXPECT_TRUE(AssertionReports().empty()) << AssertionReports().front();
}

// An external screen on Metal gets its surface the first time the engine asks about it, and the
// main display's frame in progress gets a fresh drawable to render into; later questions leave
// the external surface as it is, though its drawable comes only with a frame.
TEST_F(MetalShellTest, AnExternalScreenIsSetUpOnDemandAndTheMainDisplayGetsItsDrawable)
{
    WithMetalShell([](DisplayConnection&, DerudDisplaySurfaceMTL& main) {
        EXPECT_FALSE(main.drawable) << "between frames";
        host::Screen* external = host::ScreenList::Get().Connect(800, 600, 1.0f);
        unsigned w = 0, h = 0;
        DerudDisplayManager_DisplaySystemResolution(external, &w, &h);
        EXPECT_EQ(800u, w);
        EXPECT_EQ(600u, h);
        DisplayConnection* c = DisplayManager::Instance().display(external);
        ASSERT_NE(nullptr, c);
        ASSERT_NE(nullptr, c->surfaceMTL());
        EXPECT_NE(nullptr, c->surface()->layer);
        EXPECT_TRUE(main.drawable) << "the frame in progress renders into the main display";
        ASSERT_NE(nullptr, c->window());
        EXPECT_FALSE(c->window()->IsHidden());
        DerudDisplaySurfaceMTL* surface = c->surfaceMTL();
        DerudDisplayManager_DisplaySystemResolution(external, &w, &h);
        EXPECT_EQ(surface, c->surfaceMTL());
        host::ScreenList::Get().Disconnect(external);
        EndFrameRenderingMTL(&main);
    });
}
