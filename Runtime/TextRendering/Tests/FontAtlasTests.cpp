/*
 * Checks how a dynamic font packs glyphs into its atlas texture, and when that atlas is rebuilt,
 * grown or refused. Most tests make a font through the shared fixture, ask it to cache some text,
 * then read back the packed rectangles, the character entries or the device's pixels. Where an
 * exact packing state is needed, a small access class writes the font's private fields instead of
 * rendering glyphs to reach it. Rebuilds are seen through a global callback that raises a
 * file-wide counter, so tests that count them reset it after making their font.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include <cmath>
#include <ostream>

#include "Runtime/TextRendering/FontAtlas.h"
#include "Runtime/TextRendering/FontFaces.h"

namespace TextRenderingPrivate
{
// Reaches the packing state the tests arrange.
class FontTestAccess
{
public:
    // The size is taken as the complete cell, spacing included: a 10 x 5 request gives a 10 x 5
    // rectangle.
    static bool Pack(Font& font, int width, int height, Font::IntRect& placed) { return font.PackGlyph(width, height, placed); }
    // Replaces the free positions but leaves the rectangles already packed, so successive calls
    // can build up obstacles and then choose where the next glyph starts.
    static void SetPositions(Font& font, std::initializer_list<Font::TexturePosition> positions)
    {
        font.m_PackPositions.clear();
        for (const Font::TexturePosition& p : positions)
            font.m_PackPositions.insert(p);
        // The cursor belonged to the replaced positions, so the search starts over with the new
        // ones.
        font.m_PackCursor = 0;
    }
    // The last block with no free position: the next glyph finds no room anywhere.
    static void FillAtlas(Font& font)
    {
        // Block indices start at zero: a 256 x 256 atlas with 128-pixel blocks has 2 x 2 = 4
        // blocks, so the last is 3.
        const unsigned blocks = (font.m_AtlasWidth / font.m_PackBlockSize) * (font.m_AtlasHeight / font.m_PackBlockSize);
        font.m_PackBlockIndex = blocks - 1;
        font.m_PackPositions.clear();
        font.m_PackCursor = 0;
    }
};
// Lets the tests compare a whole rectangle at once, so a right position with a wrong size still
// fails.
bool operator==(const Font::IntRect& a, const Font::IntRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// GoogleTest's printing hook, so that a failed comparison can show x, y, width and height in that
// order.
void PrintTo(const Font::IntRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
// Lives outside the fixture because the callback is a free function with no fixture to reach. It
// ignores which font was rebuilt and counts them all.
int s_Rebuilt = 0;
void CountRebuilt(Font&)
{
    ++s_Rebuilt;
}

class FontAtlasTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        s_Rebuilt = 0;
        SetFontTextureRebuiltCallback(&CountRebuilt);
    }
    void TearDown() override
    {
        // Unregistered before the base fixture tears down, so nothing done there is counted and no
        // later fixture inherits the callback.
        SetFontTextureRebuiltCallback(nullptr);
        TextTest::TearDown();
    }

    // Returns the font's own verdict, which is false when the text cannot be brought into the
    // atlas. Size 0 stands for the font's own size, and the empty change list means that the text
    // is treated as plain.
    static bool Request(Font& font, const char* text, int size = 0, unsigned style = 0, float scale = 1.0f)
    {
        const UTF16String s(text);
        return font.CacheFontForText(s.GetData(), s.GetLength(), size, scale, style, std::vector<TextFormatChange>());
    }
    // Matches character, size and style exactly, so a glyph at the font's own size must be looked
    // up with size 0, not with its pixel count. The pointer leads into the font's own entries;
    // read it before another request changes them.
    static const Font::CharacterInfo* Entry(const Font& font, unsigned ch, int size = 0, unsigned style = 0)
    {
        for (const Font::CharacterInfo& info : font.GetCharacterRects())
        {
            if (info.index == ch && info.size == size && info.style == style)
                return &info;
        }
        return nullptr;
    }
};

TEST_F(FontAtlasTest, TheFirstGlyphOfASixteenPixelFontGoesToTheCornerOfA128Block)
{
    Font* font = MakeDynamicFont();
    s_Rebuilt = 0;
    EXPECT_EQ(256u, font->GetAtlasWidth());
    EXPECT_EQ(256u, font->GetAtlasHeight());
    EXPECT_EQ(128u, font->GetPackBlockSize());
    Texture2D* atlas = AtlasOf(*font);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(256, atlas->GetDataWidth());
    EXPECT_EQ(kTexFormatAlpha8, atlas->GetTextureFormat());
    EXPECT_TRUE(atlas->IsUnreloadable());

    ASSERT_TRUE(Request(*font, "A"));
    ASSERT_EQ(1u, font->GetPackedRects().size());
    const Font::IntRect r = font->GetPackedRects()[0];
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(0, r.y);
    const Font::CharacterInfo* a = Entry(*font, 'A');
    ASSERT_NE(nullptr, a);
    // The uv rectangle is a fraction of the 256-pixel atlas and its height is negative, hence the
    // sign: -12/256 becomes 12 rows. Rounding removes the float error before the exact comparisons
    // below.
    const int w = (int)std::lround(a->uv.width * 256), h = (int)std::lround(-a->uv.height * 256);
    EXPECT_EQ(w + 1, r.width) << "spacing 1, padding 0";
    EXPECT_EQ(h + 1, r.height);
    std::vector<std::pair<int, int>> positions;
    for (const Font::TexturePosition& p : font->GetPackPositions())
        positions.push_back({p.x, p.y});
    // A glyph in the corner leaves two free positions, to its right and below it, with the nearer
    // one first. A 10 x 12 glyph takes an 11 x 13 cell and leaves (11, 0), then (0, 13). When both
    // are equally far, the one below comes first.
    const std::vector<std::pair<int, int>> expected =
        w + 1 < h + 1 ? std::vector<std::pair<int, int>>{{w + 1, 0}, {0, h + 1}} : std::vector<std::pair<int, int>>{{0, h + 1}, {w + 1, 0}};
    EXPECT_EQ(expected, positions);
    EXPECT_EQ(0, s_Rebuilt);
}

TEST_F(FontAtlasTest, AtlasPixelsAreFreeTypesOwnRenderingByteForByte)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Request(*font, "A"));
    const Font::CharacterInfo* a = Entry(*font, 'A');
    ASSERT_NE(nullptr, a);
    // The loop below maps bitmap columns to atlas columns directly, which holds only for a glyph
    // stored unrotated.
    ASSERT_FALSE(a->flipped);
    FT_Face face = font->GetDynamicData()->GetFaces().at(FontRef{"Liberation Sans", 0});
    // This is the face the font itself renders with, so a transform left from its last glyph has
    // to be cleared first.
    FT_Set_Transform(face, nullptr, nullptr);
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 16 * 64 asks for 16
    // pixels. A width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    // Size and transform were just changed behind the font's back, so what is remembered about the
    // sized face must not be relied on afterwards.
    ForgetSizedFace();
    ASSERT_EQ(0, FT_Load_Char(face, 'A', FT_LOAD_NO_HINTING | FT_LOAD_RENDER));
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int x0 = (int)std::lround(a->uv.x * 256);
    // With a negative height, uv.y is the larger edge and the sum gives the glyph's first row:
    // 12/256 - 12/256 is row 0.
    const int y0 = (int)std::lround((a->uv.y + a->uv.height) * 256);
    ASSERT_EQ((int)bitmap.width, (int)std::lround(a->uv.width * 256));
    int differing = 0;
    for (unsigned y = 0; y < bitmap.rows; ++y)
    {
        // Rows are stepped by pitch, not width, because FreeType may pad them. Differences are
        // summed so that a mismatch gives one failure with a count, not one per pixel.
        for (unsigned x = 0; x < bitmap.width; ++x)
            differing += m_Device.Pixel(AtlasOf(*font)->GetTextureID(), x0 + (int)x, y0 + (int)y) != bitmap.buffer[y * bitmap.pitch + x];
    }
    EXPECT_EQ(0, differing);
    // The metric is in 1/64 pixel and is rounded to whole pixels, halves upwards: 683 / 64 = 10.67
    // becomes 11.
    EXPECT_EQ(std::floor(face->glyph->metrics.horiAdvance / 64.0f + 0.5f), a->advance);
    EXPECT_FLOAT_EQ((float)face->glyph->bitmap_top, a->vert.y);
}

TEST_F(FontAtlasTest, GlyphsSettleTowardsTheCornerButNeverOntoColumnZero)
{
    Font* font = MakeDynamicFont();
    FontTestAccess::SetPositions(*font, {{5, 0}, {0, 40}});
    Font::IntRect placed{};
    // (0, 40) is first by distance; a glyph taller than 88 cannot go there, so (5, 0) is taken
    // and moves left to x = 1.
    ASSERT_TRUE(FontTestAccess::Pack(*font, 10, 100, placed));
    // A glyph takes column 0 when its free position is already there, as in the first test, but
    // sliding stops one column short. The next test shows the same for row 0, where moving up ends
    // at y = 1.
    EXPECT_EQ(1, placed.x);
    EXPECT_EQ(0, placed.y);
}

TEST_F(FontAtlasTest, AGlyphSlidesLeftUntilTheRectangleBesideAnyOfItsRowsStopsItThenUp)
{
    Font* font = MakeDynamicFont();
    Font::IntRect a{}, b{}, placed{};
    FontTestAccess::SetPositions(*font, {{1, 1}});
    ASSERT_TRUE(FontTestAccess::Pack(*font, 10, 5, a));
    FontTestAccess::SetPositions(*font, {{1, 20}});
    ASSERT_TRUE(FontTestAccess::Pack(*font, 30, 5, b));
    EXPECT_EQ((Font::IntRect{1, 1, 10, 5}), a);
    EXPECT_EQ((Font::IntRect{1, 6, 30, 5}), b) << "up until the rows of the first rectangle";
    // Rows 3 to 22: the first rectangle stops it at x = 11 in rows 3 to 5, the second at x = 31
    // in rows 6 to 10; then up over both to row 1.
    FontTestAccess::SetPositions(*font, {{50, 3}});
    ASSERT_TRUE(FontTestAccess::Pack(*font, 10, 20, placed));
    EXPECT_EQ((Font::IntRect{31, 1, 10, 20}), placed);
    // Across a 64-bit word of a row: from x = 100 left until the first rectangle's right edge.
    FontTestAccess::SetPositions(*font, {{100, 2}});
    // The rectangle just placed covers columns 31 to 40 and rows 1 to 20, so a glyph in rows 2 to
    // 4 stops at x = 41 and then rises one row.
    ASSERT_TRUE(FontTestAccess::Pack(*font, 5, 3, placed));
    EXPECT_EQ((Font::IntRect{41, 1, 5, 3}), placed);
}

TEST_F(FontAtlasTest, WideGlyphsAreStoredRotated)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Request(*font, "-"));
    const Font::CharacterInfo* dash = Entry(*font, '-');
    ASSERT_NE(nullptr, dash);
    EXPECT_TRUE(dash->flipped);
    // The texture rectangle has the rotated size: taller than wide; the quad keeps its own.
    EXPECT_GT(-dash->uv.height, dash->uv.width);
    EXPECT_GT(dash->vert.width, -dash->vert.height);
    const Font::IntRect r = font->GetPackedRects().back();
    // Width and height trade places in the atlas, and the spacing is added after the swap: a quad
    // 5 wide and 1 high is packed as 2 x 6.
    EXPECT_EQ((int)std::lround(-dash->vert.height) + 1, r.width);
    EXPECT_EQ((int)std::lround(dash->vert.width) + 1, r.height);
}

TEST_F(FontAtlasTest, EntriesAreKeptPerSizeAndTheFontsOwnSizeCountsAsZero)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Request(*font, "x", 12));
    ASSERT_TRUE(Request(*font, "x", 24));
    ASSERT_TRUE(Request(*font, "x", 16));
    ASSERT_TRUE(Request(*font, "x", 0));
    // Four requests leave three entries, because 16 is this font's own size and shares the entry
    // of size 0.
    EXPECT_EQ(3u, font->GetCharacterRects().size());
    EXPECT_NE(nullptr, Entry(*font, 'x', 12));
    EXPECT_NE(nullptr, Entry(*font, 'x', 24));
    EXPECT_NE(nullptr, Entry(*font, 'x', 0));
    EXPECT_GT(font->GetCharacterAdvance('x', 24, 0), font->GetCharacterAdvance('x', 12, 0));
    // Sizes above 500 are requested as 500.
    ASSERT_TRUE(Request(*font, "x", 900));
    EXPECT_NE(nullptr, Entry(*font, 'x', 500));
}

TEST_F(FontAtlasTest, ControlCharactersAndTagCharactersAreNeverRendered)
{
    Font* font = MakeDynamicFont();
    const UTF16String text("a\tb\n<size=30>c</size>");
    std::vector<TextFormatChange> changes;
    GetFormatString(text, changes);
    // The opening and the closing size tag make one change each; between them the size is 30,
    // which gives the last entry its "30".
    ASSERT_EQ(2u, changes.size());
    ASSERT_TRUE(font->CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, changes));
    std::vector<std::string> entries;
    for (const Font::CharacterInfo& info : font->GetCharacterRects())
        entries.push_back(std::string(1, (char)info.index) + std::to_string(info.size));
    const std::vector<std::string> expected = {"a0", "b0", "c30"};
    EXPECT_EQ(expected, entries);
}

TEST_F(FontAtlasTest, FourBlocksFillThenTheAtlasIsRebuiltOnceAndGrows)
{
    Font* font = MakeDynamicFont();
    s_Rebuilt = 0;
    std::vector<unsigned> blocks;
    int requested = 0;
    // Liberation Sans covers Latin, Greek and Cyrillic: more than four 128-pixel blocks of glyphs.
    for (unsigned c = 0x21; c < 0x500 && s_Rebuilt == 0; ++c)
    {
        // Skips the delete and C1 control characters and the no-break space, which have nothing to
        // draw.
        if (c >= 0x7F && c < 0xA1)
            continue;
        const uint16_t ch = (uint16_t)c;
        ASSERT_TRUE(font->CacheFontForText(&ch, 1, 0, 1.0f, 0, {}));
        ++requested;
        if (blocks.empty() || blocks.back() != font->GetPackBlockIndex())
            blocks.push_back(font->GetPackBlockIndex());
    }
    ASSERT_EQ(1, s_Rebuilt) << "after " << requested << " glyphs";
    ASSERT_GE(blocks.size(), 4u);
    // Just the first four are compared, since the glyph that sets off the rebuild may add the
    // rebuilt atlas's block index to the list.
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 3}), std::vector<unsigned>(blocks.begin(), blocks.begin() + 4));
    // Every glyph was used in this frame: more than 80 % of the entries, so the atlas doubled.
    EXPECT_EQ(256u, font->GetAtlasWidth());
    EXPECT_EQ(512u, font->GetAtlasHeight());
    EXPECT_EQ(512, AtlasOf(*font)->GetDataHeight());
    // Every requested glyph is back (blank glyphs of the first 256 count as absent and may be
    // rendered twice).
    EXPECT_GE(font->GetCharacterRects().size(), (size_t)requested);
    for (unsigned c : {0x21u, 0x7Eu, 0xE9u, 0x150u})
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << c;
    // At 128 pixels a block, 256 x 512 holds 2 x 4 = 8 blocks, so the highest valid index is 7.
    EXPECT_LT(font->GetPackBlockIndex(), 8u);
    EXPECT_EQ(0, m_Device.outsideWrites);
}

TEST_F(FontAtlasTest, ARebuildKeepsOnlyTheGlyphsOfThisFrame)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Request(*font, "ABC"));
    // Without a new frame A, B and C would count as used in the same frame as the later glyphs and
    // would survive the rebuild.
    NextFrame();
    ASSERT_TRUE(Request(*font, "XYZ"));
    EXPECT_TRUE(font->HasCharacterInTexture('X', 0, 0));
    FontTestAccess::FillAtlas(*font);
    s_Rebuilt = 0;
    ASSERT_TRUE(Request(*font, "Q"));
    EXPECT_EQ(1, s_Rebuilt);
    std::string kept;
    for (const Font::CharacterInfo& info : font->GetCharacterRects())
        kept.push_back((char)info.index);
    // Q finds no room, which forces the rebuild, and it joins X, Y and Z. The string follows the
    // order in which the font lists its entries, not the order of the requests.
    EXPECT_EQ("QXYZ", kept);
    EXPECT_EQ(256u, font->GetAtlasHeight()) << "4 of 7 entries kept: no growth";
}

TEST_F(FontAtlasTest, GrowthDoublesOneSideAtATimeUpToTheLimitThenReports)
{
    GetGraphicsCaps().maxTextureSize = 1024;
    Font* font = MakeDynamicFont();
    std::vector<std::pair<unsigned, unsigned>> sizes;
    for (int i = 0; i < 4; ++i)
    {
        // Growing changes the atlas numbers; the texture itself follows at the next successful
        // reset. With equal sides the height doubles, otherwise the width catches up.
        font->GrowTexture(16);
        sizes.push_back({font->GetAtlasWidth(), font->GetAtlasHeight()});
    }
    const std::vector<std::pair<unsigned, unsigned>> expected = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    EXPECT_EQ(expected, sizes);
    ASSERT_TRUE(font->ResetCachedTexture());
    EXPECT_EQ(1024, AtlasOf(*font)->GetDataWidth());
    // One step past the limit, so the reset below must refuse and bring the numbers back to 1024 x
    // 1024.
    font->GrowTexture(16);
    ScopedLogCapture log;
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_TRUE(log.Contains("Failed to update dynamic font (Test font) texture; all the needed characters do not fit onto a "
                             "single texture (max size 1024). Try using less text or a smaller font size."))
        << log.Text();
    EXPECT_EQ(1024u, font->GetAtlasWidth());
    EXPECT_EQ(1024u, font->GetAtlasHeight());
}

TEST_F(FontAtlasTest, AfterARefusedResetNothingIsPackedUntilAResetSucceeds)
{
    GetGraphicsCaps().maxTextureSize = 512;
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Request(*font, "abc"));
    // Numbers past the limit: the reset is refused and the texture keeps its 256 x 256.
    font->GrowTexture(16);
    font->GrowTexture(16);
    // The three steps give 256 x 512, 512 x 512 and 512 x 1024, and the last exceeds the limit of
    // 512.
    font->GrowTexture(16);
    ScopedLogCapture log;
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_TRUE(font->IsAtlasPackingSuspended());
    EXPECT_EQ(256, AtlasOf(*font)->GetDataWidth());
    // The texture is still 256 x 256 while the font's numbers have moved on; a glyph placed by
    // those numbers could land outside it, so single additions are refused as well.
    EXPECT_FALSE(font->AddCharacterToTexture('q', 0, 1.0f, 0));
    // The next request rebuilds at the limit.
    ASSERT_TRUE(Request(*font, "q"));
    EXPECT_FALSE(font->IsAtlasPackingSuspended());
    EXPECT_EQ(512, AtlasOf(*font)->GetDataWidth());
    EXPECT_EQ(512, AtlasOf(*font)->GetDataHeight());
    EXPECT_TRUE(font->HasCharacterInTexture('q', 0, 0));
    EXPECT_EQ(0, m_Device.outsideWrites);
}

TEST_F(FontAtlasTest, AGlyphLargerThanEveryBlockGrowsTheAtlasUntilTheLimitEndsTheRequest)
{
    GetGraphicsCaps().maxTextureSize = 1024;
    Font* font = MakeDynamicFont();
    s_Rebuilt = 0;
    ScopedLogCapture log;
    // 400 pixels do not fit a 128 block; growth raises the block to 1024, which holds it.
    EXPECT_TRUE(Request(*font, "W", 400));
    EXPECT_TRUE(font->HasCharacterInTexture('W', 400, 0));
    EXPECT_EQ(1, s_Rebuilt);
    // The same log capture is searched for this message again below, so it has to be absent here
    // for that later check to mean anything.
    EXPECT_FALSE(log.Contains("Failed to update dynamic font")) << log.Text();
    // 500 pixels of a tall glyph with a 1024 limit still fit; a limit of 256 does not.
    GetGraphicsCaps().maxTextureSize = 256;
    Font* small = MakeDynamicFont();
    // The atlas starts at 256 x 256, which is already the limit, so there is no growth left that
    // could hold a 400-pixel glyph.
    EXPECT_FALSE(Request(*small, "W", 400));
    EXPECT_TRUE(log.Contains("Failed to update dynamic font")) << log.Text();
    EXPECT_EQ(0, m_Device.outsideWrites);
}

TEST_F(FontAtlasTest, MeasuringCountsTheCharactersThatFit)
{
    Font* font = MakeDynamicFont();
    // The comma operator runs the request first, so the advance is read once the glyph is cached.
    // The request's result is dropped; the check below catches a missing advance.
    const float a = (Request(*font, "a"), font->GetCharacterAdvance('a', 0, 0));
    ASSERT_GT(a, 0.0f);
    EXPECT_EQ(0, font->GetNumCharactersThatFitWithinWidth(UTF16String("aaa"), 0.0f, 0, 0));
    // Two glyphs take 2a and a third would need 3a, more than the 2.5a given. A partly fitting
    // glyph is not counted.
    EXPECT_EQ(2, font->GetNumCharactersThatFitWithinWidth(UTF16String("aaa"), 2.5f * a, 0, 0));
    EXPECT_EQ(3, font->GetNumCharactersThatFitWithinWidth(UTF16String("aaa"), 100.0f, 0, 0));
    EXPECT_EQ(0, font->GetNumCharactersThatFitWithinWidth(UTF16String(""), 100.0f, 0, 0));
    // -1 sets a glyph missing from the atlas apart from 0, which means that nothing fits or the
    // text is empty. Measuring does not cache glyphs, so callers have to request the text at that
    // size first.
    EXPECT_EQ(-1, font->GetNumCharactersThatFitWithinWidth(UTF16String("aaa"), 100.0f, 30, 0)) << "not in the atlas at 30";
}

}
