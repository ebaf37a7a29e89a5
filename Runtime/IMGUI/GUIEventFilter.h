#pragma once

class GUIState;
class InputEvent;

namespace IMGUI
{
// The event type the GUI code sees: input outside the visible clip area and input to a disabled
// GUI read as 11 (ignore); repaint, layout and used stay what they are.
int GetEventType(const GUIState& state, const InputEvent& event);
// The same for one control: while a control owns the mouse, mouse input outside the clip area
// reaches only that control, key input only it and the focused control.
int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int id);
}
