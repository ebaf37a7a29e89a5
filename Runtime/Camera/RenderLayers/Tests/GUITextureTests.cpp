// GUI textures: the draw box, the nine-slice grid, the scale of padded non-power-of-two
// textures, when the binding is rebuilt and which passes draw; on the recording device with
// materials of the tests' own shaders as the built-in one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/Tests/StencilPassProbe.h"

namespace
{
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

class GUITextureTest : public ::testing::Test
{
protected:
    // The mesh formats cache each device's vertex declarations: they are forgotten whenever the
    // device is swapped.
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(&m_Device);
        m_SavedCaps = GetGraphicsCaps();
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        m_Model.reset();
        GetGraphicsCaps() = m_SavedCaps;
        Texture::SetMasterTextureLimit(0, false);
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(m_Previous);
    }

    static GUITexture& MakeElement(const Vector3f& position, const Vector3f& scale)
    {
        Derud::GameObject& go = CreateGameObject("Image", "Transform", "GUITexture", nullptr);
        go.QueryComponent<Transform>()->SetLocalPosition(position);
        go.QueryComponent<Transform>()->SetLocalScale(scale);
        return *go.QueryComponent<GUITexture>();
    }

    static Texture2D& MakeTexture(int width, int height, bool mips = false)
    {
        Texture2D& texture = *CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, mips ? (int)Texture2D::kMipmapMask : 0, 1, -1, 0));
        return texture;
    }

    static std::string Pass(int reference) { return stencilpass::Pass(reference); }
    static Derud::Material* MaterialOf(const std::string& subShaders, int maximumLOD)
    {
        return stencilpass::MaterialOf("Test/GUITexture", subShaders, maximumLOD, 61);
    }
    std::vector<int> PassReferences() const { return stencilpass::PassReferences(m_Device); }
    // The draws of the device's dynamic buffer (the GUI textures draw from it) so far.
    int DynamicDraws() { return static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO()).GetDrawCount(); }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    GraphicsCaps m_SavedCaps;
    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(GUITextureTest, NewElementDefaults)
{
    GUITexture& element = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), element.GetColor());
    EXPECT_EQ(RectT<float>(0, 0, 0, 0), element.GetPixelInset());
    EXPECT_EQ(0, element.GetLeftBorder() + element.GetRightBorder() + element.GetTopBorder() + element.GetBottomBorder());
    EXPECT_EQ(nullptr, element.GetTexture());
}

TEST_F(GUITextureTest, DrawBoxFromTransformAndInset)
{
    const RectT<float> camera(0, 0, 640, 480);
    GUITexture& centred = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1));
    centred.SetPixelInset(RectT<float>(-32, -32, 64, 64));
    EXPECT_EQ(RectT<float>(288, 208, 64, 64), centred.CalculateDrawBox(camera));
    EXPECT_EQ(centred.CalculateDrawBox(camera), centred.GetScreenRect(camera)) << "no texture: the box all the same";

    // Scale is in viewport units around the position; the inset moves the corner and grows the box.
    GUITexture& scaled = MakeElement(Vector3f(0.25f, 0.5f, 0), Vector3f(0.5f, 0.25f, 1));
    scaled.SetPixelInset(RectT<float>(10, -5, 4, 6));
    EXPECT_EQ(RectT<float>(10, 175, 324, 126), scaled.CalculateDrawBox(camera));
}

TEST_F(GUITextureTest, NineSliceGrid)
{
    GUITextureVertex grid[kGUITextureGridVertices];
    // Borders of 8 on a 64 x 64 texture drawn 128 wide: the corner cells stay 8 pixels.
    FillGUITextureGrid(RectT<float>(10.4f, 20.6f, 128, 64), 8, 8, 8, 8, 64, 64, ColorRGBA32(1, 2, 3, 4), grid);
    const float xs[4] = {10, 18, 130, 138}, us[4] = {0, 0.125f, 0.875f, 1};
    const float ys[4] = {21, 29, 77, 85}, vs[4] = {0, 0.125f, 0.875f, 1};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& v = grid[row * 4 + column];
            EXPECT_EQ(xs[column], v.x) << row << "," << column;
            EXPECT_EQ(ys[row], v.y) << row << "," << column;
            EXPECT_EQ(us[column], v.u) << row << "," << column;
            EXPECT_EQ(vs[row], v.v) << row << "," << column;
            EXPECT_EQ(0.0f, v.z);
            EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), v.color);
        }
    }
    // Every cell is two triangles over its four corners; all 16 vertices are used.
    int uses[kGUITextureGridVertices] = {};
    for (uint16_t index : kGUITextureGridIndexTable)
        ++uses[index];
    for (int corner : {0, 3, 12, 15})
        EXPECT_GE(uses[corner], 1);
    EXPECT_EQ(6, uses[5]) << "an inner vertex belongs to four cells";
    // Zero borders still build the grid, its inner lines on the outer ones.
    FillGUITextureGrid(RectT<float>(0, 0, 10, 10), 0, 0, 0, 0, 64, 64, ColorRGBA32(), grid);
    EXPECT_EQ(grid[0].x, grid[1].x);
    EXPECT_EQ(0.0f, grid[1].u);
}

TEST_F(GUITextureTest, FreeDrawingVerticesInGUICoordinates)
{
    GUITextureVertex v[kGUITextureGridVertices];
    // No borders: one quad, rounded to whole pixels; the lower screen edge (GUI y grows down)
    // carries the source rect's bottom.
    ASSERT_EQ(4, FillGUIScreenTextureVertices(RectT<float>(10.4f, 20.6f, 30, 40), RectT<float>(0.25f, 0.5f, 0.5f, 0.25f), 0,
                                              0, 0, 0, 64, 64, ColorRGBA32(9, 8, 7, 6), v));
    const float expected[4][4] = {{10, 61, 0.25f, 0.5f}, {40, 61, 0.75f, 0.5f}, {10, 21, 0.25f, 0.75f}, {40, 21, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i][0], v[i].x) << i;
        EXPECT_EQ(expected[i][1], v[i].y) << i;
        EXPECT_EQ(expected[i][2], v[i].u) << i;
        EXPECT_EQ(expected[i][3], v[i].v) << i;
        EXPECT_EQ(0.0f, v[i].z);
        EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), v[i].color);
    }
    EXPECT_EQ(0, kGUIQuadIndexTable[0]);
    EXPECT_EQ(3, kGUIQuadIndexTable[5]);

    // Borders 8, 4, 2, 6 (left, right, top, bottom) on a 64 x 32 texture: the grid from the
    // lower screen edge up.
    ASSERT_EQ(16, FillGUIScreenTextureVertices(RectT<float>(0, 0, 100, 50), RectT<float>(0, 0, 1, 1), 8, 4, 2, 6, 64, 32,
                                               ColorRGBA32(), v));
    const float xs[4] = {0, 8, 96, 100}, us[4] = {0, 0.125f, 0.9375f, 1};
    const float ys[4] = {50, 44, 2, 0}, vs[4] = {0, 0.1875f, 0.9375f, 1};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& g = v[row * 4 + column];
            EXPECT_EQ(xs[column], g.x) << row << "," << column;
            EXPECT_EQ(ys[row], g.y) << row << "," << column;
            EXPECT_EQ(us[column], g.u) << row << "," << column;
            EXPECT_EQ(vs[row], g.v) << row << "," << column;
        }
    }
}

TEST_F(GUITextureTest, FreeDrawingWithoutATextureLogsAndDrawsNothing)
{
    Shader* shader = CreateObjectFromCode<Shader>();
    SetGUI2DMaterial(Derud::Material::CreateMaterial(*shader, 61));
    {
        ScopedLogCapture log;
        DrawGUITexture(RectT<float>(0, 0, 32, 32), nullptr, ColorRGBA32(), nullptr);
        DrawGUITexture(RectT<float>(0, 0, 32, 32), nullptr, 2, 2, 2, 2, ColorRGBA32(), nullptr);
        EXPECT_EQ(2, log.Count("DrawGUITexture: texture is null")) << log.Text();
    }
    SetGUI2DMaterial(nullptr);
}

TEST_F(GUITextureTest, PaddedTexturesSampleTheirDataPart)
{
    GetGraphicsCaps().npot = 0;
    Texture2D& padded = MakeTexture(100, 50);
    ASSERT_EQ(128, padded.GetGLWidth());
    EXPECT_EQ(Vector2f(100.0f / 128.0f, 50.0f / 64.0f), GUITextureScale(padded, 100, 50, 0));
    // With a mip limit of 1 both sizes halve first.
    EXPECT_EQ(Vector2f(50.0f / 64.0f, 25.0f / 32.0f), GUITextureScale(padded, 100, 50, 1));
    Texture2D& square = MakeTexture(64, 64);
    EXPECT_EQ(Vector2f(1, 1), GUITextureScale(square, 64, 64, 0));

    GetGraphicsCaps().npot = 2;
    Texture2D& unpadded = MakeTexture(100, 50);
    EXPECT_EQ(Vector2f(1, 1), GUITextureScale(unpadded, 100, 50, 0)) << "sampled at its own size";
}

TEST_F(GUITextureTest, BindingRebuiltOnChanges)
{
    // No built-in resources here: the shared material is a plain one.
    Shader* shader = CreateObjectFromCode<Shader>();
    Derud::Material* shared = Derud::Material::CreateMaterial(*shader, 61);
    SetGUI2DMaterial(shared);
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(nullptr, element.GetSheet()) << "nothing to bind without a texture";
    Texture2D& texture = MakeTexture(64, 64, true);
    element.SetTexture(&texture);
    ASSERT_NE(nullptr, element.GetSheet());
    EXPECT_EQ(1, element.GetSheetBuildCount());
    element.SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(2, element.GetSheetBuildCount());

    element.RenderGUIElement(RectT<float>(0, 0, 640, 480));
    EXPECT_EQ(2, element.GetSheetBuildCount()) << "nothing changed";
    Texture::SetMasterTextureLimit(1, false);
    element.RenderGUIElement(RectT<float>(0, 0, 640, 480));
    EXPECT_EQ(3, element.GetSheetBuildCount()) << "a new mip limit";
    element.RenderGUIElement(RectT<float>(0, 0, 640, 480));
    EXPECT_EQ(3, element.GetSheetBuildCount());
    SetGUI2DMaterial(nullptr);
}

// A material whose first sub-shader lies above the shader's level of detail: the second is the
// active one, and each of its passes draws, whether a texture is drawn with the material (as
// Graphics.DrawTexture draws it) or a GUI texture element draws with the shared GUI material.
TEST_F(GUITextureTest, ThePassesOfTheActiveSubShaderDraw)
{
    Derud::Material* material = MaterialOf("SubShader { LOD 300 " + Pass(9) + "} SubShader { LOD 100 " + Pass(5) + Pass(6) + "} ", 200);
    ASSERT_EQ(1, material->GetShader()->GetActiveSubShaderIndex());
    ASSERT_EQ(2, material->GetPassCount());
    Texture2D& texture = MakeTexture(64, 64);
    SetGUI2DMaterial(material);
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1));
    element.SetTexture(&texture);
    struct Case
    {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"a texture drawn with the material", [&] { DrawGUITexture(RectT<float>(0, 0, 32, 32), &texture, ColorRGBA32(), material); }},
        {"a GUI texture element", [&] { element.RenderGUIElement(RectT<float>(0, 0, 640, 480)); }},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearCalls();
        const int drawsBefore = DynamicDraws();
        c.draw();
        EXPECT_EQ((std::vector<int>{5, 6}), PassReferences()) << c.what;
        EXPECT_EQ(2, DynamicDraws() - drawsBefore) << c.what << ": one draw a pass";
    }
    SetGUI2DMaterial(nullptr);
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

// After the behaviour's fields: texture, colour as four floats, pixel inset, the four borders.
TEST_F(GUITextureTest, StoredLayoutByteForByte)
{
    GUITexture& image = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    image.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    image.SetPixelInset(RectT<float>(-4, 8, 16, 32));
    image.SetBorders(1, 2, 3, 4);
    const sertest::Bytes bytes = sertest::WriteToBytes(image);
    sertest::ByteBuilder expected;
    expected.Zeros(12);   // no texture
    for (float f : {0.25f, 0.5f, 0.75f, 1.0f, -4.0f, 8.0f, 16.0f, 32.0f})
        expected.LE(FloatBits(f), 4);
    expected.LE(1, 4).LE(2, 4).LE(3, 4).LE(4, 4);
    ASSERT_GE(bytes.size(), expected.Get().size());
    EXPECT_EQ(expected.Get(), sertest::Bytes(bytes.end() - (long)expected.Get().size(), bytes.end()));

    const sertest::Stored stored = sertest::StoreNative(image, "GUITexture");
    GUITexture& read = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    sertest::ReadSafe(stored.tree, stored.bytes, read, "GUITexture");
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), read.GetColor());
    EXPECT_EQ(RectT<float>(-4, 8, 16, 32), read.GetPixelInset());
    EXPECT_EQ(4, read.GetBottomBorder());

    // A record cut inside the inset keeps the fields it could not read at their defaults.
    GUITexture& cut = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    sertest::ReadSafe(stored.tree, sertest::Bytes(stored.bytes.begin(), stored.bytes.end() - 24), cut, "GUITexture");
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), cut.GetColor());
    EXPECT_EQ(0, cut.GetLeftBorder() + cut.GetBottomBorder());
}
}
