/*
 * Sends mouse, key, layout and repaint events to the button, toggle and label functions and checks
 * their result, what they leave in the event and what they draw. Begin starts each event, while
 * the hot control and the keyboard focus live in longer-lived state and so carry a press over to
 * its release. The fixture's two background textures show in the recorded drawing whether a
 * control took its normal or its on look.
 */
#include "Runtime/IMGUI/Tests/GUIStyleTestSupport.h"

#include "Runtime/IMGUI/GUIControls.h"

using guistyletest::GUIStyleTest;

namespace
{
class GUIControlsTest : public GUIStyleTest
{
protected:
    void SetUp() override
    {
        GUIStyleTest::SetUp();
        m_Normal = MakeTexture(8, 8);
        m_OnNormal = MakeTexture(9, 9);
        m_Style.m_Normal.m_Background = m_Normal;
        m_Style.m_OnNormal.m_Background = m_OnNormal;
    }
    void TearDown() override
    {
        // A test that fails between press and release would leave the mouse captured, so the hot
        // control is freed before the base fixture is taken down.
        State().m_EternalGUIState->m_HotControl = 0;
        GUIStyleTest::TearDown();
    }

    struct Step
    {
        int type;
        Vector2f mouse;
    };
    // Runs the button through the events; its results and the types the events were left with.
    std::vector<std::pair<bool, int>> Button(std::initializer_list<Step> steps)
    {
        std::vector<std::pair<bool, int>> results;
        for (const Step& step : steps)
        {
            Begin(step.type, step.mouse);
            GUIContent content = Content("ok");
            const bool clicked = IMGUI::GUIButton(State(), kRect, content, m_Style);
            // The type is read after the call, since a control marks an event as taken by changing
            // its type to kUsed.
            results.emplace_back(clicked, State().m_CurrentEvent->type);
        }
        return results;
    }

    // Covers x from 10 to 60 and y from 10 to 30, so (20, 20) lies inside and (100, 100) outside.
    static constexpr RectT<float> kRect{10, 10, 50, 20};
    const Vector2f kInside{20, 20};
    const Vector2f kOutside{100, 100};
    GUIStyle m_Style;
    Texture2D* m_Normal = nullptr;
    Texture2D* m_OnNormal = nullptr;
};

TEST_F(GUIControlsTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt)
{
    using namespace IMGUI;
    // Only the release over the pressed button answers true. A button that took the press also
    // uses a drag and a release outside it, whereas one that was not pressed leaves the release
    // for others.
    const struct Case
    {
        const char* what;
        std::initializer_list<Step> steps;
        std::vector<std::pair<bool, int>> expected;
        bool changed;
    } cases[] = {
        {"press and release inside", {{kMouseDown, kInside}, {kMouseUp, kInside}}, {{false, kUsed}, {true, kUsed}}, true},
        {"dragged out and released outside",
         {{kMouseDown, kInside}, {kMouseDrag, kOutside}, {kMouseUp, kOutside}},
         {{false, kUsed}, {false, kUsed}, {false, kUsed}},
         false},
        {"pressed outside, released inside", {{kMouseDown, kOutside}, {kMouseUp, kInside}},
         {{false, kMouseDown}, {false, kMouseUp}}, false},
    };
    for (const Case& c : cases)
    {
        State().m_OnGUIState.m_Changed = false;
        std::vector<std::pair<bool, int>> results;
        for (const Step& step : c.steps)
        {
            // One step per call: that the press is remembered between calls rests on the hot
            // control, not on anything kept by the test.
            const auto one = Button({step});
            results.push_back(one[0]);
        }
        EXPECT_EQ(c.expected, results) << c.what;
        EXPECT_EQ(c.changed, State().m_OnGUIState.m_Changed) << c.what;
        EXPECT_EQ(0, State().m_EternalGUIState->m_HotControl) << c.what << ": the mouse is free again";
    }
}

TEST_F(GUIControlsTest, SpaceClicksTheFocusedButtonOnly)
{
    Begin(IMGUI::kLayout, kOutside);
    GUIContent content = Content("ok");
    IMGUI::GUIButton(State(), kRect, content, m_Style);
    // The layout event makes the button ask for its id, which is then the last one in the object's
    // list.
    const int id = State().m_ObjectGUIState->m_IDList.GetIDs().back().id;

    for (bool focused : {false, true})
    {
        // 0 stands for no focus. The mouse stays outside the button, so a click can come from the
        // key alone.
        State().m_MultiFrameGUIState.m_KeyboardControl = focused ? id : 0;
        State().m_OnGUIState.m_Changed = false;
        Begin(IMGUI::kKeyDown, kOutside);
        State().m_CurrentEvent->character = ' ';
        EXPECT_EQ(focused, IMGUI::GUIButton(State(), kRect, content, m_Style)) << "focused " << focused;
        EXPECT_EQ(focused, State().m_OnGUIState.m_Changed);
        // Without focus the key must pass on unused, so that another control can still take it.
        EXPECT_EQ(focused ? IMGUI::kUsed : IMGUI::kKeyDown, State().m_CurrentEvent->type);
    }
    State().m_MultiFrameGUIState.m_KeyboardControl = 0;
}

TEST_F(GUIControlsTest, AToggleClickedTwiceComesBackAndDrawsItsValue)
{
    bool value = false;
    for (int click = 0; click < 2; ++click)
    {
        State().m_OnGUIState.m_Changed = false;
        GUIContent content = Content("on");
        Begin(IMGUI::kMouseDown, kInside);
        // Press and release pass the same id, 42, so that the release is matched with the press.
        value = IMGUI::GUIToggle(State(), kRect, value, content, m_Style, 42);
        Begin(IMGUI::kMouseUp, kInside);
        value = IMGUI::GUIToggle(State(), kRect, value, content, m_Style, 42);
        // The first click turns false into true, the second turns it back.
        EXPECT_EQ(click == 0, value);
        EXPECT_TRUE(State().m_OnGUIState.m_Changed);

        // Drops what was recorded before, so textures[0] is the background of this repaint.
        m_Drawn = {};
        Begin(IMGUI::kRepaint, kOutside);
        EXPECT_EQ(value, IMGUI::GUIToggle(State(), kRect, value, content, m_Style, 42));
        ASSERT_FALSE(m_Drawn.textures.empty());
        EXPECT_EQ(value ? m_OnNormal : m_Normal, m_Drawn.textures[0].texture);
    }
}

TEST_F(GUIControlsTest, ALabelDrawsInRepaintsAndShowsItsTooltipOverTheVisibleArea)
{
    GUIContent content = Content("label", nullptr, "tip");
    Begin(IMGUI::kMouseDown, kInside);
    IMGUI::GUILabel(State(), kRect, content, m_Style);
    EXPECT_TRUE(m_Drawn.textures.empty());
    EXPECT_EQ(IMGUI::kMouseDown, State().m_CurrentEvent->type) << "a label takes no event";

    // In the last row the group shows only x and y up to 15. The mouse at (20, 20) is over the
    // label but outside the group, so no tooltip appears, although the label still makes its draw
    // call.
    const struct Case
    {
        const char* what;
        Vector2f mouse;
        RectT<float> group;
        bool tooltip;
    } cases[] = {
        {"over the label", kInside, RectT<float>(0, 0, 1000, 700), true},
        {"away", kOutside, RectT<float>(0, 0, 1000, 700), false},
        {"over the label outside the visible group", kInside, RectT<float>(0, 0, 15, 15), false},
    };
    for (const Case& c : cases)
    {
        Begin(IMGUI::kRepaint, c.mouse);
        State().m_GUIClipState.Push(*State().m_CurrentEvent, c.group, Vector2f(0, 0), Vector2f(0, 0), false);
        m_Drawn = {};
        IMGUI::GUILabel(State(), kRect, content, m_Style);
        EXPECT_FALSE(m_Drawn.textures.empty()) << c.what;
        EXPECT_EQ(c.tooltip, State().m_OnGUIState.m_MouseTooltip.has_value()) << c.what;
        // Taken off again so that the next row does not begin with this group left on the stack.
        State().m_GUIClipState.Pop(*State().m_CurrentEvent);
    }
}
}
