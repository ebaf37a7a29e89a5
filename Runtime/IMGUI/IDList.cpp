/*
 * Gives controls ids that stay the same between events by replaying the recorded sequence of
 * hints. BeginOnGUI must open each pass, because it rewinds m_Idx, which every successful GetNext
 * moves past the entry it returned. Key-down passes also record the focused control's neighbours.
 */
#include "Runtime/IMGUI/IDList.h"

#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"

void IDList::BeginOnGUI()
{
    m_Idx = 0;
    m_FirstKeyboardControl = m_LastKeyboardControl = m_PreviousKeyboardControl = m_NextKeyboardControl = -1;
    m_HasKeyboardControl = false;
    m_TabState = kFocusedNotMet;
}

// The scan only goes forward. With hints A, B, C stored, a pass asking for A then C finds C at
// index 2 and sets m_Idx to 3; a B asked for after that is appended at index 3 with a new id.
int IDList::CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard)
{
    // A stable GUI finds its entry at m_Idx at once: one comparison per control.
    for (int i = m_Idx; i < (int)m_IDs.size(); ++i)
    {
        if (m_IDs[i].hint != hint)
            continue;
        m_Idx = i + 1;
        if (m_IDs[i].id != 0)
            return m_IDs[i].id;
        break;
    }
    const int id = state.m_EternalGUIState->NextUniqueID();
    m_IDs.push_back(ID{hint, id, isKeyboard, RectT<float>(-1, -1, -1, -1)});
    m_Idx = (int)m_IDs.size();
    return id;
}

// With focusable controls 4, 7, 9 and the focus on 7, this ends with first 4, previous 4, next 9
// and last 9.
void IDList::NoteKeyboardControl(GUIState& state, int id)
{
    if (m_TabState == kFocusedJustMet)
    {
        m_NextKeyboardControl = id;
        m_TabState = kNextRecorded;
    }
    else if (m_TabState == kFocusedNotMet)
    {
        if (m_FirstKeyboardControl == -1)
            m_FirstKeyboardControl = id;
        if (id == state.m_MultiFrameGUIState.m_KeyboardControl)
        {
            m_TabState = kFocusedJustMet;
            m_HasKeyboardControl = true;
        }
        else
            m_PreviousKeyboardControl = id;
    }
    m_LastKeyboardControl = id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType)
{
    const int type = state.m_CurrentEvent->type;
    // Returns before the scan, so m_Idx stays where it was.
    if (type == IMGUI::kUsed)
        return -1;
    const bool isKeyboard = IsKeyboard(focusType);
    const int id = CalculateNextFromHintList(state, hint, isKeyboard);
    if (type == IMGUI::kKeyDown && state.m_OnGUIState.m_Enabled && isKeyboard)
        NoteKeyboardControl(state, id);
    return id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType, const RectT<float>& rect)
{
    const int id = GetNext(state, hint, focusType);
    const int type = state.m_CurrentEvent->type;
    // m_Idx - 1 is the entry the call above matched or appended.
    if (type != IMGUI::kLayout && type != IMGUI::kUsed && IsKeyboard(focusType) && m_Idx > 0)
        m_IDs[m_Idx - 1].rect = rect;
    return id;
}
