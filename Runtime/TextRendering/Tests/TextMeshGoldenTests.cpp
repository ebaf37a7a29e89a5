// Text meshes through the cameras and the forward loop on llvmpipe, drawn with the content's
// font shader ("GUI/Text Shader") over the dynamic atlas, compared with reference images beside
// the tests.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/TextRendering/Tests/TextTestSupport.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using namespace TextRenderingPrivate;

namespace
{
class TextMeshGoldenTest : public gles_scene_test::GLESSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF)); }

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        ResetDefaultFont();
    }
    void TearDown() override
    {
        Renderer::UpdateAllRenderersInternal(true);
        TextMeshGenerator::Flush();
        ResetDefaultFont();
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        GLESSceneTest::TearDown();
    }

    // Liberation Sans at 16 pixels drawn by the content's font shader, as the data builder makes
    // the built-in font.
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

    TextMesh& MakeText(Font& font, const char* text, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject("Label", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(go, CLASS_MeshRenderer, nullptr, nullptr));
        renderer.SetMaterialCount(1);
        TextMesh& mesh = *static_cast<TextMesh*>(AddComponent(go, CLASS_TextMesh, nullptr, nullptr));
        mesh.SetFont(&font);
        mesh.SetupMeshRenderer();
        mesh.SetText(text);
        return mesh;
    }

    std::string Compare(const golden::Image& image, const char* name)
    {
        return GLESSceneTest::Compare(image, DERUD_TEXT_GOLDEN_DIR, name);
    }

    TimeManager* m_Time = nullptr;
};

// "Movie" centred on the camera's axis (anchor middle centre), yellow over dark blue.
TEST_F(TextMeshGoldenTest, ACentredTextMesh)
{
    MakeCamera("Main", Vector3f(0, 0, -10), ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
    TextMesh& text = MakeText(MakeFont(), "Movie", Vector3f(0, 0, 0));
    text.SetAnchor(4);
    text.SetCharacterSize(0.6f);
    text.SetFontSize(32);
    text.SetColor(ColorRGBA32(255, 220, 60, 255));
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "text-mesh-centred"));

    // Glyphs enough to grow the atlas rebuild it and move the label's glyphs: the label is
    // reapplied to their new places and looks the same.
    Font& font = *text.GetFont();
    const unsigned widthBefore = font.GetAtlasWidth(), heightBefore = font.GetAtlasHeight();
    std::vector<uint16_t> many;
    for (uint16_t c = 0x21; c < 0x7F; ++c)
        many.push_back(c);
    for (uint16_t c = 0xA1; c <= 0xFF; ++c)
        many.push_back(c);
    ASSERT_TRUE(font.CacheFontForText(many.data(), (int)many.size(), 64, 1.0f, 0, {}));
    EXPECT_GT(font.GetAtlasWidth() * font.GetAtlasHeight(), widthBefore * heightBefore) << "the atlas grew";
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "text-mesh-centred")) << "after the atlas rebuild";
}

// Rich text: a red word and a larger white one on one line, left-aligned from the middle left.
TEST_F(TextMeshGoldenTest, RichTextColoursAndSizes)
{
    MakeCamera("Main", Vector3f(0, 0, -10), ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
    TextMesh& text = MakeText(MakeFont(), "<color=#ff4040ff>Red</color> <size=48>Big</size>", Vector3f(-5, 0, 0));
    text.SetAnchor(3);
    text.SetCharacterSize(0.5f);
    text.SetFontSize(24);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ("", Compare(RenderFrame(), "text-mesh-rich"));
}
}
