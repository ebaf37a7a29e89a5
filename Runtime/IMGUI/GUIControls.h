#pragma once

#include "Runtime/Math/Rect.h"

class GUIState;
class GUIStyle;
struct GUIContent;

// The controls script code reaches natively for speed (GUI.Button, GUI.Toggle, GUI.Label). Each
// works on the given state's current event and marks it used (type 12) when it takes it; the
// button and the toggle own the mouse between press and release (the hot control). Main thread.
namespace IMGUI
{
// The hint of a button's control id.
constexpr int kButtonHint = 2001146706;

// True when clicked: released over the button after pressing it, or Space with keyboard focus.
bool GUIButton(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style);
bool GUIButton(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style, int controlID);
// The value, inverted by a click.
bool GUIToggle(GUIState& state, const RectT<float>& rect, bool value, GUIContent& content, GUIStyle& style, int controlID);
// Draws in repaints only and takes no control id; its tooltip shows while the mouse is over
// both the label and the visible area.
void GUILabel(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style);
}
