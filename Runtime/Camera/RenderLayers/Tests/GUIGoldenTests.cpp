// The GUI layer on llvmpipe: GUI textures drawn by a camera's GUI layer after its scene, through
// the content's GUI texture shader (the built-in one), compared with reference images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
class GUIGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        Shader* shader = m_ByName["Hidden/Internal-GUITexture"];
        ASSERT_NE(nullptr, shader);
        SetGUI2DMaterial(Derud::Material::CreateMaterial(*shader, 61));
    }
    void TearDown() override
    {
        SetGUI2DMaterial(nullptr);
        GLESSceneTest::TearDown();
    }

    // 16 x 16: a white frame of 4 pixels around an orange middle with a dark centre cross.
    static Texture2D& FramedTexture()
    {
        Texture2D& texture = *CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(16 * 16);
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                const bool frame = x < 4 || y < 4 || x >= 12 || y >= 12;
                const bool cross = x == 7 || x == 8 || y == 7 || y == 8;
                pixels[(size_t)y * 16 + x] = frame ? ColorRGBA32(255, 255, 255, 255)
                                             : cross ? ColorRGBA32(40, 20, 0, 255) : ColorRGBA32(255, 140, 0, 255);
            }
        }
        texture.SetPixels32(0, pixels.data(), (int)pixels.size());
        texture.SetFilterMode(0);
        texture.Apply(false, false);
        return texture;
    }

    static GUITexture& MakeImage(Texture2D& texture, const Vector3f& position, const RectT<float>& inset)
    {
        Derud::GameObject& go = CreateGameObject("Image", "Transform", "GUITexture", nullptr);
        go.QueryComponent<Transform>()->SetLocalPosition(position);
        go.QueryComponent<Transform>()->SetLocalScale(Vector3f(0, 0, 1));
        GUITexture& image = *go.QueryComponent<GUITexture>();
        image.SetTexture(&texture);
        image.SetPixelInset(inset);
        return image;
    }
};

// A 96 x 48 nine-slice image whose 4-pixel frame keeps its size, and over it (higher z) a plain
// 32 x 32 copy in half-transparent red; a copy on a layer the camera does not draw stays away.
TEST_F(GUIGoldenTest, NineSliceImagesByDepth)
{
    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10), ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
    AddComponent(camera.GetGameObject(), "GUILayer", nullptr);
    Texture2D& texture = FramedTexture();
    GUITexture& sliced = MakeImage(texture, Vector3f(0.5f, 0.5f, 0), RectT<float>(-48, -24, 96, 48));
    sliced.SetBorders(4, 4, 4, 4);
    sliced.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    GUITexture& top = MakeImage(texture, Vector3f(0.7f, 0.6f, 1), RectT<float>(-16, -16, 32, 32));
    top.SetColor(ColorRGBAf(0.5f, 0.1f, 0.1f, 0.4f));
    GUITexture& hidden = MakeImage(texture, Vector3f(0.2f, 0.2f, 2), RectT<float>(-16, -16, 32, 32));
    hidden.GetGameObject().SetLayer(9);
    camera.SetCullingMask(~(1u << 9));
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_GUI_GOLDEN_DIR, "gui-textures"));
}

// The free drawing under a GUI matrix (y down from the top left): a 48 x 32 nine-slice copy at
// (8, 8) keeps its 4-pixel frame, the neutral tint doubled by the shader gives the texture's own
// colours, and the texture's top rows are at the top of the screen rect.
TEST_F(GUIGoldenTest, FreeDrawingInGUICoordinates)
{
    Texture2D& texture = FramedTexture();
    // Row 15 (the texture's top) green, to tell the top from the bottom.
    std::vector<ColorRGBA32> pixels(16 * 16);
    texture.GetPixels32(0, pixels.data(), (int)pixels.size());
    for (int x = 0; x < 16; ++x)
        pixels[15 * 16 + x] = ColorRGBA32(0, 255, 0, 255);
    texture.SetPixels32(0, pixels.data(), (int)pixels.size());
    texture.Apply(false, false);

    GfxDevice& device = *m_Device;
    device.BeginFrame();
    device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    LoadPixelMatrix(Rectf(0, 0, (float)m_Width, (float)m_Height), device, true, false);
    Matrix4x4f gui = Matrix4x4f::identity;
    gui.Get(1, 1) = -1.0f;
    gui.Get(1, 3) = (float)m_Height;
    device.SetWorldMatrix(gui);
    DrawGUITexture(RectT<float>(8, 8, 48, 32), &texture, 4, 4, 4, 4, ColorRGBA32(128, 128, 128, 255), nullptr);
    device.EndFrame();
    const golden::Image image = Capture();
    // GUI (x, y) is captured row m_Height - 1 - y (rows bottom-up).
    auto at = [&](int x, int y) {
        const uint8_t* p = &image.rgba[((size_t)(m_Height - 1 - y) * m_Width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    };
    auto near = [](ColorRGBA32 a, ColorRGBA32 b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    };
    EXPECT_TRUE(near(ColorRGBA32(0, 255, 0, 255), at(30, 8))) << "the texture's top row at the top";
    EXPECT_TRUE(near(ColorRGBA32(255, 255, 255, 255), at(30, 38))) << "the frame at the bottom, 4 pixels high";
    EXPECT_TRUE(near(ColorRGBA32(255, 255, 255, 255), at(10, 20))) << "the frame on the left, 4 pixels wide";
    EXPECT_TRUE(near(ColorRGBA32(255, 140, 0, 255), at(13, 14))) << "the middle stretched";
    EXPECT_TRUE(near(ColorRGBA32(0, 0, 0, 255), at(7, 20))) << "nothing left of the rect";
    EXPECT_TRUE(near(ColorRGBA32(0, 0, 0, 255), at(30, 40))) << "nothing below it";
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    EXPECT_EQ(&texture, GetGUI2DMaterial()->GetTexture(mainTex)) << "no material given: the shared one";
}
}
