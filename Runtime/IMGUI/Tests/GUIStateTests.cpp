/*
 * Checks the GUI state of display 0: how control ids are handed out and remembered, how names and
 * keyboard focus follow them, which events a control sees, and how the display index stack behaves
 * at its limits. A pass sets the event type, calls BeginOnGUI with an ObjectGUIState, asks for ids
 * in control order and calls EndOnGUI. The id list stays in the ObjectGUIState afterwards, so ids
 * can repeat and Tab can walk them. Focus and names sit in the multi-frame state, the hot control
 * in the eternal state, and settings such as enabled in the OnGUI state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIEventFilter.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIKeyboardState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStateDisplayIndex.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override { InitGUIState(0); }
    // Runs after each test, so focus, names and hot control set by one test do not reach the next.
    // The display's own state goes first, then the global part.
    void TearDown() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    // One OnGUI pass over controls with these hints (keyboard-focusable), in an event of `type`.
    std::vector<int> Pass(ObjectGUIState& object, const std::vector<int>& hints, int type = IMGUI::kRepaint)
    {
        // The type has to be in place before the ids are requested: GetControlID answers -1 during
        // a used event.
        State().m_CurrentEvent->type = type;
        State().BeginOnGUI(object);
        std::vector<int> ids;
        // The order of the hints matters as much as their values, because ids are matched against
        // the sequence recorded in earlier passes.
        for (int hint : hints)
            ids.push_back(State().GetControlID(hint, kFocusKeyboard));
        State().EndOnGUI();
        return ids;
    }
};

TEST_F(GUIStateTest, IdsAreStableAcrossEventsAndSettleAfterAnInsertion)
{
    ObjectGUIState object;
    const std::vector<int> first = Pass(object, {1, 2, 3});
    EXPECT_EQ(first, Pass(object, {1, 2, 3}, IMGUI::kMouseDown)) << "the same controls, another event";

    // Hint 9 breaks the known sequence after hint 1. Control 1 keeps its id, while 9, 2 and 3 all
    // get new ones, although 2 and 3 were seen before.
    const std::vector<int> inserted = Pass(object, {1, 9, 2, 3});
    EXPECT_EQ(first[0], inserted[0]) << "before the insertion";
    for (int i = 1; i < 4; ++i)
    {
        // Compares with every old id, not just the one at the same index, so an old id that merely
        // moved one place along would fail too.
        for (int id : first)
            EXPECT_NE(id, inserted[i]) << "control " << i << " after the insertion gets a new id at first";
    }
    EXPECT_EQ(inserted, Pass(object, {1, 9, 2, 3})) << "and keeps it from then on";
    // Both sequences stay recorded side by side, so a control that comes and goes does not cost
    // its neighbours their ids each time.
    EXPECT_EQ(first, Pass(object, {1, 2, 3})) << "the old variant is still known";
}

TEST_F(GUIStateTest, OutsideOnGUIEveryIdIsFreshAndAUsedEventGivesMinusOne)
{
    // No BeginOnGUI has run, so there is no recorded list to match against. The same hint asked
    // twice gets two consecutive ids.
    const int a = State().GetControlID(1, kFocusKeyboard);
    const int b = State().GetControlID(1, kFocusKeyboard);
    EXPECT_NE(a, b);
    EXPECT_EQ(a + 1, b);

    ObjectGUIState object;
    // The list stays empty after the used event, so the -1 answers cannot be matched as ids in a
    // later pass.
    EXPECT_EQ(std::vector<int>({-1, -1}), Pass(object, {1, 2}, IMGUI::kUsed));
    EXPECT_TRUE(object.m_IDList.GetIDs().empty()) << "a used event records nothing";
}

TEST_F(GUIStateTest, APendingNameWaitsForTheNextControlThatIsNotPassive)
{
    ObjectGUIState object;
    State().m_CurrentEvent->type = IMGUI::kRepaint;
    State().BeginOnGUI(object);
    // Control 1 is passive and leaves the name pending, so control 2 takes it. Had the name still
    // been pending at the next call, "other" would have overwritten it and "field" would not be
    // found below.
    State().m_OnGUIState.SetNameOfNextKeyboardControl("field");
    State().GetControlID(1, kFocusPassive);
    const int named = State().GetControlID(2, kFocusKeyboard);
    State().m_OnGUIState.SetNameOfNextKeyboardControl("other");
    State().GetControlID(3, kFocusNone);
    State().EndOnGUI();

    // The lookup happens after EndOnGUI: a name already given to a control outlives the pass,
    // unlike one still pending.
    State().FocusKeyboardControl("field");
    EXPECT_EQ(named, State().m_MultiFrameGUIState.m_KeyboardControl);
    EXPECT_EQ("field", State().GetNameOfFocusedControl());
    State().FocusKeyboardControl("nobody");
    EXPECT_EQ(0, State().m_MultiFrameGUIState.m_KeyboardControl) << "an unknown name removes focus";
    EXPECT_EQ("", State().GetNameOfFocusedControl());
}

TEST_F(GUIStateTest, ASecondNameForTheSameControlReplacesTheFirst)
{
    IMGUI::NamedKeyControlList names;
    // Names and controls pair one to one. Naming control 5 "b" drops "a", and giving "b" to
    // control 6 moves the name there instead of adding a second entry.
    names.AddNamedControl("a", 5, -1);
    names.AddNamedControl("b", 5, -1);
    EXPECT_EQ(nullptr, names.GetControlNamed("a"));
    EXPECT_EQ("b", names.GetNameOfControl(5));
    names.AddNamedControl("b", 6, 2);
    EXPECT_EQ(6, names.GetControlNamed("b")->ID);
    EXPECT_EQ("", names.GetNameOfControl(5));
}

TEST_F(GUIStateTest, EachControlSeesTheEventTypeItsHotKeyboardClipAndEnabledStateAllow)
{
    struct Case
    {
        int type;
        int hot;       // hot control, 0 for none
        int keyboard;  // keyboard control
        bool inClip;   // the mouse lies in the visible area
        bool enabled;
        int id;        // the asking control
        int expected;
    };
    // The first six rows have no hot control, the others have control 7 hot. Being outside the
    // visible area blocks a mouse down but not a drag, and being disabled blocks keys but neither
    // repaint nor layout. In the row with control 5 focused but disabled, the key is ignored:
    // disabled wins over focus.
    const Case cases[] = {
        {IMGUI::kMouseDown, 0, 0, true, true, 5, IMGUI::kMouseDown},
        {IMGUI::kMouseDown, 0, 0, false, true, 5, IMGUI::kIgnore},
        {IMGUI::kMouseDrag, 0, 0, false, true, 5, IMGUI::kMouseDrag},
        {IMGUI::kKeyDown, 0, 0, true, false, 5, IMGUI::kIgnore},
        {IMGUI::kRepaint, 0, 0, true, false, 5, IMGUI::kRepaint},
        {IMGUI::kLayout, 0, 0, false, false, 5, IMGUI::kLayout},
        {IMGUI::kMouseDown, 7, 0, true, true, 5, IMGUI::kMouseDown},  // inside: every control
        {IMGUI::kMouseDown, 7, 0, false, true, 5, IMGUI::kIgnore},    // outside: the hot one only
        {IMGUI::kMouseDown, 7, 0, false, true, 7, IMGUI::kMouseDown},
        {IMGUI::kKeyDown, 7, 5, false, true, 5, IMGUI::kKeyDown},     // the focused control
        {IMGUI::kKeyDown, 7, 0, false, true, 5, IMGUI::kIgnore},
        {IMGUI::kScrollWheel, 7, 0, false, true, 7, IMGUI::kScrollWheel},
        {IMGUI::kKeyDown, 7, 5, true, false, 5, IMGUI::kIgnore},
        {IMGUI::kRepaint, 7, 0, false, false, 5, IMGUI::kRepaint},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " hot " << c.hot << " id " << c.id
                                        << (c.inClip ? " in clip" : " outside") << (c.enabled ? "" : " disabled"));
        InputEvent event;
        event.type = IMGUI::kMouseMove; // no repaint: nothing is drawn here
        event.mousePosition = c.inClip ? Vector2f(5, 5) : Vector2f(-50000, 5);
        // The clip state begins with the mouse position already set, and the type under test is
        // written afterwards. The x of -50000 puts the mouse outside the visible area while y
        // stays the same.
        State().m_GUIClipState.BeginOnGUI(event);
        event.type = c.type;
        // The loop shares one GUI state, so every value a case depends on is written again for
        // each row.
        State().m_EternalGUIState->m_HotControl = c.hot;
        State().m_MultiFrameGUIState.m_KeyboardControl = c.keyboard;
        State().m_OnGUIState.m_Enabled = c.enabled;
        EXPECT_EQ(c.expected, IMGUI::GetEventTypeForControl(State(), event, c.id));
    }
}

TEST_F(GUIStateTest, TabMovesFocusForwardAndBackThroughTheLists)
{
    ObjectGUIState a, b, none;
    // Both objects use the same hints, yet their ids are kept apart by their own lists. These
    // first passes fix the ids that the table refers to.
    const std::vector<int> idsA = Pass(a, {1, 2});
    const std::vector<int> idsB = Pass(b, {1, 2});
    struct Case
    {
        int focused;
        bool forward;
        bool withB;
        int expected;
    };
    const Case cases[] = {
        {idsA[0], true, true, idsA[1]},   // next in its list
        {idsA[1], true, true, idsB[0]},   // last: the next list's first
        {idsB[1], true, true, idsA[0]},   // wraps to the first list
        {idsA[1], true, false, idsA[0]},  // a single list wraps to its own first
        {idsA[1], false, true, idsA[0]},  // back: the one before
        {idsA[0], false, true, idsB[1]},  // first: the previous list's last (wrapping)
        {idsB[0], false, true, idsA[1]},
        {0, true, true, idsA[0]},         // nothing focused: the first list's first
        {0, false, true, idsB[1]},        // backwards: the last list's last
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "focused " << c.focused << (c.forward ? " forward" : " backward"));
        State().m_MultiFrameGUIState.m_KeyboardControl = c.focused;
        // Both lists are recorded again with the focus already set. The hints are unchanged, so
        // the ids still equal those in the table.
        Pass(a, {1, 2}, IMGUI::kKeyDown);
        Pass(b, {1, 2}, IMGUI::kKeyDown);
        // The order of this vector is the Tab order between lists. From idsA[1] forward, focus
        // reaches idsB[0] with b present and wraps to idsA[0] without it.
        std::vector<IDList*> lists = {&a.m_IDList};
        if (c.withB)
            lists.push_back(&b.m_IDList);
        State().CycleKeyboardFocus(lists, c.forward);
        EXPECT_EQ(c.expected, State().m_MultiFrameGUIState.m_KeyboardControl);
    }

    // The same hint is recorded twice, first as focusable and then as passive. The second pass is
    // written out because Pass always asks for focusable controls. Cycling goes by the latest
    // pass, so it finds no candidate and sets focus to 0.
    Pass(none, {1}, IMGUI::kKeyDown);
    State().m_CurrentEvent->type = IMGUI::kKeyDown;
    State().BeginOnGUI(none);
    State().GetControlID(1, kFocusPassive);
    State().EndOnGUI();
    State().m_MultiFrameGUIState.m_KeyboardControl = idsA[0];
    State().CycleKeyboardFocus({&none.m_IDList}, true);
    EXPECT_EQ(0, State().m_MultiFrameGUIState.m_KeyboardControl) << "no focusable control: focus goes";
}

TEST_F(GUIStateTest, TheDisplayIndexStackRefusesAPushBeyondItsSizeAndAPopWhenEmpty)
{
    ScopedLogCapture log;
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex()) << "display 0 while empty";
    // The modulo keeps the pushed indices between 0 and 7, whatever the stack size.
    for (int i = 0; i < kGUIDisplayIndexStackSize; ++i)
        ASSERT_TRUE(GUIStatePushDisplayIndex(i % 8));
    EXPECT_FALSE(GUIStatePushDisplayIndex(3));
    EXPECT_EQ(1, log.Count("GUI display index stack is full"));
    EXPECT_EQ((kGUIDisplayIndexStackSize - 1) % 8, GetGUIStateCurrentDisplayIndex()) << "the refused push left the top";
    // Exactly as many pops as accepted pushes. Had the refused push been counted, the stack would
    // not be empty here and the extra pop below would log nothing.
    for (int i = 0; i < kGUIDisplayIndexStackSize; ++i)
        GUIStatePopDisplayIndex();
    EXPECT_EQ(0, log.Count("popped while empty"));
    GUIStatePopDisplayIndex();
    EXPECT_EQ(1, log.Count("GUI display index stack popped while empty"));
    // Index 0 is pushed because that is the display whose state the fixture initialises;
    // GetGUIState then follows the top of the stack to the same object.
    ASSERT_TRUE(GUIStatePushDisplayIndex(0));
    EXPECT_EQ(&State(), &GetGUIState());
    GUIStatePopDisplayIndex();
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex()) << "the refused pop did not unbalance the stack";
}

TEST_F(GUIStateTest, KeyboardFocusAndNamesLiveInTheKeyboardStateBetweenEvents)
{
    GUIKeyboardState keyboard;
    keyboard.m_KeyboardControl = 4;
    keyboard.m_ShowKeyboardControl = false;
    // Loading copies 4 into the GUI state and saving brings 6 back; the two different numbers show
    // that each direction really transfers the value.
    keyboard.LoadIntoGUIState(State());
    EXPECT_EQ(4, State().m_MultiFrameGUIState.m_KeyboardControl);
    EXPECT_FALSE(State().m_OnGUIState.m_ShowKeyboardControl);
    State().m_MultiFrameGUIState.AddNamedControl("name", 6, -1);
    State().m_MultiFrameGUIState.m_KeyboardControl = 6;
    keyboard.SaveFromGUIState(State());
    EXPECT_EQ(6, keyboard.m_KeyboardControl);
    ASSERT_NE(nullptr, keyboard.m_NamedControls);
    // The named list has one holder at a time. After saving, the GUI state no longer points to it,
    // so names must be read through the keyboard state.
    EXPECT_EQ(nullptr, State().m_MultiFrameGUIState.m_NamedControls) << "the list moved back to the holder";
    EXPECT_EQ("name", keyboard.m_NamedControls->GetNameOfControl(6));
}

TEST_F(GUIStateTest, BeginOnGUIResetsTheSettingsAndEndOnGUIDropsNameAndTooltips)
{
    ObjectGUIState object;
    // Settings are spoilt before the pass begins, so the checks below show a reset and not just
    // untouched defaults.
    State().m_OnGUIState.m_Enabled = false;
    State().m_OnGUIState.m_Color = ColorRGBAf(1, 0, 0, 1);
    State().BeginOnGUI(object);
    EXPECT_TRUE(State().m_OnGUIState.m_Enabled);
    // Green was 0 and must be back at 1.
    EXPECT_EQ(0.0f, 1.0f - State().m_OnGUIState.m_Color.g);
    EXPECT_EQ(1, State().m_OnGUIState.m_Depth);
    EXPECT_EQ(1, State().m_OnGUIDepth);
    EXPECT_EQ(&object, State().m_ObjectGUIState);
    // No control is requested in this pass, so the name is still pending when EndOnGUI runs and
    // must not leak to a control of the next pass.
    State().m_OnGUIState.SetMouseTooltip(UTF16String("tip"));
    State().m_OnGUIState.SetNameOfNextKeyboardControl("pending");
    State().EndOnGUI();
    EXPECT_FALSE(State().m_OnGUIState.m_MouseTooltip);
    EXPECT_FALSE(State().m_OnGUIState.m_NameOfNextKeyboardControl);
    EXPECT_EQ(nullptr, State().m_ObjectGUIState);
    EXPECT_EQ(0, State().m_OnGUIDepth);
}
}
