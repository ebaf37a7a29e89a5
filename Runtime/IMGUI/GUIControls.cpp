/*
 * Handles one event per call, with everything that must last between calls kept in the GUI state.
 * Button and toggle share one routine: a press stores the control's id as the hot control, and the
 * later release is compared with it to decide on a click. Their event types come from the event
 * filter, so a press in a disabled GUI arrives as ignored and does nothing. The label tests the
 * raw type instead.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIEventFilter.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIRectMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace IMGUI
{
namespace
{
constexpr int kNativeFocus = 0;
constexpr uint16_t kSpace = 32;

void Use(InputEvent& event)
{
    event.type = kUsed;
}

// The press-and-release protocol shared by the button and the toggle: true for a click. A
// repaint draws with `on`.
bool DoClickable(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style, int id, bool on)
{
    InputEvent& event = *state.m_CurrentEvent;
    // A reference, so the assignments below change the shared state that the event filter reads
    // too.
    int& hot = state.m_EternalGUIState->m_HotControl;
    const bool inside = IMGUI::RectContains(rect, event.mousePosition);
    switch (GetEventTypeForControl(state, event, id))
    {
        case kMouseDown:
            if (inside)
            {
                hot = id;
                Use(event);
            }
            return false;
        case kMouseUp:
            // A release that does not end a press on this control stays unused, for others to
            // take.
            if (hot != id)
                return false;
            // Cleared before the inside test: a release outside cancels the click but still frees
            // the mouse and uses the event.
            hot = 0;
            Use(event);
            if (!inside)
                return false;
            state.m_OnGUIState.m_Changed = true;
            return true;
        case kMouseDrag:
            if (hot == id)
                Use(event);
            return false;
        case kKeyDown:
            if (event.character != kSpace || state.m_MultiFrameGUIState.m_KeyboardControl != id)
                return false;
            Use(event);
            state.m_OnGUIState.m_Changed = true;
            return true;
        case kRepaint:
            style.Draw(state, rect, content, id, on);
            return false;
        default:
            return false;
    }
}
}

bool GUIButton(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style)
{
    return GUIButton(state, rect, content, style, state.GetControlID(kButtonHint, kNativeFocus, rect));
}

bool GUIButton(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style, int controlID)
{
    return DoClickable(state, rect, content, style, controlID, false);
}

bool GUIToggle(GUIState& state, const RectT<float>& rect, bool value, GUIContent& content, GUIStyle& style, int controlID)
{
    // A repaint draws the value passed in; a click on true returns false, and the caller has to
    // store it.
    return DoClickable(state, rect, content, style, controlID, value) ? !value : value;
}

void GUILabel(GUIState& state, const RectT<float>& rect, GUIContent& content, GUIStyle& style)
{
    if (state.m_CurrentEvent->type != kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    if (!content.m_Tooltip.IsEmpty() && IMGUI::RectContains(rect, state.m_CurrentEvent->mousePosition) &&
        state.m_GUIClipState.IsEnabled())
        GUIStyle::SetMouseTooltip(state, content.m_Tooltip, rect);
}
}
