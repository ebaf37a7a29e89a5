/*
 * Checks how a GUIStyle picks the state it shows and what it then draws: background, image, text,
 * clip rectangle and tooltips. Each test sets up a style and the GUI state, calls Draw and
 * compares the textures and texts collected in m_Drawn with worked-out rectangles and colours.
 * State selection and content layout are also tested directly, through GetGUIStyleState and
 * CalcContentRects. m_Drawn keeps growing across draws, so it has to be cleared before a second
 * draw is judged.
 */
#include "Runtime/IMGUI/Tests/GUIStyleTestSupport.h"

#include <string>

#include "Runtime/IMGUI/GUIClipRect.h"

using guistyletest::ExpectRect;
using guistyletest::GUIStyleTest;

namespace
{
// Gives each state its own background texture, so that a test can tell from the drawn texture
// which state the style chose.
class GUIStyleDrawTest : public GUIStyleTest
{
protected:
    // Gives the states named by their indices a background each, texture i for state i.
    void GiveBackgrounds(std::initializer_list<int> states)
    {
        for (int index : states)
        {
            // A texture is made once per state and reused, so its pointer identifies the state for
            // the whole test, even after m_Style has been replaced.
            if (m_Backgrounds[index] == nullptr)
                m_Backgrounds[index] = MakeTexture(8 + index, 8);
            // States that are not listed keep what they had. A test that needs them bare must
            // start from a fresh style.
            m_Style.GetState(index).m_Background = m_Backgrounds[index];
        }
    }
    // The state index of a shown state (-1 for none of the style's).
    int IndexOf(const GUIStyleState* shown) const
    {
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
        {
            // Compares addresses, so the pointer must come from m_Style itself; a state with equal
            // contents in another style gives -1.
            if (shown == &m_Style.GetState(i))
                return i;
        }
        return -1;
    }
    // The state whose background was drawn last (-1 when none was).
    int DrawnState() const
    {
        // Must come before the call to back(), which is undefined on an empty vector.
        if (m_Drawn.textures.empty())
            return -1;
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
        {
            // Looks at the last texture drawn. A content image is drawn after the background and
            // would hide it here, so callers use content without an image.
            if (m_Drawn.textures.back().texture == m_Backgrounds[i])
                return i;
        }
        return -1;
    }

    GUIStyle m_Style;
    Texture2D* m_Backgrounds[GUIStyle::kStateCount] = {};
};

TEST_F(GUIStyleDrawTest, TheShownStateNeedsABackgroundAndFallsBackToNormal)
{
    using S = GUIStyle;
    // The flags ask for a state, and its background decides whether it can be shown. Pressed
    // counts only under the mouse: active without hover gives normal even though an active
    // background exists. With every flag set but just a normal background, the result is normal.
    // Disabled ignores hover, so an on control shows on-normal or, lacking that, normal.
    const struct Case
    {
        const char* what;
        std::initializer_list<int> backgrounds;
        bool hover, active, on, focus, enabled;
        int expected;
    } cases[] = {
        {"hover without a hover look", {S::kNormal}, true, false, false, false, true, S::kNormal},
        {"hover", {S::kNormal, S::kHover}, true, false, false, false, true, S::kHover},
        {"focus without a focus look shows hover away from the mouse", {S::kNormal, S::kHover}, false, false, false, true, true, S::kHover},
        {"focus", {S::kNormal, S::kHover, S::kFocused}, true, false, false, true, true, S::kFocused},
        {"pressed under the mouse", {S::kNormal, S::kHover, S::kActive}, true, true, false, false, true, S::kActive},
        {"pressed away from the mouse", {S::kNormal, S::kActive}, false, true, false, false, true, S::kNormal},
        {"disabled hover", {S::kNormal, S::kHover}, true, false, false, false, false, S::kNormal},
        {"on and hovered", {S::kNormal, S::kOnNormal, S::kOnHover}, true, false, true, false, true, S::kOnHover},
        {"disabled on shows on-normal", {S::kNormal, S::kOnNormal, S::kOnHover}, true, false, true, false, false, S::kOnNormal},
        {"disabled on without on-normal shows normal", {S::kNormal, S::kOnHover}, true, false, true, false, false, S::kNormal},
        {"on without any look", {S::kNormal}, true, true, true, true, true, S::kNormal},
        {"on and pressed", {S::kOnNormal, S::kOnHover, S::kOnActive}, true, true, true, false, true, S::kOnActive},
    };
    for (const Case& c : cases)
    {
        // Starts each case without backgrounds; otherwise those given for earlier rows would still
        // be there and the fallbacks would not be reached.
        m_Style = GUIStyle();
        GiveBackgrounds(c.backgrounds);
        // Enabled is not an argument of GetGUIStyleState; it is read from the GUI state passed in.
        State().m_OnGUIState.m_Enabled = c.enabled;
        EXPECT_EQ(c.expected, IndexOf(m_Style.GetGUIStyleState(State(), c.hover, c.active, c.on, c.focus))) << c.what;
    }
}

TEST_F(GUIStyleDrawTest, HoverAndActiveComeFromTheMouseAndTheHotControl)
{
    // Every state the table expects has a background, so a result of normal comes from the mouse,
    // hot control or focus and not from a missing look.
    GiveBackgrounds({GUIStyle::kNormal, GUIStyle::kHover, GUIStyle::kActive, GUIStyle::kFocused});
    // Covers x from 10 up to but not including 60, which is why a mouse at (60, 20) counts as
    // outside.
    const RectT<float> rect(10, 10, 50, 20);
    const struct Case
    {
        const char* what;
        Vector2f mouse;
        int hot, keyboard;
        bool allowHover;
        int expected;
    } cases[] = {
        {"mouse elsewhere", Vector2f(100, 100), 0, 0, true, GUIStyle::kNormal},
        {"mouse over, nothing hot", Vector2f(20, 20), 0, 0, true, GUIStyle::kHover},
        {"right edge is outside", Vector2f(60, 20), 0, 0, true, GUIStyle::kNormal},
        {"another control owns the mouse", Vector2f(20, 20), 99, 0, true, GUIStyle::kNormal},
        {"this control owns the mouse", Vector2f(20, 20), 7, 0, true, GUIStyle::kActive},
        {"hover looks held back by the windows", Vector2f(20, 20), 0, 0, false, GUIStyle::kNormal},
        {"keyboard focus", Vector2f(100, 100), 0, 7, true, GUIStyle::kFocused},
    };
    for (const Case& c : cases)
    {
        Begin(IMGUI::kRepaint, c.mouse);
        State().m_EternalGUIState->m_HotControl = c.hot;
        State().m_EternalGUIState->m_AllowHover = c.allowHover;
        State().m_MultiFrameGUIState.m_KeyboardControl = c.keyboard;
        // Cleared after Begin, so the texture DrawnState finds can only come from the Draw below.
        m_Drawn.textures.clear();
        GUIContent content;
        m_Style.Draw(State(), rect, content, 7, false);
        EXPECT_EQ(c.expected, DrawnState()) << c.what;
    }
    // The cases write to the eternal state directly, so neutral values are put back whatever the
    // last row used.
    State().m_EternalGUIState->m_HotControl = 0;
    State().m_EternalGUIState->m_AllowHover = true;
}

TEST_F(GUIStyleDrawTest, TheBackgroundIsSnappedGrownByTheOverflowAndTintedNineSliced)
{
    GiveBackgrounds({GUIStyle::kNormal});
    // The offsets are in the order left, right, top, bottom, all different so that swapped sides
    // would show.
    m_Style.m_Overflow = RectOffset{1, 2, 3, 4};
    m_Style.m_Border = RectOffset{4, 5, 6, 7};
    State().m_OnGUIState.m_Color = ColorRGBAf(1, 0.5f, 1, 1);
    State().m_OnGUIState.m_BackgroundColor = ColorRGBAf(0.5f, 1, 1, 1);
    GUIContent content;
    // Snapping comes first: (10.4, 20.6) becomes (10, 21). The overflow then gives x 10 - 1 = 9, y
    // 21 - 3 = 18, width 50 + 1 + 2 = 53 and height 30 + 3 + 4 = 37.
    m_Style.Draw(State(), RectT<float>(10.4f, 20.6f, 50, 30), content, false, false, false, false);
    ASSERT_EQ(1u, m_Drawn.textures.size());
    const IMGUI::GUIDrawnTexture& drawn = m_Drawn.textures[0];
    ExpectRect(RectT<float>(9, 18, 53, 37), drawn.rect, "(10, 21, 50, 30) grown by the overflow");
    EXPECT_EQ(4, drawn.left);
    EXPECT_EQ(5, drawn.right);
    EXPECT_EQ(6, drawn.top);
    EXPECT_EQ(7, drawn.bottom);
    // The general colour and the background colour are multiplied per channel: red 1 * 0.5, green
    // 0.5 * 1, blue 1 * 1.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 1, 1)), drawn.color);

    m_Drawn.textures.clear();
    State().m_OnGUIState.m_Enabled = false;
    m_Style.m_FixedWidth = 100;
    // Without overflow, the drawn width of 100 is the fixed width alone; the height of 30 still
    // comes from the rectangle passed in.
    m_Style.m_Overflow = RectOffset();
    m_Style.Draw(State(), RectT<float>(0, 0, 30, 30), content, false, false, false, false);
    ASSERT_EQ(1u, m_Drawn.textures.size());
    ExpectRect(RectT<float>(0, 0, 100, 30), m_Drawn.textures[0].rect, "the fixed width wins");
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 1, 0.5f)), m_Drawn.textures[0].color) << "disabled: half alpha";
}

TEST_F(GUIStyleDrawTest, ControlsAboveOrBelowTheVisibleAreaDrawNothing)
{
    GiveBackgrounds({GUIStyle::kNormal});
    // Makes the visible area 200 by 100. A control is skipped when it lies wholly above or below:
    // y -50 with height 30 ends at -20 and is skipped, with height 60 it ends at 10 and is drawn.
    State().m_GUIClipState.Push(*State().m_CurrentEvent, RectT<float>(0, 0, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    const struct Case
    {
        RectT<float> rect;
        bool drawn;
    } cases[] = {
        {RectT<float>(0, 150, 50, 20), false}, {RectT<float>(0, -50, 50, 30), false}, {RectT<float>(0, -50, 50, 60), true},
        {RectT<float>(0, 90, 50, 20), true},   {RectT<float>(500, 10, 50, 20), true}, // no horizontal culling
    };
    for (const Case& c : cases)
    {
        m_Drawn.textures.clear();
        GUIContent content;
        m_Style.Draw(State(), c.rect, content, false, false, false, false);
        EXPECT_EQ(c.drawn, !m_Drawn.textures.empty()) << "y " << c.rect.y << " height " << c.rect.height;
    }
    // Balances the Push above, leaving the clip stack as the test found it.
    State().m_GUIClipState.Pop(*State().m_CurrentEvent);
}

TEST_F(GUIStyleDrawTest, ContentRectsPlaceImageAndTextByPositionAndAlignment)
{
    // In the first row the 64 x 64 image shrinks to the height of 32. The text starts at 33, one
    // past the image, and sits at y (32 - 16) / 2 = 8, while the width is 32 + 40 = 72 without
    // that gap. Centred text lands at (100 - 40) / 2 = 30 and (50 - 16) / 2 = 17. With the image
    // above, it is centred over the 40-wide text at x 10, and the height is 10 + 16 = 26.
    const struct Case
    {
        const char* what;
        RectT<float> contentRect;
        Vector2f image, text;
        int position, alignment;
        Vector2f offset;
        RectT<float> imageRect, textRect;
        float width, height;
    } cases[] = {
        {"64 x 64 image left of 40-wide text in 80 x 32", RectT<float>(0, 0, 80, 32), Vector2f(64, 64), Vector2f(40, 16), 0, 0,
         Vector2f(0, 0), RectT<float>(0, 0, 32, 32), RectT<float>(33, 8, 40, 16), 72, 32},
        {"centred both ways", RectT<float>(0, 0, 100, 50), Vector2f(0, 0), Vector2f(40, 16), 3, 4, Vector2f(0, 0),
         RectT<float>(), RectT<float>(30, 17, 40, 16), 40, 16},
        {"alignment 9 is the top left", RectT<float>(0, 0, 100, 50), Vector2f(0, 0), Vector2f(40, 16), 3, 9, Vector2f(0, 0),
         RectT<float>(), RectT<float>(0, 0, 40, 16), 40, 16},
        {"lower right", RectT<float>(0, 0, 100, 50), Vector2f(0, 0), Vector2f(40, 16), 3, 8, Vector2f(0, 0), RectT<float>(),
         RectT<float>(60, 34, 40, 16), 40, 16},
        {"content offset", RectT<float>(5, 5, 100, 50), Vector2f(0, 0), Vector2f(40, 16), 3, 0, Vector2f(3, 4), RectT<float>(),
         RectT<float>(8, 9, 40, 16), 40, 16},
        {"image above text", RectT<float>(0, 0, 100, 50), Vector2f(20, 10), Vector2f(40, 16), 1, 0, Vector2f(0, 0),
         RectT<float>(10, 0, 20, 10), RectT<float>(0, 10, 40, 16), 40, 26},
        {"image only shrinks to fit", RectT<float>(0, 0, 100, 100), Vector2f(200, 100), Vector2f(0, 0), 2, 0, Vector2f(0, 0),
         RectT<float>(0, 0, 100, 50), RectT<float>(), 100, 50},
        {"image left without text", RectT<float>(0, 0, 100, 100), Vector2f(20, 20), Vector2f(0, 0), 0, 0, Vector2f(0, 0),
         RectT<float>(0, 0, 20, 20), RectT<float>(), 20, 20},
    };
    for (const Case& c : cases)
    {
        // Outputs start at -1, a value no row expects, so one that CalcContentRects left unwritten
        // would fail the comparison, even where an empty rectangle is expected.
        RectT<float> imageRect(-1, -1, -1, -1), textRect(-1, -1, -1, -1);
        float width = -1, height = -1;
        GUIStyle::CalcContentRects(c.contentRect, c.image, c.text, imageRect, textRect, width, height, c.position,
                                   c.alignment, c.offset);
        ExpectRect(c.imageRect, imageRect, c.what);
        ExpectRect(c.textRect, textRect, c.what);
        EXPECT_FLOAT_EQ(c.width, width) << c.what;
        EXPECT_FLOAT_EQ(c.height, height) << c.what;
    }
}

TEST_F(GUIStyleDrawTest, ContentDrawsTheTextThenTheImageOverItInsideThePadding)
{
    GiveBackgrounds({GUIStyle::kNormal});
    m_Style.m_Normal.m_TextColor = ColorRGBAf(1, 0, 0, 1);
    // Padding leaves a content area of 80 x 32 at (5, 5). That is the first layout row of the test
    // above moved by 5, so the image is at (5, 5) and the text at (33 + 5, 8 + 5) = (38, 13).
    m_Style.m_Padding = RectOffset{5, 5, 5, 5};
    State().m_OnGUIState.m_ContentColor = ColorRGBAf(1, 1, 0.5f, 1);
    Texture2D* image = MakeTexture(64, 64);
    GUIContent content = Content("abcd", image);
    m_Style.Draw(State(), RectT<float>(0, 0, 90, 42), content, false, false, false, false);

    ASSERT_EQ(2u, m_Drawn.textures.size()) << "background, image";
    EXPECT_EQ(image, m_Drawn.textures[1].texture);
    ExpectRect(RectT<float>(5, 5, 32, 32), m_Drawn.textures[1].rect, "image");
    // The four borders add up to 0: the image is stretched as a whole and not nine-sliced like the
    // background.
    EXPECT_EQ(0, m_Drawn.textures[1].left + m_Drawn.textures[1].right + m_Drawn.textures[1].top + m_Drawn.textures[1].bottom);
    // The image takes the content colour but not the red text colour.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(1, 1, 0.5f, 1)), m_Drawn.textures[1].color);
    ASSERT_EQ(1u, m_Drawn.texts.size());
    ExpectRect(RectT<float>(38, 13, 40, 16), m_Drawn.texts[0].rect, "text beside the image");
    // Text colour times content colour: (1, 0, 0) times (1, 1, 0.5) stays pure red.
    EXPECT_FLOAT_EQ(1, m_Drawn.texts[0].color.r);
    EXPECT_FLOAT_EQ(0, m_Drawn.texts[0].color.g);
    EXPECT_FLOAT_EQ(0, m_Drawn.texts[0].color.b);

    // Empties both lists, so the count of one text below belongs to the disabled draw alone.
    m_Drawn = {};
    State().m_OnGUIState.m_Enabled = false;
    m_Style.Draw(State(), RectT<float>(0, 0, 90, 42), content, false, false, true, false);
    ASSERT_EQ(1u, m_Drawn.texts.size());
    EXPECT_FLOAT_EQ(0.5f, m_Drawn.texts[0].color.a) << "disabled text";
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(1, 1, 0.5f, 0.5f)), m_Drawn.textures.back().color) << "disabled image";
}

TEST_F(GUIStyleDrawTest, ClippingCutsWideTextAtThePaddedRectangleMovedByTheContentOffset)
{
    m_Style.m_Padding = RectOffset{2, 2, 2, 2};
    m_Style.m_ContentOffset = Vector2f(3, 0);
    GUIContent content = Content("abcdefghij"); // 100 wide
    // Taken before any draw, as the reference for both the restored clip and the unclipped case.
    const RectT<float> visible = State().m_GUIClipState.GetVisibleRect();

    m_Style.m_TextClipping = 1;
    m_Style.Draw(State(), RectT<float>(10, 10, 54, 20), content, false, false, false, false);
    ASSERT_EQ(1u, m_Drawn.texts.size());
    // Padding turns (10, 10, 54, 20) into (12, 12, 50, 16), and the content offset moves x to 15.
    // The 100-wide text is cut at the 50-wide rectangle.
    ExpectRect(RectT<float>(15, 12, 50, 16), m_Drawn.texts[0].clipRect, "clip on");
    // Draw narrows the clip rectangle for its text and has to put it back, or later controls would
    // be cut by this one's area.
    ExpectRect(visible, IMGUI::GetGUIClipRect(), "restored afterwards");

    m_Drawn = {};
    m_Style.m_TextClipping = 0;
    m_Style.Draw(State(), RectT<float>(10, 10, 54, 20), content, false, false, false, false);
    ASSERT_EQ(1u, m_Drawn.texts.size());
    ExpectRect(visible, m_Drawn.texts[0].clipRect, "clip off: the visible area");

    m_Drawn = {};
    m_Style.m_TextClipping = 1;
    // Width 4 minus 2 on each side leaves 0, so the text is skipped altogether.
    m_Style.Draw(State(), RectT<float>(10, 10, 4, 20), content, false, false, false, false);
    EXPECT_TRUE(m_Drawn.texts.empty()) << "nothing of a padded rectangle without area is visible";
}

TEST_F(GUIStyleDrawTest, TooltipsFollowTheMouseAndTheKeyboardFocus)
{
    GUIContent content = Content("tip", nullptr, "help");
    const RectT<float> rect(0, 0, 50, 20);
    const struct Case
    {
        const char* what;
        Vector2f mouse;
        int keyboard;
        bool mouseTooltip, keyTooltip;
    } cases[] = {
        {"mouse over", Vector2f(10, 10), 0, true, false},
        {"mouse away", Vector2f(100, 100), 0, false, false},
        {"focused", Vector2f(100, 100), 3, false, true},
    };
    for (const Case& c : cases)
    {
        // The second row expects no mouse tooltip right after the first row set one, so each case
        // relies on Begin starting without tooltips.
        Begin(IMGUI::kRepaint, c.mouse);
        State().m_MultiFrameGUIState.m_KeyboardControl = c.keyboard;
        // Control 3 is drawn, so the keyboard tooltip appears in the row where the focus is 3,
        // with the mouse well away from the rectangle.
        m_Style.Draw(State(), rect, content, 3, false);
        EXPECT_EQ(c.mouseTooltip, State().m_OnGUIState.m_MouseTooltip.has_value()) << c.what;
        EXPECT_EQ(c.keyTooltip, State().m_OnGUIState.m_KeyTooltip.has_value()) << c.what;
    }
}
}
