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
    state.m_MultiFrameGUIState.m_NamedControls = m_NamedControls;
    state.m_OnGUIState.m_ShowKeyboardControl = m_ShowKeyboardControl;
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    m_KeyboardControl = state.m_MultiFrameGUIState.m_KeyboardControl;
    m_ShowKeyboardControl = state.m_OnGUIState.m_ShowKeyboardControl;
    m_NamedControls = state.m_MultiFrameGUIState.m_NamedControls;
    state.m_MultiFrameGUIState.m_NamedControls = nullptr;
}
