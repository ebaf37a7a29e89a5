/*
 * Lends focus, named controls and windows to a GUI state for one event. Each load needs a later
 * save, since the windows come back here only then.
 */
#include "Runtime/IMGUI/GUIKeyboardState.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIState.h"

GUIKeyboardState::~GUIKeyboardState()
{
    if (m_NamedControls != nullptr)
        DERUD_DELETE(m_NamedControls, kMemManager);
}

void GUIKeyboardState::LoadIntoGUIState(GUIState& state)
{
    state.m_MultiFrameGUIState.m_KeyboardControl = m_KeyboardControl;
    // Copied, not moved: both sides point at the list until the save.
    state.m_MultiFrameGUIState.m_NamedControls = m_NamedControls;
    state.m_OnGUIState.m_ShowKeyboardControl = m_ShowKeyboardControl;
    // Windows a pass outside the manager made (the state holds them then) are kept.
    if (m_Windows != nullptr)
        state.m_MultiFrameGUIState.m_Windows = std::move(m_Windows);
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    m_KeyboardControl = state.m_MultiFrameGUIState.m_KeyboardControl;
    m_ShowKeyboardControl = state.m_OnGUIState.m_ShowKeyboardControl;
    m_NamedControls = state.m_MultiFrameGUIState.m_NamedControls;
    // Cleared so that the state keeps no second pointer to a list this holder frees.
    state.m_MultiFrameGUIState.m_NamedControls = nullptr;
    m_Windows = std::move(state.m_MultiFrameGUIState.m_Windows);
}

void GUIKeyboardState::EndFrame()
{
    // Null between a load and its save, so the windows are released only when this runs after the
    // save.
    if (m_Windows != nullptr)
        m_Windows->ReleaseScriptingObjects();
}
