// GUI texts drawn by a camera's GUI layer on llvmpipe at 640 x 480, with the content's font
// shader over the dynamic atlas, compared with reference images beside the tests.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/TextTestSupport.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using namespace TextRenderingPrivate;

namespace
{
class GUITextGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    GUITextGoldenTest() : GLESSceneTest(640, 480) {}

    static void SetUpTestSuite() { ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF)); }

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        ResetDefaultGUIFont();
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        ResetDefaultGUIFont();
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        GLESSceneTest::TearDown();
    }

    // Liberation Sans at 16 pixels with the content's font shader, as the data builder makes the
    // built-in font.
    Font& MakeFont()
    {
        Font* font = CreateObjectFromCode<Font>();
        Texture2D* atlas = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(atlas->InitTexture(4, 4, kTexFormatAlpha8, 0, 1, -1, 0));
        font->SetConvertCase(kDynamicFontMarker);
        font->GetFontNamesForWriting() = {"Arial"};
        const std::vector<char> data = texttest::ReadTestFont("LiberationSans-Regular.ttf");
        font->SetFontData(data.data(), data.size());
        font->SetFontSize(16);
        font->SetTexture(atlas);
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["GUI/Text Shader"], 0);
        material->SetTexture(gles_scene_test::Name("_MainTex"), atlas);
        font->SetDefaultMaterial(material);
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *font;
    }

    Camera& MakeGUICamera()
    {
        Camera& camera = MakeCamera("Main", Vector3f(0, 0, -10), ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
        AddComponent(camera.GetGameObject(), "GUILayer", nullptr);
        return camera;
    }

    static GUIText& MakeText(Font& font, const char* text, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject("Label", "Transform", "GUIText", nullptr);
        go.QueryComponent<Transform>()->SetLocalPosition(position);
        GUIText& element = *go.QueryComponent<GUIText>();
        element.SetFont(&font);
        element.SetText(text);
        return element;
    }

    TimeManager* m_Time = nullptr;
};

// A pixel-correct label centred at (0.5, 0.5) (middle centre), two lines centre-aligned; a
// label in the lower left scaled by its transform, with rich-text colours, sizes and bold.
TEST_F(GUITextGoldenTest, PixelCorrectAndScaledLabels)
{
    MakeGUICamera();
    Font& font = MakeFont();
    GUIText& centred = MakeText(font, "Stop motion\nMovie 1", Vector3f(0.5f, 0.5f, 0));
    centred.SetAnchor(4);
    centred.SetAlignment(1);
    centred.SetFontSize(32);
    centred.SetColor(ColorRGBA32(255, 220, 60, 255));

    GUIText& scaled = MakeText(font, "<color=#ff4040ff>Red</color> <size=24>big</size> <b>bold</b>", Vector3f(0.05f, 0.2f, 0));
    scaled.SetPixelCorrect(false);
    scaled.SetAnchor(6);
    scaled.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(0.625f, 0.625f * 640.0f / 480.0f, 1));   // 2 screen pixels per layout unit
    EXPECT_EQ("", Compare(RenderFrame(), DERUD_TEXT_GOLDEN_DIR, "gui-text"));
}

// Text of spaces, tabs and newlines draws nothing.
TEST_F(GUITextGoldenTest, WhitespaceDrawsNothing)
{
    MakeGUICamera();
    MakeText(MakeFont(), " \t \n  ", Vector3f(0.5f, 0.5f, 0));
    const golden::Image image = RenderFrame();
    for (size_t i = 4; i < image.rgba.size(); ++i)
        ASSERT_EQ(image.rgba[i % 4], image.rgba[i]) << "pixel " << i / 4;
}
}
