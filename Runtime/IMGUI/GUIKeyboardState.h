#pragma once

#include <memory>

#include "Runtime/IMGUI/GUIWindowState.h"
#include "Runtime/IMGUI/NamedKeyControlList.h"

class GUIState;

// One display's keyboard focus between events: the GUI manager keeps one per display, loads it
// into the display's GUIState before an event and saves it back after. The named-control list
// and the window state move with it (saving takes them back from the state), and this holder
// frees them. Main thread.
class GUIKeyboardState
{
public:
    GUIKeyboardState() = default;
    ~GUIKeyboardState();
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    // Ends the event's hold on script objects: the windows let go of theirs.
    void EndFrame();

    int m_KeyboardControl = 0;
    bool m_ShowKeyboardControl = true;
    std::unique_ptr<IMGUI::GUIWindowState> m_Windows;
    IMGUI::NamedKeyControlList* m_NamedControls = nullptr;
};
