// The built-in shaders drawn on llvmpipe (EGL surfaceless, 128 x 128) through their passes with a
// property sheet, compared with reference images (tolerance 2 per channel). The quads go through
// the device's buffers directly: what is tested is the shaders, built as the data builder builds
// them and parsed for the OpenGL ES 3 device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
// The side of the headless framebuffer, the screen parameters and the captures. The pixel
// positions in the splash shadow test depend on it: an 8-texel texture over the full target gives
// 16 pixels per texel.
constexpr int kSize = 128;

// Twelve floats without padding, 48 bytes. The channel offsets in SetUp (0, 12, 24, 40) are these
// fields' byte positions written out by hand, so a field added, moved or resized here must be
// changed there too; the stride follows sizeof.
struct Vertex
{
    float position[3];
    float normal[3];
    float color[4];
    float uv[2];
};

// Wrapped in a function so that m_Model can take its options in its member initializer, before
// SetUp runs.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

DuvoraDod::FastPropertyName Name(const char* name)
{
    DuvoraDod::FastPropertyName id;
    id.Init(name);
    return id;
}

// Each test gets its own object model, GL context, device and freshly built set of shaders,
// because gtest constructs the fixture anew for each TEST_F. The usual course of a test is Find,
// Sheet, property values, BeginFrame, one or more DrawQuad calls, then EndFrameAndCompare.
class BuiltinShaderGoldenTest : public ::testing::Test
{
protected:
    // The order matters: the backend must be installed before the contexts, the contexts before
    // the device, and the device must be the current one before the parser is configured for it. A
    // failed ASSERT leaves this method early; gtest then skips the test body but still calls
    // TearDown.
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        m_Backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        ASSERT_NE(nullptr, m_Backend) << "the EGL surfaceless platform (Mesa) is required";
        SetGLContextBackend(m_Backend.get());
        ASSERT_TRUE(DerudSetupGLContexts(m_Backend.get()));
        GfxDeviceGLES::SetHeadlessFramebufferSize(kSize, kSize);
        {
            // Kept in its own scope so that messages from creating the device are captured apart
            // and do not end up in m_BuildLog.
            ScopedLogCapture quiet;
            m_Device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        }
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device.get());
        ConfigureShaderParserForCurrentDevice();

        // Captures building and parsing together; EveryBuiltInShaderParsesAndLinksForTheDevice
        // later searches this text for complaints.
        ScopedLogCapture log;
        std::string error;
        ASSERT_TRUE(BuildContentShaders(DERUD_CONTENT_DIR, m_Built, error)) << error;
        // The runtime forms the build's check made are gone: parse again from the blocks, as
        // the player does after loading.
        for (BuiltShader& built : m_Built)
        {
            // All shaders are prepared and entered in the map in this loop, before the next loop
            // parses the first, so no parse runs while another shader still waits for its
            // preparation.
            ASSERT_TRUE(built.shader->PrepareParseOfBuildBlock());
            m_ByName[built.declaredName] = built.shader;
        }
        for (BuiltShader& built : m_Built)
            ParseShaderIfNeeded(built.shader);
        m_BuildLog = log.Text();

        m_Buffer = m_Device->CreateVertexBuffer();
        m_Indices = m_Device->CreateIndexBuffer();
        // Two triangles over DrawQuad's four corners, 0-1-2 and 0-2-3, sharing the diagonal from
        // lower left to upper right. The order of the corners there decides the winding.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // Uploaded once, since all quads share the same indices; the vertex buffer is rewritten by
        // each DrawQuad instead.
        m_Device->UpdateBuffer(m_Indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
        VertexChannelsInfo info;
        // Each entry gives stream, byte offset, format and component count. The offsets add up the
        // fields before: 3 floats make 12, 6 make 24, 10 make 40.
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatFloat, 4};
        info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 40, kChannelFormatFloat, 2};
        m_Declaration = m_Device->GetVertexDeclaration(info);
        BuiltinShaderParamValues& builtins = m_Device->GetBuiltinParamValues();
        // Width, height, then one plus the reciprocal of each: 128, 128, 1.0078125, 1.0078125.
        builtins.SetVectorParam(kShaderVecScreenParams, Vector4f(kSize, kSize, 1.0f + 1.0f / kSize, 1.0f + 1.0f / kSize));
        // Set on the shared context instead of on each sheet: DrawQuad hands these properties to
        // CreateStateBlocksForKey beside the sheet, so a render state naming this property can be
        // resolved for any shader.
        g_SharedPassContext->properties.SetFloat(Name("derud_GUIZTestMode"), 8.0f, false); // Always
    }

    // Undoes SetUp from the inside out: shaders and buffers go while the device is still current,
    // the device goes before the contexts, and the backend last. It also runs after a SetUp that
    // stopped early.
    void TearDown() override
    {
        for (BuiltShader& built : m_Built)
            DestroySingleObject(built.shader);
        // The device is null when SetUp failed before creating it.
        if (m_Device)
        {
            m_Device->DeleteBuffer(m_Buffer);
            m_Device->DeleteBuffer(m_Indices);
        }
        SetGfxDevice(nullptr);
        m_Device.reset();
        DerudTeardownGLContexts();
        SetGLContextBackend(nullptr);
        m_Backend.reset();
        // The graphics caps and the parser's caps are globals that outlive the fixture, so both go
        // back to their defaults for the next test.
        GetGraphicsCaps().Reset();
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
    }

    Shader& Find(const std::string& name)
    {
        Shader* shader = m_ByName[name];
        EXPECT_NE(nullptr, shader) << name;
        return *shader;
    }

    // One mip level, nearest filtering, clamping and linear colour space, so a sample returns a
    // texel's bytes without mixing in neighbours or converting them. The data must fit the format:
    // 8 x 8 texels take 256 bytes as RGBA32 and 64 as Alpha8.
    TextureID Texture(int width, int height, const std::vector<uint8_t>& rgba, TextureFormat format = kTexFormatRGBA32)
    {
        const TextureID id = GfxDevice::CreateTextureID();
        m_Device->UploadTexture2D(id, kTexDim2D, rgba.data(), (int)rgba.size(), width, height, format, 1, 0, 0, kTexColorSpaceLinear);
        m_Device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false, kTexColorSpaceLinear);
        return id;
    }

    // The same id serves as scaled and unscaled texture. The dimension is fixed to 2D, matching
    // what Texture uploads.
    static void SetTexture(ShaderPropertySheet& sheet, const char* name, TextureID id)
    {
        ShaderTextureInfo info;
        info.textureID = id;
        info.unscaledTextureID = id;
        info.dimension = kTexDim2D;
        sheet.SetTexture(Name(name), &info);
    }

    // Must come before the frame's first DrawQuad. With all three matrices set to identity, the
    // positions given to DrawQuad are clip space coordinates. The clear grey of 0.2 reads back as
    // 51 (0.2 * 255), a number the splash shadow test expects.
    void BeginFrame()
    {
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), 1.0f, 0);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
    }

    // A quad from (x0, y0) to (x1, y1) in clip space, corner colours counter-clockwise from the
    // lower left, uv 0 to 1, normal towards the viewer.
    void DrawQuad(Shader& shader, ShaderPropertySheet& sheet, float x0, float y0, float x1, float y1,
                  const Vector4f (&colors)[4], int passIndex = 0)
    {
        // Corner i, uvs[i] and colors[i] belong together. Passing x0 greater than x1 mirrors the
        // quad, which reverses its winding and also runs u from right to left.
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex vertices[4];
        for (int i = 0; i < 4; ++i)
            vertices[i] = Vertex{{corners[i][0], corners[i][1], 0.0f}, {0, 0, 1},
                                 {colors[i].x, colors[i].y, colors[i].z, colors[i].w}, {uvs[i][0], uvs[i][1]}};
        // Several quads in a frame share this one buffer. That works because each call uploads its
        // own vertices and issues its draw before the next call overwrites them.
        m_Device->UpdateBuffer(m_Buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
        DuvoraDod::IntShader* form = shader.GetShaderLabShader();
        // An ASSERT here leaves DrawQuad alone; the calling test goes on, with the failure
        // recorded.
        ASSERT_NE(nullptr, form);
        // What a material does with its values: render states built for its own state key
        // (properties such as [_SrcBlend] resolve from the sheet there).
        const uint32_t kMaterialStateKey = 1;
        // Must precede ApplyPass, which is given the same key. The key is the same for all draws,
        // so the blocks are made again from the sheet at hand each time.
        form->CreateStateBlocksForKey(kMaterialStateKey, &sheet, &g_SharedPassContext->properties);
        DuvoraDod::Pass& pass = form->GetSubShader(0).GetPass(passIndex);
        // The keyword state in g_SharedPassContext takes part at this point, so a test that
        // changes global keywords must do so before calling DrawQuad. The returned channel
        // assignment is what DrawBuffers needs to feed the vertex streams to the program.
        const ChannelAssigns* channels = pass.ApplyPass(kMaterialStateKey, &sheet, *g_SharedPassContext, &shader, 0);
        ASSERT_NE(nullptr, channels);
        VertexStreamSource stream{m_Buffer, sizeof(Vertex)};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, *channels);
    }

    // Gives all four corners one colour and draws pass 0. The white default leaves a shader that
    // multiplies by vertex colour unchanged.
    void DrawQuad(Shader& shader, ShaderPropertySheet& sheet, float x0, float y0, float x1, float y1, const Vector4f& color = Vector4f(1, 1, 1, 1))
    {
        const Vector4f colors[4] = {color, color, color, color};
        DrawQuad(shader, sheet, x0, y0, x1, y1, colors);
    }

    // Returns an empty string when the picture matches, which is why the tests compare the result
    // with "" and gtest prints the difference otherwise. The capture comes after EndFrame and
    // takes 128 * 128 * 4 = 65536 bytes.
    std::string EndFrameAndCompare(const char* golden)
    {
        m_Device->EndFrame();
        golden::Image image;
        image.width = image.height = kSize;
        image.rgba.resize((size_t)kSize * kSize * 4);
        m_Device->CaptureScreenshot(0, 0, kSize, kSize, image.rgba.data());
        return golden::Compare(image, std::string(DERUD_SHADER_GOLDEN_DIR) + "/" + golden + ".png");
    }

    // Sheets come from the engine's allocator and go back to it.
    struct SheetDeleter
    {
        // The memory label is the one Sheet passes when it creates the sheet.
        void operator()(ShaderPropertySheet* sheet) const { DERUD_DELETE(sheet, kMemShader); }
    };
    // The caller owns the sheet. As a local of the test body it is gone before TearDown destroys
    // the shader it was made from.
    std::unique_ptr<ShaderPropertySheet, SheetDeleter> Sheet(Shader& shader)
    {
        return std::unique_ptr<ShaderPropertySheet, SheetDeleter>(shader.CreatePropertySheet(kMemShader));
    }

    // 8 x 8 checker of two greys; 4 x 4 colour ramp; a glyph-like alpha pattern.
    TextureID Checker()
    {
        // Texels whose x + y is odd get 200, the others 60: (0, 0) is dark and (1, 0) is light.
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint8_t v = ((x + y) & 1) ? 200 : 60;
                rgba.insert(rgba.end(), {v, v, v, 255});
            }
        return Texture(8, 8, rgba);
    }
    // Red steps through 0, 85, 170, 255 with x and green does the same with y, while blue falls by
    // 40 per column. No two texels are equal, so a flipped, mirrored or transposed sampling
    // changes the picture.
    TextureID Ramp(uint8_t alpha = 255)
    {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                rgba.insert(rgba.end(), {(uint8_t)(x * 85), (uint8_t)(y * 85), (uint8_t)(255 - x * 40), alpha});
        return Texture(4, 4, rgba);
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    ScopedObjectModel m_Model{ModelOptions()};
    std::unique_ptr<GLContextBackend> m_Backend;
    std::unique_ptr<GfxDeviceGLES> m_Device;
    // The shaders in here are destroyed one by one in TearDown; m_ByName holds further pointers to
    // the same objects and owns nothing.
    std::vector<BuiltShader> m_Built;
    std::map<std::string, Shader*> m_ByName;
    std::string m_BuildLog;
    GfxBuffer* m_Buffer = nullptr;
    GfxBuffer* m_Indices = nullptr;
    // Obtained from the device by channel layout and, unlike the two buffers, not deleted in
    // TearDown.
    VertexDeclaration* m_Declaration = nullptr;
};

TEST_F(BuiltinShaderGoldenTest, EveryBuiltInShaderParsesAndLinksForTheDevice)
{
    // Problems met while building or parsing are looked for by their wording in the captured log;
    // npos means the phrase does not occur. The whole log is printed on failure.
    EXPECT_EQ(std::string::npos, m_BuildLog.find("WARNING: Shader")) << m_BuildLog;
    EXPECT_EQ(std::string::npos, m_BuildLog.find("Note: Creation of internal variant of shader")) << m_BuildLog;
    EXPECT_EQ(std::string::npos, m_BuildLog.find("binary shader data")) << m_BuildLog;
    for (const BuiltShader& built : m_Built)
    {
        EXPECT_TRUE(built.shader->IsSupported()) << built.declaredName;
        DuvoraDod::IntShader* form = built.shader->GetShaderLabShader();
        ASSERT_NE(nullptr, form) << built.declaredName;
        // Stops the test before GetSubShader(0) is called on a form without subshaders.
        ASSERT_GT(form->GetSubShaderCount(), 0) << built.declaredName;
        for (int p = 0; p < form->GetSubShader(0).GetPassCount(); ++p)
        {
            DuvoraDod::Program* vertex = form->GetSubShader(0).GetPass(p).GetState().GetProgram(kShaderVertex);
            ASSERT_NE(nullptr, vertex) << built.declaredName << " pass " << p;
        }
    }
}

// The quad covers pixels 32 to 95 in both directions, since (-0.5 + 1) / 2 * 128 = 32, so the
// reference also shows the clear colour around it.
TEST_F(BuiltinShaderGoldenTest, ErrorShader)
{
    Shader& shader = Find("Hidden/InternalErrorShader");
    auto sheet = Sheet(shader);
    BeginFrame();
    DrawQuad(shader, *sheet, -0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ("", EndFrameAndCompare("error_shader"));
}

// The four corners differ in colour, so a colour channel read at a wrong offset or corners in a
// wrong order show in the gradient. The upper left corner is also half transparent.
TEST_F(BuiltinShaderGoldenTest, ColoredWithVertexColours)
{
    Shader& shader = Find("Hidden/Internal-Colored");
    auto sheet = Sheet(shader);
    BeginFrame();
    const Vector4f corners[4] = {Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, 1), Vector4f(1, 1, 1, 0.5f)};
    DrawQuad(shader, *sheet, -0.8f, -0.8f, 0.8f, 0.8f, corners);
    EXPECT_EQ("", EndFrameAndCompare("colored"));
}

// The quad fills the target, so each of the ramp's 4 x 4 texels becomes a block of 32 x 32 pixels.
TEST_F(BuiltinShaderGoldenTest, BlitOfATestTexture)
{
    Shader& shader = Find("Hidden/BlitCopy");
    auto sheet = Sheet(shader);
    SetTexture(*sheet, "_MainTex", Ramp());
    BeginFrame();
    DrawQuad(shader, *sheet, -1, -1, 1, 1);
    EXPECT_EQ("", EndFrameAndCompare("blit_copy"));
}

// The background must be drawn first, in the same frame, for the sprite's alpha of 128 to have
// something to blend with. The sprite spans pixels 16 to 111, six whole checker squares of 16
// pixels, and its ramp texels are 24 pixels wide. Each draw has its own sheet because both shaders
// read _MainTex.
TEST_F(BuiltinShaderGoldenTest, SpritesDefaultBlendedOverAChecker)
{
    Shader& blit = Find("Hidden/BlitCopy");
    auto background = Sheet(blit);
    SetTexture(*background, "_MainTex", Checker());
    Shader& sprite = Find("Sprites/Default");
    auto sheet = Sheet(sprite);
    SetTexture(*sheet, "_MainTex", Ramp(128));
    sheet->SetVector(Name("_Color"), Vector4f(1, 1, 1, 1), true);
    BeginFrame();
    DrawQuad(blit, *background, -1, -1, 1, 1);
    DrawQuad(sprite, *sheet, -0.75f, -0.75f, 0.75f, 0.75f, Vector4f(1, 0.8f, 0.6f, 1));
    EXPECT_EQ("", EndFrameAndCompare("sprites_default"));
}

// Columns 1 and 6 and row 1 are opaque; elsewhere texels whose x + y divides by 3 get 96 and the
// rest 0. Along row 0 this gives 96, 255, 0, 96, so full, partial and zero coverage all appear.
TEST_F(BuiltinShaderGoldenTest, FontIsTextureAlphaTimesColour)
{
    Shader& shader = Find("GUI/Text Shader");
    auto sheet = Sheet(shader);
    std::vector<uint8_t> glyph;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            glyph.push_back((x == 1 || x == 6 || y == 1) ? 255 : (x + y) % 3 == 0 ? 96 : 0);
    SetTexture(*sheet, "_MainTex", Texture(8, 8, glyph, kTexFormatAlpha8));
    sheet->SetVector(Name("_Color"), Vector4f(1, 0.9f, 0.2f, 1), true);
    BeginFrame();
    DrawQuad(shader, *sheet, -0.9f, -0.9f, 0.9f, 0.9f, Vector4f(1, 1, 1, 1));
    EXPECT_EQ("", EndFrameAndCompare("font"));
}

TEST_F(BuiltinShaderGoldenTest, GuiTextureClipIsCutByItsRectangle)
{
    Shader& shader = Find("Hidden/Internal-GUITextureClip");
    auto sheet = Sheet(shader);
    SetTexture(*sheet, "_MainTex", Ramp());
    // The clip texture is opaque inside the rectangle from texel 1 to 5 of 8 across and 2 to 7 up.
    std::vector<uint8_t> clip;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            clip.push_back(x >= 1 && x < 5 && y >= 2 && y < 7 ? 255 : 0);
    SetTexture(*sheet, "_GUIClipTexture", Texture(8, 8, clip, kTexFormatAlpha8));
    // Clip space -1..1 onto the clip texture's 0..1.
    Matrix4x4f toClipTexture = Matrix4x4f::identity;
    // Column-major storage: elements 0 and 5 scale x and y, 12 and 13 translate them. The result
    // is 0.5 * x + 0.5, which takes -1 to 0, 0 to 0.5 and 1 to 1.
    toClipTexture.m_Data[0] = toClipTexture.m_Data[5] = 0.5f;
    toClipTexture.m_Data[12] = toClipTexture.m_Data[13] = 0.5f;
    m_Device->GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, toClipTexture);
    BeginFrame();
    DrawQuad(shader, *sheet, -1, -1, 1, 1, Vector4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ("", EndFrameAndCompare("gui_texture_clip"));
}

TEST_F(BuiltinShaderGoldenTest, UIDefaultWithItsClipRectangle)
{
    Shader& shader = Find("UI/Default");
    auto sheet = Sheet(shader);
    SetTexture(*sheet, "_MainTex", Ramp());
    sheet->SetVector(Name("_Color"), Vector4f(1, 1, 1, 0.75f), true);
    sheet->SetVector(Name("_TextureSampleAdd"), Vector4f(0.1f, 0, 0, 0), false);
    // Lower left corner in x and y, upper right in z and w. The quad reaches from -0.8 to 0.8, so
    // it is cut on the left at -0.6, on the right at 0.4 and at the top at 0.5, while its lower
    // edge lies inside the rectangle.
    sheet->SetVector(Name("_ClipRect"), Vector4f(-0.6f, -1, 0.4f, 0.5f), false);
    sheet->SetFloat(Name("_UseClipRect"), 1.0f, false);
    BeginFrame();
    DrawQuad(shader, *sheet, -0.8f, -0.8f, 0.8f, 0.8f, Vector4f(1, 1, 1, 1));
    EXPECT_EQ("", EndFrameAndCompare("ui_default"));
}

TEST_F(BuiltinShaderGoldenTest, StandardUnderOneDirectionalLight)
{
    Shader& shader = Find("Standard");
    auto sheet = Sheet(shader);
    SetTexture(*sheet, "_MainTex", Ramp());
    sheet->SetVector(Name("_Color"), Vector4f(1, 0.9f, 0.8f, 1), true);
    BuiltinShaderParamValues& builtins = m_Device->GetBuiltinParamValues();
    // A w of 0 marks a direction instead of a position. The vector has a length of about 1, and
    // against the quad's normal (0, 0, 1) its cosine is 0.866.
    builtins.SetVectorParam(kShaderVecWorldSpaceLightPos0, Vector4f(0.4f, 0.3f, 0.866f, 0.0f));
    builtins.SetVectorParam(kShaderVecLightColor0Forward, Vector4f(0.9f, 0.9f, 0.8f, 1));
    builtins.SetVectorParam(kShaderVecLightModelAmbient, Vector4f(0.1f, 0.1f, 0.15f, 1));
    BeginFrame();
    // Standard culls back faces, and the device's headless target is drawn flipped, so its
    // front faces wind the other way round: the quad is given mirrored.
    DrawQuad(shader, *sheet, 0.8f, -0.8f, -0.8f, 0.8f);
    EXPECT_EQ("", EndFrameAndCompare("standard"));
}

// The splash shadow's four shaders, read back by pixel: the caster draws the logo's alpha in the
// shadow colour, the blur spreads one bright column over its neighbours (3/8, 1/4, 1/16), the
// receiver darkens the ground by the shadow texture's alpha times the strength, and the simple
// receiver puts its darkest shadow at the ground's centre and none at its corners.
TEST_F(BuiltinShaderGoldenTest, SplashShadowCastBlurredAndReceived)
{
    // Looking up a missing name in the map yields null, and the ASSERT ends the test here, before
    // Find would dereference it.
    for (const char* name : {"Hidden/Internal-SplashShadowCaster", "Hidden/Internal-SplashShadowBlur",
                             "Hidden/Internal-SplashShadowReceiver", "Hidden/Internal-SplashShadowReceiverSimple"})
        ASSERT_NE(nullptr, m_ByName[name]) << name << " was not built";
    // Ends the frame and returns its raw bytes, for checks on single pixels instead of a reference
    // image. Each call needs its own BeginFrame before it.
    auto frame = [&]() {
        m_Device->EndFrame();
        std::vector<uint8_t> rgba((size_t)kSize * kSize * 4);
        m_Device->CaptureScreenshot(0, 0, kSize, kSize, rgba.data());
        return rgba;
    };
    auto red = [](const std::vector<uint8_t>& rgba, int x, int y) { return (int)rgba[((size_t)y * kSize + x) * 4]; };
    // 8 x 8: opaque in the left half, clear in the right.
    std::vector<uint8_t> halves;
    // The colour is white throughout and alpha alone differs. Over the full target the opaque half
    // covers pixels 0 to 63, so x = 32 and x = 96 sample the middle of either half.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            halves.insert(halves.end(), {255, 255, 255, (uint8_t)(x < 4 ? 255 : 0)});
    const TextureID halvesTexture = Texture(8, 8, halves);

    Shader& caster = Find("Hidden/Internal-SplashShadowCaster");
    auto casterSheet = Sheet(caster);
    SetTexture(*casterSheet, "_MainTex", halvesTexture);
    casterSheet->SetVector(Name("_Color"), Vector4f(0, 0, 0, 1), true);
    BeginFrame();
    DrawQuad(caster, *casterSheet, -1, -1, 1, 1);
    std::vector<uint8_t> cast = frame();
    // Black at full alpha replaces the background, giving 0; at zero alpha the cleared 0.2
    // remains, which is 51.
    EXPECT_NEAR(0, red(cast, 32, 64), 2) << "under the logo";
    EXPECT_NEAR(51, red(cast, 96, 64), 2) << "beside the logo the background stays";

    std::vector<uint8_t> column;
    // All four channels of a texel get the same value; column 4 is lit and lands on pixels 64 to
    // 79.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            column.insert(column.end(), 4, (uint8_t)(x == 4 ? 255 : 0));
    Shader& blur = Find("Hidden/Internal-SplashShadowBlur");
    auto blurSheet = Sheet(blur);
    SetTexture(*blurSheet, "_MainTex", Texture(8, 8, column));
    // One texel of the 8-texel texture, horizontally, so the blur's taps fall on neighbouring
    // columns.
    blurSheet->SetVector(Name("_BlurOffsets"), Vector4f(1.0f / 8, 0, 0, 0), false);
    BeginFrame();
    DrawQuad(blur, *blurSheet, -1, -1, 1, 1);
    std::vector<uint8_t> blurred = frame();
    // Texel k covers pixels 16k to 16k + 15.
    const int expected[8] = {0, 0, 16, 64, 96, 64, 16, 0};
    // The expected values are the weights times 255: 3/8 gives 96, 1/4 gives 64 and 1/16 gives 16.
    // Columns three or more away from column 4 stay 0. Reading at 16 * k + 8 hits the middle of
    // each texel, for example pixel 72 for column 4.
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(expected[k], red(blurred, 16 * k + 8, 64), 2) << "texel " << k;

    Shader& receiver = Find("Hidden/Internal-SplashShadowReceiver");
    auto receiverSheet = Sheet(receiver);
    SetTexture(*receiverSheet, "_ShadowTex", halvesTexture);
    receiverSheet->SetVector(Name("_Color"), Vector4f(1, 1, 1, 1), true);
    receiverSheet->SetFloat(Name("_ShadowStrength"), 0.5f, false);
    BeginFrame();
    DrawQuad(receiver, *receiverSheet, -1, -1, 1, 1);
    std::vector<uint8_t> received = frame();
    // White ground times 1 - 1 * 0.5 is 127.5, within the tolerance of 128.
    EXPECT_NEAR(128, red(received, 32, 64), 2) << "in the shadow, half the ground";
    EXPECT_NEAR(255, red(received, 96, 64), 2) << "out of it, the ground";

    Shader& simple = Find("Hidden/Internal-SplashShadowReceiverSimple");
    auto simpleSheet = Sheet(simple);
    simpleSheet->SetVector(Name("_Color"), Vector4f(1, 1, 1, 1), true);
    simpleSheet->SetFloat(Name("_ShadowStrength"), 1.0f, false);
    BeginFrame();
    DrawQuad(simple, *simpleSheet, -1, -1, 1, 1);
    std::vector<uint8_t> oval = frame();
    // The centre lies on the corner shared by four pixels, so pixel 64 is half a pixel off it; the
    // tolerance here is 3.
    EXPECT_NEAR(0, red(oval, 64, 64), 3) << "the centre";
    EXPECT_NEAR(255, red(oval, 2, 2), 2) << "a corner";
    EXPECT_GT(red(oval, 32, 64), red(oval, 48, 64)) << "lighter outwards";
}

// A text-form shader with one "gles3 " program of two keyword variants, each a solid colour,
// built as the data builder builds shaders. The global keywords pick the variant: two quads drawn
// under two keyword states come out in the two colours.
TEST_F(BuiltinShaderGoldenTest, TextFormShaderDrawsTheVariantTheGlobalKeywordsSelect)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string folder = (std::filesystem::temp_directory_path() / ("two-variants-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // Each of the three streams is a temporary, closed at the end of its statement, so the files
    // are complete on disk before LoadShaderSources reads them. The two keyword sets of one
    // keyword each ask for two variants.
    std::ofstream(folder + "/shaders.json")
        << R"({"shaders": [{"text": "TwoVariants.shader", "passes": [{"glsl": "TwoVariants.glsl", "keywords": [["VARIANT_RED"], ["VARIANT_GREEN"]]}]}]})";
    // With culling off and the depth test always passing, neither winding nor depth can hide a
    // quad; what is drawn depends on the variant alone.
    std::ofstream(folder + "/TwoVariants.shader")
        << "Shader \"Test/TwoVariants\" {\n SubShader {\n  Pass {\n   Cull Off ZTest Always ZWrite Off\n   @PROGRAMS@\n  }\n }\n Fallback Off\n}\n";
    std::ofstream(folder + "/TwoVariants.glsl") << "#version 300 es\n"
                                                  "#ifdef VERTEX\n"
                                                  "in vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                                  "#endif\n"
                                                  "#ifdef FRAGMENT\n"
                                                  "precision mediump float;\nout vec4 fragColor;\n"
                                                  "void main() {\n"
                                                  "#ifdef VARIANT_RED\n  fragColor = vec4(0.9, 0.1, 0.1, 1.0);\n#endif\n"
                                                  "#ifdef VARIANT_GREEN\n  fragColor = vec4(0.1, 0.8, 0.2, 1.0);\n#endif\n"
                                                  "}\n"
                                                  "#endif\n";
    std::vector<ShaderSource> sources;
    std::vector<BuiltShader> built;
    std::string error;
    {
        ScopedLogCapture log;
        ASSERT_TRUE(LoadShaderSources(folder, sources, error)) << error;
        ASSERT_TRUE(BuildShaders(folder, sources, ShaderBuildOptions(), built, error)) << error;
        // The sources can go before the parse, which works from the block built into the shader.
        std::filesystem::remove_all(folder);
        ASSERT_EQ(1u, built.size());
        EXPECT_EQ(4, built[0].recordCount);  // two vertex records and their two empty fragment records
        ASSERT_TRUE(built[0].shader->PrepareParseOfBuildBlock());
        ParseShaderIfNeeded(built[0].shader);
        EXPECT_EQ(std::string::npos, log.Text().find("WARNING: Shader")) << log.Text();
    }
    // This shader is in the local list, not in m_Built, so TearDown does not know it and the test
    // destroys it itself at the end.
    Shader& shader = *built[0].shader;
    ASSERT_TRUE(shader.IsSupported());
    auto sheet = Sheet(shader);
    const int red = keywords::Create("VARIANT_RED"), green = keywords::Create("VARIANT_GREEN");
    // A reference to the live global state, with a copy beside it for restoring; the keywords
    // would otherwise stay changed after this test.
    ShaderKeywordSet& global = g_SharedPassContext->keywords;
    const ShaderKeywordSet saved = global;
    BeginFrame();
    // Both keywords are set explicitly before each draw so that exactly one of the two is on. The
    // quads do not overlap, so both colours stay visible: red on the left, green on the right.
    global.Enable(red);
    global.Disable(green);
    DrawQuad(shader, *sheet, -0.8f, -0.5f, -0.1f, 0.5f);
    global.Disable(red);
    global.Enable(green);
    DrawQuad(shader, *sheet, 0.1f, -0.5f, 0.8f, 0.5f);
    global = saved;
    EXPECT_EQ("", EndFrameAndCompare("text_form_two_variants"));
    // The sheet was made from the shader, so it is released first.
    sheet.reset();
    DestroySingleObject(&shader);
}
} // namespace
