#include "Runtime/IMGUI/GUIState.h"

// Tab moves to the control after the focused one in its list, else to the first focusable control
// of the lists after it (wrapping, the focused list last); Shift-Tab mirrors that with the
// control before and the lists' last controls.

namespace
{
int FocusedListIndex(const std::vector<IDList*>& lists)
{
    for (int i = 0; i < (int)lists.size(); ++i)
    {
        if (lists[i]->HasKeyboardControl())
            return i;
    }
    return -1;
}

int Forward(const std::vector<IDList*>& lists, int focused)
{
    const int n = (int)lists.size();
    if (focused >= 0 && lists[focused]->GetNextKeyboardControl() != -1)
        return lists[focused]->GetNextKeyboardControl();
    const int start = focused >= 0 ? (focused + 1) % n : 0;
    for (int step = 0; step < n; ++step)
    {
        const int first = lists[(start + step) % n]->GetFirstKeyboardControl();
        if (first != -1)
            return first;
    }
    return 0;
}

int Backward(const std::vector<IDList*>& lists, int focused)
{
    const int n = (int)lists.size();
    if (focused >= 0 && lists[focused]->GetPreviousKeyboardControl() != -1)
        return lists[focused]->GetPreviousKeyboardControl();
    const int start = focused >= 0 ? (focused + n - 1) % n : n - 1;
    for (int step = 0; step < n; ++step)
    {
        const int last = lists[(start - step + n) % n]->GetLastKeyboardControl();
        if (last != -1)
            return last;
    }
    return 0;
}
}

int GUIState::GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const
{
    if (lists.empty())
        return 0;
    const int focused = FocusedListIndex(lists);
    return forward ? Forward(lists, focused) : Backward(lists, focused);
}

void GUIState::CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
{
    m_MultiFrameGUIState.m_KeyboardControl = GetNextKeyboardControlID(lists, forward);
}
