/*
 * Runs the GUI manager without script objects: fake behaviours and a fake window function stand
 * behind the call tables that the manager uses. An event goes in through Send, SendQueuedEvents or
 * Repaint, the manager reaches DoFakeGUI and NoteWindowFunction, and both append a short note to
 * gCalls. Comparing gCalls with an expected list checks which passes ran and in which order.
 * Focus, windows and queue contents are read back from the manager's keyboard state and the event
 * manager. The globals outlive a test, so the fixture resets them before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/IMGUI/Tests/IMGUITestRuntime.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// A stand-in for a behaviour with OnGUI: it notes each call, sets its depth, asks for its
// controls' ids and uses the events `uses` accepts.
struct FakeGUIBehaviour;
// The live fakes by their ids, as the object model finds live behaviours by instance id.
std::map<int, FakeGUIBehaviour*> gFakes;
// Counts up without reusing a number, so the id of a destroyed fake cannot find a later one.
int gNextFakeID = 1;

// Travels through the manager as a Behaviour pointer but is no Behaviour. The pointer may only be
// handed on and cast back by Fake; calling a Behaviour member through it would be undefined.
struct FakeGUIBehaviour
{
    explicit FakeGUIBehaviour(std::string inName, int inDepth = 1, bool inLayout = true)
        : name(std::move(inName)), depth(inDepth), layout(inLayout), node(reinterpret_cast<Behaviour*>(this))
    {
        gFakes[id] = this;
    }
    // From here on a lookup of this id answers null, which is how a behaviour that is gone looks
    // to the manager.
    ~FakeGUIBehaviour() { gFakes.erase(id); }
    // A copy would repeat the id, and its list node would still carry the address of the first
    // fake.
    FakeGUIBehaviour(const FakeGUIBehaviour&) = delete;
    FakeGUIBehaviour& operator=(const FakeGUIBehaviour&) = delete;

    const int id = gNextFakeID++;

    std::string name;
    int depth;
    bool layout;
    // One bit per display; 1 is display 0.
    int mask = 1;
    int controls = 0; // keyboard-focusable controls it draws
    // Null uses nothing, so events pass on to the next behaviour.
    bool (*uses)(const InputEvent& event) = nullptr;
    // Windows it declares in every call (id and rectangle, which takes the rectangle the
    // declaration answers, as a script keeps it); the first one modal when asked.
    std::vector<std::pair<int, RectT<float>>> windows;
    bool modal = false;
    bool hostsWindowPass = false; // runs the window pass itself after setting its depth
    ScriptingObject* windowSkin = nullptr; // handed to every declaration
    // The three last values are taken on entry to each call, before the fake changes the event,
    // and a later call overwrites them.
    Vector2f lastMouse;
    int lastType = -1;
    bool lastHover = true;
    ObjectGUIState gui;
    BehaviourListNode node;
};

std::vector<std::string> gCalls;

// Valid only for pointers that began as a FakeGUIBehaviour; nothing checks this.
FakeGUIBehaviour& Fake(Behaviour* behaviour)
{
    return *reinterpret_cast<FakeGUIBehaviour*>(behaviour);
}

// Plays the part of one OnGUI call: notes it, opens the GUI state, sets the depth, declares
// windows and controls, may use the event, and closes the state. It answers whether the event is
// used.
bool DoFakeGUI(Behaviour* behaviour, int layoutType, int, int displayIndex)
{
    FakeGUIBehaviour& fake = Fake(behaviour);
    GUIState& state = GetSpecificGUIState(displayIndex);
    // A reference to the state's own event, so a type changed below is seen by the manager and by
    // later behaviours.
    InputEvent& event = *state.m_CurrentEvent;
    // A layout event gives "a:layout", another event sent with layout type 0 gives "a:direct", and
    // one that follows a layout pass gives plain "a".
    gCalls.push_back(fake.name + (event.type == IMGUI::kLayout ? ":layout" : layoutType == 0 ? ":direct" : ""));
    fake.lastMouse = event.mousePosition;
    fake.lastType = event.type;
    fake.lastHover = state.m_EternalGUIState->m_AllowHover;
    state.BeginOnGUI(fake.gui);
    // Set inside the BeginOnGUI and EndOnGUI pair on every call, as a script sets its depth anew
    // in each OnGUI.
    state.m_OnGUIState.m_Depth = fake.depth;
    // A behaviour hosting its own window pass frames its declarations with it, as
    // GUI.BeginWindows and GUI.EndWindows do.
    if (fake.hostsWindowPass)
    {
        // The window pass needs a clip stack with a base entry; it is closed after EndWindows, in
        // the opposite order.
        state.m_GUIClipState.BeginOnGUI(event);
        IMGUI::BeginWindows(state, false, true);
    }
    // Declared again in each call because a window that a layout pass does not declare is
    // destroyed. Storing the answered rectangle lets a dragged window keep its new place.
    for (size_t i = 0; i < fake.windows.size(); ++i)
        fake.windows[i].second = IMGUI::DoWindow(state, fake.windows[i].first, fake.windows[i].second,
                                                 IMGUI::GUIWindowScriptObjects{nullptr, fake.windowSkin, nullptr},
                                                 GUIContent(), false,
                                                 fake.modal && i == 0);
    if (fake.hostsWindowPass)
    {
        IMGUI::EndWindows(state, true);
        state.m_GUIClipState.EndOnGUI(event);
    }
    // Each control passes a different hint, so several controls of one behaviour can be told
    // apart.
    for (int i = 0; i < fake.controls; ++i)
        state.GetControlID(i + 1, kFocusKeyboard);
    // A layout event is left alone even when the predicate would accept it, so a fake that uses
    // everything still gets the event after its layout.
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

// Has the signature SetScreenManagerFactory takes, so that InitScreenManager creates the locking
// screen.
ScreenManager* MakeLockingScreen()
{
    return DERUD_NEW(LockingScreen, kMemManager)();
}

// The authorization dialog the fake calls answer (null: no request pending).
FakeGUIBehaviour* gDialog = nullptr;

// Filled by position, so the entries must keep the order of the members in GUIBehaviourCalls:
// display mask, layout flag, the GUI call, GUI record, pending dialog, id of a behaviour,
// behaviour of an id.
const GUIManager::GUIBehaviourCalls kFakeCalls = {
    [](Behaviour* b) { return Fake(b).mask; },
    [](Behaviour* b) { return Fake(b).layout; },
    &DoFakeGUI,
    [](Behaviour* b) -> ObjectGUIState& { return Fake(b).gui; },
    []() { return gDialog != nullptr ? reinterpret_cast<Behaviour*>(gDialog) : nullptr; },
    [](Behaviour* b) { return Fake(b).id; },
    [](int id) {
        // An unknown id answers null instead of a stale pointer.
        const auto found = gFakes.find(id);
        return found != gFakes.end() ? reinterpret_cast<Behaviour*>(found->second) : nullptr;
    },
};

// The windows' functions, noted as "w<id>" (":layout" in a layout pass, "+hover" when a repaint
// lets them show the hover look); a window whose id is in gDraggable drags by its whole area;
// every window asks for gWindowControls keyboard-focusable ids.
std::vector<int> gDraggable;
int gWindowControls = 0;

// Runs in place of a window's script function. Null as the result means that no exception was
// thrown.
ScriptingException* NoteWindowFunction(GUIState& state, IMGUI::GUIWindow& window)
{
    const InputEvent& event = *state.m_CurrentEvent;
    std::string note = "w" + std::to_string(window.m_ID);
    if (event.type == IMGUI::kLayout)
        note += ":layout";
    if (event.type == IMGUI::kRepaint && state.m_EternalGUIState->m_AllowHover)
        note += "+hover";
    gCalls.push_back(note);
    // The hints start at 100, apart from those of the fakes' own controls, which start at 1.
    for (int i = 0; i < gWindowControls; ++i)
        state.GetControlID(100 + i, kFocusKeyboard);
    // A drag over so large an area takes a mouse-down anywhere in the window and uses the event,
    // so it runs after the note is made.
    if (std::find(gDraggable.begin(), gDraggable.end(), window.m_ID) != gDraggable.end())
        IMGUI::DragWindow(state, RectT<float>(0, 0, 10000, 10000));
    return nullptr;
}

class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        gDraggable.clear();
        gWindowControls = 0;
        gDialog = nullptr;
        // A new manager for each test, so no list entry, focus or window is carried over. The call
        // table is installed before any event is sent.
        GUIManager::InitGUIManager();
        Manager().SetGUIBehaviourCalls(&kFakeCalls);
        IMGUI::SetGUIWindowFunctionRunner(&NoteWindowFunction);
    }
    void TearDown() override
    {
        IMGUI::SetGUIWindowFunctionRunner(nullptr);
        GUIManager::CleanupGUIManager();
        // The queue belongs to the event manager and outlives the GUI manager, so it is emptied
        // separately.
        GetGUIEventManager().ClearEvents();
    }

    GUIManager& Manager() { return *GetGUIManagerPtr(); }
    void Add(FakeGUIBehaviour& fake) { Manager().AddGUIScript(fake.node); }

    // Tests mostly vary x alone, either as a mark to recognise an event by or to choose a window;
    // y defaults to 10, inside the windows declared below.
    static InputEvent Event(int type, float x = 0, int display = 0, float y = 10)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.displayIndex = display;
        return event;
    }

    // The ids of the display's windows, front to back.
    std::vector<int> WindowOrder(int display = 0)
    {
        std::vector<int> ids;
        // The window state is null until a window has been declared; that reads as an empty order.
        if (const IMGUI::GUIWindowState* windows = Manager().GetKeyboardState(display).m_Windows.get())
            for (const auto& window : windows->GetWindows())
                ids.push_back(window->m_ID);
        return ids;
    }
    IMGUI::GUIWindowState* Windows() { return Manager().GetKeyboardState(0).m_Windows.get(); }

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
    // Accepts whatever it is shown, so a queue that is still full proves that the moves were not
    // sent at all.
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
    // The lower depth lies on top: it paints last and gets input first. The depths are set during
    // the layout pass, and the order already holds for the first event after the behaviours are
    // added.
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
    // Limited to the mouse-down, so the repaint below reaches both behaviours.
    direct.uses = [](const InputEvent& e) { return e.type == IMGUI::kMouseDown; };
    Add(direct);
    Add(layout);
    EXPECT_EQ(IMGUI::kUsed, Send(Event(IMGUI::kMouseDown)));
    // The other behaviour still gets its layout event, but the used mouse-down does not reach it.
    EXPECT_EQ(std::vector<std::string>({"direct:direct", "layout:layout"}), gCalls);
    gCalls.clear();
    Manager().Repaint(0);
    EXPECT_EQ(std::vector<std::string>({"direct:direct", "layout:layout", "layout"}), gCalls);
}

TEST_F(GUIManagerTest, APendingAuthorizationDialogIsTheOnlyBehaviourDrawn)
{
    // The dialog is not added to the manager's list; it is reached only through gDialog.
    FakeGUIBehaviour direct("direct", 1, false), layout("layout"), dialog("dialog", 1, false);
    dialog.uses = [](const InputEvent& e) { return e.type == IMGUI::kMouseDown; };
    typedef std::vector<std::string> Calls;
    // The second note is "dialog" and not "dialog:direct", which shows that the manager sent it
    // with a layout type despite its flag.
    const Calls dialogOnly = {"dialog:layout", "dialog"};

    // Drawn even when no behaviour draws a GUI, and laid out though it asks for no layout.
    gDialog = &dialog;
    EXPECT_EQ(IMGUI::kUsed, Send(Event(IMGUI::kMouseDown)));
    EXPECT_EQ(dialogOnly, gCalls);

    Add(direct);
    Add(layout);
    gCalls.clear();
    EXPECT_EQ(IMGUI::kUsed, Send(Event(IMGUI::kMouseDown)));
    EXPECT_EQ(dialogOnly, gCalls);
    gCalls.clear();
    Manager().Repaint(0);
    EXPECT_EQ(dialogOnly, gCalls);

    // The request answered: the behaviours draw again.
    gDialog = nullptr;
    gCalls.clear();
    Send(Event(IMGUI::kMouseDown));
    EXPECT_EQ(Calls({"direct:direct", "layout:layout", "layout"}), gCalls);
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
    // A click at x 1 is used by the fake and focus stays at 42; one at x 0 is used by nobody and
    // focus falls to 0.
    for (const Case& c : {Case{1, 42}, Case{0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "mouse-down at " << c.x);
        // Set anew for each row, so a row does not depend on the focus the earlier one left.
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
    // Fills the behaviour's id list with its three controls; the rows below need those ids.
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
    // With three controls, going back from the first wraps to the third and going forward from the
    // third wraps to the first. Modifier 1 turns the direction for both characters, and modifier 2
    // makes the fake use the key, which stops the focus cycle.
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
    // Bit 1 alone, so display 1 is served and display 0 is not.
    second.mask = 1 << 1;
    Add(second);
    Send(Event(IMGUI::kMouseDown, 0, 0));
    EXPECT_TRUE(gCalls.empty());
    Send(Event(IMGUI::kMouseDown, 0, 1));
    EXPECT_EQ(std::vector<std::string>({"second:layout", "second"}), gCalls);

    ScopedLogCapture log;
    // 8 is the first index past the eight displays; it is logged once.
    Send(Event(IMGUI::kMouseDown, 0, 8));
    EXPECT_EQ(1, log.Count("outside 0 to 7"));
}

TEST_F(GUIManagerTest, WhileTheCursorIsLockedTheGUISeesTheMouseFarAway)
{
    // The factory has to be in place before InitScreenManager, which creates the screen.
    SetScreenManagerFactory(&MakeLockingScreen);
    InitScreenManager();
    FakeGUIBehaviour fake("a");
    Add(fake);
    for (CursorLockMode mode : {kCursorNotLocked, kCursorLocked})
    {
        GetScreenManager().SetLockCursor(mode);
        Send(Event(IMGUI::kMouseDown, 30));
        // The locked cursor gives -10000 in place of the event's 30, far from any control, so
        // nothing is hovered or hit.
        EXPECT_FLOAT_EQ(mode == kCursorLocked ? -10000.0f : 30.0f, fake.lastMouse.x);
    }
    // The screen made by the test's factory is released before the factory is reset, so later
    // tests get the usual one.
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}

TEST_F(GUIManagerTest, TheRepaintIsMadeFromTheDisplaysLastInputEvent)
{
    FakeGUIBehaviour fake("a");
    Add(fake);
    GetGUIEventManager().QueueEvent(Event(IMGUI::kMouseUp, 77));
    Manager().SendQueuedEvents();
    // With the queue empty, the position 77 can only come from what the manager kept of the last
    // event.
    GetGUIEventManager().ClearEvents();
    // Cleared so that the check below cannot pass on the value left by the mouse-up.
    fake.lastMouse = Vector2f();
    Manager().Repaint(0);
    EXPECT_FLOAT_EQ(77, fake.lastMouse.x);
    EXPECT_EQ(IMGUI::kRepaint, GetSpecificGUIState(0).m_CurrentEvent->type);
}
}

namespace
{
using Calls = std::vector<std::string>;

TEST_F(GUIManagerTest, WindowsPaintAboveDepthOneAndBelowDepthZeroInputReachingThemMirrored)
{
    FakeGUIBehaviour high("high", 1), low("low", 0);
    // The windows overlap between x 50 and 100. Window 1 covers 0 to 100 and window 2 covers 50 to
    // 150.
    high.windows = {{1, RectT<float>(0, 0, 100, 100)}, {2, RectT<float>(50, 0, 100, 100)}};
    Add(high);
    Add(low);
    Manager().Repaint(0);
    // The first layout pass creates them and lays them out front to back; the repaint paints them
    // back to front between the depths; with the mouse on window 1 only it shows the hover look.
    EXPECT_EQ(Calls({"high:layout", "low:layout", "w1:layout", "w2:layout", "high", "w2", "w1+hover", "low"}), gCalls);
    EXPECT_FALSE(high.lastHover) << "GUI behind a window under the mouse shows no hover";
    EXPECT_TRUE(low.lastHover) << "GUI painted over the windows does";

    gCalls.clear();
    Send(Event(IMGUI::kMouseDown, 120)); // only window 2 lies there
    // Input runs against the paint order: depth 0, then the windows, then depth 1. Window 1 gets
    // its layout event but not the click, which lies outside it.
    EXPECT_EQ(Calls({"high:layout", "low:layout", "w1:layout", "w2:layout", "low", "w2", "high"}), gCalls);
    EXPECT_EQ(std::vector<int>({2, 1}), WindowOrder()) << "the click raised window 2";
    EXPECT_EQ(2, Windows()->GetFocusedWindowID());
}

TEST_F(GUIManagerTest, AClickOnAWindowReachesItsFunctionBeforeAnyBehaviourAndDragsIt)
{
    FakeGUIBehaviour a("a"), b("b");
    a.windows = {{7, RectT<float>(10, 0, 100, 50)}};
    Add(a);
    Add(b);
    // Lets the window be dragged by any point, so the click at x 20 both starts the drag and is
    // used.
    gDraggable = {7};
    Manager().Repaint(0);
    gCalls.clear();
    EXPECT_EQ(IMGUI::kUsed, Send(Event(IMGUI::kMouseDown, 20)));
    // The drag used the click: the first behaviour sees it used, the second not at all.
    EXPECT_EQ(Calls({"a:layout", "b:layout", "w7:layout", "w7", "a"}), gCalls);
    EXPECT_EQ(IMGUI::kUsed, a.lastType);
    // From (20, 10) to (50, 30) the mouse moves by (30, 20), which takes the window from (10, 0)
    // to (40, 20).
    Send(Event(IMGUI::kMouseDrag, 50, 0, 30));
    Send(Event(IMGUI::kMouseUp, 50, 0, 30));
    Manager().Repaint(0);
    EXPECT_EQ(RectT<float>(40, 20, 100, 50), Windows()->GetWindowRect(7)) << "moved by the mouse, size kept";
    // The release must give the mouse back, or later events would still go to the window.
    EXPECT_EQ(0, GetEternalGUIState().m_HotControl);
}

TEST_F(GUIManagerTest, AWindowNoLayoutPassDeclaresIsDestroyedWithItsFocus)
{
    FakeGUIBehaviour fake("a");
    fake.windows = {{1, RectT<float>(0, 0, 50, 50)}, {2, RectT<float>(100, 0, 50, 50)}};
    Add(fake);
    Send(Event(IMGUI::kMouseDown, 10));
    EXPECT_EQ(1, Windows()->GetFocusedWindowID());
    // The behaviour stays but stops declaring window 1, so the layout pass of the next repaint
    // finds it missing.
    fake.windows.erase(fake.windows.begin());
    Manager().Repaint(0);
    EXPECT_EQ(std::vector<int>({2}), WindowOrder());
    // -1 means that no window has focus; it does not pass to the window that is left.
    EXPECT_EQ(-1, Windows()->GetFocusedWindowID());
}

TEST_F(GUIManagerTest, BehindAModalWindowMouseDownsAndTheWheelReadAsIgnored)
{
    FakeGUIBehaviour fake("a");
    fake.modal = true;
    fake.windows = {{9, RectT<float>(0, 0, 50, 50)}, {3, RectT<float>(100, 0, 50, 50)}};
    Add(fake);
    Manager().Repaint(0);
    ASSERT_NE(nullptr, Windows()->GetModalWindow());
    struct Case
    {
        int type;
        int seenBehind;
    };
    // Mouse events over the window behind read as ignored to the behaviour, while a key keeps its
    // type.
    for (const Case& c : {Case{IMGUI::kMouseDown, IMGUI::kIgnore}, Case{IMGUI::kScrollWheel, IMGUI::kIgnore},
                          Case{IMGUI::kMouseUp, IMGUI::kIgnore}, Case{IMGUI::kKeyDown, IMGUI::kKeyDown}})
    {
        SCOPED_TRACE(testing::Message() << "event type " << c.type);
        gCalls.clear();
        Send(Event(c.type, 120)); // over the ordinary window 3
        // Stops the test on a short list, where size() - 2 would wrap round to a huge index.
        ASSERT_GE(gCalls.size(), 2u);
        // The last note is the behaviour's own call, so the one before it tells who had the event
        // first.
        EXPECT_EQ("w9", gCalls[gCalls.size() - 2]) << "the modal window takes it first";
        EXPECT_EQ(c.seenBehind, fake.lastType);
    }
    gCalls.clear();
    Manager().Repaint(0);
    EXPECT_EQ("w9+hover", gCalls.back()) << "the modal window paints last, with the hover look";
}

// A script's own window pass (GUI.BeginWindows) ignores the modal window: its click goes to the
// window under the mouse, which takes focus.
TEST_F(GUIManagerTest, AWindowPassThatIgnoresTheModalWindowSendsAClickToTheWindowUnderIt)
{
    FakeGUIBehaviour fake("a");
    fake.modal = true;
    fake.windows = {{9, RectT<float>(0, 0, 50, 50)}, {3, RectT<float>(100, 0, 50, 50)}};
    Add(fake);
    Manager().Repaint(0);
    ASSERT_NE(nullptr, Windows()->GetModalWindow());

    GUIState& state = GetSpecificGUIState(0);
    GUIKeyboardState& keyboard = Manager().GetKeyboardState(0);
    // Windows and focus are kept per display in the keyboard state. They are loaded for the pass
    // and saved afterwards, because the checks below read them from there.
    keyboard.LoadIntoGUIState(state);
    InputEvent& event = *state.m_CurrentEvent;
    event = Event(IMGUI::kMouseDown, 120); // over window 3
    // Opens the clip stack that the window pass pushes onto; EndOnGUI closes it once the pass is
    // over.
    state.m_GUIClipState.BeginOnGUI(event);
    gCalls.clear();
    // Called with the same arguments as a behaviour that hosts its own window pass.
    IMGUI::BeginWindows(state, false, true);
    state.m_GUIClipState.EndOnGUI(event);
    keyboard.SaveFromGUIState(state);

    // The modal window 9 gets no call, although it exists and was declared first.
    EXPECT_EQ(Calls({"w3"}), gCalls);
    EXPECT_EQ(3, Windows()->GetFocusedWindowID());
    EXPECT_EQ(IMGUI::kMouseDown, event.type) << "nothing reads as ignored when the modal window is not part of the pass";
}

TEST_F(GUIManagerTest, TabCyclesWithinTheFocusedWindow)
{
    FakeGUIBehaviour fake("a");
    fake.controls = 2;
    fake.windows = {{4, RectT<float>(0, 0, 50, 50)}};
    // The window and the behaviour have two controls each, so a Tab that left the window would
    // land on a different id.
    gWindowControls = 2;
    Add(fake);
    Send(Event(IMGUI::kMouseDown, 10)); // focuses window 4
    // The window keeps its own id list, apart from the behaviour's.
    const std::vector<IDList::ID>& windowIDs = Windows()->FindWindow(4)->m_ObjectGUIState.m_IDList.GetIDs();
    ASSERT_EQ(2u, windowIDs.size());
    // Starts on the window's last control, so one step forward has to wrap to its first.
    Manager().GetKeyboardState(0).m_KeyboardControl = windowIDs[1].id;
    InputEvent tab = Event(IMGUI::kKeyDown);
    tab.character = 9;
    Send(tab);
    EXPECT_EQ(windowIDs[0].id, Manager().GetKeyboardState(0).m_KeyboardControl) << "wrapped within the window";
}

TEST_F(GUIManagerTest, WindowsHoldTheirScriptObjectsOnlyUntilTheEndOfTheEvent)
{
    IMGUITestRuntime();
    FakeGUIBehaviour fake("a");
    fake.windows = {{6, RectT<float>(0, 0, 50, 50)}};
    // A script string serves as the skin: the test needs some script object to hold, and no member
    // of it is read here.
    fake.windowSkin = reinterpret_cast<ScriptingObject*>(scripting_string_new("a skin"));
    Add(fake);
    // Counted before the first event. Each event may take handles for the window's objects but has
    // to give them back, so the number must be the same after every one.
    const int before = scripting_gchandle_count();
    for (int type : {IMGUI::kMouseDown, IMGUI::kRepaint, IMGUI::kKeyDown})
    {
        SCOPED_TRACE(testing::Message() << "event type " << type);
        if (type == IMGUI::kRepaint)
            Manager().Repaint(0);
        else
            Send(Event(type, 10));
        ASSERT_NE(nullptr, Windows());
        // The window itself lives on between events, but its pointer to the skin must be cleared.
        EXPECT_EQ(nullptr, Windows()->FindWindow(6)->GetSkin());
        EXPECT_EQ(before, scripting_gchandle_count());
    }
}

TEST_F(GUIManagerTest, AWindowPassInsideABehaviourKeepsTheDepthItSet)
{
    // The host lies on top at depth 0 and the other behaviour at depth 1, below the windows.
    FakeGUIBehaviour host("host", 0), other("other", 1);
    host.windows = {{3, RectT<float>(0, 0, 50, 50)}};
    host.hostsWindowPass = true;
    Add(host);
    Add(other);
    Manager().Repaint(0);
    // Its own pass runs the window inside its call, and the manager's pass runs it too; the
    // manager paints the windows before the host, which kept its depth 0 (at depth 1 they would
    // paint after it).
    EXPECT_EQ(Calls({"host:layout", "w3:layout", "other:layout", "w3:layout", "other", "w3+hover", "host", "w3+hover"}),
              gCalls);
}
}
