#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/TextRendering/FontFaces.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
// Big-endian fields of a TrueType file.
uint32_t ReadU32(const std::vector<char>& b, size_t at)
{
    return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 | (uint32_t)(uint8_t)b[at + 2] << 8 |
           (uint32_t)(uint8_t)b[at + 3];
}
uint16_t ReadU16(const std::vector<char>& b, size_t at)
{
    return (uint16_t)((uint8_t)b[at] << 8 | (uint8_t)b[at + 1]);
}
void WriteU16(std::vector<char>& b, size_t at, uint16_t v)
{
    b[at] = (char)(v >> 8);
    b[at + 1] = (char)(v & 0xFF);
}
size_t TableOffset(const std::vector<char>& b, const char* tag)
{
    for (uint16_t i = 0, count = ReadU16(b, 4); i < count; ++i)
    {
        if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0)
            return ReadU32(b, 12 + 16 * i + 8);
    }
    return 0;
}

// Liberation Sans with the outline of `ch` replaced, in its own bytes, by one contour that runs
// `steps` times 32767 units right and then as far up: a damaged outline whose box is far larger
// than its em (FreeType sums the point deltas without a bound).
std::vector<char> FontWithAStretchedGlyph(unsigned ch, int steps)
{
    std::vector<char> bytes = texttest::ReadTestFont("LiberationSans-Regular.ttf");
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(bytes.data()), (FT_Long)bytes.size(), 0,
                           &face) != 0)
        return {};
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    FT_Done_Face(face);
    const size_t head = TableOffset(bytes, "head"), loca = TableOffset(bytes, "loca"), glyf = TableOffset(bytes, "glyf");
    const bool longOffsets = ReadU16(bytes, head + 50) != 0;
    const size_t begin = glyf + (longOffsets ? ReadU32(bytes, loca + 4 * glyph) : 2u * ReadU16(bytes, loca + 2 * glyph));
    const size_t end = glyf + (longOffsets ? ReadU32(bytes, loca + 4 * glyph + 4) : 2u * ReadU16(bytes, loca + 2 * glyph + 2));
    const int points = 2 * steps + 1;
    // Contour count, box, one end point, no instructions, one flag repeated (on curve, both
    // coordinates as 16-bit deltas), then the x and the y deltas.
    const size_t length = 10 + 2 + 2 + 2 + 4 * (size_t)points;
    if (glyph == 0 || end < begin + length)
        return {};
    size_t at = begin;
    WriteU16(bytes, at, 1);
    at += 10;
    WriteU16(bytes, at, (uint16_t)(points - 1));
    WriteU16(bytes, at + 2, 0);
    bytes[at + 4] = 0x01 | 0x08;
    bytes[at + 5] = (char)(points - 1);
    at += 6;
    for (int i = 0; i < points; ++i, at += 2)
        WriteU16(bytes, at, i >= 1 && i <= steps ? 32767 : 0);
    for (int i = 0; i < points; ++i, at += 2)
        WriteU16(bytes, at, i > steps ? 32767 : 0);
    return bytes;
}

class FontFacesTest : public TextTest
{
protected:
    // The face the font picks for a character, and its family and style bits.
    static std::string FaceOf(Font& font, unsigned style, unsigned ch)
    {
        FT_Face face = font.GetDynamicData()->GetFaceForCharacter(font.GetFontNames(), font.GetFallbackFonts(), style, ch);
        if (face == nullptr)
            return "none";
        return std::string(face->family_name) + "/" + std::to_string(StyleOfFace(face));
    }
};

TEST_F(FontFacesTest, TheFontsOwnDataNamesItAndServesBothItsStyleAndRegular)
{
    Font* italic = MakeDynamicFont("LiberationSans-Italic.ttf", 16, {"Something Else"});
    ASSERT_GE(italic->GetFontNames().size(), 2u);
    EXPECT_EQ("Liberation Sans", italic->GetFontNames()[0]);
    const std::map<FontRef, FT_Face>& faces = italic->GetDynamicData()->GetFaces();
    ASSERT_EQ(2u, faces.size());
    EXPECT_TRUE(faces.count(FontRef{"Liberation Sans", kStyleItalic}));
    EXPECT_TRUE(faces.count(FontRef{"Liberation Sans", 0}));
    // Metrics come from the face at the font's size: ascender 1854 and height 2355 of 2048 units.
    EXPECT_FLOAT_EQ(1854.0f * 16.0f / 2048.0f, italic->GetAscent());
    EXPECT_FLOAT_EQ(2355.0f * 16.0f / 2048.0f, italic->GetLineSpacing());
}

TEST_F(FontFacesTest, StyleWordsInANameAreSplitOffWhenTheWholeNameHasNoFace)
{
    Font* font = MakeDynamicFont("", 16, {"Helvetica Bold"});
    // "Helvetica Bold" is no family: {Helvetica, bold} is, through the alias to Liberation Sans.
    EXPECT_EQ("Liberation Sans/1", FaceOf(*font, 0, 'A'));
    EXPECT_EQ("Liberation Sans/3", FaceOf(*font, kStyleItalic, 'A'));
    // The whole name was tried first and is recorded as missing.
    ASSERT_NE(nullptr, GetOSFontMap());
    ASSERT_TRUE(GetOSFontMap()->count(FontRef{"Helvetica Bold", 0}));
    EXPECT_EQ("", GetOSFontMap()->at(FontRef{"Helvetica Bold", 0}).path);
}

TEST_F(FontFacesTest, AMissingFamilyIsLookedUpOnceAndTheFallbackListServes)
{
    Font* font = MakeDynamicFont("", 16, {"Heiti TC"});
    EXPECT_EQ("Liberation Sans/0", FaceOf(*font, 0, 'A')) << "Arial, first of the fallbacks";
    const std::map<FontRef, OSFont>* map = GetOSFontMap();
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(map->count(FontRef{"Heiti TC", 0}));
    EXPECT_EQ("", map->at(FontRef{"Heiti TC", 0}).path);
    EXPECT_EQ(0, map->at(FontRef{"Heiti TC", 0}).index);
    // Known missing: the second font asking goes straight to the fallbacks, the mark unchanged.
    Font* second = MakeDynamicFont("", 16, {"Heiti TC"});
    EXPECT_EQ("Liberation Sans/0", FaceOf(*second, 0, 'B'));
    EXPECT_EQ(nullptr, second->GetDynamicData()->GetFaces().count(FontRef{"Heiti TC", 0}) ?
                           second->GetDynamicData()->GetFaces().at(FontRef{"Heiti TC", 0}) : nullptr);
    const std::vector<std::string>& fallbacks = GetFallbacks();
    ASSERT_GE(fallbacks.size(), 9u);
    EXPECT_EQ("Arial", fallbacks.front());
    EXPECT_EQ("LastResort", fallbacks.back());
    EXPECT_EQ(".LastResort", fallbacks[fallbacks.size() - 2]);
}

TEST_F(FontFacesTest, SystemFontNamesListEveryFaceWithItsStyleWords)
{
    std::vector<std::string> names;
    Font::GetOSFontNames(names);
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"DejaVu Sans", "Liberation Sans", "Liberation Sans Bold",
                                               "Liberation Sans Bold Italic", "Liberation Sans Italic"};
    EXPECT_EQ(expected, names);
}

TEST_F(FontFacesTest, SystemFontNamesAreCompleteAfterLookupsOfOneFamily)
{
    // A lookup (here of a family that is missing, then the fallbacks) makes the font map before
    // any listing: the list still holds every system face, and not the family remembered as
    // missing. (A family found through a fontconfig alias, "Arial", is listed as the map has it.)
    Font* missing = MakeDynamicFont("", 16, {"Heiti TC"});
    ASSERT_NE(nullptr, missing);
    FaceOf(*missing, 0, 'B');
    std::vector<std::string> names;
    Font::GetOSFontNames(names);
    for (const char* face : {"DejaVu Sans", "Liberation Sans", "Liberation Sans Bold", "Liberation Sans Bold Italic",
                             "Liberation Sans Italic"})
        EXPECT_EQ(1, std::count(names.begin(), names.end(), face)) << face;
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "Heiti TC"));
}

TEST_F(FontFacesTest, SyntheticStylesOnlyWhereTheFaceLacksThem)
{
    // DejaVu Sans has only its regular face here: bold and italic are made by the transform.
    Font* regular = MakeDynamicFont("", 16, {"DejaVu Sans"});
    EXPECT_EQ("DejaVu Sans/0", FaceOf(*regular, kStyleBold, 'H'));
    unsigned w0 = 0, h0 = 0, p0 = 0, wb = 0, hb = 0, pb = 0, wi = 0, hi = 0, pi = 0;
    Rectf v0, vb, vi;
    float a0 = 0, ab = 0, ai = 0;
    ASSERT_NE(nullptr, regular->GetCharacterBitmap(w0, h0, p0, v0, a0, 'H', 16, 1.0f, 0));
    ASSERT_NE(nullptr, regular->GetCharacterBitmap(wb, hb, pb, vb, ab, 'H', 16, 1.0f, kStyleBold));
    ASSERT_NE(nullptr, regular->GetCharacterBitmap(wi, hi, pi, vi, ai, 'H', 16, 1.0f, kStyleItalic));
    EXPECT_NEAR(1.25 * w0, (double)wb, 2.0) << "stretched by 1.25";
    EXPECT_EQ(h0, hb);
    EXPECT_GT(wi, w0) << "sheared by 0.25";
    EXPECT_EQ(h0, hi);

    // A font whose own face is bold: bold requests are not stretched again.
    Font* bold = MakeDynamicFont("LiberationSans-Bold.ttf", 16, {"Liberation Sans"});
    unsigned w1 = 0, h1 = 0, p1 = 0, w2 = 0, h2 = 0, p2 = 0;
    Rectf v1, v2;
    float a1 = 0, a2 = 0;
    ASSERT_NE(nullptr, bold->GetCharacterBitmap(w1, h1, p1, v1, a1, 'H', 16, 1.0f, kStyleBold));
    FT_Face boldFace = bold->GetDynamicData()->GetFaces().at(FontRef{"Liberation Sans", kStyleBold});
    FT_Set_Transform(boldFace, nullptr, nullptr);
    FT_Set_Char_Size(boldFace, 0, 16 * 64, 72, 72);
    ForgetSizedFace();
    FT_Load_Char(boldFace, 'H', FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    EXPECT_EQ(boldFace->glyph->bitmap.width, w1);
    // Italic on an italic face: no shear (the italic face itself, same width as FreeType's own).
    Font* italic = MakeDynamicFont("LiberationSans-Italic.ttf", 16, {"Liberation Sans"});
    ASSERT_NE(nullptr, italic->GetCharacterBitmap(w2, h2, p2, v2, a2, 'H', 16, 1.0f, kStyleItalic));
    FT_Face italicFace = italic->GetDynamicData()->GetFaces().at(FontRef{"Liberation Sans", kStyleItalic});
    FT_Set_Transform(italicFace, nullptr, nullptr);
    FT_Set_Char_Size(italicFace, 0, 16 * 64, 72, 72);
    ForgetSizedFace();
    FT_Load_Char(italicFace, 'H', FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    EXPECT_EQ(italicFace->glyph->bitmap.width, w2);
}

TEST_F(FontFacesTest, MonochromeGlyphsHoldOnlyZeroAndFull)
{
    Font* font = MakeDynamicFont();
    font->SetFontRenderingMode(kMonochromeHinted);
    unsigned w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    const uint8_t* bytes = font->GetCharacterBitmap(w, h, pitch, vert, advance, 'g', 16, 1.0f, 0);
    ASSERT_NE(nullptr, bytes);
    int zeros = 0, full = 0, other = 0;
    for (unsigned y = 0; y < h; ++y)
    {
        for (unsigned x = 0; x < w; ++x)
        {
            const uint8_t b = bytes[(size_t)y * pitch + x];
            (b == 0 ? zeros : b == 255 ? full : other) += 1;
        }
    }
    EXPECT_EQ(0, other);
    EXPECT_GT(zeros, 0);
    EXPECT_GT(full, 0);
}

TEST_F(FontFacesTest, AScaledRequestRendersLargerAndReportsInLayoutUnits)
{
    Font* font = MakeDynamicFont();
    FT_Face face = font->GetDynamicData()->GetFaces().at(FontRef{"Liberation Sans", 0});
    unsigned w1 = 0, h1 = 0, p1 = 0, w2 = 0, h2 = 0, p2 = 0;
    Rectf v1, v2;
    float a1 = 0, a2 = 0;
    ASSERT_NE(nullptr, font->GetCharacterBitmap(w1, h1, p1, v1, a1, 'W', 16, 1.0f, 0));
    ASSERT_NE(nullptr, font->GetCharacterBitmap(w2, h2, p2, v2, a2, 'W', 16, 2.0f, 0));
    // Rendered at 32 pixels: the advance metric there, halved and rounded.
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Char_Size(face, 0, 32 * 64, 72, 72);
    ForgetSizedFace();
    FT_Load_Char(face, 'W', FT_LOAD_NO_HINTING);
    const float advance32 = (float)face->glyph->metrics.horiAdvance / 64.0f;
    EXPECT_EQ(std::floor(advance32 * 0.5f + 0.5f), a2);
    EXPECT_GT(w2, w1);
    EXPECT_FLOAT_EQ((float)w2 * 0.5f, v2.width);
    EXPECT_FLOAT_EQ(-(float)h2 * 0.5f, v2.height);
    // The rounding rule of the example: 9.3 pixels at 32 become floor(4.65 + 0.5) = 5.
    EXPECT_EQ(5.0f, std::floor(9.3f * 0.5f + 0.5f));
}

TEST_F(FontFacesTest, ASpaceHasAnAdvanceButNoBitmap)
{
    Font* font = MakeDynamicFont();
    unsigned w = 7, h = 7, pitch = 7;
    Rectf vert;
    float advance = 0;
    EXPECT_EQ(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, ' ', 16, 1.0f, 0));
    EXPECT_EQ(0u, w * h);
    EXPECT_EQ(4.0f, advance) << "569 of 2048 units at 16 pixels is 4.45";
}

TEST_F(FontFacesTest, AnAbsurdPixelsPerUnitRendersAtTheAtlasLimitInstead)
{
    Font* font = MakeDynamicFont();
    unsigned w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    // 16 x 1e6 pixels would overflow the 26.6 size; the glyph is rendered at 4096 at most.
    ASSERT_NE(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'i', 16, 1.0e6f, 0));
    EXPECT_LE(h, 4096u);
    EXPECT_GT(h, 1000u);
    unsigned w2 = 0, h2 = 0, p2 = 0;
    EXPECT_EQ(nullptr, font->GetCharacterBitmap(w2, h2, p2, vert, advance, 'i', 16, 0.0f, 0)) << "scale 0 renders nothing";
}

TEST_F(FontFacesTest, AGlyphWhoseBoxOutgrowsTheAtlasIsRefusedBeforeItIsRendered)
{
    // Ten steps of 32767 units at 32 pixels on a 2048-unit em: a box of 5120 pixels a side,
    // which FreeType would render into 26 MB although the pixel size is small.
    const std::vector<char> bytes = FontWithAStretchedGlyph('W', 10);
    ASSERT_FALSE(bytes.empty()) << "the fixture's glyph has no room for the damaged outline";
    Font* font = CreateObjectFromCode<Font>();
    font->SetName("Damaged");
    font->SetConvertCase(kDynamicFontMarker);
    font->GetFontNamesForWriting() = {"Damaged"};
    font->SetFontData(bytes.data(), bytes.size());
    font->SetFontSize(32);
    font->SetTexture(CreateObjectFromCode<Texture2D>());
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    ScopedLogCapture log;
    unsigned w = 7, h = 7, pitch = 7;
    Rectf vert;
    float advance = 0;
    EXPECT_EQ(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'W', 32, 1.0f, 0));
    EXPECT_EQ(0u, w * h) << w << " x " << h;
    EXPECT_TRUE(log.Contains("more than a font texture holds (4096)")) << log.Text();
    EXPECT_TRUE(log.Contains("'Damaged'")) << log.Text();
    // The font's other glyphs still render.
    EXPECT_NE(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'V', 32, 1.0f, 0));
    EXPECT_GT(w * h, 0u);
}

TEST_F(FontFacesTest, DataFreeTypeRefusesIsReportedAndSystemFacesServe)
{
    ScopedLogCapture log;
    Font* font = CreateObjectFromCode<Font>();
    font->SetConvertCase(kDynamicFontMarker);
    font->GetFontNamesForWriting() = {"Arial"};
    const char junk[] = "this is not a font file at all";
    font->SetFontData(junk, sizeof(junk));
    font->SetFontSize(16);
    font->SetTexture(CreateObjectFromCode<Texture2D>());
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(log.Contains(kFontFromMemoryFailedMessage)) << log.Text();
    EXPECT_EQ("Liberation Sans/0", FaceOf(*font, 0, 'A'));
    EXPECT_GT(font->GetLineSpacing(), 10.0f) << "metrics from the system face";
}

TEST_F(FontFacesTest, ReadingTheDataAgainClosesTheFacesOverTheOldBytes)
{
    Font* font = MakeDynamicFont("LiberationSans-Regular.ttf", 16, {"Test"});
    ASSERT_EQ(1u, font->GetDynamicData()->GetFaces().size());
    // New data: the face over the old bytes goes, the next set-up opens the new face.
    const std::vector<char> bold = texttest::ReadTestFont("LiberationSans-Bold.ttf");
    font->SetFontData(bold.data(), bold.size());
    EXPECT_TRUE(font->GetDynamicData()->GetFaces().empty());
    font->SetupDynamicFont();
    EXPECT_TRUE(font->GetDynamicData()->GetFaces().count(FontRef{"Liberation Sans", kStyleBold}));
    unsigned w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0;
    EXPECT_NE(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'A', 16, 1.0f, kStyleBold));
}

TEST_F(FontFacesTest, UnknownRenderingModesAreReportedAndRenderUnhinted)
{
    ScopedLogCapture log;
    EXPECT_EQ(FT_LOAD_NO_HINTING, GetLoadTarget(7));
    EXPECT_TRUE(log.Contains("Unknown font rendering mode.")) << log.Text();
    EXPECT_EQ(FT_LOAD_DEFAULT, GetLoadTarget(kAntialiasedHinted));
    EXPECT_EQ(FT_LOAD_TARGET_MONO, GetLoadTarget(kMonochromeHinted));
    EXPECT_EQ(FT_LOAD_NO_HINTING, GetLoadTarget(kPlatformDefault));
}

// The memory record FreeType's library is given cannot be allocated: the start of FreeType logs
// it and answers its code, with no library.
TEST_F(FontFacesTest, AMemoryRecordThatCannotBeAllocatedStartsNoLibrary)
{
    ScopedLogCapture log;
    FT_Library library = reinterpret_cast<FT_Library>(&log);
    FailNextFreeTypeMemoryRecordForTests();
    EXPECT_EQ(7, Derud_FT_Init_FreeType(&library, GetFreeTypeMemoryRecord()));
    EXPECT_EQ(nullptr, library);
    EXPECT_TRUE(log.Contains("FT_Init_FreeType: cannot allocate memory manager")) << log.Text();
    // The program's own library is untouched.
    EXPECT_NE(nullptr, GetFreeTypeLibrary());
}
}
