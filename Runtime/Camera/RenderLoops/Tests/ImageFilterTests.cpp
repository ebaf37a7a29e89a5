// A camera's image filters on llvmpipe (EGL surfaceless, 128 x 128): filters registered in
// component order run after the whole image, each reading the previous result, the last writing
// the camera's target; blits through a material's passes; the chain's temporaries go back to
// the render buffer manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Word.h"

namespace
{
using gles_scene_test::kSize;
using gles_scene_test::Name;
using scene_test::MakeCube;
using scene_test::TestMeshRenderer;

// What the filters of a test saw, in the order they ran.
struct FilterRun
{
    Object* component;
    RenderTexture* source;
    RenderTexture* dest;
    // The depth the device drew the step with, and whether it was told to load it.
    RenderSurfaceBase* depth = nullptr;
    int depthLoadAction = -1;
};
std::vector<FilterRun> g_Runs;
Derud::Material* g_Invert = nullptr;  // white drawn as (1 - destination): the inverting material

void CopyFilter(Object* component, RenderTexture* source, RenderTexture* dest)
{
    g_Runs.push_back({component, source, dest});
    ImageFilters::Blit(source, dest);
    const GfxRenderTargetSetup& setup = static_cast<GfxDeviceGLES&>(GetGfxDevice()).GetFramebuffer().GetPendingSetup();
    g_Runs.back().depth = setup.depth.object;
    g_Runs.back().depthLoadAction = setup.depthLoadAction;
}

void InvertFilter(Object* component, RenderTexture* source, RenderTexture* dest)
{
    g_Runs.push_back({component, source, dest});
    ImageFilters::Blit(source, dest);
    ImageFilters::Blit(nullptr, dest, g_Invert, 0, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
}

ImageFilter Filter(Object* owner, ImageFilter::RenderFunction function)
{
    ImageFilter filter;
    filter.component = owner;
    filter.renderFunction = function;
    return filter;
}

class ImageFilterTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        g_Runs.clear();
        g_Invert = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 1, 1, 1));
        g_Invert->SetFloat(Name("_SrcBlend"), 4.0f);  // one minus destination colour
        g_Invert->SetFloat(Name("_DstBlend"), 0.0f);
        g_Invert->SetFloat(Name("_ZTest"), 8.0f);     // always
        g_Invert->SetFloat(Name("_ZWrite"), 0.0f);
    }
    void TearDown() override
    {
        g_Invert = nullptr;
        GLESSceneTest::TearDown();
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }

    // Two cubes in front of a dark background.
    Camera& MakeScene()
    {
        Mesh* cube = MakeCube();
        AddCube(cube, MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.3f, 0.2f, 1)), Vector3f(-1.1f, 0, 0));
        AddCube(cube, MakeMaterial("Unlit/Color", ColorRGBAf(0.2f, 0.5f, 1, 1)), Vector3f(1.1f, 0.4f, 1));
        return MakeCamera("Main", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.15f, 0.2f, 1));
    }

    // An opaque red cube and, partly behind it, a transparent green one.
    Camera& MakeDepthScene()
    {
        Mesh* cube = MakeCube();
        AddCube(cube, MakeMaterial("Unlit/Color", ColorRGBAf(1, 0.3f, 0.2f, 1)), Vector3f(0, 0, 0));
        Derud::Material* behind = MakeMaterial("Unlit/Color", ColorRGBAf(0.2f, 1, 0.3f, 1));
        behind->SetCustomRenderQueue(3000);
        AddCube(cube, behind, Vector3f(0.9f, 0.7f, 1.5f));
        return MakeCamera("Main", Vector3f(0, 0, -5), ColorRGBAf(0.1f, 0.15f, 0.2f, 1));
    }
    static void ExpectDepthScene(const golden::Image& image)
    {
        const size_t center = ((size_t)(kSize / 2) * kSize + kSize / 2) * 4;
        EXPECT_GT(image.rgba[center], 200) << "the opaque cube covers the middle";
        EXPECT_LT(image.rgba[center + 1], 120);
        size_t green = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            green += image.rgba[i + 1] > image.rgba[i] + 60 ? 1 : 0;
        EXPECT_GT(green, (size_t)kSize) << "the transparent cube shows beside the opaque one";
    }

    void AddCube(Mesh* mesh, Derud::Material* material, const Vector3f& position)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.2f, 0.3f, 0.0f, 1.0f)), Vector3f(1, 1, 1));
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(mesh, material, world));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    }

    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};
}

TEST_F(ImageFilterTest, AFilterBlittingThroughAnInvertingMaterialInvertsTheImage)
{
    Camera& camera = MakeScene();
    const golden::Image plain = RenderFrame();
    const size_t takenBefore = GetRenderBufferManager().GetTakenCount();

    camera.AddImageFilter(Filter(&camera, &InvertFilter));
    ScopedLogCapture log;
    const golden::Image inverted = RenderFrame();
    EXPECT_EQ("", log.Text());
    ASSERT_EQ(1u, g_Runs.size());
    EXPECT_NE(nullptr, g_Runs[0].source) << "the camera drew into the chain's first target";
    EXPECT_EQ(nullptr, g_Runs[0].dest) << "a single filter writes straight into the camera's target (the screen)";
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(255 - plain.rgba[i + c], inverted.rgba[i + c], 2) << "pixel " << i / 4 << " channel " << c;
    }
    EXPECT_EQ("", Compare(inverted, DERUD_CAMERA_GOLDEN_DIR, "image-filter-invert"));
    EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount()) << "no chain temporary stays taken";

    // A copy before it (render texture to render texture, then to the screen) keeps the way up.
    camera.AddImageFilter(Filter(camera.GetGameObject().GetComponentPtrAtIndex(0), &CopyFilter));
    g_Runs.clear();
    const golden::Image twice = RenderFrame();
    ASSERT_EQ(2u, g_Runs.size());
    EXPECT_EQ(nullptr, g_Runs[1].dest);
    EXPECT_EQ(inverted.rgba, twice.rgba);
    EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ImageFilterTest, FiltersRunInComponentOrderThroughOneTemporaryAndGiveItBack)
{
    Camera& camera = MakeScene();
    const golden::Image plain = RenderFrame();
    Derud::GameObject& go = camera.GetGameObject();
    Derud::Component* transform = go.GetComponentPtrAtIndex(0);  // the camera is index 1
    ASSERT_EQ(1, go.GetComponentIndex(&camera));

    // Added camera first, then the transform, then the camera again: the transform's filter runs
    // first, then the camera's in the order they were added.
    camera.AddImageFilter(Filter(&camera, &CopyFilter));
    camera.AddImageFilter(Filter(transform, &CopyFilter));
    camera.AddImageFilter(Filter(&camera, &InvertFilter));
    const size_t takenBefore = GetRenderBufferManager().GetTakenCount();
    const golden::Image image = RenderFrame();

    ASSERT_EQ(3u, g_Runs.size());
    EXPECT_EQ(transform, g_Runs[0].component);
    EXPECT_EQ(&camera, g_Runs[1].component);
    EXPECT_EQ(&camera, g_Runs[2].component);
    // Each reads what the one before wrote; the middle steps share one temporary with the first
    // target, the last writes the screen.
    EXPECT_EQ(g_Runs[0].dest, g_Runs[1].source);
    EXPECT_EQ(g_Runs[1].dest, g_Runs[2].source);
    EXPECT_EQ(g_Runs[0].source, g_Runs[1].dest) << "the second step writes into the first step's source";
    EXPECT_NE(nullptr, g_Runs[0].dest);
    EXPECT_EQ(nullptr, g_Runs[2].dest);
    EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount());
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        ASSERT_NEAR(255 - plain.rgba[i], image.rgba[i], 2) << "pixel " << i / 4;

    // Removing takes every entry of that owner and function; the camera draws without a chain.
    camera.RemoveImageFilter(Filter(&camera, &CopyFilter));
    camera.RemoveImageFilter(Filter(transform, &CopyFilter));
    camera.RemoveImageFilter(Filter(&camera, &InvertFilter));
    g_Runs.clear();
    EXPECT_EQ(plain.rgba, RenderFrame().rgba);
    EXPECT_TRUE(g_Runs.empty());
}

TEST_F(ImageFilterTest, ABlitPassOutsideTheMaterialIsReportedAndDrawsNothing)
{
    Derud::Material* material = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    ASSERT_EQ(1, material->GetPassCount());
    m_Device->BeginFrame();
    RenderTexture::SetActive(nullptr);
    m_Device->SetViewport(RectInt(0, 0, kSize, kSize));
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    const golden::Image before = Capture();
    {
        ScopedLogCapture log;
        ImageFilters::Blit(nullptr, nullptr, material, 5, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ(Format("Invalid pass number (5) for Graphics.Blit. Material=%s, npasses=1", material->GetName()),
                  log.Entries()[0].text.substr(0, log.Entries()[0].text.find('\n')));
        EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    }
    EXPECT_EQ(before.rgba, Capture().rgba);
    // Pass 0 (and -1, every pass) draws the full target red.
    ImageFilters::Blit(nullptr, nullptr, material, 0, true, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
    const golden::Image after = Capture();
    m_Device->EndFrame();
    EXPECT_EQ(255, after.rgba[0]);
    EXPECT_EQ(0, after.rgba[2]);
    EXPECT_EQ(255, after.rgba[after.rgba.size() - 4]);
}

TEST_F(ImageFilterTest, WhileARandomWriteTargetIsBoundABlitDrawsIntoItsDestination)
{
    Derud::Material* red = MakeMaterial("Hidden/Internal-Colored", ColorRGBAf(1, 0, 0, 1));
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* active = buffers.GetTempBuffer(kSize, kSize, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    RenderTexture* dest = buffers.GetTempBuffer(kSize, kSize, kDepthFormatNone, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(nullptr, active);
    ASSERT_NE(nullptr, dest);
    RenderTexture* written = CreateObjectFromCode<RenderTexture>();
    written->SetWidth(4);
    written->SetHeight(4);
    written->SetEnableRandomWrite(true);
    ASSERT_TRUE(written->Create());
    m_Device->BeginFrame();
    for (bool bound : {false, true})
    {
        RenderTexture::SetActive(active);
        if (bound)
            m_Device->SetRandomWriteTargetTexture(1, written->GetTextureID());
        ASSERT_EQ(bound, m_Device->HasActiveRandomWriteTarget());
        ImageFilters::Blit(nullptr, dest, red, 0, false, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
        EXPECT_EQ(bound ? dest : active, RenderTexture::GetActive(0)) << (bound ? "bound" : "not bound");
        m_Device->ClearRandomWriteTargets();
    }
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();
    buffers.ReleaseTempBuffer(active);
    buffers.ReleaseTempBuffer(dest);
    DestroySingleObject(written);
}

TEST_F(ImageFilterTest, WithoutAFirstTargetNoFilterRunsAndNothingIsReleased)
{
    // The render buffer manager may give no temporary: the chain has nothing to read, the
    // camera drew into its own target, and no filter is handed a null source.
    ImageFilters filters;
    filters.AddImageFilter(Filter(nullptr, &CopyFilter));
    const size_t taken = GetRenderBufferManager().GetTakenCount();
    m_Device->BeginFrame();
    filters.DoRender(nullptr, false, false, false, false);
    m_Device->EndFrame();
    EXPECT_TRUE(g_Runs.empty());
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ImageFilterTest, WithoutTheBlitShaderTheCopyIsReported)
{
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, ImageFilters::GetBlitCopyMaterial());
    EXPECT_TRUE(log.Contains("Unable to use Blit. Shader is not yet initialized!"));
    SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    EXPECT_NE(nullptr, ImageFilters::GetBlitCopyMaterial());
    EXPECT_EQ(ImageFilters::GetBlitCopyMaterial(), ImageFilters::GetBlitCopyMaterial()) << "made once";
}

namespace
{
// A multisampled screen (4 samples) and the quality level's 4x antialiasing: a camera drawing to
// the screen draws there itself, its filters cannot take its samples.
class MultisampledScreenFilterTest : public ImageFilterTest
{
protected:
    int ScreenSamples() const override { return 4; }
    void SetUp() override
    {
        ImageFilterTest::SetUp();
        if (HasFatalFailure())
            return;
        QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        quality->SetCurrentIndex(0, false);
        quality->GetLevelsForEditing()[0].antiAliasing = 4;
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        ImageFilterTest::TearDown();
    }
};
}

// The filters of such a camera start from a copy of the screen: what the camera drew and what
// the camera below it drew (it clears only depth), here inverted.
TEST_F(MultisampledScreenFilterTest, AFilterOfACameraOnTheScreenStartsFromTheScreensPixels)
{
    ASSERT_TRUE(GetGraphicsCaps().hasMultiSample);
    ASSERT_FALSE(GetGraphicsCaps().hasMultiSampledImageFilterResolve);
    ASSERT_EQ(4, m_Device->GetApi().QueryCap(GL_SAMPLES)) << "the screen is multisampled";
    Camera& below = MakeScene();
    below.SetDepth(0);
    Camera& above = MakeCamera("Above", Vector3f(0, 0.5f, -6), ColorRGBAf(0, 0, 1, 1));
    above.SetDepth(1);
    above.SetClearFlags(kCameraClearDepth);
    const golden::Image plain = RenderFrame();
    const size_t corner = ((size_t)2 * kSize + 2) * 4;
    EXPECT_NEAR(26, plain.rgba[corner], 2) << "the background of the camera below";
    EXPECT_NEAR(38, plain.rgba[corner + 1], 2);
    EXPECT_NEAR(51, plain.rgba[corner + 2], 2);

    above.AddImageFilter(Filter(&above, &InvertFilter));
    ScopedLogCapture log;
    const golden::Image inverted = RenderFrame();
    EXPECT_EQ("", log.Text());
    ASSERT_EQ(1u, g_Runs.size());
    EXPECT_EQ(nullptr, g_Runs[0].dest) << "the filter writes the screen";
    size_t differing = 0;
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
    {
        differing += plain.rgba[i] != plain.rgba[corner] ? 1 : 0;
        for (size_t c = 0; c < 3; ++c)
            ASSERT_NEAR(255 - plain.rgba[i + c], inverted.rgba[i + c], 2) << "pixel " << i / 4 << " channel " << c;
    }
    EXPECT_GT(differing, (size_t)kSize * kSize / 10) << "the cubes cover part of the picture";
}

// Filters that run after the opaque objects hand their result on to the transparent ones, which
// still depth-test against the scene: a transparent cube behind an opaque one stays hidden
// however many such filters run, and no step lets the device drop the scene's depth (the last
// one reads a spare without depth, not the texture the scene's depth belongs to; a middle one
// may write into that very texture). A tile-based GPU would otherwise start the transparent
// pass from an undefined or cleared depth.
namespace
{
// A command buffer after the opaque filters that fills what it knows as the camera's target.
void FillCameraTargetAfterOpaqueFilters(Camera& camera, CameraEvent event, ShaderPassContext&)
{
    if (event != kCameraEventAfterImageEffectsOpaque)
        return;
    RenderTexture::SetActive(camera.GetBuiltinRenderTexture(2));
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 1), 1.0f, 0);
}
}

// Without after-opaque filters there is no filtered image to switch to: a camera drawing into a
// texture keeps that texture as its target for the rest of the frame, so what draws into the
// camera's target after the opaque stage lands in the texture, not on the screen.
TEST_F(ImageFilterTest, WithoutOpaqueFiltersACameraKeepsItsTextureAsItsTargetAfterTheOpaqueStage)
{
    Camera& camera = MakeScene();
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->SetDepthFormat(kDepthFormat24);
    ASSERT_TRUE(texture->Create());
    camera.SetTargetTexture(texture);
    CameraCommandBufferHooks hooks;
    hooks.execute = &FillCameraTargetAfterOpaqueFilters;
    SetCameraCommandBufferHooks(&hooks);
    const golden::Image screen = RenderFrame();
    SetCameraCommandBufferHooks(nullptr);
    RenderTexture::SetActive(texture);
    std::vector<uint8_t> pixels(64 * 64 * 4);
    ImageReference image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
    GetGfxDevice().ReadbackImage(image, 0, 0, 64, 64, 0, 0);
    RenderTexture::SetActive(nullptr);
    size_t magentaInTexture = 0, magentaOnScreen = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        magentaInTexture += pixels[i] > 200 && pixels[i + 1] < 50 && pixels[i + 2] > 200 ? 1 : 0;
    for (size_t i = 0; i < screen.rgba.size(); i += 4)
        magentaOnScreen += screen.rgba[i] > 200 && screen.rgba[i + 1] < 50 && screen.rgba[i + 2] > 200 ? 1 : 0;
    EXPECT_EQ((size_t)64 * 64, magentaInTexture);
    EXPECT_EQ(0u, magentaOnScreen);
    camera.SetTargetTexture(nullptr);
}

TEST_F(ImageFilterTest, TransparentObjectsAfterOpaqueFiltersStillDepthTestAgainstTheScene)
{
    Camera& camera = MakeDepthScene();
    const golden::Image plain = RenderFrame();
    ExpectDepthScene(plain);

    ImageFilter filter = Filter(&camera, &CopyFilter);
    filter.afterOpaque = true;
    for (int count = 1; count <= 4; ++count)
    {
        camera.AddImageFilter(filter);
        g_Runs.clear();
        ScopedLogCapture log;
        const golden::Image filtered = RenderFrame();
        EXPECT_EQ("", log.Text());
        ASSERT_EQ((size_t)count, g_Runs.size());
        RenderSurfaceBase* sceneDepth = g_Runs[0].source->GetDepthSurfaceHandle().object;
        ASSERT_NE(nullptr, sceneDepth);
        EXPECT_EQ(sceneDepth, g_Runs.back().depth) << count << " filters: the last one draws with the scene's depth";
        for (size_t i = 0; i < g_Runs.size(); ++i)
        {
            if (g_Runs[i].depth == sceneDepth)
                EXPECT_NE(kLoadActionDontCare, g_Runs[i].depthLoadAction) << count << " filters, step " << i << " lets the scene's depth go";
        }
        for (size_t i = 0; i < plain.rgba.size(); ++i)
            ASSERT_NEAR(plain.rgba[i], filtered.rgba[i], 2) << count << " filters, pixel " << i / 4 << " channel " << i % 4;
    }
}

namespace
{
// A filter that needs a temporary of the chain's own kind (with depth, HDR) for its work: it
// clears it whole before drawing its result.
std::vector<RenderTexture*> g_Scratch;
void CopyThroughScratchFilter(Object* component, RenderTexture* source, RenderTexture* dest)
{
    RenderTexture* scratch = ImageFilters::GetTemporaryRT(true, true, 1);
    g_Scratch.push_back(scratch);
    if (scratch != nullptr)
    {
        RenderTexture::SetActive(scratch);
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        GetRenderBufferManager().ReleaseTempBuffer(scratch);
    }
    CopyFilter(component, source, dest);
}
}

// An HDR chain that a filter before the last turns to LDR no longer reads the texture the camera
// drew into, but that texture's depth is still the scene's: no temporary taken later in the frame
// may be handed that texture while the transparent objects still test against its depth.
TEST_F(ImageFilterTest, ATargetAFilterTurnedToLDRKeepsTheSceneDepthForTheTransparentObjects)
{
    Camera& camera = MakeDepthScene();
    camera.SetHDR(true);
    const golden::Image plain = RenderFrame();
    ExpectDepthScene(plain);

    ImageFilter toLDR = Filter(&camera, &CopyFilter);
    toLDR.afterOpaque = true;
    toLDR.transformsToLDR = true;
    ImageFilter scratch = Filter(&camera, &CopyThroughScratchFilter);
    scratch.afterOpaque = true;
    camera.AddImageFilter(toLDR);
    camera.AddImageFilter(scratch);
    g_Scratch.clear();
    const size_t takenBefore = GetRenderBufferManager().GetTakenCount();
    ScopedLogCapture log;
    const golden::Image filtered = RenderFrame();
    EXPECT_EQ("", log.Text());
    ASSERT_EQ(2u, g_Runs.size());
    ASSERT_EQ(1u, g_Scratch.size());
    ASSERT_NE(nullptr, g_Scratch[0]);
    EXPECT_NE(g_Runs[0].source, g_Scratch[0]) << "the camera's texture was handed out while its depth was in use";
    for (size_t i = 0; i < plain.rgba.size(); ++i)
        ASSERT_NEAR(plain.rgba[i], filtered.rgba[i], 2) << "pixel " << i / 4 << " channel " << i % 4;
    EXPECT_EQ(takenBefore, GetRenderBufferManager().GetTakenCount()) << "no chain temporary stays taken";
}

// A copy of the screen without a source, made in the frame while a camera covering the right
// half is current (a script's Blit after that camera drew, the device's viewport still the
// camera's): the destination holds the screen's pixels under that camera.
TEST_F(ImageFilterTest, AScreenCopyOfAHalfScreenCameraReadsThePixelsUnderThatCamera)
{
    Camera& camera = MakeScene();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    const int half = kSize / 2;
    RenderTexture* dest = CreateObjectFromCode<RenderTexture>();
    dest->SetWidth(half);
    dest->SetHeight(kSize);
    ASSERT_TRUE(dest->Create());

    m_Device->BeginFrame();
    GetRenderManager().RenderCameras(0);
    RenderTexture::SetActive(nullptr);
    m_Device->SetViewport(RectInt(half, 0, half, kSize));
    GetRenderManager().SetCurrentCamera(&camera);
    ImageFilters::Blit(nullptr, dest);
    GetRenderManager().SetCurrentCamera(nullptr);
    const golden::Image screen = Capture();
    std::vector<uint8_t> copied((size_t)half * kSize * 4);
    RenderTexture::SetActive(dest);
    m_Device->CaptureScreenshot(0, 0, half, kSize, copied.data());
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(screen.rgba[((size_t)y * kSize + half + x) * 4 + c], copied[((size_t)y * half + x) * 4 + c], 1)
                    << "pixel " << x << ", " << y << " channel " << c;
    const size_t background = ((size_t)2 * kSize + half + 2) * 4;
    size_t scene = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < half; ++x)
            scene += copied[((size_t)y * half + x) * 4] != screen.rgba[background] ? 1 : 0;
    EXPECT_GT(scene, (size_t)kSize) << "the copy shows the scene, not only the background";
    DestroySingleObject(dest);
}
