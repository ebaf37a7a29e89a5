// A camera rendered into the faces of a cube texture on llvmpipe (EGL surfaceless): six
// coloured cubes around the camera, one on each axis, each face checked by the colour it sees;
// face masks; the validation messages; a cube render texture's faces drawn through the blit
// shader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
using scene_test::MakeCube;
using scene_test::TestMeshRenderer;

// Renders one camera at the origin into cube textures and checks what each face saw. The fixture
// places six coloured cubes around it, so a face, its cube and its colour share one index
// throughout. The tests call StandaloneRenderToCubemap with a face mask and judge it by its
// result, by pixels of the faces, by how often each cube was drawn, or by the log. A Cubemap is
// read directly with GetPixel; a cube render texture is made active one face at a time and copied
// into a Texture2D first.
constexpr int kFaceSize = 32;

// The colour of the cube on each face's axis (+X, -X, +Y, -Y, +Z, -Z).
const ColorRGBAf kAxisColors[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                   ColorRGBAf(1, 1, 0, 1), ColorRGBAf(1, 0, 1, 1), ColorRGBAf(0, 1, 1, 1)};
// Must keep the order of kAxisColors and of the face numbers given to GetPixel and cast to
// CubemapFace; reordering one table alone pairs faces with the wrong colours.
const Vector3f kAxes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};

class CubemapRenderTest : public gles_scene_test::GLESSceneTest
{
protected:
    void ReleaseRenderers() override { m_Renderers.clear(); }

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked here before the device is used.
        if (HasFatalFailure())
            return;
        Mesh* cube = MakeCube();
        for (int i = 0; i < 6; ++i)
        {
            Matrix4x4f world;
            world.SetTranslate(kAxes[i] * 3.0f);
            m_Renderers.push_back(std::make_unique<TestMeshRenderer>(cube, MakeMaterial("Unlit/Color", kAxisColors[i]), world));
            AABB bounds;
            m_Renderers.back()->GetWorldAABB(bounds);
            // The scene is given a raw pointer; the renderer itself stays owned by m_Renderers.
            GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
        }
        m_Camera = &MakeCamera("Probe", Vector3f(0, 0, 0), ColorRGBAf(0, 0, 0, 1));
        // The tests render this camera explicitly, through StandaloneRenderToCubemap.
        m_Camera->SetEnabled(false);
    }

    Cubemap* MakeCubemap(TextureFormat format = kTexFormatARGB32)
    {
        Cubemap* cubemap = CreateObjectFromCode<Cubemap>();
        // EXPECT rather than ASSERT: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(cubemap->InitTexture(kFaceSize, kFaceSize, format, 0, 6, 1, 0));
        return cubemap;
    }

    // Each channel above 0.3 where the axis colour has it, below 0.1 where it has not.
    static ::testing::AssertionResult Shows(const ColorRGBAf& seen, const ColorRGBAf& axis)
    {
        const float s[3] = {seen.r, seen.g, seen.b};
        const float a[3] = {axis.r, axis.g, axis.b};
        for (int c = 0; c < 3; ++c)
        {
            // Values between 0.1 and 0.3 fail either way, so a dim channel never passes. For
            // yellow (1, 1, 0), red and green must reach 0.3 and blue must stay at or below 0.1. A
            // black axis asks for all three to be dark, which is how the clear colour is checked.
            // Alpha is not compared.
            if (a[c] > 0.5f ? s[c] < 0.3f : s[c] > 0.1f)
                return ::testing::AssertionFailure() << "saw (" << seen.r << ", " << seen.g << ", " << seen.b << ")";
        }
        return ::testing::AssertionSuccess();
    }

    Camera* m_Camera = nullptr;
    // Held by pointer so that a renderer's address, which the scene was given, survives the vector
    // growing.
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};
}

TEST_F(CubemapRenderTest, EachFaceSeesTheCubeOnItsAxis)
{
    Cubemap* cubemap = MakeCubemap();
    const float fov = m_Camera->GetFov();
    // 0x3F sets the six low bits, one for each face.
    EXPECT_TRUE(m_Camera->StandaloneRenderToCubemap(cubemap, 0x3F, nullptr, nullptr));
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Shows(cubemap->GetPixel(face, kFaceSize / 2, kFaceSize / 2), kAxisColors[face])) << "face " << face;
    // The corner looks past the cube: the clear colour.
    EXPECT_TRUE(Shows(cubemap->GetPixel(0, 1, 1), ColorRGBAf(0, 0, 0, 1)));
    // Compared exactly: the saved value has to come back, not one close to it.
    EXPECT_EQ(fov, m_Camera->GetFov()) << "the camera's own field of view is back";
    EXPECT_EQ(nullptr, m_Camera->GetTargetTexture());
    EXPECT_TRUE(m_Camera->IsImplicitWorldToCameraMatrix());
}

TEST_F(CubemapRenderTest, AFaceMaskOfOneRendersOnlyTheFirstFace)
{
    Cubemap* cubemap = MakeCubemap();
    // Bit 0 alone selects face 0, +X. The other cubes lie on other axes, outside that face's view,
    // so a draw of any of them would mean a further face was rendered.
    EXPECT_TRUE(m_Camera->StandaloneRenderToCubemap(cubemap, 1, nullptr, nullptr));
    EXPECT_TRUE(Shows(cubemap->GetPixel(0, kFaceSize / 2, kFaceSize / 2), kAxisColors[0]));
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(0, m_Renderers[(size_t)face]->renders) << "face " << face << "'s cube was drawn";
}

TEST_F(CubemapRenderTest, TheFourRefusalsLogTheirMessagesAndRenderNothing)
{
    Cubemap* unreadable = MakeCubemap();
    unreadable->SetIsReadable(false);
    Cubemap* alpha = MakeCubemap(kTexFormatAlpha8);
    RenderTexture* flat = CreateObjectFromCode<RenderTexture>();
    flat->SetWidth(kFaceSize);
    flat->SetHeight(kFaceSize);
    Texture2D* plain = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(plain->InitTexture(kFaceSize, kFaceSize, kTexFormatARGB32, 0, 1, 1, 0));
    struct Case
    {
        Texture* texture;
        const char* message;
    };
    // Five inputs for four messages: a plain 2D texture and a null one share the last.
    const Case cases[] = {
        {unreadable, "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {alpha, "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        {flat, "Render texture must be a cubemap"},
        {plain, "A valid Cubemap texture or render texture must be provided"},
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so the count of one below covers that call alone.
        ScopedLogCapture log;
        EXPECT_FALSE(m_Camera->StandaloneRenderToCubemap(c.texture, 0x3F, nullptr, nullptr)) << c.message;
        ASSERT_EQ(1u, log.Entries().size()) << c.message;
        // Position 0 means the entry starts with the message; text may follow it.
        EXPECT_EQ(0u, log.Entries()[0].text.find(c.message)) << log.Entries()[0].text;
        EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    }
    for (const auto& renderer : m_Renderers)
        EXPECT_EQ(0, renderer->renders);
}

TEST_F(CubemapRenderTest, ACubeRenderTextureGetsEveryFaceThroughTheBlit)
{
    RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
    cube->SetWidth(kFaceSize);
    cube->SetHeight(kFaceSize);
    cube->SetDimension(kTexDimCUBE);
    // Set to something other than forward so that the check after the render can tell a restored
    // path from one left at forward.
    m_Camera->SetRenderingPath(kRenderPathDeferred);
    EXPECT_TRUE(m_Camera->StandaloneRenderToCubemap(cube, 0x3F, nullptr, nullptr));
    EXPECT_EQ(kRenderPathDeferred, m_Camera->GetRenderingPath()) << "forward only while the faces render";
    m_Device->BeginFrame();
    Texture2D* pixels = CreateObjectFromCode<Texture2D>();
    ASSERT_TRUE(pixels->InitTexture(kFaceSize, kFaceSize, kTexFormatARGB32, 0, 1, 1, 0));
    for (int face = 0; face < 6; ++face)
    {
        // ReadPixels copies from the active render target, so each face has to be made active
        // before it is read. The same Texture2D is overwritten for every face.
        RenderTexture::SetActive(cube, 0, (CubemapFace)face);
        pixels->ReadPixels(0, 0, 0, kFaceSize, kFaceSize, 0, 0, false, false);
        EXPECT_TRUE(Shows(pixels->GetPixel(0, kFaceSize / 2, kFaceSize / 2), kAxisColors[face])) << "face " << face;
    }
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();
}

// A device without cube render targets renders no face, into either kind of cube, and says
// nothing: the caller sees the refusal in the result.
TEST_F(CubemapRenderTest, ADeviceWithoutCubeTargetsRefusesSilently)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadCubeTargets = caps.hasRenderToCubemap;
    // The caps are held by reference, so this changes what the renderer sees; the old value goes
    // back right after the two calls, before their effects are checked.
    caps.hasRenderToCubemap = false;
    Cubemap* cubemap = MakeCubemap();
    // Compared with the pixel read after the calls, so the test need not assume what a new cubemap
    // holds.
    const ColorRGBAf before = cubemap->GetPixel(0, kFaceSize / 2, kFaceSize / 2);
    RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
    cube->SetWidth(kFaceSize);
    cube->SetHeight(kFaceSize);
    cube->SetDimension(kTexDimCUBE);
    ScopedLogCapture log;
    EXPECT_FALSE(m_Camera->StandaloneRenderToCubemap(cubemap, 0x3F, nullptr, nullptr));
    EXPECT_FALSE(m_Camera->StandaloneRenderToCubemap(cube, 0x3F, nullptr, nullptr));
    caps.hasRenderToCubemap = hadCubeTargets;
    // The streamed text is evaluated only when the expectation fails, so the first entry is not
    // touched while the log is empty.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].text;
    const ColorRGBAf after = cubemap->GetPixel(0, kFaceSize / 2, kFaceSize / 2);
    EXPECT_EQ(before.r, after.r);
    EXPECT_EQ(before.g, after.g);
    EXPECT_EQ(before.b, after.b);
    for (const auto& renderer : m_Renderers)
        EXPECT_EQ(0, renderer->renders);
    EXPECT_EQ(nullptr, m_Camera->GetTargetTexture());
}
