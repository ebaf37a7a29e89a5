#pragma once

#include <vector>

#include "Runtime/Math/Rect.h"

class GUIState;

// How a control takes part in keyboard focus. Values above 2 count as keyboard.
enum FocusType
{
    kFocusNone = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2, // never focusable, never named
};

// The control ids of one behaviour's (or window's) GUI code. An id is found again by the caller's
// hint at the expected place in the sequence, so the same sequence of controls gets the same ids
// in every event; a changed sequence appends new entries, and each variant is stable once it has
// been seen. Entries are never removed. During a key-down pass the list also notes where the
// focused control sits, for the Tab cycle. Main thread only.
class IDList
{
public:
    enum TabState
    {
        kFocusedNotMet = 1,
        kFocusedJustMet = 2,
        kNextRecorded = 3,
    };

    struct ID
    {
        int hint;
        int id;
        bool isKeyboard;
        RectT<float> rect;
    };

    // Starts a pass: the scan returns to the first entry and the focus notes are cleared.
    void BeginOnGUI();
    // The id of the next control with this hint; -1 in a used event.
    int GetNext(GUIState& state, int hint, int focusType);
    // As GetNext; a keyboard-focusable control also keeps its rectangle, except in layout and
    // used events.
    int GetNext(GUIState& state, int hint, int focusType, const RectT<float>& rect);

    int GetFirstKeyboardControl() const { return m_FirstKeyboardControl; }
    int GetLastKeyboardControl() const { return m_LastKeyboardControl; }
    int GetPreviousKeyboardControl() const { return m_PreviousKeyboardControl; }
    int GetNextKeyboardControl() const { return m_NextKeyboardControl; }
    bool HasKeyboardControl() const { return m_HasKeyboardControl; }
    const std::vector<ID>& GetIDs() const { return m_IDs; }

private:
    static bool IsKeyboard(int focusType) { return focusType > 2 || (focusType & 1) != 0; }
    // The matched or appended entry's index in m_Idx - 1.
    int CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard);
    void NoteKeyboardControl(GUIState& state, int id);

    int m_TabState = kFocusedNotMet;
    int m_FirstKeyboardControl = -1;
    int m_LastKeyboardControl = -1;
    int m_PreviousKeyboardControl = -1; // the last focusable control before the focused one
    int m_NextKeyboardControl = -1;     // the first focusable control after it
    bool m_HasKeyboardControl = false;
    std::vector<ID> m_IDs;
    int m_Idx = 0;
};

// A behaviour's own GUI record, handed around as a pointer to its id list.
struct ObjectGUIState
{
    IDList m_IDList;
};
