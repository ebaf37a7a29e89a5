// The GUI layer on llvmpipe: GUI textures drawn by a camera's GUI layer after its scene, through
// the content's GUI texture shader (the built-in one), compared with reference images.
#include <gtest/gtest.h>

#include <vector>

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
}
