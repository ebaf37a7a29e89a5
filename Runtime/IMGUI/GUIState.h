#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/IMGUI/EternalGUIState.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIWindowState.h"
#include "Runtime/IMGUI/IDList.h"
#include "Runtime/IMGUI/NamedKeyControlList.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/Color.h"

// What lasts from one event to the next: keyboard focus, the windows and the named controls. The
// named-control list and the window state belong to whoever holds them: the display's
// GUIKeyboardState between events, the GUIState during one.
struct MultiFrameGUIState
{
    int m_KeyboardControl = 0; // 0: no control has keyboard focus
    std::unique_ptr<IMGUI::GUIWindowState> m_Windows; // made by the first window
    IMGUI::NamedKeyControlList* m_NamedControls = nullptr;

    // windowID -1: the control is not inside a window. Makes the list on the first name.
    void AddNamedControl(const std::string& name, int id, int windowID);
};

// The running OnGUI's settings; BeginOnGUI resets them, EndOnGUI drops the pending name and the
// tooltips.
struct OnGUIState
{
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_BackgroundColor{1, 1, 1, 1};
    ColorRGBAf m_ContentColor{1, 1, 1, 1};
    bool m_Enabled = true;
    bool m_Changed = false;
    int m_Depth = 0;
    bool m_ShowKeyboardControl = true;
    std::optional<std::string> m_NameOfNextKeyboardControl;
    std::optional<UTF16String> m_MouseTooltip;
    std::optional<UTF16String> m_KeyTooltip;

    void SetNameOfNextKeyboardControl(const std::string& name) { m_NameOfNextKeyboardControl = name; }
    void ClearNameOfNextKeyboardControl() { m_NameOfNextKeyboardControl.reset(); }
    void SetMouseTooltip(const UTF16String& text) { m_MouseTooltip = text; }
    void SetKeyTooltip(const UTF16String& text) { m_KeyTooltip = text; }
    void EndOnGUI();
};

// Everything the GUI of one display remembers between two calls of the same OnGUI. One per
// display (InitGUIState at module start, CleanupGUIState at its end); reached through the
// globals below. Main thread only.
class GUIState
{
public:
    explicit GUIState(int displayIndex);
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Copies the event into the display's current event.
    void SetEvent(const InputEvent& event);
    // Points the state at an event the script side owns; an owned current event is freed.
    void Internal_SetManagedEvent(InputEvent* event);
    // The script side is about to free `event`: a state pointing at it takes an own copy.
    void ForgetManagedEvent(const InputEvent* event);
    void BeginFrame(float pixelsPerPoint);
    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    // Outside OnGUI a fresh id each call; inside, the id the behaviour's list keeps for the hint
    // at this place (-1 in a used event). A pending control name goes to the next control that is
    // not passive.
    int GetControlID(int hint, int focusType);
    int GetControlID(int hint, int focusType, const RectT<float>& rect);

    std::string GetNameOfFocusedControl() const;
    // Focus to the named control; a name nobody has removes focus.
    void FocusKeyboardControl(const std::string& name);
    // The control Tab (forward) or Shift-Tab moves focus to over these lists (not empty); 0 when
    // no list has a focusable control.
    int GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const;
    void CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward);

    MultiFrameGUIState m_MultiFrameGUIState;
    OnGUIState m_OnGUIState;
    ObjectGUIState* m_ObjectGUIState = nullptr; // null outside OnGUI
    GUIClipState m_GUIClipState;
    bool m_MouseUsed = false;
    EternalGUIState* m_EternalGUIState;
    InputEvent* m_CurrentEvent;
    bool m_OwnsCurrentEvent;
    int m_OnGUIDepth = 0;
    float m_PixelsPerPoint = 1.0f;
    int m_DisplayIndex;

private:
    template<class... Rect>
    int GetControlIDImpl(int hint, int focusType, const Rect&... rect);
};

// Made by InitGUIState (its own current event, type 11, that display), freed by CleanupGUIState.
void InitGUIState(int displayIndex);
void CleanupGUIState(int displayIndex);
GUIState& GetSpecificGUIState(int displayIndex);
// The display's state, null before InitGUIState (the GUI module has not started) and for an index
// outside the eight displays.
GUIState* FindGUIState(int displayIndex);
// GetGUIState's state, or null before the GUI module made it.
GUIState* FindCurrentGUIState();
// A behaviour's record is being freed: a display whose running OnGUI call uses it (the OnGUI
// destroyed its own behaviour) lets go of it, and the rest of that call takes ids as code
// outside any OnGUI does.
void ForgetObjectGUIState(const ObjectGUIState& objectState);
// The state of the display on top of the display-index stack; display 0's when it is empty.
GUIState& GetGUIState();
