#pragma once

#include <vector>

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/IMGUI/GUIKeyboardState.h"
#include "Runtime/Input/InputEvent.h"

struct ObjectGUIState;
class GUIState;

// The native driver of the immediate-mode GUI: the list of behaviours with OnGUI, the per-frame
// dispatch of the queued input events and the per-display repaint. Before each event a layout
// pass runs over the behaviours that use automatic layout and sorts them by the GUI depth they
// set; input goes to them lowest depth first until one uses it, the repaint paints them highest
// depth first. A Tab no control used moves keyboard focus; each display's focus survives from one
// event and frame to the next. One instance, made by InitGUIManager at module initialisation and
// destroyed by CleanupGUIManager. Main thread only; script code runs inside every call of a
// behaviour and may add or remove behaviours, which the visit survives.
class GUIManager
{
public:
    // Eight displays are served, 0 to 7; every per-display table has this many entries.
    static constexpr int kDisplayCount = 8;

    // How the manager reaches a listed behaviour. The behaviour side supplies them; while none
    // are set the list is treated as empty.
    struct GUIBehaviourCalls
    {
        int (*displayMask)(Behaviour* behaviour);    // bit i: the behaviour draws on display i
        bool (*usesGUILayout)(Behaviour* behaviour);
        // The behaviour's OnGUI for the display's current event; true when it used the event.
        bool (*doGUI)(Behaviour* behaviour, int layoutType, int skinMode, int displayIndex);
        ObjectGUIState& (*getObjectGUIState)(Behaviour* behaviour);
        // The user-authorization dialog while a request is pending, else null; while there is
        // one, it is the only behaviour the GUI draws. May be null (no dialog ever).
        Behaviour* (*authorizationDialog)();
        // A behaviour's instance id, and the behaviour of an id, null once it is destroyed. Script
        // code runs inside every call and may destroy any behaviour, the called one included, so
        // the visit keeps ids and looks each behaviour up again before it reaches it.
        int (*instanceID)(Behaviour* behaviour);
        Behaviour* (*behaviourOf)(int instanceID);
    };

    struct SortedScript
    {
        int depth;
        int instanceID;
    };

    // Makes the manager and the eight displays' GUI states and fills the player loop's
    // render-overlays (42) and send-queued-events (43) slots. CleanupGUIManager empties the slots
    // it filled and destroys the states, the manager and the shared GUI state.
    static void InitGUIManager();
    static void CleanupGUIManager();

    void SetGUIBehaviourCalls(const GUIBehaviourCalls* calls) { m_Calls = calls; }

    // The behaviour's GUI node goes to the back of the list; the node unlinks itself when the
    // behaviour leaves the managers, so the list never holds a dead behaviour.
    void AddGUIScript(BehaviourListNode& node);
    int GetGUIScriptCount() const;

    // Slot 43: every queued event but mouse moves goes to the GUI; the ones it used leave the
    // queue (the others stay for script code that pops them).
    void SendQueuedEvents();
    // Slot 42: the display's repaint, made from the last input event seen for it.
    void Repaint(int displayIndex);
    // One event to the behaviours of its display; on return the event's type is the one the GUI
    // left (12 when a behaviour used it). An event of a display outside 0 to 7 is refused.
    void DoGUIEvent(InputEvent& event, bool isInputEvent);

    // The real time of the display's last mouse-down, mouse-up or key-down (the text cursor's
    // blink starts there).
    void ProcessEventForCursorFlash(const InputEvent& event);
    float GetCursorFlashTime(int displayIndex) const;
    void SetDidGUIWindowsEatLastEvent(bool eaten, int displayIndex);

    // The last input event seen for the display, the template of its repaint event.
    const InputEvent& GetLastEvent(int displayIndex) const { return m_LastEvent[displayIndex]; }
    // The display's keyboard focus between events.
    GUIKeyboardState& GetKeyboardState(int displayIndex) { return m_KeyboardState[displayIndex]; }
    bool GetMouseUsed() const { return m_MouseUsed; }

private:
    void RememberLastEvents();
    // Calls the behaviours without automatic layout at once (until one uses the event) and
    // returns the instance ids of the ones with it, in list order.
    std::vector<int> CollectBehaviours(Behaviour* dialog, int displayIndex, bool& used);
    void RunLayoutPass(GUIState& state, const std::vector<int>& layoutBehaviours, bool modal);
    bool DispatchInput(GUIState& state, int incomingType, bool used, bool modal);
    void DispatchRepaint(GUIState& state, bool modal);
    // The windows' paint or layout, inside a clip frame of its own.
    void EndWindowsFramed(GUIState& state, bool modal);
    void CycleFocus(GUIState& state, int tabDirection);
    // The listed behaviour's call, nothing when it was destroyed since it was listed.
    bool CallBehaviour(int instanceID, int layoutType, int displayIndex);

    BehaviourList m_GUIScripts;
    bool m_MouseUsed = false;
    bool m_DidGUIWindowsEatLastEvent[kDisplayCount] = {};
    std::vector<SortedScript> m_SortedScripts; // valid within one DoGUIEvent
    float m_LastInputEventTime[kDisplayCount] = {};
    InputEvent m_LastEvent[kDisplayCount];
    GUIKeyboardState m_KeyboardState[kDisplayCount];
    const GUIBehaviourCalls* m_Calls = nullptr;
};

// The manager, or null outside the module's lifetime.
GUIManager* GetGUIManagerPtr();
