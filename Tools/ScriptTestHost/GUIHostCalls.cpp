// Native bodies of Runner/EngineGUI.cs: the immediate-mode GUI module, which the host does not
// start on its own, and single OnGUI calls on display 0 for tests of the controls. Main thread.

#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleResources.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace
{
// Starts the module once for the process: the GUI states of the displays, the manager, and the
// style class the field serializer asks the module for.
void EnsureGUI()
{
    if (GetIIMGUI() == nullptr)
        InitializeModule_IMGUI();
}

// The control-id record of the tests' one pretend behaviour: ids stay stable across its passes.
ObjectGUIState gTestObjectState;
bool gInPass = false;

// Display 0's current event becomes an event of the type at the mouse position, and one OnGUI
// call begins on it (the clip stack and the GUI state), as the engine begins a behaviour's.
void BeginGUIPass(int type, float mouseX, float mouseY)
{
    EnsureGUI();
    GUIState& state = GetSpecificGUIState(0);
    InputEvent& event = *state.m_CurrentEvent;
    event.type = type;
    event.mousePosition = Vector2f(mouseX, mouseY);
    state.m_GUIClipState.BeginOnGUI(event);
    state.BeginOnGUI(gTestObjectState);
    gInPass = true;
}

void EndGUIPass()
{
    if (!gInPass)
        return;
    GUIState& state = GetSpecificGUIState(0);
    state.EndOnGUI();
    state.m_GUIClipState.EndOnGUI(*state.m_CurrentEvent);
    gInPass = false;
}

// Text meshes for GUI styles, as the player's start-up makes them available.
void EnsureTextRendering()
{
    if (TextRendering::GetITextRendering() == nullptr)
        TextRenderingPrivate::InitializeTextRenderingModule();
}

// The host has no built-in resources: the GUI draws backgrounds and text with these materials,
// made by the caller from the GUI's shaders, as a player does with its built-in ones.
void UseGUIMaterials(ReadOnlyScriptingObjectOfType<Derud::Material> blend, ReadOnlyScriptingObjectOfType<Derud::Material> text)
{
    IMGUI::SetGUIBlendMaterial(blend.GetPtr());
    IMGUI::SetGUITextMaterial(text.GetPtr());
    IMGUI::InitializeGUIClipTexture();
}

void RegisterGUIHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::EnsureGUI", (const void*)&EnsureGUI);
    scripting_add_internal_call("DerudTesting.Engine::BeginGUIPass", (const void*)&BeginGUIPass);
    scripting_add_internal_call("DerudTesting.Engine::EndGUIPass", (const void*)&EndGUIPass);
    scripting_add_internal_call("DerudTesting.Engine::UseGUIMaterials", (const void*)&UseGUIMaterials);
    scripting_add_internal_call("DerudTesting.Engine::EnsureTextRendering", (const void*)&EnsureTextRendering);
}

InternalCallRegistration sGUIHostCalls(&RegisterGUIHostCalls);
}
