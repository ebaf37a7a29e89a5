#pragma once

// What all displays share for the whole run: the next control id to hand out and the control
// that owns the mouse. Allocated on the first GetEternalGUIState, freed by CleanupGlobalGUIState
// (the next request makes a fresh one, ids starting again at 1). Main thread only.
struct EternalGUIState
{
    int m_UniqueID = 1;
    int m_HotControl = 0; // 0: no control owns the mouse
    // Whether styles may show their hover look; the window painting clears it for GUI behind a
    // modal window or under another window.
    bool m_AllowHover = true;

    // m_UniqueID, then one more: ids are never handed out twice in a run.
    int NextUniqueID() { return m_UniqueID++; }
};

EternalGUIState& GetEternalGUIState();
void CleanupGlobalGUIState();
