/*
 * Lays out short strings with the native text generator and checks cursor positions, advances,
 * line records, quads and indices. Run builds a generator over a vertex array it owns, calls Setup
 * and then ProcessString, and copies the results into a Layout that outlives both. Expected widths
 * come from FreeType through FreeTypeAdvance instead of fixed numbers, so they follow the font.
 * Coordinates here grow downwards from the top of the first line, and each character has a quad of
 * four vertices, with one closing quad after the last.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include <cfloat>
#include <cmath>

#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/TextRendering/TextGenerator.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
struct LayoutOptions
{
    // A wrap of 0 means no wrapping, and FLT_MAX below means no height limit.
    float wrap = 0.0f;
    float height = FLT_MAX;
    int alignment = 0;
    // Counted in widths of a space: 5 with a space of 4 units gives stops every 20 units.
    int tabSize = 4;
    bool richText = true;
    bool pixelCorrect = false;
    bool continuePastHeight = false;
    // 0 lays out at the font's own size.
    int fontSize = 0;
};

// One layout pass and everything it left.
struct Layout
{
    bool setup = false, fits = false;
    // The vertex count includes the closing quad; the character count does not.
    int characters = 0, vertexCount = 0;
    std::vector<Vector2f> positions;
    std::vector<float> advances;
    std::vector<LineInfo> lines;
    std::vector<UI::UIVertex> vertices;
    std::vector<std::vector<uint16_t>> indices;
    RectT<float> bounds;
};

class TextGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeDynamicFont();
    }

    // The options are passed on unchanged, while scale, style and line spacing stay fixed, so a
    // test varies only what LayoutOptions holds.
    Layout Run(const char* text, const LayoutOptions& o = LayoutOptions())
    {
        const UTF16String s(text);
        dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
        UI::UIVertex blank{};
        blank.position = Vector3f(-999, -999, -999);
        // One quad for each character and one to close the text. The filler position lies far from
        // any expected coordinate, so a vertex counted but not written shows up.
        vertices.resize_initialized(4 * ((size_t)s.GetLength() + 1), blank);
        NativeTextGenerator generator(s, m_Font, ColorRGBA32(10, 20, 30, 255), o.fontSize, 1.0f, Vector2f(o.wrap, o.height),
                                      o.richText, 0, 1.0f, o.alignment, o.tabSize, o.pixelCorrect, 1.0f, 1.0f,
                                      o.continuePastHeight, false, &vertices);
        Layout out;
        out.setup = generator.Setup();
        out.fits = generator.ProcessString();
        out.characters = generator.GetCharacterCount();
        out.vertexCount = generator.GetVertexCount();
        out.positions = generator.GetCursorPositions();
        out.advances = generator.GetAdvances();
        out.lines = generator.GetLines();
        // Only the counted vertices are copied; after a truncated layout the rest of the array
        // still holds the filler.
        out.vertices.assign(vertices.begin(), vertices.begin() + out.vertexCount);
        for (int m = 0; m < kMaxTextMaterials; ++m)
            out.indices.emplace_back(generator.GetIndices(m).begin(), generator.GetIndices(m).end());
        out.bounds = generator.GetBounds();
        return out;
    }

    // FreeType's own advance of a character at 16 pixels, rounded as the faces report it.
    float FreeTypeAdvance(unsigned ch)
    {
        FT_Face face = m_Font->GetDynamicData()->GetFaces().at(FontRef{"Liberation Sans", 0});
        FT_Set_Transform(face, nullptr, nullptr);
        // At 72 dots per inch a point is a pixel, so 16 * 64 in FreeType's 1/64 units asks for 16
        // pixels. The face belongs to the font under test, so this size stays set on it after the
        // call.
        FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
        ForgetSizedFace();
        FT_Load_Char(face, ch, FT_LOAD_NO_HINTING);
        // horiAdvance is in 1/64 pixel: 570 is 8.906 pixels and rounds to 9.
        return std::floor((float)face->glyph->metrics.horiAdvance / 64.0f + 0.5f);
    }

    float LineHeight() const { return m_Font->GetLineSpacing(); }
    float Ascent() const { return m_Font->GetAscent(); }

    Font* m_Font = nullptr;
};

TEST_F(TextGeneratorTest, AdvancesComeFromFreeType)
{
    const Layout l = Run("aW");
    // Two letters and the end of the text, which has an entry of its own.
    ASSERT_EQ(3u, l.advances.size());
    EXPECT_EQ(FreeTypeAdvance('a'), l.advances[0]);
    EXPECT_EQ(FreeTypeAdvance('W'), l.advances[1]);
    EXPECT_EQ(0.0f, l.positions[0].x);
    EXPECT_EQ(FreeTypeAdvance('a'), l.positions[1].x);
    // Glyph quads carry the colour and index into material 0.
    EXPECT_EQ(10, l.vertices[0].color.r);
    // Two triangles a quad, the second quad's indices 4 higher. The closing quad is not indexed,
    // so it is never drawn.
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}), l.indices[0]);
}

TEST_F(TextGeneratorTest, EmptyTextGivesOneClosingQuadAndOneLine)
{
    const Layout l = Run("");
    EXPECT_TRUE(l.fits);
    ASSERT_EQ(4, l.vertexCount);
    for (const UI::UIVertex& v : l.vertices)
    {
        // All four corners fall on one point, at the start of the baseline.
        EXPECT_EQ(0.0f, v.position.x);
        EXPECT_FLOAT_EQ(Ascent(), v.position.y);
    }
    ASSERT_EQ(1u, l.lines.size());
    EXPECT_EQ(0, l.lines[0].startCharIdx);
    EXPECT_EQ((int)LineHeight(), l.lines[0].height);
    EXPECT_EQ(0.0f, l.lines[0].topY);
    EXPECT_EQ(RectT<float>(0, 0, 0, LineHeight()), l.bounds);
}

TEST_F(TextGeneratorTest, WrappingMovesTheNextWordToANewLineAndIgnoresTrailingSpaces)
{
    const float a = FreeTypeAdvance('a'), space = FreeTypeAdvance(' '), b = FreeTypeAdvance('b');
    LayoutOptions o;
    // "a" and the space fit but only half of "b" does, so the break comes at the space.
    o.wrap = a + space + b * 0.5f;
    o.alignment = 1;   // centred: the first line centres on "a" alone
    const Layout l = Run("a b", o);
    EXPECT_TRUE(l.fits);
    ASSERT_EQ(2u, l.lines.size()) << "the wrapped line and the last, closed by the end of the text";
    EXPECT_EQ(0, l.lines[0].startCharIdx);
    EXPECT_EQ(2, l.lines[1].startCharIdx);
    // Centred lines lie around x = 0. Had the trailing space counted, "a" would start half a space
    // further left.
    EXPECT_FLOAT_EQ(-a * 0.5f, l.positions[0].x);
    EXPECT_FLOAT_EQ(-b * 0.5f, l.positions[2].x) << "b at the start of its centred line";
    EXPECT_FLOAT_EQ(LineHeight(), l.positions[2].y);
}

TEST_F(TextGeneratorTest, AWordLongerThanTheLineIsBrokenAndDoesNotFit)
{
    const float w = FreeTypeAdvance('w');
    LayoutOptions o;
    // Two letters fit and the third crosses the limit, hence lines starting at 0, 2 and 4.
    // Breaking inside a word is what makes the pass report that the text does not fit.
    o.wrap = 2.5f * w;
    const Layout l = Run("wwwwww", o);
    EXPECT_FALSE(l.fits);
    std::vector<int> starts;
    for (const LineInfo& line : l.lines)
        starts.push_back(line.startCharIdx);
    EXPECT_EQ((std::vector<int>{0, 2, 4}), starts);
    EXPECT_EQ(0.0f, l.positions[2].x);
    EXPECT_EQ(0.0f, l.positions[4].x);
    // A character wider than the whole line at its start: an empty line, then the character.
    o.wrap = 0.5f * w;
    const Layout narrow = Run("w", o);
    EXPECT_FALSE(narrow.fits);
    ASSERT_GE(narrow.lines.size(), 2u);
    EXPECT_EQ(0, narrow.lines[0].startCharIdx);
    // Both lines start at character 0 because the first holds nothing; the letter sits one line
    // down.
    EXPECT_EQ(0, narrow.lines[1].startCharIdx);
    EXPECT_FLOAT_EQ(LineHeight(), narrow.positions[0].y);
}

// A newline keeps its quad, so vertex and character indices stay in step, but the quad has no
// width and no indices.
TEST_F(TextGeneratorTest, NewlinesMakeDegenerateQuadsAndLineRecords)
{
    const Layout l = Run("\n");
    ASSERT_EQ(2u, l.lines.size());
    EXPECT_EQ(1, l.lines[1].startCharIdx);
    EXPECT_FLOAT_EQ(LineHeight(), l.lines[1].topY);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(l.vertices[0].position.x, l.vertices[k].position.x);
    EXPECT_TRUE(l.indices[0].empty());
    EXPECT_EQ(0.0f, l.advances[0]);
}

TEST_F(TextGeneratorTest, TabsStopAtMultiplesOfTheTabWidth)
{
    const float space = FreeTypeAdvance(' ');
    ASSERT_EQ(4.0f, space);
    LayoutOptions o;
    o.tabSize = 5;   // 20 units
    const Layout l = Run("\tx\ty", o);
    EXPECT_EQ(20.0f, l.positions[1].x);
    const float afterX = 20.0f + FreeTypeAdvance('x');
    ASSERT_LT(afterX, 40.0f);
    EXPECT_EQ(40.0f, l.positions[3].x);
    // A tab's advance is whatever distance is left to the next stop, not a fixed width.
    EXPECT_EQ(40.0f - afterX, l.advances[2]);
    // From exactly on a stop, the next one.
    const Layout twice = Run("\t\t", o);
    EXPECT_EQ(20.0f, twice.positions[1].x);
    EXPECT_EQ(40.0f, twice.positions[2].x);
}

TEST_F(TextGeneratorTest, ATabSizeOfZeroOrLessStillAdvancesToTheNextPixel)
{
    for (int tabSize : {0, -3})
    {
        LayoutOptions o;
        o.tabSize = tabSize;
        const Layout l = Run("a\tb", o);
        const float a = FreeTypeAdvance('a');
        // The letter's advance is already whole, so the tab moves on by exactly one pixel.
        EXPECT_EQ(std::floor(a) + 1.0f, l.positions[2].x) << tabSize;
        // Vertex 8 is the first of "b", after the tab; a division by a zero tab width would show
        // here as an infinity or NaN.
        EXPECT_TRUE(std::isfinite(l.vertices[8].position.x)) << tabSize;
    }
}

TEST_F(TextGeneratorTest, TagCharactersTakeNoSpaceAndDrawNothing)
{
    const Layout l = Run("<b>x</b>");
    // Eight characters, tags included, and the end of the text. The visible x is character 3, so
    // its quad is vertices 12 to 15.
    ASSERT_EQ(9u, l.advances.size());
    for (int i : {0, 1, 2, 4, 5, 6, 7})
    {
        EXPECT_EQ(0.0f, l.advances[(size_t)i]) << i;
        EXPECT_EQ(l.vertices[4 * i].position.x, l.vertices[4 * i + 2].position.x) << i;
    }
    EXPECT_GT(l.advances[3], 0.0f);
    EXPECT_EQ((std::vector<uint16_t>{13, 14, 12, 14, 15, 12}), l.indices[0]) << "only x is indexed";
    // Rich text off: the tags are text.
    LayoutOptions plain;
    plain.richText = false;
    EXPECT_EQ(8u * 6u, Run("<b>x</b>", plain).indices[0].size());
}

TEST_F(TextGeneratorTest, AnInlineImageIsAsWideAsItsSizeTimesItsAspect)
{
    const Layout l = Run("a<quad size=20 material=1 width=2 height=1>b");
    const float a = FreeTypeAdvance('a');
    // Size 20 times the aspect 2 / 1. The tag's first character carries the whole image; its quad
    // goes to the indices of material 1.
    EXPECT_EQ(40.0f, l.advances[1]);
    EXPECT_EQ(a, l.positions[1].x);
    // Index of "b": the "a" before the tag plus the tag's length.
    const int quadEnd = 1 + (int)std::string("<quad size=20 material=1 width=2 height=1>").size();
    EXPECT_EQ(a + 40.0f, l.positions[(size_t)quadEnd].x) << "the tag's other characters take no space";
    EXPECT_EQ((std::vector<uint16_t>{5, 6, 4, 6, 7, 4}), l.indices[1]);
    EXPECT_FLOAT_EQ(40.0f, l.vertices[5].position.x - l.vertices[4].position.x);
    EXPECT_FLOAT_EQ(20.0f, l.vertices[6].position.y - l.vertices[5].position.y);
}

TEST_F(TextGeneratorTest, TextPastTheHeightIsTruncatedAtTheLineThatDoesNotFit)
{
    LayoutOptions o;
    o.height = LineHeight();
    const Layout l = Run("A\nB", o);
    EXPECT_TRUE(l.fits) << "the failing break is the end of the text's";
    // The quads of "A" and the newline and the closing one; "B" gets none, although its line is
    // recorded.
    EXPECT_EQ(12, l.vertexCount);
    EXPECT_EQ(2u, l.positions.size());
    EXPECT_EQ(2u, l.advances.size());
    EXPECT_EQ(2u, l.lines.size());
    // Three lines in two: the second newline fails and so does the text.
    const Layout three = Run("A\nB\nC", o);
    EXPECT_FALSE(three.fits);
    // Continuing past the height lays everything out and keeps fits.
    o.continuePastHeight = true;
    const Layout all = Run("A\nB\nC", o);
    EXPECT_TRUE(all.fits);
    // Five characters, newlines included, and the closing quad.
    EXPECT_EQ(4 * 6, all.vertexCount);
    EXPECT_EQ(3u, all.lines.size());
}

TEST_F(TextGeneratorTest, KerningAppliesAcrossASpace)
{
    const Layout plain = Run("A V");
    m_Font->GetKerningValues()[Font::KerningPair('A', 'V')] = -2.0f;
    const Layout kerned = Run("A V");
    // The bracket is the gap between V's cursor and its first vertex, measured without kerning;
    // taking it off leaves the kerned cursor.
    EXPECT_FLOAT_EQ(plain.positions[2].x - 2.0f, kerned.vertices[8].position.x - (plain.vertices[8].position.x - plain.positions[2].x));
    EXPECT_FLOAT_EQ(plain.vertices[8].position.x - 2.0f, kerned.vertices[8].position.x);
    // Below the font's own size the quotient is 0: no kerning.
    LayoutOptions small;
    // 12 / 16 is 0 as a whole-number quotient, so the pair's -2 is multiplied away. The pair is
    // still set for the first run and cleared before the second, and both must agree.
    small.fontSize = 12;
    const Layout a = Run("AV", small);
    m_Font->GetKerningValues().clear();
    const Layout b = Run("AV", small);
    EXPECT_FLOAT_EQ(b.vertices[4].position.x, a.vertices[4].position.x);
}

TEST_F(TextGeneratorTest, AVertexArrayTooSmallLaysOutOnlyWhatFits)
{
    const UTF16String s("abcdef");
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    // Room for three quads, of which one is kept for closing the text, so two of the six letters
    // are laid out. Run sizes its array to the text, so the generator is built by hand here.
    vertices.resize_initialized(4 * 3, UI::UIVertex());
    NativeTextGenerator generator(s, m_Font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f, Vector2f(0, FLT_MAX), true, 0, 1.0f,
                                  0, 4, false, 1.0f, 1.0f, false, false, &vertices);
    generator.Setup();
    generator.ProcessString();
    EXPECT_EQ(2, generator.GetCharacterCount());
    EXPECT_EQ(12, generator.GetVertexCount());
}

TEST_F(TextGeneratorTest, PixelCorrectLayoutSnapsToWholePixels)
{
    LayoutOptions o;
    o.pixelCorrect = true;
    const Layout l = Run("Text", o);
    // The closing quad is among these vertices, so it has to be snapped as well.
    for (const UI::UIVertex& v : l.vertices)
    {
        EXPECT_EQ(std::floor(v.position.x), v.position.x);
        EXPECT_EQ(std::floor(v.position.y), v.position.y);
    }
}
}
