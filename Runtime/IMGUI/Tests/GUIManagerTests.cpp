#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// A stand-in for a behaviour with OnGUI: it notes each call, sets its depth, asks for its
// controls' ids and uses the events `uses` accepts.
struct FakeGUIBehaviour
{
    explicit FakeGUIBehaviour(std::string inName, int inDepth = 1, bool inLayout = true)
        : name(std::move(inName)), depth(inDepth), layout(inLayout), node(reinterpret_cast<Behaviour*>(this))
    {
    }

    std::string name;
    int depth;
    bool layout;
    int mask = 1;
    int controls = 0; // keyboard-focusable controls it draws
    bool (*uses)(const InputEvent& event) = nullptr;
    Vector2f lastMouse;
    ObjectGUIState gui;
    BehaviourListNode node;
};

std::vector<std::string> gCalls;

FakeGUIBehaviour& Fake(Behaviour* behaviour)
{
    return *reinterpret_cast<FakeGUIBehaviour*>(behaviour);
}

bool DoFakeGUI(Behaviour* behaviour, int layoutType, int, int displayIndex)
{
    FakeGUIBehaviour& fake = Fake(behaviour);
    GUIState& state = GetSpecificGUIState(displayIndex);
    InputEvent& event = *state.m_CurrentEvent;
    gCalls.push_back(fake.name + (event.type == IMGUI::kLayout ? ":layout" : layoutType == 0 ? ":direct" : ""));
    fake.lastMouse = event.mousePosition;
    state.BeginOnGUI(fake.gui);
    state.m_OnGUIState.m_Depth = fake.depth;
    for (int i = 0; i < fake.controls; ++i)
        state.GetControlID(i + 1, kFocusKeyboard);
    if (event.type != IMGUI::kLayout && fake.uses != nullptr && fake.uses(event))
        event.type = IMGUI::kUsed;
    state.EndOnGUI();
    return event.type == IMGUI::kUsed;
}

// The player's screen cannot lock the cursor; this one can.
class LockingScreen : public ScreenManagerHeadless
{
public:
    LockingScreen() : ScreenManagerHeadless(Display()) {}
    CursorLockMode GetLockCursor() const override { return m_Lock; }
    void SetLockCursor(CursorLockMode mode) override { m_Lock = mode; }

private:
    CursorLockMode m_Lock = kCursorNotLocked;
};

ScreenManager* MakeLockingScreen()
{
    return DERUD_NEW(LockingScreen, kMemManager)();
}

const GUIManager::GUIBehaviourCalls kFakeCalls = {
    [](Behaviour* b) { return Fake(b).mask; },
    [](Behaviour* b) { return Fake(b).layout; },
    &DoFakeGUI,
    [](Behaviour* b) -> ObjectGUIState& { return Fake(b).gui; },
};

class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        GUIManager::InitGUIManager();
        Manager().SetGUIBehaviourCalls(&kFakeCalls);
    }
    void TearDown() override
    {
        GUIManager::CleanupGUIManager();
        GetGUIEventManager().ClearEvents();
    }

    GUIManager& Manager() { return *GetGUIManagerPtr(); }
    void Add(FakeGUIBehaviour& fake) { Manager().AddGUIScript(fake.node); }

    static InputEvent Event(int type, float x = 0, int display = 0)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, 10);
        event.displayIndex = display;
        return event;
    }

    // Sends one event and answers the type the GUI left in it.
    int Send(InputEvent event)
    {
        Manager().DoGUIEvent(event, true);
        return event.type;
    }
};

TEST_F(GUIManagerTest, UsedQueueEntriesLeaveTheQueueHighestFirstAndTheOthersStay)
{
    FakeGUIBehaviour fake("a");
    fake.uses = [](const InputEvent& e) { return e.mousePosition.x == 1 || e.mousePosition.x == 3; };
    Add(fake);
    for (int k = 0; k < 5; ++k)
        GetGUIEventManager().QueueEvent(Event(IMGUI::kMouseDown, (float)k));
    Manager().SendQueuedEvents();
    ASSERT_EQ(3, GetGUIEventManager().GetEventCount());
    // Removing 1 before 3 would have removed the event that was at 4.
    EXPECT_EQ(0, GetGUIEventManager().GetEventAtIndex(0).mousePosition.x);
    EXPECT_EQ(2, GetGUIEventManager().GetEventAtIndex(1).mousePosition.x);
    EXPECT_EQ(4, GetGUIEventManager().GetEventAtIndex(2).mousePosition.x);
}

TEST_F(GUIManagerTest, AQueueOfMouseMovesSendsNothingAndRemovesNothing)
{
    FakeGUIBehaviour fake("a");
    fake.uses = [](const InputEvent&) { return true; };
    Add(fake);
    GetGUIEventManager().QueueEvent(Event(IMGUI::kMouseMove, 1));
    GetGUIEventManager().QueueEvent(Event(IMGUI::kMouseMove, 2));
    Manager().SendQueuedEvents();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(2, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIManagerTest, InputGoesLowestDepthFirstAndTheRepaintPaintsHighestDepthFirst)
{
    FakeGUIBehaviour high("high", 1), low("low", 0);
    Add(high);
    Add(low);
    Send(Event(IMGUI::kMouseDown));
    EXPECT_EQ(std::vector<std::string>({"high:layout", "low:layout", "low", "high"}), gCalls);
    gCalls.clear();
    Manager().Repaint(0);
    EXPECT_EQ(std::vector<std::string>({"high:layout", "low:layout", "high", "low"}), gCalls);
}

TEST_F(GUIManagerTest, ABehaviourWithoutLayoutThatUsesAnEventStopsItButNotTheRepaint)
{
    FakeGUIBehaviour direct("direct", 1, false), layout("layout");
    direct.uses = [](const InputEvent& e) { return e.type == IMGUI::kMouseDown; };
    Add(direct);
    Add(layout);
    EXPECT_EQ(IMGUI::kUsed, Send(Event(IMGUI::kMouseDown)));
    EXPECT_EQ(std::vector<std::string>({"direct:direct", "layout:layout"}), gCalls);
    gCalls.clear();
    Manager().Repaint(0);
    EXPECT_EQ(std::vector<std::string>({"direct:direct", "layout:layout", "layout"}), gCalls);
}

TEST_F(GUIManagerTest, AnUnusedMouseDownRemovesKeyboardFocusAndAUsedOneKeepsIt)
{
    FakeGUIBehaviour fake("a");
    fake.uses = [](const InputEvent& e) { return e.mousePosition.x == 1; };
    Add(fake);
    struct Case
    {
        float x;
        int focusAfter;
    };
    for (const Case& c : {Case{1, 42}, Case{0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "mouse-down at " << c.x);
        Manager().GetKeyboardState(0).m_KeyboardControl = 42;
        Send(Event(IMGUI::kMouseDown, c.x));
        EXPECT_EQ(c.focusAfter, Manager().GetKeyboardState(0).m_KeyboardControl);
    }
}

TEST_F(GUIManagerTest, TabMovesFocusBothWaysUnlessAControlUsedIt)
{
    FakeGUIBehaviour fake("a");
    fake.controls = 3;
    fake.uses = [](const InputEvent& e) { return e.modifiers == 2; }; // a control that takes Tab
    Add(fake);
    Manager().Repaint(0);
    const std::vector<IDList::ID>& ids = fake.gui.m_IDList.GetIDs();
    ASSERT_EQ(3u, ids.size());
    struct Case
    {
        int character;
        int modifiers;
        int focusBefore;
        int focusAfter;
    };
    const Case cases[] = {
        {9, 0, ids[0].id, ids[1].id},
        {9, 1, ids[1].id, ids[0].id},  // shift: backwards
        {25, 1, ids[0].id, ids[2].id}, // back-tab with shift, wrapping
        {25, 0, ids[2].id, ids[0].id}, // back-tab without shift: forwards, wrapping
        {9, 2, ids[1].id, ids[1].id},  // used by a control: focus stays
        {'a', 0, ids[1].id, ids[1].id},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " modifiers " << c.modifiers);
        Manager().GetKeyboardState(0).m_KeyboardControl = c.focusBefore;
        InputEvent key = Event(IMGUI::kKeyDown);
        key.character = (uint16_t)c.character;
        key.modifiers = c.modifiers;
        Send(key);
        EXPECT_EQ(c.focusAfter, Manager().GetKeyboardState(0).m_KeyboardControl);
    }
}

TEST_F(GUIManagerTest, ABehaviourReceivesOnlyTheEventsOfTheDisplaysInItsMask)
{
    FakeGUIBehaviour second("second");
    second.mask = 1 << 1;
    Add(second);
    Send(Event(IMGUI::kMouseDown, 0, 0));
    EXPECT_TRUE(gCalls.empty());
    Send(Event(IMGUI::kMouseDown, 0, 1));
    EXPECT_EQ(std::vector<std::string>({"second:layout", "second"}), gCalls);

    ScopedLogCapture log;
    Send(Event(IMGUI::kMouseDown, 0, 8));
    EXPECT_EQ(1, log.Count("outside 0 to 7"));
}

TEST_F(GUIManagerTest, WhileTheCursorIsLockedTheGUISeesTheMouseFarAway)
{
    SetScreenManagerFactory(&MakeLockingScreen);
    InitScreenManager();
    FakeGUIBehaviour fake("a");
    Add(fake);
    for (CursorLockMode mode : {kCursorNotLocked, kCursorLocked})
    {
        GetScreenManager().SetLockCursor(mode);
        Send(Event(IMGUI::kMouseDown, 30));
        EXPECT_FLOAT_EQ(mode == kCursorLocked ? -10000.0f : 30.0f, fake.lastMouse.x);
    }
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(GUIManagerTest, TheRepaintIsMadeFromTheDisplaysLastInputEvent)
{
    FakeGUIBehaviour fake("a");
    Add(fake);
    GetGUIEventManager().QueueEvent(Event(IMGUI::kMouseUp, 77));
    Manager().SendQueuedEvents();
    GetGUIEventManager().ClearEvents();
    fake.lastMouse = Vector2f();
    Manager().Repaint(0);
    EXPECT_FLOAT_EQ(77, fake.lastMouse.x);
    EXPECT_EQ(IMGUI::kRepaint, GetSpecificGUIState(0).m_CurrentEvent->type);
}
}
