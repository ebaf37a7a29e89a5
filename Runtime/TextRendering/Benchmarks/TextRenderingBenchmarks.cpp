#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Host/SystemFonts/SystemFonts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontFaces.h"
#include FT_ADVANCES_H
#include "Runtime/TextRendering/TextGenerator.h"

// Each case runs beside its anchor in the same run:
//  - filling the atlas with 500 distinct glyphs (render, pack, upload, record) against FreeType
//    rendering the same glyphs into memory alone (target: within 1.3x);
//  - laying out 10,000 characters already in the atlas against a plain loop summing FreeType's
//    advances and writing four vertices a character (target: within 3x).

namespace
{
constexpr int kGlyphs = 500;
constexpr int kCharacters = 10000;

std::vector<char> ReadFont()
{
    std::ifstream in(std::string(DERUD_TEST_FONTS_DIR) + "/files/LiberationSans-Regular.ttf", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 500 characters Liberation Sans has: printable Latin, Latin-1, Latin Extended-A, Greek, Cyrillic.
std::vector<uint16_t> DistinctGlyphs(FT_Face face)
{
    std::vector<uint16_t> out;
    for (unsigned c = 0x21; out.size() < (size_t)kGlyphs && c < 0x500; ++c)
    {
        if (FT_Get_Char_Index(face, c) != 0)
            out.push_back((uint16_t)c);
    }
    return out;
}

ScopedObjectModel::Options ObjectModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The null device without its call log (which formats a line per call): sub-image uploads copy
// the glyph's rows into a CPU image, as a driver copies them before it returns, and as the
// anchor copies its bitmaps.
class UploadCopyDevice : public NullGfxDevice
{
public:
    void UploadTextureSubData2D(TextureID, const uint8_t* srcData, int srcSize, int, int x, int y, int width, int height,
                                TextureFormat, TextureColorSpace) override
    {
        if (srcData == nullptr || srcSize < width * height)
            return;
        for (int row = 0; row < height; ++row)
            std::memcpy(m_Image.data() + (((size_t)(y + row) * kSide + (size_t)x) % (m_Image.size() - 4096)),
                        srcData + (size_t)row * width, (size_t)width);
    }

private:
    static constexpr size_t kSide = 1024;
    std::vector<uint8_t> m_Image = std::vector<uint8_t>(kSide * kSide);
};

struct FontScope
{
    UploadCopyDevice device;
    ScopedObjectModel objects{ObjectModelOptions()};
    TextRenderingPrivate::Font* font = nullptr;
    std::vector<char> data = ReadFont();

    FontScope()
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF);
        using TextRenderingPrivate::Font;
        font = CreateObjectFromCode<Font>();
        font->SetConvertCase(TextRenderingPrivate::kDynamicFontMarker);
        font->GetFontNamesForWriting() = {"Arial"};
        font->SetFontData(data.data(), data.size());
        font->SetFontSize(16);
        font->SetTexture(CreateObjectFromCode<Texture2D>());
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    ~FontScope() { SetGfxDevice(nullptr); }
    FT_Face Face() const
    {
        return font->GetDynamicData()->GetFaces().at(TextRenderingPrivate::FontRef{"Liberation Sans", 0});
    }
};

void BM_AtlasFill500Glyphs(benchmark::State& state)
{
    FontScope scope;
    const std::vector<uint16_t> glyphs = DistinctGlyphs(scope.Face());
    // Room for all of them, so every iteration measures filling and not a rebuild.
    scope.font->GrowTexture(16);
    scope.font->GrowTexture(16);
    for (auto _ : state)
    {
        state.PauseTiming();
        scope.font->ResetCachedTexture();
        state.ResumeTiming();
        scope.font->CacheFontForText(glyphs.data(), (int)glyphs.size(), 0, 1.0f, 0, {});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (int64_t)glyphs.size());
}
BENCHMARK(BM_AtlasFill500Glyphs);

// Anchor: FreeType loading, rendering and copying the same glyphs at the same size.
void BM_FreeTypeRender500GlyphsIntoMemory(benchmark::State& state)
{
    FontScope scope;
    FT_Face face = scope.Face();
    const std::vector<uint16_t> glyphs = DistinctGlyphs(face);
    std::vector<uint8_t> memory(1024 * 1024);
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    TextRenderingPrivate::ForgetSizedFace();
    for (auto _ : state)
    {
        size_t at = 0;
        for (uint16_t c : glyphs)
        {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& b = face->glyph->bitmap;
            for (unsigned row = 0; row < b.rows; ++row, at += b.width)
                std::memcpy(memory.data() + (at % (memory.size() - 4096)), b.buffer + (size_t)row * b.pitch, b.width);
        }
        benchmark::DoNotOptimize(memory.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (int64_t)glyphs.size());
}
BENCHMARK(BM_FreeTypeRender500GlyphsIntoMemory);

UTF16String LayoutText()
{
    std::string text;
    const char* words[] = {"quick ", "brown ", "fox ", "jumps ", "over ", "the ", "lazy ", "dog "};
    for (int i = 0; (int)text.size() < kCharacters; ++i)
        text += words[i % 8];
    text.resize(kCharacters);
    return UTF16String(text.c_str());
}

void BM_Layout10000CachedCharacters(benchmark::State& state)
{
    FontScope scope;
    const UTF16String text = LayoutText();
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(4 * ((size_t)text.GetLength() + 1), UI::UIVertex());
    scope.font->CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, {});
    for (auto _ : state)
    {
        TextRenderingPrivate::NativeTextGenerator layout(text, scope.font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f,
                                                          Vector2f(0, FLT_MAX), false, 0, 1.0f, 0, 4, false, 1.0f, 1.0f,
                                                          false, false, &vertices);
        layout.Setup();
        layout.ProcessString();
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_Layout10000CachedCharacters);

// Anchor: FreeType's advance of every character summed, four vertices written per character.
void BM_SumFreeTypeAdvancesAndWriteQuads(benchmark::State& state)
{
    FontScope scope;
    FT_Face face = scope.Face();
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    TextRenderingPrivate::ForgetSizedFace();
    const UTF16String text = LayoutText();
    std::vector<UI::UIVertex> vertices(4 * (size_t)text.GetLength());
    for (auto _ : state)
    {
        float x = 0;
        for (int i = 0; i < text.GetLength(); ++i)
        {
            FT_Fixed advance = 0;
            FT_Get_Advance(face, FT_Get_Char_Index(face, text[i]), FT_LOAD_NO_HINTING, &advance);
            const float w = (float)advance / 65536.0f;
            UI::UIVertex* v = &vertices[4 * (size_t)i];
            v[0].position = Vector3f(x, 0, 0);
            v[1].position = Vector3f(x + w, 0, 0);
            v[2].position = Vector3f(x + w, 16, 0);
            v[3].position = Vector3f(x, 16, 0);
            x += std::floor(w + 0.5f);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_SumFreeTypeAdvancesAndWriteQuads);
}
