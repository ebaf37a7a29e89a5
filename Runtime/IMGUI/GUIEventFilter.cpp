/*
 * Maps an event's raw type to what the GUI or one control may see, leaving the event itself
 * unchanged. With no hot control both functions give the same answer.
 */
#include "Runtime/IMGUI/GUIEventFilter.h"

#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"

namespace IMGUI
{
namespace
{
bool IsIgnoredOutsideClip(int type)
{
    return type == kMouseDown || type == kMouseUp || type == kPointerA || type == kPointerB || type == kPointerC;
}

bool PassesDisabled(int type)
{
    return type == kRepaint || type == kLayout || type == kUsed;
}
}

int GetEventType(const GUIState& state, const InputEvent& event)
{
    const int type = event.type;
    if (!state.m_OnGUIState.m_Enabled)
        return PassesDisabled(type) ? type : kIgnore;
    if (state.m_GUIClipState.IsEnabled())
        return type;
    return IsIgnoredOutsideClip(type) ? kIgnore : type;
}

int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int id)
{
    const int hot = state.m_EternalGUIState->m_HotControl;
    if (hot == 0)
        return GetEventType(state, event);
    const int type = event.type;
    // Types from 7 up return before the enabled and clip tests.
    if (type >= kRepaint)
        return type;
    if (!state.m_OnGUIState.m_Enabled)
        return kIgnore;
    if (state.m_GUIClipState.IsEnabled() || id == hot)
        return type;
    // The range 4 to 6 counts the scroll wheel as a key: outside the clip area it still reaches
    // the focused control, while a drag (3) reads as 11 there.
    const bool isKey = type >= kKeyDown && type <= kScrollWheel;
    return isKey && id == state.m_MultiFrameGUIState.m_KeyboardControl ? type : kIgnore;
}
}
