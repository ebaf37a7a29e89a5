#pragma once

#include "Runtime/IMGUI/NamedKeyControlList.h"

class GUIState;

// One display's keyboard focus between events: the GUI manager keeps one per display, loads it
// into the display's GUIState before an event and saves it back after. The named-control list
// moves with it (saving takes it back from the state), and this holder frees it. Main thread.
class GUIKeyboardState
{
public:
    GUIKeyboardState() = default;
    ~GUIKeyboardState();
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    // Ends the frame's hold on script objects; without windows nothing is held.
    void EndFrame() {}

    int m_KeyboardControl = 0;
    bool m_ShowKeyboardControl = true;
    IMGUI::NamedKeyControlList* m_NamedControls = nullptr;
};
