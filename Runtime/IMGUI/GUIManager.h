#pragma once

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Input/InputEvent.h"

// The native driver of the immediate-mode GUI: the list of behaviours with OnGUI, the per-frame
// dispatch of the queued input events and the per-display repaint. One instance, made by
// InitGUIManager at module initialisation and destroyed by CleanupGUIManager. Main thread only.
class GUIManager
{
public:
    // Eight displays are served, 0 to 7; every per-display table has this many entries.
    static constexpr int kDisplayCount = 8;

    // Makes the manager and fills the player loop's render-overlays (42) and send-queued-events
    // (43) slots. CleanupGUIManager empties the slots it filled and destroys the manager.
    static void InitGUIManager();
    static void CleanupGUIManager();

    // The behaviour's GUI node goes to the back of the list; the node unlinks itself when the
    // behaviour leaves the managers, so the list never holds a dead behaviour.
    void AddGUIScript(BehaviourListNode& node);
    int GetGUIScriptCount() const;

    // Slot 43: once per frame, after the fixed-step updates and before the script Update.
    void SendQueuedEvents();
    // Slot 42: once per display after its cameras and overlay canvases.
    void Repaint(int displayIndex);

    // The last input event seen for the display, the template of its repaint event.
    const InputEvent& GetLastEvent(int displayIndex) const { return m_LastEvent[displayIndex]; }

private:
    void RememberLastEvents();

    BehaviourList m_GUIScripts;
    InputEvent m_LastEvent[kDisplayCount];
};

// The manager, or null outside the module's lifetime.
GUIManager* GetGUIManagerPtr();
