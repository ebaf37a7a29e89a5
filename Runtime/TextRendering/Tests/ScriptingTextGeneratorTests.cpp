/*
 * Checks the scripting text generator on a dynamic font: which sizes it lays out, where it places
 * the block, and what it leaves when nothing fits or the font is null. A test takes a Settings,
 * changes the few fields it is about, and Generate hands them to the static GetStringRenderInfo,
 * which leaves vertices, lines, characters and pass sizes in the generator. Some tests hand the
 * same generator over twice, so a later call has to replace the earlier results.
 */
#include "Runtime/TextRendering/Tests/TextTestSupport.h"

#include <cmath>

#include "Runtime/TextRendering/ScriptingTextGenerator.h"

using namespace TextRenderingPrivate;
using texttest::TextTest;

namespace
{
struct Settings
{
    std::string text = "Hello";
    int fontSize = 14;
    float scale = 1.0f;
    bool bestFit = false;
    // The range binds the best-fit search alone: with bestFit off, a request for 600 is laid out
    // at 500 although maxSize is 40.
    int minSize = 10, maxSize = 40;
    int vertical = ScriptingTextGenerator::kVerticalTruncate;
    int horizontal = ScriptingTextGenerator::kHorizontalOverflow;
    bool boundsFromText = false;
    // Anchors count row by row from the upper left: 1 is upper centre and 4 is middle centre.
    int anchor = 0;
    Vector2f extents = Vector2f(500, 500);
    Vector2f pivot = Vector2f(0, 1);
    bool continuePastHeight = false;
};

class ScriptingTextGeneratorTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = MakeDynamicFont();
    }
    void Generate(ScriptingTextGenerator& g, const Settings& s)
    {
        ScriptingTextGenerator::GetStringRenderInfo(g, s.text, m_Font, ColorRGBA32(255, 255, 255, 255), s.fontSize, s.scale,
                                                    1.0f, 0, true, s.bestFit, s.minSize, s.maxSize, s.vertical, s.horizontal,
                                                    s.boundsFromText, s.anchor, s.extents, s.pivot, s.continuePastHeight,
                                                    false);
    }
    // The pixel-correct line height at a size.
    float Line(int size) const { return std::floor(m_Font->GetLineSpacing() * (float)size / 16.0f + 0.5f); }

    Font* m_Font = nullptr;
};

TEST_F(ScriptingTextGeneratorTest, BestFitSearchesFromTheRequestedSize)
{
    ASSERT_EQ(31.0f, Line(27));
    ASSERT_EQ(32.0f, Line(28));
    Settings s;
    s.bestFit = true;
    s.extents = Vector2f(500, 31.5f);   // one line fits up to size 27
    ScriptingTextGenerator g;
    Generate(g, s);
    // The passes follow a bisection of 10 to 40 that starts at the requested 14. 14 fits, leaving
    // 15 to 40 with middle 27; 27 fits, leaving 28 to 40 and 34; 34, 30 and 28 are too tall in
    // turn. The last layout held a failed size, so 27 is laid out once more.
    EXPECT_EQ((std::vector<int>{14, 27, 34, 30, 28, 27}), g.GetPassSizes());
    EXPECT_EQ(27, g.GetFontSizeUsedForBestFit());
    EXPECT_TRUE(g.IsValid());
    // Five letters and one closing quad, four vertices each.
    EXPECT_EQ(4 * 6, g.GetVertexCount());
}

TEST_F(ScriptingTextGeneratorTest, SizesAreCappedAndTheRangeRepaired)
{
    struct Case
    {
        const char* what;
        int fontSize, minSize, maxSize;
        bool bestFit;
        int vertical, horizontal;
        std::vector<int> passes;
    };
    // In the third case the requested 14 is not tried at all: the range 30 to 20 collapses to 30,
    // which gets a single pass.
    const Case cases[] = {
        {"above 500 after scaling", 600, 10, 40, false, 0, 1, {500}},
        {"both axes overflowing: no search", 14, 10, 40, true, 1, 1, {14}},
        {"minimum above maximum: only the minimum", 14, 30, 20, true, 1, 0, {30}},
        {"negative sizes count as 0", -5, 10, 40, false, 0, 1, {0}},
    };
    for (const Case& c : cases)
    {
        Settings s;
        s.fontSize = c.fontSize;
        s.minSize = c.minSize;
        s.maxSize = c.maxSize;
        s.bestFit = c.bestFit;
        s.vertical = c.vertical;
        s.horizontal = c.horizontal;
        ScriptingTextGenerator g;
        Generate(g, s);
        EXPECT_EQ(c.passes, g.GetPassSizes()) << c.what;
        EXPECT_TRUE(g.IsValid()) << c.what;
    }
}

TEST_F(ScriptingTextGeneratorTest, TheBlockIsPlacedByAnchorAndPivotAndFlippedUp)
{
    Settings s;
    s.text = "A";
    s.anchor = 4;   // middle centre
    s.pivot = Vector2f(0.5f, 0.5f);
    // With the pivot at its centre, the 200 x 100 rectangle runs from -100 to 100 and from -50 to
    // 50, so its middle is the origin.
    s.extents = Vector2f(200, 100);
    ScriptingTextGenerator g;
    Generate(g, s);
    ASSERT_EQ(8, g.GetVertexCount());
    ASSERT_EQ(2, g.GetCharacterCount());
    ASSERT_EQ(1, g.GetLineCount());
    // The line is centred on x = 0 and the block's middle on y = 0 (y up).
    const float top = g.GetLines()[0].topY;
    const float height = (float)g.GetLines()[0].height;
    EXPECT_NEAR(0.0f, top - std::floor(height) * 0.5f, 1.0f);
    const CharInfo& a = g.GetCharacters()[0];
    EXPECT_NEAR(-a.charWidth * 0.5f, a.cursorPos.x, 1.0f);
    EXPECT_GT(g.GetVertices()[0].position.y, g.GetVertices()[3].position.y) << "vertex 0 is the top edge, y up";
    EXPECT_EQ(Vector2f(200.0001f, 100.0001f).x, g.GetRectExtents().x);
}

TEST_F(ScriptingTextGeneratorTest, OverflowWithBoundsFromTextTakesTheWidestLine)
{
    Settings s;
    s.text = "abc\nabcdef";
    s.horizontal = ScriptingTextGenerator::kHorizontalOverflow;
    s.boundsFromText = true;
    // Narrower than either line, so the expected width can only come from the text; the height is
    // still the requested one.
    s.extents = Vector2f(5, 200);
    ScriptingTextGenerator g;
    Generate(g, s);
    ScriptingTextGenerator wide;
    s.text = "abcdef";
    Generate(wide, s);
    EXPECT_GT(g.GetRectExtents().x, 20.0f);
    EXPECT_EQ(wide.GetRectExtents().x, g.GetRectExtents().x);
    EXPECT_FLOAT_EQ(200.0001f, g.GetRectExtents().y);
}

TEST_F(ScriptingTextGeneratorTest, ALineTallerThanTheRectangleIsAnchoredToTheTopRow)
{
    // The second line is too tall: it is cut, and its height stands as the current one.
    Settings s;
    s.text = "a\n<size=60>B</size>";
    s.fontSize = 16;
    // Room for one line at 16 plus 2 units, which the line at size 60 cannot fit into.
    s.extents = Vector2f(300, Line(16) + 2.0f);
    s.anchor = 4;
    ScriptingTextGenerator middle;
    Generate(middle, s);
    s.anchor = 1;
    ScriptingTextGenerator upper;
    Generate(upper, s);
    // With no vertices the loop below would compare nothing and still pass.
    ASSERT_GT(middle.GetVertexCount(), 0);
    ASSERT_EQ(upper.GetVertexCount(), middle.GetVertexCount());
    for (int i = 0; i < middle.GetVertexCount(); ++i)
        EXPECT_EQ(upper.GetVertices()[i].position.y, middle.GetVertices()[i].position.y) << i;
    // A line that fits stays in the middle row.
    s.text = "a";
    s.anchor = 4;
    Generate(middle, s);
    s.anchor = 1;
    Generate(upper, s);
    // Alone, the fitting line has the 2 spare units to be centred in, so the two rows differ.
    EXPECT_NE(upper.GetVertices()[0].position.y, middle.GetVertices()[0].position.y);
}

TEST_F(ScriptingTextGeneratorTest, ARectangleLowerThanOneLineGivesNoRecords)
{
    Settings s;
    s.extents = Vector2f(300, 3);
    ScriptingTextGenerator g;
    Generate(g, s);
    EXPECT_TRUE(g.IsValid());
    EXPECT_EQ(0, g.GetVertexCount());
    EXPECT_EQ(0, g.GetLineCount());
    EXPECT_EQ(0, g.GetCharacterCount()) << "no character record carries values no step computed";
}

TEST_F(ScriptingTextGeneratorTest, ANullFontGeneratesNothing)
{
    ScriptingTextGenerator g;
    Settings s;
    // A valid result comes first, so that the call with the null font must clear vertices and
    // characters already there.
    Generate(g, s);
    ASSERT_TRUE(g.IsValid());
    ScriptingTextGenerator::GetStringRenderInfo(g, "x", nullptr, ColorRGBA32(), 14, 1, 1, 0, true, false, 10, 40, 0, 0, false,
                                                0, Vector2f(10, 10), Vector2f(0, 0), false, false);
    EXPECT_FALSE(g.IsValid());
    EXPECT_EQ(0, g.GetVertexCount());
    EXPECT_EQ(0, g.GetCharacterCount());
}

TEST_F(ScriptingTextGeneratorTest, GrownVerticesStartAsTheDefaultVertex)
{
    ScriptingTextGenerator g;
    Settings s;
    s.text = "ab";
    Generate(g, s);
    // Two letters and the closing quad; normal and tangent must hold the defaults in all three.
    ASSERT_EQ(12, g.GetVertexCount());
    for (const UI::UIVertex& v : g.GetVertices())
    {
        EXPECT_EQ(Vector3f(0, 0, -1), v.normal);
        EXPECT_EQ(Vector4f(1, 0, 0, -1), v.tangent);
    }
}
}
