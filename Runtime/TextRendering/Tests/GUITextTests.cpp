// GUI texts without pixels: defaults, the font and material choice with the default GUI font,
// and the screen rectangle on a headless 640 x 480 screen over Liberation Sans at 16.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

using namespace TextRenderingPrivate;
using texttest::U16;

namespace
{
ScreenManager* MakeScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 640;
    display.height = 480;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

class GUITextTest : public texttest::TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        Derud::GameObject::InitializeMessageHandlers();
        SetScreenManagerFactory(&MakeScreen);
        InitScreenManager();
        ResetDefaultGUIFont();
    }
    void TearDown() override
    {
        ResetDefaultGUIFont();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        TextTest::TearDown();
    }

    static GUIText& MakeText(const char* text, const Vector3f& position, Font* font)
    {
        Derud::GameObject& go = CreateGameObject("Label", "Transform", "GUIText", nullptr);
        go.QueryComponent<Transform>()->SetLocalPosition(position);
        GUIText& element = *go.QueryComponent<GUIText>();
        element.SetText(text);
        element.SetFont(font);
        return element;
    }

    static Derud::Material* MakeMaterial()
    {
        ScopedLogCapture log;   // an empty shader is reported unsupported
        return Derud::Material::CreateMaterial(*CreateObjectFromCode<Shader>(), 0);
    }

    static Vector2f Centre(const RectT<float>& r) { return Vector2f(r.x + r.width * 0.5f, r.y + r.height * 0.5f); }
};

TEST_F(GUITextTest, NewElementDefaults)
{
    GUIText& text = MakeText("", Vector3f(0, 0, 0), nullptr);
    EXPECT_TRUE(text.GetPixelCorrect());
    EXPECT_TRUE(text.GetRichText());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), text.GetColor());
    EXPECT_EQ(0, text.GetAnchor());
    EXPECT_EQ(0, text.GetAlignment());
    EXPECT_EQ(1.0f, text.GetLineSpacing());
    EXPECT_EQ(4.0f, text.GetTabSize());
    EXPECT_EQ(Vector2f(0, 0), text.GetPixelOffset());
    EXPECT_EQ(0, text.GetFontSize());
    EXPECT_EQ(0, text.GetFontStyle());
    EXPECT_EQ(RectT<float>(0, 0, 0, 0), text.GetScreenRect(RectT<float>(0, 0, 640, 480))) << "empty text";
}

// "A" at (0.5, 0.5), middle centre, pixel correct: the block is centred on pixel (320, 240), and
// the pixel offset (10, -5) moves it 10 right and 5 down.
TEST_F(GUITextTest, PixelCorrectScreenRect)
{
    Font* font = MakeDynamicFont();
    GUIText& text = MakeText("A", Vector3f(0.5f, 0.5f, 0), font);
    text.SetAnchor(4);
    const RectT<float> camera(0, 0, 640, 480);
    const RectT<float> r = text.GetScreenRect(camera);
    EXPECT_GT(r.width, 0.0f);
    EXPECT_GT(r.height, 0.0f);
    EXPECT_NEAR(320.0f, Centre(r).x, 0.5f);
    EXPECT_NEAR(240.0f, Centre(r).y, 0.5f);
    EXPECT_EQ(std::floor(r.x), r.x) << "whole pixels";
    EXPECT_EQ(std::floor(r.y), r.y);

    text.SetPixelOffset(Vector2f(10, -5));
    const RectT<float> moved = text.GetScreenRect(camera);
    EXPECT_EQ(RectT<float>(r.x + 10, r.y - 5, r.width, r.height), moved);

    // The upper left anchor hangs the block below and right of the point.
    text.SetPixelOffset(Vector2f(0, 0));
    text.SetAnchor(0);
    const RectT<float> hanging = text.GetScreenRect(camera);
    EXPECT_EQ(320.0f, hanging.x);
    EXPECT_EQ(240.0f, hanging.y + hanging.height);
}

// Without pixel correction one layout unit is 0.05 x pixel scale x the transform's scale of the
// viewport.
TEST_F(GUITextTest, ViewportScaledScreenRect)
{
    Font* font = MakeDynamicFont();
    font->SetPixelScale(0.5f);
    GUIText& text = MakeText("Hello", Vector3f(0.25f, 0.75f, 0), font);
    const RectT<float> camera(0, 0, 640, 480);
    text.SetPixelCorrect(false);
    // The block as laid out without pixel snapping.
    const RectT<float> pixels = TextMeshGenerator::Get(U16("Hello"), font, 0, 0, 0.0f, 4.0f, 1.0f, true, false,
                                                       ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0)->GetRect();
    text.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 3, 1));
    const RectT<float> r = text.GetScreenRect(camera);
    const float k = 0.05f * 0.5f;
    EXPECT_NEAR(pixels.width * k * 2 * 640, r.width, 0.01f);
    EXPECT_NEAR(pixels.height * k * 3 * 480, r.height, 0.01f);
    EXPECT_NEAR(0.25f * 640, r.x, 0.01f) << "upper left: the block starts at the point";
    EXPECT_NEAR(0.75f * 480, r.y + r.height, 0.01f) << "and hangs below it";
}

TEST_F(GUITextTest, MaterialOverridesTheFontsUntilCleared)
{
    Font* font = MakeDynamicFont();
    Derud::Material* fontMaterial = MakeMaterial();
    font->SetDefaultMaterial(fontMaterial);
    GUIText& text = MakeText("A", Vector3f(0, 0, 0), font);
    EXPECT_EQ(fontMaterial, text.GetMaterial());
    Derud::Material* own = MakeMaterial();
    text.SetMaterial(own);
    EXPECT_EQ(own, text.GetMaterial());
    text.SetMaterial(nullptr);
    EXPECT_EQ(fontMaterial, text.GetMaterial());
}

// With no font of its own the default GUI font serves, for the font and for the material.
TEST_F(GUITextTest, DefaultGUIFont)
{
    Font* fallback = MakeDynamicFont();
    Derud::Material* fallbackMaterial = MakeMaterial();
    fallback->SetDefaultMaterial(fallbackMaterial);
    SetDefaultGUIFont(fallback);
    GUIText& text = MakeText("A", Vector3f(0, 0, 0), nullptr);
    EXPECT_EQ(fallback, text.GetFont());
    Font* font = nullptr;
    Derud::Material* material = nullptr;
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(fallback, font);
    EXPECT_EQ(fallbackMaterial, material);

    // A font without material borrows the default font's material.
    Font* bare = MakeDynamicFont();
    text.SetFont(bare);
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(bare, font);
    EXPECT_EQ(fallbackMaterial, material);
}

// Without built-in resources the first need of the default font logs once and nothing is drawn.
TEST_F(GUITextTest, MissingDefaultFontIsReportedOnce)
{
    GUIText& text = MakeText("A", Vector3f(0.5f, 0.5f, 0), nullptr);
    ScopedLogCapture log;
    Font* font = nullptr;
    Derud::Material* material = nullptr;
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(nullptr, material);
    text.RenderGUIElement(RectT<float>(0, 0, 640, 480));
    EXPECT_EQ(RectT<float>(0, 0, 0, 0), text.GetScreenRect(RectT<float>(0, 0, 640, 480)));
    EXPECT_EQ(1, log.Count("Couldn't load default font!"));

    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(1, log.Count("Couldn't load default font!")) << "asked once";
}

// Spaces, tabs and newlines have no glyph to draw, yet the block keeps its laid-out size.
TEST_F(GUITextTest, WhitespaceHasARectangle)
{
    GUIText& text = MakeText("  \t\n ", Vector3f(0.5f, 0.5f, 0), MakeDynamicFont());
    const RectT<float> r = text.GetScreenRect(RectT<float>(0, 0, 640, 480));
    EXPECT_GT(r.width, 0.0f);
    EXPECT_GT(r.height, 0.0f);
}
}

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

namespace
{
// GUI texts drawn on the recording device by the layer's call, with a material of the test's own
// shader. The device is swapped in for the test's own: the mesh formats forget the vertex
// declarations they made for the one before, and the text meshes go (their buffers back to the
// device that made them) before it is swapped out again.
class GUITextDrawTest : public GUITextTest
{
protected:
    void SetUp() override
    {
        GUITextTest::SetUp();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(&m_Recording);
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(&m_Device);
        GUITextTest::TearDown();
    }

    // A pass that sets the stencil reference `reference`, so that the draws show which pass drew.
    static std::string Pass(int reference)
    {
        return "Pass { Stencil { Ref " + std::to_string(reference) +
               " } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } ";
    }
    // A material of a shader of these sub-shaders (ShaderLab text), up to this level of detail.
    static Derud::Material* MaterialOf(const std::string& subShaders, int maximumLOD = -1)
    {
        const std::string text = "Shader \"Test/GUIText\" { Properties { _MainTex (\"Font\", 2D) = \"white\" {} } " + subShaders + "}";
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        shader->SetMaximumShaderLOD(maximumLOD);
        return Derud::Material::CreateMaterial(*shader, 0);
    }

    // Each draw the text made: the stencil reference set last before it and its index count.
    std::vector<std::pair<int, int>> Draws(GUIText& text)
    {
        m_Recording.ClearCalls();
        text.RenderGUIElement(RectT<float>(0, 0, 640, 480));
        std::vector<std::pair<int, int>> draws;
        int reference = -1;
        for (const RecordingGfxDevice::Call& call : m_Recording.GetCalls())
        {
            if (call.name == "SetStencilState")
                reference = std::stoi(call.args);
            if (call.name != "DrawBuffers")
                continue;
            // "<index buffer> <streams> <ranges> s<stride>... r<topology>,<first byte>,<index count>,..."
            const size_t range = call.args.find(" r");
            const size_t first = call.args.find(',', range), second = call.args.find(',', first + 1);
            draws.emplace_back(reference, std::stoi(call.args.substr(second + 1)));
        }
        return draws;
    }

    RecordingGfxDevice m_Recording;
};

// Text in a material tag lays out into the tag's sub-mesh of the text mesh; the GUI text draws the
// first sub-mesh alone (six indices a glyph), once per pass.
TEST_F(GUITextDrawTest, OnlyTheFirstSubMeshIsDrawn)
{
    Font* font = MakeDynamicFont();
    font->SetDefaultMaterial(MaterialOf("SubShader { " + Pass(1) + Pass(2) + "} "));
    struct Case
    {
        const char* text;
        int indices;
    };
    const Case cases[] = {{"AB", 12}, {"A<material=1>BC</material>", 6}, {"<material=2>B</material>AC", 12}};
    for (const Case& c : cases)
    {
        GUIText& text = MakeText(c.text, Vector3f(0.5f, 0.5f, 0), font);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{1, c.indices}, {2, c.indices}}), Draws(text)) << c.text;
    }
}

// A material whose first sub-shader lies above the shader's level of detail: the second is the
// active one, and each of its passes draws the text.
TEST_F(GUITextDrawTest, ThePassesOfTheActiveSubShaderDraw)
{
    Font* font = MakeDynamicFont();
    Derud::Material* material =
        MaterialOf("SubShader { LOD 300 " + Pass(9) + "} SubShader { LOD 100 " + Pass(5) + Pass(6) + "} ", 200);
    ASSERT_EQ(1, material->GetShader()->GetActiveSubShaderIndex());
    ASSERT_EQ(2, material->GetPassCount());
    GUIText& text = MakeText("AB", Vector3f(0.5f, 0.5f, 0), font);
    text.SetMaterial(material);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 12}, {6, 12}}), Draws(text));
}
}

#include <cstring>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The stored record after the behaviour's fields, byte for byte: text (aligned), anchor,
// alignment, pixel offset, line spacing, tab size, font, material, size, style, colour and the
// two switches with no alignment after them.
TEST_F(GUITextTest, StoredLayoutByteForByte)
{
    GUIText& text = *static_cast<GUIText*>(Object::Produce(CLASS_GUIText, 0, kMemBaseObject, kObjectCreateAndRegister));
    text.Reset();
    text.SetText("Hi!");
    text.SetAnchor(4);
    text.SetAlignment(2);
    text.SetPixelOffset(Vector2f(1.5f, -2.0f));
    text.SetLineSpacing(1.25f);
    text.SetTabSize(8.0f);
    text.SetFontSize(20);
    text.SetFontStyle(3);
    text.SetColor(ColorRGBA32(1, 2, 3, 4));
    text.SetPixelCorrect(false);
    const sertest::Bytes bytes = sertest::WriteToBytes(text);
    sertest::ByteBuilder expected;
    expected.LE(3, 4).Text("Hi!").Zeros(1);                          // "m_Text", aligned
    expected.LE(4, 2).LE(2, 2);                                       // anchor, alignment
    expected.LE(FloatBits(1.5f), 4).LE(FloatBits(-2.0f), 4);         // pixel offset
    expected.LE(FloatBits(1.25f), 4).LE(FloatBits(8.0f), 4);         // line spacing, tab size
    expected.Zeros(12).Zeros(12);                                     // font, material (null)
    expected.LE(20, 4).LE(3, 4).Raw({1, 2, 3, 4});                    // size, style, colour
    expected.U8(0).U8(1);                                             // pixel correct, rich text
    ASSERT_GE(bytes.size(), expected.Get().size());
    const sertest::Bytes tail(bytes.end() - (long)expected.Get().size(), bytes.end());
    EXPECT_EQ(expected.Get(), tail);

    // The tolerant reader gets every field back.
    const sertest::Stored stored = sertest::StoreNative(text, "GUIText");
    GUIText& read = *static_cast<GUIText*>(Object::Produce(CLASS_GUIText, 0, kMemBaseObject, kObjectCreateAndRegister));
    sertest::ReadSafe(stored.tree, stored.bytes, read, "GUIText");
    EXPECT_EQ(std::string("Hi!"), read.GetText().c_str());
    EXPECT_EQ(4, read.GetAnchor());
    EXPECT_EQ(2, read.GetAlignment());
    EXPECT_EQ(Vector2f(1.5f, -2.0f), read.GetPixelOffset());
    EXPECT_EQ(8.0f, read.GetTabSize());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), read.GetColor());
    EXPECT_FALSE(read.GetPixelCorrect());
    EXPECT_TRUE(read.GetRichText());
    DestroySingleObject(&text);
    DestroySingleObject(&read);
}
}
