/*
 * Tests the Font object as an asset: how characters are looked up, what survives writing and
 * reading, and how records of older versions are converted. Static fonts are built from hand-made
 * character entries, dynamic ones come from the shared text fixture. Round trips go through a
 * serialized file in memory, while old records are written by stand-alone Legacy structs and read
 * back through their type tree. Reading only fills the fields; the tests then call AwakeFromLoad
 * themselves before they check lookups or converted values.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
// Builds a character record whose quad is the same for each entry; x shifts only the texture
// rectangle, so a test can tell from the uv which entry answered. The negative heights are
// deliberate input and must come back unchanged.
Font::CharacterInfo Entry(uint32_t index, float advance, int size = 0, uint32_t style = 0, float x = 0)
{
    Font::CharacterInfo info;
    info.index = index;
    info.advance = advance;
    info.size = size;
    info.style = style;
    info.uv = Rectf(x, 0.5f, 0.25f, -0.5f);
    info.vert = Rectf(1, 2, 3, -4);
    return info;
}

class FontAssetTest : public TextTest
{
protected:
    // Case conversion and size are set before the entries, so they are in place when the entries
    // arrive. A test that changes the start offset afterwards calls CacheRects before its lookups.
    Font* MakeStaticFont(const std::vector<Font::CharacterInfo>& entries, int convertCase = 0, int fontSize = 0)
    {
        Font* font = CreateObjectFromCode<Font>();
        font->SetConvertCase(convertCase);
        font->SetFontSize(fontSize);
        font->SetCharacterInfos(entries);
        return font;
    }

    // Writes the fonts into one serialized file and reads them back as new objects, awakened.
    std::vector<Font*> WriteAndRead(const std::vector<Font*>& fonts, bool typeTrees)
    {
        InstanceIDFileTable table;
        // Gives each font a local identifier, its index plus one, so that a reference from one
        // font to another can be written as a place in the file.
        for (size_t i = 0; i < fonts.size(); ++i)
            table.Add(fonts[i]->GetInstanceID(), "fonts.assets", (int64_t)i + 1);
        SerializedFileWriter writer("fonts.assets");
        writer.SetInstanceIDTable(&table);
        writer.SetTypeTreesEnabled(typeTrees);
        // The checks in this helper are EXPECT because ASSERT needs a function that returns void.
        for (size_t i = 0; i < fonts.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*fonts[i], (int64_t)i + 1));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        EXPECT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
        int result = -1;
        m_File = sftest::OpenBytes(sftest::ToVector(written), result);
        EXPECT_EQ(0, result);
        std::vector<Font*> read;
        // All copies are created and entered in the reference table before the first one is read.
        // A font that names a later one as its fallback, as font 1 does with font 2, then resolves
        // to the new copy instead of to nothing.
        for (size_t i = 0; i < fonts.size(); ++i)
        {
            Font* copy = static_cast<Font*>(Object::Produce(CLASS_Font, 0, kMemFont, kObjectCreateAndRegister));
            m_References.Add(0, (int64_t)i + 1, copy->GetInstanceID());
            read.push_back(copy);
        }
        for (size_t i = 0; i < fonts.size(); ++i)
        {
            EXPECT_TRUE(m_File->ReadObject((int64_t)i + 1, kObjectCreateAndRegister, true, nullptr, nullptr, *read[i]));
            read[i]->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        return read;
    }

    // Maps the file's local identifiers to the instance IDs of the objects read, so it has to be
    // filled before ReadObject.
    sftest::ScopedReferenceTable m_References;
    sftest::FilePtr m_File;
};

TEST_F(FontAssetTest, LookupsFindEntriesByGlyphNumberSizeAndStyle)
{
    Font* font = MakeStaticFont({Entry('A', 10), Entry('B', 11), Entry(300, 12)});
    Rectf vert, uv;
    // Starts as true so that the check below shows the call really wrote false.
    bool flipped = true;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(1, 2, 3, -4), vert);
    EXPECT_FALSE(flipped);
    EXPECT_EQ(11.0f, font->GetCharacterAdvance('B', 0, 0));
    EXPECT_EQ(12.0f, font->GetCharacterAdvance(300, 0, 0));
    EXPECT_EQ(0.0f, font->GetCharacterAdvance('C', 0, 0));
    // Tracking multiplies the advance: 10 x 1.5 = 15. It takes effect without rebuilding the
    // lookup caches.
    font->SetTracking(1.5f);
    EXPECT_EQ(15.0f, font->GetCharacterAdvance('A', 0, 0));
    EXPECT_TRUE(font->HasCharacter('A', 0, 0));
    EXPECT_FALSE(font->HasCharacter('C', 0, 0));
}

// Conversion 1 folds to upper case and 2 to lower case, so a font holding one case answers for
// both. 0x100 + 'a' is 0x161; its low byte 0x61 is 'a', which then folds to 'A'.
TEST_F(FontAssetTest, CaseConversionFoldsTheLowByte)
{
    Font* upper = MakeStaticFont({Entry('A', 10)}, 1);
    EXPECT_EQ(10.0f, upper->GetCharacterAdvance('a', 0, 0));
    EXPECT_EQ(0.0f, upper->GetCharacterAdvance(0xE9, 0, 0)) << "Latin-1 codes become huge glyph numbers";
    EXPECT_EQ((unsigned)'A', upper->GetGlyphNo(0x100 + 'a')) << "codes above 255 fold onto their low byte";
    Font* lower = MakeStaticFont({Entry('q', 7)}, 2);
    EXPECT_EQ(7.0f, lower->GetCharacterAdvance('Q', 0, 0));
    Font* offset = MakeStaticFont({Entry(0, 5)});
    // With a start offset of 32 the space, code 32, becomes glyph 0. Code 31 lies below the
    // offset, and the unsigned subtraction wraps round to 0xFFFFFFFF.
    offset->SetAsciiStartOffset(32);
    offset->CacheRects();
    EXPECT_EQ(5.0f, offset->GetCharacterAdvance(' ', 0, 0));
    EXPECT_EQ(0xFFFFFFFFu, offset->GetGlyphNo(31));
}

TEST_F(FontAssetTest, EntriesWithoutAnIndexTakeTheirPositionAndDuplicatesKeepTheirRule)
{
    // An index of 0xFFFFFFFF stands for "none given". The entry is fourth in the list, so it gets
    // index 3 and answers for character code 3.
    Font::CharacterInfo unnamed = Entry(0xFFFFFFFFu, 33);
    Font* font = MakeStaticFont({Entry('a', 1), Entry('b', 2), Entry('c', 3), unnamed, Entry('x', 4), Entry('x', 5),
                                 Entry(400, 6), Entry(400, 7)});
    EXPECT_EQ(3u, font->GetCharacterRects()[3].index);
    EXPECT_EQ(33.0f, font->GetCharacterAdvance(3, 0, 0));
    EXPECT_EQ(5.0f, font->GetCharacterAdvance('x', 0, 0)) << "the table keeps the last";
    EXPECT_EQ(6.0f, font->GetCharacterAdvance(400, 0, 0)) << "the sorted cache keeps the first";
}

TEST_F(FontAssetTest, BlankTableEntriesAreAbsentUnlessTheSortedCacheHoldsTheKey)
{
    // A zero advance is enough to make the entry blank, for its rectangles are not empty.
    Font::CharacterInfo blank = Entry('z', 0);
    Font* font = MakeStaticFont({blank});
    EXPECT_FALSE(font->HasCharacterInTexture('z', 0, 0));
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(1, 2, 3, -4), vert) << "the slot's rectangles are still answered";
}

TEST_F(FontAssetTest, OverridesOnStaticFontsAreReportedAndAnsweredAtTheOwnSize)
{
    // The font's own size is 16, so a request for 16 matches and is silent. Size 600 and the bold
    // style are both overrides that a static font cannot honour: each logs one message and still
    // answers with the only advance there is. Setting font names is refused too, and the list
    // stays empty.
    Font* font = MakeStaticFont({Entry('A', 10)}, 0, 16);
    {
        ScopedLogCapture log;
        EXPECT_EQ(10.0f, font->GetCharacterAdvance('A', 16, 0));
        EXPECT_EQ(0u, log.Lines().size()) << "the own size counts as 0";
    }
    ScopedLogCapture log;
    EXPECT_EQ(10.0f, font->GetCharacterAdvance('A', 600, 0));
    EXPECT_EQ(10.0f, font->GetCharacterAdvance('A', 0, kStyleBold));
    EXPECT_EQ(2, log.Count(kFontOverridesMessage));
    font->SetFontNames({"Arial"});
    EXPECT_EQ(1, log.Count(kFontNamesStaticMessage));
    EXPECT_TRUE(font->GetFontNames().empty());
}

TEST_F(FontAssetTest, DynamicFontsAnswerLargeSizesAt500)
{
    Font* font = MakeDynamicFont();
    const UTF16String a("a");
    // Only size 500 is put into the atlas. The lookups at 600 can succeed only because larger
    // sizes are brought down to 500 before the search.
    ASSERT_TRUE(font->CacheFontForText(a.GetData(), 1, 500, 1.0f, 0, {}));
    EXPECT_TRUE(font->HasCharacterInTexture('a', 600, 0));
    EXPECT_EQ(font->GetCharacterAdvance('a', 500, 0), font->GetCharacterAdvance('a', 600, 0));
}

// The parameter switches type trees in the written file on or off, so each test here covers both
// forms of reading.
class FontRoundTripTest : public FontAssetTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FontRoundTripTest, AStaticFontReadsBackFieldForField)
{
    // The two entries differ in uv x, 0.125 and 0.5, which lets the last checks prove that glyph
    // 400 got its own record back. The floating-point values are exact in binary, so plain
    // equality is enough.
    Font* font = MakeStaticFont({Entry('A', 10, 0, 0, 0.125f), Entry(400, 12, 0, 0, 0.5f)});
    font->SetName("Pixel font");
    font->SetLineSpacing(17.5f);
    font->SetFontSize(14);
    font->SetAscent(11.25f);
    font->SetPixelScale(0.5f);
    font->SetCharacterSpacing(3);
    font->SetCharacterPadding(2);
    font->SetAsciiStartOffset(0);
    font->SetDefaultStyle(kStyleItalic);
    font->SetFontRenderingMode(kMonochromeHinted);
    font->GetKerningValues()[Font::KerningPair('A', 'V')] = -1.5f;
    font->GetKerningValues()[Font::KerningPair('T', 'o')] = -2.0f;
    // Goes through the writing accessor because SetFontNames refuses a static font.
    font->GetFontNamesForWriting() = {"One", "Two"};
    Font* fallback = MakeStaticFont({});
    font->GetFallbackFonts().push_back(PPtr<Font>(fallback));
    const char data[] = {1, 2, 3, 4, 5};
    font->SetFontData(data, sizeof(data));

    std::vector<Font*> read = WriteAndRead({font, fallback}, GetParam());
    ASSERT_EQ(2u, read.size());
    Font& copy = *read[0];
    EXPECT_EQ(std::string("Pixel font"), copy.GetName());
    EXPECT_EQ(17.5f, copy.GetLineSpacing());
    EXPECT_EQ(14, copy.GetFontSize());
    EXPECT_EQ(11.25f, copy.GetAscent());
    EXPECT_EQ(0.5f, copy.GetPixelScale());
    EXPECT_EQ(3, copy.GetCharacterSpacing());
    EXPECT_EQ(2, copy.GetCharacterPadding());
    EXPECT_EQ((unsigned)kStyleItalic, copy.GetDefaultStyle());
    EXPECT_EQ((int)kMonochromeHinted, copy.GetFontRenderingMode());
    EXPECT_EQ(font->GetKerningValues(), copy.GetKerningValues());
    EXPECT_EQ(font->GetFontNames(), copy.GetFontNames());
    ASSERT_EQ(1u, copy.GetFallbackFonts().size());
    // The fallback must be the copy read from the file, not the font it was written from.
    EXPECT_EQ(read[1]->GetInstanceID(), copy.GetFallbackFonts()[0].GetInstanceID());
    ASSERT_EQ(sizeof(data), copy.GetFontData().size());
    EXPECT_EQ(0, std::memcmp(data, copy.GetFontData().data(), sizeof(data)));
    ASSERT_EQ(2u, copy.GetCharacterRects().size());
    EXPECT_EQ(10.0f, copy.GetCharacterAdvance('A', 0, 0));
    EXPECT_EQ(12.0f, copy.GetCharacterAdvance(400, 0, 0));
    Rectf vert, uv;
    bool flipped = true;
    copy.GetCharacterRenderInfo(400, 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(0.5f, 0.5f, 0.25f, -0.5f), uv);
    EXPECT_EQ(Rectf(1, 2, 3, -4), vert);
}

// A dynamic font's character rectangles describe what its atlas holds at the moment, so they are
// left out of the record and rendered again on demand from the font data, which is stored.
TEST_P(FontRoundTripTest, ADynamicFontWritesNoCharacterRectsAndRendersAgainAfterLoading)
{
    Font* font = MakeDynamicFont();
    const UTF16String text("Hello");
    ASSERT_TRUE(font->CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, {}));
    ASSERT_FALSE(font->GetCharacterRects().empty());
    Texture2D* texture = AtlasOf(*font);
    InstanceIDFileTable table;
    table.Add(font->GetInstanceID(), "fonts.assets", 1);
    // The texture gets a place in the table so that the font's reference to it can be written,
    // though the texture itself is not added to the file.
    table.Add(texture->GetInstanceID(), "fonts.assets", 2);
    SerializedFileWriter writer("fonts.assets");
    writer.SetInstanceIDTable(&table);
    writer.SetTypeTreesEnabled(GetParam());
    ASSERT_TRUE(writer.AddObject(*font, 1));
    dynamic_array<uint8_t> written(kMemTempAlloc);
    ASSERT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
    // The stored record: the rect array's count right after the material reference is 0.
    int result = -1;
    m_File = sftest::OpenBytes(sftest::ToVector(written), result);
    ASSERT_EQ(0, result);
    Font* copy = static_cast<Font*>(Object::Produce(CLASS_Font, 0, kMemFont, kObjectCreateAndRegister));
    m_References.Add(0, 1, copy->GetInstanceID());
    // Local identifier 2 leads back to the live texture, since the file holds no object to read
    // for it.
    m_References.Add(0, 2, texture->GetInstanceID());
    ASSERT_TRUE(m_File->ReadObject(1, kObjectCreateAndRegister, true, nullptr, nullptr, *copy));
    // Checked before the awakening and before any text is cached, so an empty list shows that none
    // was stored.
    EXPECT_TRUE(copy->GetCharacterRects().empty());
    EXPECT_TRUE(copy->IsDynamic());
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(font->GetFontData().size(), copy->GetFontData().size());
    EXPECT_EQ("Liberation Sans", copy->GetFontNames().front());
    ASSERT_TRUE(copy->CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, {}));
    EXPECT_EQ(font->GetCharacterAdvance('H', 0, 0), copy->GetCharacterAdvance('H', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(TypeTrees, FontRoundTripTest, ::testing::Values(false, true));

// ---- hand-made records of older versions, read by the tolerant reader ----

struct LegacyRect
{
    // The Legacy structs carry the type names and field names of the stored records; these strings
    // are what a stored field is matched by, so they must not be modernized.
    float x = 0, y = 0, width = 0, height = 0;
    DECLARE_SERIALIZE(Rectf)
};
template<class TransferFunction>
void LegacyRect::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
}

// A version-1 character record: "width" where the current one has "advance".
struct LegacyCharacterInfo
{
    unsigned int index = 0;
    LegacyRect uv, vert;
    float width = 0;
    bool flipped = false;
    DECLARE_SERIALIZE(CharacterInfo)
};
template<class TransferFunction>
void LegacyCharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    // Pads the stream after the bool, so that the next element of the array starts aligned.
    transfer.Align();
}

struct LegacyKerningPair
{
    // The character code, with the font's start offset still included.
    int first = 0;
    // The advance as a fraction of the cell's width: 0.5 in a cell of 32 pixels gives 16.
    float second = 0;
    DECLARE_SERIALIZE(pair)
};
template<class TransferFunction>
void LegacyKerningPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The font record of a stored version: 1 (no grid fields), or 3 with a grid font.
struct LegacyFont
{
    int version = 3;
    std::string name = "Legacy";
    int asciiStartOffset = 0;
    float lineSpacing = 16.0f;
    int convertCase = 0;
    std::vector<LegacyCharacterInfo> rects;
    std::map<std::pair<unsigned short, unsigned short>, float> kerning;
    float pixelScale = 0.1f;
    bool gridFont = true;
    int countX = 16, countY = 16;
    std::vector<LegacyKerningPair> perCharacterKerning;
    DECLARE_SERIALIZE(Font)
};
template<class TransferFunction>
void LegacyFont::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(lineSpacing, "m_LineSpacing");
    transfer.Transfer(convertCase, "m_ConvertCase");
    transfer.Transfer(rects, "m_CharacterRects");
    transfer.Transfer(kerning, "m_KerningValues");
    transfer.Transfer(pixelScale, "m_PixelScale");
    // A version 1 record lacks these four fields altogether, rather than holding them with default
    // values.
    if (version == 3)
    {
        transfer.Transfer(gridFont, "m_GridFont");
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
    }
}

// Returns the font before it is awakened, so that a test can still attach a texture, which the
// grid conversion needs for its pixel sizes. The caller must call AwakeFromLoad.
Font* ReadLegacy(LegacyFont& legacy)
{
    sertest::Stored stored = sertest::Store(legacy, "Font");
    Font* font = static_cast<Font*>(Object::Produce(CLASS_Font, 0, kMemFont, kObjectCreateAndRegister));
    sertest::ReadSafe(stored.tree, stored.bytes, *font, "Font");
    return font;
}

TEST_F(FontAssetTest, AVersionOneRecordGetsOneUnitMoreLineSpacingAndAdvancesFromItsQuads)
{
    // Line spacing goes from 16 to 17. The advance is first filled with 99 from the old "width"
    // field and ends as 7, the width of the quad.
    LegacyFont legacy;
    legacy.version = 1;
    LegacyCharacterInfo a;
    a.index = 'A';
    a.vert.width = 7;
    a.vert.height = -9;
    a.width = 99;   // renamed to "advance", then replaced by the quad's width
    legacy.rects.push_back(a);
    legacy.kerning[{'A', 'V'}] = -1.0f;
    Font* font = ReadLegacy(legacy);
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(17.0f, font->GetLineSpacing());
    ASSERT_EQ(1u, font->GetCharacterRects().size());
    EXPECT_EQ(7.0f, font->GetCharacterAdvance('A', 0, 0));
    EXPECT_EQ(-1.0f, font->GetKerningValues().at(Font::KerningPair('A', 'V')));
    EXPECT_EQ(std::string("Legacy"), font->GetName());
}

TEST_F(FontAssetTest, AVersionThreeGridFontBecomesPixelSizedCells)
{
    LegacyFont legacy;
    legacy.asciiStartOffset = 32;
    // Both pairs name character 37, which is cell 5 once the offset of 32 is taken off. The second
    // one wins, so the advance is 0.5 x 32 = 16.
    legacy.perCharacterKerning = {{32 + 5, 0.75f}, {32 + 5, 0.5f}};
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    // 512 pixels over 16 columns make cells of 32 pixels; the expected quads, advances and line
    // spacing below all rest on that number.
    ASSERT_TRUE(texture->InitTexture(512, 512, kTexFormatAlpha8, 0, 1, -1, 0));
    Font* font = ReadLegacy(legacy);
    font->SetTexture(texture);
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(256u, font->GetCharacterRects().size());
    EXPECT_FLOAT_EQ(16.0f / 512.0f, font->GetPixelScale());
    const Font::CharacterInfo& cell = font->GetCharacterRects()[17];   // column 1, row 1
    EXPECT_EQ(17u, cell.index);
    EXPECT_EQ(Rectf(0, 0, 32, -32), cell.vert);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, cell.uv.x);
    // Rows count from the top of the texture while v runs upwards: row 1 ends at 1 - 1/16, and one
    // more cell height down gives 14/16 = 0.875.
    EXPECT_FLOAT_EQ((1.0f - 1.0f / 16.0f) - 1.0f / 16.0f, cell.uv.y);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, cell.uv.width);
    EXPECT_FLOAT_EQ(32.0f, cell.advance);
    EXPECT_FLOAT_EQ(0.5f * 32.0f, font->GetCharacterRects()[5].advance) << "the last kerning pair of the cell";
    // The old line spacing counts cells, so 16 becomes 16 x 32 = 512 pixels.
    EXPECT_FLOAT_EQ(16.0f * 32.0f, font->GetLineSpacing());
    EXPECT_EQ(32.0f, font->GetCharacterAdvance(32 + 17, 0, 0));
}

TEST_F(FontAssetTest, GridsWithoutCellsOrWithTooManyAreRefused)
{
    struct Case
    {
        int x, y;
    };
    // A check on the 32-bit product alone would miss some of these: 65536 x 65536 wraps to 0 and 2
    // x -2147483647 wraps to 2. 300 x 300 is 90000, plainly above the limit of 65536 cells.
    for (const Case c : {Case{0, 16}, Case{16, 0}, Case{-4, 16}, Case{300, 300}, Case{65536, 65536}, Case{2, -2147483647}})
    {
        LegacyFont legacy;
        legacy.countX = c.x;
        legacy.countY = c.y;
        ScopedLogCapture log;
        Font* font = ReadLegacy(legacy);
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(font->GetCharacterRects().empty()) << c.x << " x " << c.y;
        EXPECT_EQ(1, log.Count("cannot be converted")) << log.Text();
        EXPECT_GT(font->GetPixelScale(), 0.0f) << "no legacy scale to divide by";
    }
    // 256 x 256 is exactly 65536 cells, the largest grid still accepted. No texture is attached
    // here, and the cells are made all the same.
    LegacyFont largest;
    largest.countX = 256;
    largest.countY = 256;
    Font* font = ReadLegacy(largest);
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(65536u, font->GetCharacterRects().size());
}

TEST_F(FontAssetTest, AFontWithoutNamesIsReportedAndUsesArial)
{
    ScopedLogCapture log;
    // An empty name list is filled in rather than left empty, with Arial at its end.
    Font* font = MakeDynamicFont("", 16, {});
    EXPECT_EQ(1, log.Count(kFontNoNamesMessage));
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ("Arial", font->GetFontNames().back());
}
}

namespace
{
TEST_F(FontAssetTest, ADynamicFontFromNamesHasItsTextureAndAMaterialOverIt)
{
    // The requested 900 is held to the limit of 500, and the first name in the list becomes the
    // object's name.
    Font* font = Font::CreateDynamicFont({"Liberation Sans", "Arial"}, 900);
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(std::string("Liberation Sans"), font->GetName());
    EXPECT_EQ(500, font->GetFontSize());
    Texture2D* texture = AtlasOf(*font);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(256, texture->GetDataWidth());
    Derud::Material* material = font->GetDefaultMaterial();
    ASSERT_NE(nullptr, material);
    // The property the material binds the atlas to; comparing pointers shows that font and
    // material share one texture.
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    EXPECT_EQ(texture, material->GetTexture(mainTex));
    const UTF16String a("a");
    EXPECT_TRUE(font->CacheFontForText(a.GetData(), 1, 0, 1.0f, 0, {}));
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 0));
    // Without a texture of its own the font's texture is its material's.
    font->SetTexture(PPtr<Texture>());
    EXPECT_EQ(texture->GetInstanceID(), font->GetTexture().GetInstanceID());
    font->SetDefaultMaterial(PPtr<Derud::Material>());
    EXPECT_EQ(0, font->GetTexture().GetInstanceID());
}
}
