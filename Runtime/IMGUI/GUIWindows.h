#pragma once

#include "Runtime/IMGUI/GUIWindowState.h"

class GUIState;

// The window pass of a display's GUI state: declarations during OnGUI, the event's delivery to
// one window before the behaviours (BeginWindows), the windows painted or laid out after them
// (EndWindows) and the modal window painted last. Every call works on the window state the
// display's GUI state holds (nothing happens without one, except DoWindow, which makes it). The
// GUI state's colours, enabled flag and matrix are the same after BeginWindows, EndWindows and
// RepaintModalWindow as before. Main thread.
namespace IMGUI
{
GUIWindowState* GetWindowState(GUIState& state);
bool HasModalWindow(GUIState& state);

RectT<float> DoWindow(GUIState& state, int id, const RectT<float>& clientRect, const GUIWindowScriptObjects& objects,
                      const GUIContent& title, bool forceRectOnLayout, bool isModal);

// setupClipping frames the pass with the clip state's BeginOnGUI and EndOnGUI (the manager's
// calls outside every OnGUI); script code inside OnGUI passes false. With a modal window (not
// ignored) the mouse-down and scroll events, and the other mouse events no control holds, read
// as ignored (11) afterwards for everything behind it.
void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
// A repaint paints the windows back to front (the hover look only on the one under the mouse, and
// none with a modal window); a layout destroys the undeclared windows and lays out the others.
// Unless the event is a layout or a modal window stays to be painted, the windows let go of their
// script objects.
void EndWindows(GUIState& state, bool ignoreModalWindow);
void RepaintModalWindow(GUIState& state);

void DragWindow(GUIState& state, const RectT<float>& dragRect);
RectT<float> GetWindowRect(GUIState& state, int id);
void MoveWindowFromLayout(GUIState& state, int id, const RectT<float>& rect);
// Zero without a window state.
RectT<float> GetWindowsBounds(GUIState& state);
void BringWindowToFront(GUIState& state, int id);
void BringWindowToBack(GUIState& state, int id);
void FocusWindow(GUIState& state, int id);
GUIWindow* GetFocusedWindow(GUIState& state);
}
