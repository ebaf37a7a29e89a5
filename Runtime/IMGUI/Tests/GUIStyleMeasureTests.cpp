/*
 * Measures and draws styles with a test font that gives 10 units to a character and 16 to a line,
 * so the expected sizes, cursor positions and selection rectangles can be worked out by hand. The
 * measuring tests set fields on the fixture's style, ask it for a size and compare the numbers.
 * The cursor tests draw through the style and read back the white rectangles the inherited
 * recorder collected. That recorder keeps adding to its lists, so a test that draws more than once
 * empties it in between.
 */
#include "Runtime/IMGUI/Tests/GUIStyleTestSupport.h"

#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using guistyletest::ExpectRect;
using guistyletest::GUIStyleTest;

namespace
{
class GUIStyleMeasureTest : public GUIStyleTest
{
protected:
    // GoogleTest builds a new fixture for each test, so a test starts from a default style: no
    // padding, no fixed size and no font of its own.
    GUIStyle m_Style;
};

// A style without a font of its own takes the default font, then the built-in one; these tests
// have no built-in resources, so that load fails, is reported once and not tried again.
TEST_F(GUIStyleMeasureTest, FontsFallBackToTheDefaultThenTheBuiltInOneWhoseFailedLoadIsReportedOnce)
{
    EXPECT_EQ(m_Font, m_Style.GetCurrentFont()) << "the default font";
    // With the default font gone the style has to turn to the built-in one. The reset makes that a
    // first attempt, whatever an earlier test left behind.
    IMGUI::SetDefaultGUIFont(nullptr);
    IMGUI::ResetBuiltinGUIFont();
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, m_Style.GetCurrentFont());
        EXPECT_EQ(nullptr, m_Style.GetCurrentFont());
        EXPECT_EQ(1, log.Count("Couldn't load default font or font material!"));
    }
    // The failed load is remembered outside the fixture, so it is cleared here, and the fixture's
    // font becomes the default again.
    IMGUI::ResetBuiltinGUIFont();
    IMGUI::SetDefaultGUIFont(m_Font);
}

TEST_F(GUIStyleMeasureTest, SizesAddThePaddingAndFitTheImageToTheConstraints)
{
    Texture2D* wide = MakeTexture(100, 50);
    Texture2D* small = MakeTexture(20, 10);
    const struct Case
    {
        const char* what;
        // Empty text without an image still measures one 16-unit line. In the last row, where an
        // image is set but not shown, it measures 0 high.
        const char* text;
        Texture* image;
        // As the rows use it, 0 puts the image left of the text, 1 above it, 2 shows the image
        // alone and 3 the text alone.
        int position;
        // Left, right, top, bottom: {2, 2, 3, 3} turns the 40 x 16 of "abcd" into 44 x 22.
        RectOffset padding;
        // Zero means not fixed. A fixed axis gives that size as it stands, and the other axis is
        // still measured.
        float fixedWidth, fixedHeight;
        // A constraint of zero sets no limit on that axis. The image shrinks in proportion to the
        // room the text leaves: under 90 wide, 40 of text leaves 50, so 100 x 50 becomes 50 x 25.
        // Under 41 high with the image above, 16 of text leaves 25, again half size. Text is not
        // shrunk: the ten characters stay 100 wide under a limit of 10, while their image drops to
        // 10 x 5.
        Vector2f constraints, expected;
    } cases[] = {
        {"an empty label is one line tall", "", nullptr, 0, {2, 2, 3, 3}, 0, 0, Vector2f(0, 0), Vector2f(4, 22)},
        {"text", "abcd", nullptr, 0, {2, 2, 3, 3}, 0, 0, Vector2f(0, 0), Vector2f(44, 22)},
        {"a fixed width keeps the content's height", "abcd", nullptr, 0, {}, 100, 0, Vector2f(0, 0), Vector2f(100, 16)},
        {"both fixed, padding ignored", "abcd", nullptr, 0, {2, 2, 3, 3}, 30, 40, Vector2f(0, 0), Vector2f(30, 40)},
        {"100 x 50 image left of 40-wide text under 90 wide", "abcd", wide, 0, {}, 0, 0, Vector2f(90, 0), Vector2f(90, 25)},
        {"image left under a height limit", "abcd", wide, 0, {}, 0, 0, Vector2f(0, 20), Vector2f(80, 20)},
        {"image above under a height limit", "abcd", wide, 1, {}, 0, 0, Vector2f(0, 41), Vector2f(50, 41)},
        {"image above, text wider than the width limit", "abcdefghij", small, 1, {}, 0, 0, Vector2f(10, 0), Vector2f(100, 21)},
        {"image only", "abcd", small, 2, {}, 0, 0, Vector2f(0, 0), Vector2f(20, 10)},
        {"text only ignores the image", "", small, 3, {1, 1, 0, 0}, 0, 0, Vector2f(0, 0), Vector2f(2, 0)},
    };
    for (const Case& c : cases)
    {
        // One style serves all the rows, so these fields are written every time, zeros included;
        // otherwise the fixed sizes of one row would decide the next.
        m_Style.m_ImagePosition = c.position;
        m_Style.m_Padding = c.padding;
        m_Style.m_FixedWidth = c.fixedWidth;
        m_Style.m_FixedHeight = c.fixedHeight;
        const Vector2f size = m_Style.CalcSizeWithConstraints(State(), Content(c.text, c.image), c.constraints);
        EXPECT_FLOAT_EQ(c.expected.x, size.x) << c.what;
        EXPECT_FLOAT_EQ(c.expected.y, size.y) << c.what;
    }
    // The last row left its padding and the text-only position behind, so the unconstrained check
    // starts from a default style.
    m_Style = GUIStyle();
    const Vector2f plain = m_Style.CalcSize(State(), Content("abcd"));
    EXPECT_FLOAT_EQ(40, plain.x);
    EXPECT_FLOAT_EQ(16, plain.y);
}

TEST_F(GUIStyleMeasureTest, MinAndMaxWidthsOfWrappingAndFixedStyles)
{
    Texture2D* image = MakeTexture(20, 10);
    const struct Case
    {
        const char* what;
        bool wordWrap;
        float fixedWidth;
        Texture* image;
        int position;
        // Twenty characters make 200, and 4 of padding gives the maximum of 204; wrapping brings
        // the minimum down to 36, padding included. An image on the left adds its 20 to both, and
        // alone it gives 20 + 4. A fixed width of 70 comes back for both with no padding added.
        float min, max;
    } cases[] = {
        {"wrapping", true, 0, nullptr, 0, 36, 204},
        {"not wrapping", false, 0, nullptr, 0, 204, 204},
        {"fixed", true, 70, nullptr, 0, 70, 70},
        {"image left adds its width", true, 0, image, 0, 56, 224},
        {"image only is the image", true, 0, image, 2, 24, 24},
    };
    for (const Case& c : cases)
    {
        m_Style.m_WordWrap = c.wordWrap;
        m_Style.m_FixedWidth = c.fixedWidth;
        m_Style.m_ImagePosition = c.position;
        m_Style.m_Padding = RectOffset{2, 2, 0, 0};
        // No row expects -1, so an output the call leaves unwritten fails the comparison.
        float min = -1, max = -1;
        m_Style.CalcMinMaxWidth(State(), Content("abcdefghijklmnopqrst", c.image), &min, &max); // 200 wide
        EXPECT_FLOAT_EQ(c.min, min) << c.what;
        EXPECT_FLOAT_EQ(c.max, max) << c.what;
    }
}

TEST_F(GUIStyleMeasureTest, HeightsWrapInTheWidthLessThePadding)
{
    m_Style.m_WordWrap = true;
    m_Style.m_Padding = RectOffset{2, 2, 3, 3};
    EXPECT_FLOAT_EQ(16 + 6, m_Style.CalcHeight(State(), Content("abc def"), 200));
    // 54 less 4 of padding leaves 50, too narrow for the 70 of the whole text, so it breaks at the
    // space into two lines.
    EXPECT_FLOAT_EQ(32 + 6, m_Style.CalcHeight(State(), Content("abc def"), 54));
    // A fixed height replaces the measured one: neither the two lines nor the padding count any
    // more.
    m_Style.m_FixedHeight = 12;
    EXPECT_FLOAT_EQ(12, m_Style.CalcHeight(State(), Content("abc def"), 54));
}

TEST_F(GUIStyleMeasureTest, LineHeightScalesWithTheFontSizeUpTo500)
{
    EXPECT_FLOAT_EQ(16, m_Style.GetLineHeight()) << "the default font's own spacing";
    TextRenderingPrivate::Font* sized = MakeFont(10, 20);
    // The 20-unit spacing belongs to size 16, so the height is 20 * size / 16: 40 at size 32 and
    // 10 at size 8. Size 0 means the font's own size, and 800 is held at 500, which gives 625.
    sized->SetFontSize(16);
    m_Style.m_Font = sized;
    const struct
    {
        int fontSize;
        float expected;
    } cases[] = {{0, 20}, {32, 40}, {8, 10}, {800, 20 * 500 / 16.0f}};
    for (const auto& c : cases)
    {
        m_Style.m_FontSize = c.fontSize;
        EXPECT_FLOAT_EQ(c.expected, m_Style.GetLineHeight()) << c.fontSize;
    }
    IMGUI::SetDefaultGUIFont(nullptr);
    // The style lets go of the font before it is destroyed. MakeFont appended it last, so back()
    // is this font, and popping it keeps TearDown from destroying it a second time.
    m_Style.m_Font = PPtr<TextRenderingPrivate::Font>();
    DestroySingleObject(m_Objects.back());
    m_Objects.pop_back();
}

TEST_F(GUIStyleMeasureTest, CharactersThatFitLeaveOutThePadding)
{
    m_Style.m_Padding = RectOffset{2, 2, 0, 0};
    EXPECT_EQ(5, m_Style.GetNumCharactersThatFitWithinWidth(UTF16String("abcdefghij"), 54));
}

class GUIStyleCursorTest : public GUIStyleTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run as well: it provides the GUI state, the font and the recorder
        // used here.
        GUIStyleTest::SetUp();
        m_Style.m_Padding = RectOffset{2, 2, 2, 2};
    }
    // The filled rectangles drawn (the white texture), in order.
    std::vector<RectT<float>> Filled() const
    {
        std::vector<RectT<float>> rects;
        for (const auto& drawn : m_Drawn.textures)
        {
            // Textures other than the white one are passed over, so the counts in the tests cover
            // selections, underlines and cursors.
            if (drawn.texture == builtintex::GetWhiteTexture())
                rects.push_back(drawn.rect);
        }
        return rects;
    }
    GUIStyle m_Style;
};

TEST_F(GUIStyleCursorTest, CursorPositionsAndIndicesFollowTheTextInsideThePadding)
{
    const RectT<float> rect(10, 10, 100, 20);
    const GUIContent content = Content("abcd");
    // The text starts at 10 + 2 = 12 on both axes and two characters take 20, so index 2 lies at x
    // 32. The lookup below, at 33, is one unit past that and gives 2 again.
    const Vector2f p = m_Style.GetCursorPixelPosition(State(), rect, content, 2);
    EXPECT_FLOAT_EQ(32, p.x);
    EXPECT_FLOAT_EQ(12, p.y);
    EXPECT_EQ(2, m_Style.GetCursorStringIndex(State(), rect, content, Vector2f(33, 14)));

    // Both offsets shift the text: 32 + 5 - 10 = 27. The lookup has to undo the same shift, so the
    // mouse at 28 is again one unit past index 2.
    m_Style.m_ContentOffset = Vector2f(5, 0);
    m_Style.m_ClipOffset = Vector2f(-10, 0);
    EXPECT_FLOAT_EQ(27, m_Style.GetCursorPixelPosition(State(), rect, content, 2).x) << "scrolled 10 left, moved 5 right";
    EXPECT_EQ(2, m_Style.GetCursorStringIndex(State(), rect, content, Vector2f(28, 14)));
}

TEST_F(GUIStyleCursorTest, TheCursorIsOneUnitWideAndStaysInsideAtTheRightEdge)
{
    const GUIContent content = Content("abcd");
    // Equal start and end indices draw a cursor instead of a selection. One character in, it
    // stands at 12 + 10 = 22 and is as tall as the line.
    m_Style.DrawTextSelection(State(), RectT<float>(10, 10, 100, 20), content, 1, 1, ColorRGBAf(1, 1, 1, 1),
                              ColorRGBAf(0, 0, 1, 1));
    ASSERT_EQ(1u, Filled().size());
    ExpectRect(RectT<float>(22, 12, 1, 16), Filled()[0], "after a");

    m_Drawn = {};
    // The text reaches the right edge of a 44-wide control: 2 + 40 + 2.
    m_Style.m_Padding = RectOffset{2, 0, 2, 2};
    // With 2 of padding on the left and none on the right, the inner area runs from 12 to 52,
    // which is where the four characters end. A cursor at 52 would fall outside, so it is pulled
    // back to 51.
    m_Style.DrawTextSelection(State(), RectT<float>(10, 10, 42, 20), content, 4, 4, ColorRGBAf(1, 1, 1, 1),
                              ColorRGBAf(0, 0, 1, 1));
    ASSERT_EQ(1u, Filled().size());
    ExpectRect(RectT<float>(51, 12, 1, 16), Filled()[0], "after the last character, one unit in");
}

TEST_F(GUIStyleCursorTest, SelectionsCoverEachLineTheySpan)
{
    const GUIContent content = Content("abc\ndef\nghi");
    const RectT<float> rect(0, 0, 100, 60); // padded: (2, 2, 96, 56)
    const ColorRGBAf blue(0, 0, 1, 1);

    // A selection is one unit wider than its characters: it starts at 2 + 10 = 12, and one
    // character gives 11.
    m_Style.DrawTextSelection(State(), rect, content, 1, 2, ColorRGBAf(1, 1, 1, 1), blue);
    ASSERT_EQ(1u, Filled().size());
    ExpectRect(RectT<float>(12, 2, 11, 16), Filled()[0], "one line");

    m_Drawn = {};
    // The indices may come in either order. Newlines count as characters, so 9 lies just after the
    // g of the third line. The first rectangle runs on to the inner right edge: 98 - 12 = 86.
    m_Style.DrawTextSelection(State(), rect, content, 9, 1, ColorRGBAf(1, 1, 1, 1), blue);
    const std::vector<RectT<float>> three = Filled();
    ASSERT_EQ(3u, three.size());
    ExpectRect(RectT<float>(12, 2, 86, 16), three[0], "rest of the first line");
    ExpectRect(RectT<float>(2, 18, 96, 16), three[1], "the line between");
    ExpectRect(RectT<float>(2, 34, 11, 16), three[2], "start of the last line");

    m_Drawn = {};
    // Index 8 is the start of the third line, where nothing is selected yet, so that line gets no
    // rectangle.
    m_Style.DrawTextSelection(State(), rect, content, 1, 8, ColorRGBAf(1, 1, 1, 1), blue);
    EXPECT_EQ(2u, Filled().size()) << "ending at a line start";

    m_Drawn = {};
    State().m_OnGUIState.m_Enabled = false;
    m_Style.DrawTextSelection(State(), rect, content, 1, 8, ColorRGBAf(1, 1, 1, 1), blue);
    EXPECT_TRUE(Filled().empty()) << "a disabled GUI draws no selection";
}

TEST_F(GUIStyleCursorTest, FocusedTextDrawsItsSelectionUnderTheText)
{
    GUIContent content = Content("abcd");
    // Of the five flags, the fourth is focus and the fifth marks the range as a composition; the
    // three calls here differ in just these two.
    m_Style.DrawWithTextSelection(State(), RectT<float>(0, 0, 100, 20), content, false, false, false, true, false, 1, 3,
                                  ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 1, 1));
    ASSERT_EQ(1u, Filled().size());
    ASSERT_EQ(1u, m_Drawn.texts.size());

    m_Drawn = {};
    m_Style.DrawWithTextSelection(State(), RectT<float>(0, 0, 100, 20), content, false, false, false, false, false, 1, 3,
                                  ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 1, 1));
    EXPECT_TRUE(Filled().empty()) << "without focus no selection";

    m_Drawn = {};
    m_Style.DrawWithTextSelection(State(), RectT<float>(0, 0, 100, 20), content, false, false, false, true, true, 1, 3,
                                  ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 1, 1));
    const std::vector<RectT<float>> composition = Filled();
    ASSERT_EQ(2u, composition.size()) << "the underline, then the cursor at the composition's end";
    // Two characters and the extra unit make 21. The underline lies at 95% of the line height less
    // its own unit: 2 + 15.2 - 1 = 16.2.
    ExpectRect(RectT<float>(12, 2 + 16 * 0.95f - 1, 21, 1), composition[0], "underline");
    ExpectRect(RectT<float>(32, 2, 1, 16), composition[1], "cursor");
}
}
